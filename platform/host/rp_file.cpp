/*
 * Keeps one parameter file in memory as a list of lines and reads and edits its rows there. The
 * calls share the single `file` state: a load fills it, selecting a section sets the index that
 * lookups start from, and the getters, setters and the delete then work on the rows of that
 * section. Edits change only the lines in memory until RP_write_section writes all of them, not
 * just the selected section, back to the loaded path. Lines that are not touched keep their text,
 * so comments and blank lines survive the round trip.
 */
#include "platform/host/rp_file.hpp"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/host_session.hpp"
#include "platform/host/host_text.hpp"
#include "platform/win32/file_output.hpp"

namespace {

// Rows are only inserted or erased below the selected section line, so `section` stays a valid
// index through every edit; -1 means that no section is selected.
struct ParameterFile {
  bool loaded = false;
  std::string path;
  std::vector<std::string> lines;
  long section = -1;  // index of the selected section line
} file;

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Blanks around the brackets do not matter, and "[]" counts as a section too. The size test comes
// first because front() and back() need a non-empty string.
bool is_section(const std::string& line) {
  std::string t = trim(line);
  return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

// Index of the key line of `key` in the selected section, or -1.
long find_key(const std::string& key) {
  if (!file.loaded || file.section < 0) return -1;
  // The search ends at the next section line, so an equal key further down belongs to another
  // section and is not found. With duplicate keys in one section the first line wins.
  for (size_t i = size_t(file.section) + 1; i < file.lines.size() && !is_section(file.lines[i]); ++i) {
    size_t eq = file.lines[i].find('=');
    if (eq != std::string::npos && trim(file.lines[i].substr(0, eq)) == key) return long(i);
  }
  return -1;
}

bool value_of(const char16_t* key, std::string& value) {
  long i = find_key(host::to_utf8(key ? key : u""));
  if (i < 0) return false;
  // find_key returns only lines that hold '=', so the find succeeds here. Cutting at the first one
  // keeps later ones in the value: "A = b=c" gives "b=c".
  value = trim(file.lines[size_t(i)].substr(file.lines[size_t(i)].find('=') + 1));
  return true;
}

// Splits a row value at commas outside double quotes; texts lose their quotes.
std::vector<std::string> split_values(const std::string& value) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false;
  for (char c : value) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ',' && !quoted) {
      out.push_back(trim(current));
      current.clear();
      continue;
    }
    current += c;
  }
  // The last item has no comma after it and is added here, so even an empty value gives one empty
  // item. For example 1,"a,b",2 gives the three items 1, a,b and 2.
  out.push_back(quoted ? current : trim(current));
  return out;
}

template <class T>
bool parse(const std::string& s, T& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "12x" is refused rather than read as 12. A number outside
  // the range of T is refused as well, for example 40000 for an int16_t.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

int16_t RP_load_file_param(const char16_t* path) {
  // The old file is dropped first, so after a failed load nothing is loaded and the other calls
  // answer 0 instead of working on stale rows.
  RP_free_file();
  if (host::should_fail("RP_load_file_param")) return 0;
  std::string narrow = host::to_utf8(path ? path : u"");
  std::ifstream in(narrow, std::ios::binary);
  if (!in) return 0;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    file.lines.push_back(line);
  }
  file.path = narrow;
  file.loaded = true;
  return 1;
}

void RP_free_file() { file = ParameterFile{}; }

int16_t RP_load_section(const char16_t* title) {
  if (!file.loaded) return 0;
  const std::string wanted = trim(host::to_utf8(title ? title : u""));
  for (size_t i = 0; i < file.lines.size(); ++i)
    if (is_section(file.lines[i]) && trim(file.lines[i]) == wanted) {
      file.section = long(i);
      return 1;
    }
  // A failed selection also drops the earlier one, so that later reads and writes cannot land in
  // the wrong section.
  file.section = -1;
  return 0;
}

int16_t RP_get_first_param(const char16_t* key, char16_t* value, int capacity) {
  if (!value || capacity <= 0) return 0;
  value[0] = 0;
  std::string v;
  if (!value_of(key, v)) return 0;
  std::u16string wide = host::from_utf8(v);
  // The capacity includes the closing zero: "abc" needs 4 units. A value that is too long is
  // refused whole, not cut.
  if (wide.size() + 1 > size_t(capacity)) return 0;
  for (size_t i = 0; i < wide.size(); ++i) value[i] = wide[i];
  value[wide.size()] = 0;
  return 1;
}

int16_t RP_get_double(const char16_t* key, double* value, double fallback) {
  std::string v;
  double d = 0;
  const bool read = value_of(key, v) && parse(v, d);
  if (value) *value = read ? d : fallback;
  return read ? 1 : 0;
}

