/*
 * Matches a command line against a table of options and builds the usage text from the same table.
 * parse_harness_options goes through argv once, finds each dashed word by its exact name and has
 * take_values write through the pointer in the option's target. The caller's variables therefore
 * change as parsing goes on, and keep what was written if a later word is refused. harness_usage
 * reads the defaults from those same variables, so it shows them only before anything is parsed.
 */
#include "engine/rough/tools/harness_options.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The whole text must be consumed: "6mm" stops at the m and an empty text has no digits, so both
// fail. "6mm" still leaves 6 in out.
bool read_number(const char* text, double& out) {
  const char* end = text + std::strlen(text);
  const auto [p, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && p == end;
}

bool read_integer(const char* text, int& out) {
  const char* end = text + std::strlen(text);
  const auto [p, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && p == end;
}

const harness_option* find(const std::vector<harness_option>& options, const char* name) {
  for (const harness_option& o : options)
    if (o.name == name) return &o;
  return nullptr;
}

// Reads the option's values from argv after i; "" or what is wrong.
std::string take_values(const harness_option& o, int argc, char** argv, int& i) {
  // Moves i onto the value, so the caller's loop resumes after it. The value is taken whatever it
  // starts with, which lets "-30" follow an option as a number.
  auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
  const std::string bad = o.name + ": expected " + o.value_name;
  if (bool* const* flag = std::get_if<bool*>(&o.target)) {
    **flag = true;
    return "";
  }
  if (double* const* d = std::get_if<double*>(&o.target)) {
    const char* v = next();
    return v != nullptr && read_number(v, **d) ? "" : bad;
  }
  if (int* const* n = std::get_if<int*>(&o.target)) {
    const char* v = next();
    return v != nullptr && read_integer(v, **n) ? "" : bad;
  }
  if (std::string* const* w = std::get_if<std::string*>(&o.target)) {
    const char* v = next();
    if (v == nullptr) return bad;
    if (!o.choices.empty() && std::find(o.choices.begin(), o.choices.end(), v) == o.choices.end())
      return o.name + ": '" + v + "' is not one of " + o.value_name;
    **w = v;
    return "";
  }
  // The span's length sets how many words are taken; numbers read before a bad one stay written.
  for (double& d : std::get<std::span<double>>(o.target)) {
    const char* v = next();
    if (v == nullptr || !read_number(v, d)) return bad;
  }
  return "";
}

std::string number_text(double d) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, d).ptr);
}

std::string default_text(const harness_option& o) {
  if (const auto* d = std::get_if<double*>(&o.target)) return number_text(**d);
  if (const auto* n = std::get_if<int*>(&o.target)) return std::to_string(**n);
  if (const auto* w = std::get_if<std::string*>(&o.target)) return **w;
  return "";  // flags, and number lists whose default the help names
}

}  // namespace

std::string parse_harness_options(int argc, char** argv, const std::vector<harness_option>& options,
                                  std::vector<std::string>& positional) {
  for (int i = 1; i < argc; ++i) {
    // A lone "-" and an empty word are positional, while "-5" outside an option's values is looked
    // up as an option.
    if (argv[i][0] != '-' || argv[i][1] == '\0') {
      positional.emplace_back(argv[i]);
      continue;
    }
    const harness_option* o = find(options, argv[i]);
    if (o == nullptr) return std::string("unknown option ") + argv[i];
    if (std::string error = take_values(*o, argc, argv, i); !error.empty()) return error;
    if (o->given != nullptr) *o->given = true;
  }
  return "";
}

std::string harness_usage(const char* program, const std::string& positional, const std::vector<harness_option>& options) {
  std::string text = std::string("usage: ") + program + " " + positional + " [options]\n";
  for (const harness_option& o : options) {
    std::string line = "  " + o.name + (o.value_name.empty() ? "" : " " + o.value_name);
    // Pads to column 30, but a longer line still gets one blank: 31 characters become 32.
    line.resize(std::max<std::size_t>(line.size() + 1, 30), ' ');
    line += o.help;
    const std::string d = default_text(o);
    if (!d.empty()) line += " (" + d + ")";
    text += line + "\n";
  }
  return text;
}