int16_t RP_get_short(const char16_t* key, int16_t* value, int16_t fallback) {
  std::string v;
  int16_t s = 0;
  const bool read = value_of(key, v) && parse(v, s);
  if (value) *value = read ? s : fallback;
  return read ? 1 : 0;
}

int16_t RP_fupd_params(const char16_t* key, const char* format, ...) {
  if (!file.loaded || file.section < 0 || !format) return 0;
  const std::string k = host::to_utf8(key ? key : u"");
  // A key with '=' or a line end would be split differently when the row is read back, so it is
  // refused before anything changes.
  if (k.empty() || k.find('=') != std::string::npos || k.find_first_of("\r\n") != std::string::npos) return 0;
  // The row is built completely before `file` is touched; a bad format letter or text therefore
  // leaves the old row in place. Format "ids" with 3, 0.5 and "x" gives KEY=3,0.5,"x".
  std::string row = k + "=";
  va_list args;
  va_start(args, format);
  bool good = true;
  for (const char* f = format; *f && good; ++f) {
    if (f != format) row += ',';
    char buffer[64];
    switch (*f) {
      case 'i':
      // Smaller integers such as int16_t arrive as int in a variable argument list, so reading an
      // int fits them too.
      case 'l': row += std::to_string(va_arg(args, int)); break;
      case 'd': {
        const double d = va_arg(args, double);
        auto r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15);
        row.append(buffer, r.ptr);
        break;
      }
      case 's': {
        const char16_t* text = va_arg(args, const char16_t*);
        std::string t = host::to_utf8(text ? text : u"");
        // The length 4 is given so that the zero character belongs to the refused set; without it
        // the string would end before that character.
        if (t.find_first_of(std::string("\"\r\n\0", 4)) != std::string::npos) good = false;
        row += '"' + t + '"';
        break;
      }
      default: good = false;
    }
  }
  va_end(args);
  if (!good) return 0;
  long i = find_key(k);
  if (i >= 0) {
    file.lines[size_t(i)] = row;
  } else {
    // A new row goes below the last non-blank line of the section. With "[S]", "A=1", "" and "[T]"
    // at 0 to 3, `at` runs to 3, steps back to 2, and the row lands between "A=1" and the blank
    // line.
    size_t at = size_t(file.section) + 1;
    while (at < file.lines.size() && !is_section(file.lines[at])) ++at;
    while (at > size_t(file.section) + 1 && trim(file.lines[at - 1]).empty()) --at;  // before trailing blanks
    file.lines.insert(file.lines.begin() + long(at), row);
  }
  return 1;
}

int16_t RP_fget_params(const char16_t* key, const char* format, ...) {
  std::string v;
  if (!format || !value_of(key, v)) return 0;
  std::vector<std::string> values = split_values(v);
  va_list args;
  va_start(args, format);
  bool good = true;
  size_t n = 0;
  for (const char* f = format; *f && good; ++f, ++n) {
    // A row with too few items yields empty ones here. An empty item fails as a number; as a text
    // it is stored, but the count test at the end still refuses the row.
    const std::string item = n < values.size() ? values[n] : "";
    switch (*f) {
      case 'i':
      case 'l': good = parse(item, *va_arg(args, int32_t*)); break;
      case 'd': good = parse(item, *va_arg(args, double*)); break;
      case 's': {
        char16_t* out = va_arg(args, char16_t*);
        const int capacity = va_arg(args, int);
        std::u16string wide = host::from_utf8(item);
        if (!out || capacity <= 0 || wide.size() + 1 > size_t(capacity)) {
          good = false;
          break;
        }
        for (size_t i = 0; i < wide.size(); ++i) out[i] = wide[i];
        out[wide.size()] = 0;
        break;
      }
      default: good = false;
    }
  }
  va_end(args);
  // The row must hold exactly as many items as the format has letters. Outputs of earlier items
  // may already be filled when 0 is returned, so the result has to be looked at before they are
  // used.
  return good && n == values.size() ? 1 : 0;
}

int16_t RP_delete_variable(const char16_t* key) {
  long i = find_key(host::to_utf8(key ? key : u""));
  if (i < 0) return 0;
  // Only the first line of the key goes; a duplicate further down in the section becomes the one
  // that lookups find.
  file.lines.erase(file.lines.begin() + i);
  return 1;
}

int16_t RP_write_section() {
  if (!file.loaded || host::should_fail("RP_write_section")) return 0;
  std::string text;
  // Each line gets CR LF, the last one included, even when the file that was read had no line end
  // there.
  for (const std::string& line : file.lines) text += line + "\r\n";
  platform::ReplacingFile out(file.path);
  return out.write(text) && out.commit() ? 1 : 0;
}
