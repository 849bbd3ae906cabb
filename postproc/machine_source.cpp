/*
 * Turns the readable text of a machine file into a MachineFile in one pass over its lines.
 * parse_machine_source remembers the current section and hands each line on: header values to
 * header_value, address formats to format_line, while descriptions, pairs and events are handled
 * in its own loop. Values go straight into the caller's object as they are read, so a failed parse
 * leaves those of earlier lines in it. The event text and the pair count are held back and stored
 * after the last line.
 */
#include "postproc/machine_source.hpp"

#include <charconv>
#include <cstdint>
#include <map>
#include <vector>

namespace post {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    // Trailing blanks leave start at the end of the text, which would otherwise add an empty word.
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

template <class T>
bool number(std::string_view s, T& out) {
  // from_chars stops at the first character it cannot use, so the end check makes "12x" fail,
  // though out already holds 12 by then. A number outside the range of T fails through ec and
  // leaves out alone.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool header_value(MachineFileHeader& h, std::string_view key, std::string_view value) {
  // The tables hold pointers into h, so they are built anew on each call; a static table would
  // keep writing to the first header.
  std::map<std::string_view, std::pair<char*, size_t>> texts = {
      {"text1", {h.text1, sizeof h.text1}},          {"text2", {h.text2, sizeof h.text2}},
      {"text3", {h.text3, sizeof h.text3}},          {"title", {h.title, sizeof h.title}},
      {"work_folder", {h.work_folder, sizeof h.work_folder}},
      {"nc_pattern", {h.nc_pattern, sizeof h.nc_pattern}},
      {"block_start", {h.block_start, sizeof h.block_start}},
      {"block_end", {h.block_end, sizeof h.block_end}}, {"editor", {h.editor, sizeof h.editor}}};
  if (auto t = texts.find(key); t != texts.end()) {
    // One byte is kept for the terminating NUL: a value as long as the field is refused, not cut.
    if (value.size() + 1 > t->second.second) return false;
    // Filling the rest with zeros removes whatever a longer earlier value left behind.
    for (size_t i = 0; i < t->second.second; ++i) t->second.first[i] = i < value.size() ? value[i] : 0;
    return true;
  }
  std::map<std::string_view, int16_t*> shorts = {
      {"output_mode", &h.output_mode}, {"param564", &h.param564}, {"param566", &h.param566},
      {"block_increment", &h.block_increment}, {"param570", &h.param570}, {"param572", &h.param572}};
  if (auto s = shorts.find(key); s != shorts.end()) return number(value, *s->second);
  std::map<std::string_view, int32_t*> longs = {{"max_chars", &h.max_chars}, {"max_blocks", &h.max_blocks}};
  if (auto l = longs.find(key); l != longs.end()) return number(value, *l->second);
  std::map<std::string_view, float*> floats = {
      {"limit588", &h.limit588},   {"max_spindle", &h.max_spindle}, {"param596", &h.param596},
      {"limit600", &h.limit600},   {"limit604", &h.limit604},       {"param608", &h.params608[0]},
      {"param612", &h.params608[1]}, {"param616", &h.params608[2]}, {"param620", &h.params608[3]},
      {"param624", &h.params608[4]}, {"param628", &h.params608[5]}, {"limit632", &h.limit632},
      {"param636", &h.params636[0]}, {"param640", &h.params636[1]}, {"param644", &h.params636[2]}};
  if (auto f = floats.find(key); f != floats.end()) return number(value, *f->second);
  return false;
}

bool format_line(MachineFile& mf, std::string_view line) {
  std::vector<std::string_view> w = words(line);
  if (w.size() < 5) return false;
  int page = 0, address = 0, digits = 0, decimals = 0;
  if (!number(w[0], page) || !number(w[1], address) || !number(w[3], digits) || !number(w[4], decimals))
    return false;
  // Pages count from 0 and addresses from 1, so a line starting "0 24" fills formats[0][23]. The
  // ranges are checked before the numbers serve as indexes or are shifted into the flags.
  if (page < 0 || page >= int(pages) || address < 1 || address > 99 || digits < 0 || digits > 7 ||
      decimals < 0 || decimals > 7)
    return false;
  std::string name(w[2]);
  for (char& c : name)
    if (c == '_') c = ' ';
  AddressFormat& f = mf.formats[page][address - 1];
  if (name.size() > sizeof f.name) return false;  // a full name has no NUL
  for (size_t i = 0; i < sizeof f.name; ++i) f.name[i] = i < name.size() ? name[i] : 0;
  // Decimals take the lowest bits and digits start at digits_shift; the flag words that follow are
  // ORed on top.
  uint32_t flags = uint32_t(decimals) | uint32_t(digits) << flag::digits_shift;
  static const std::map<std::string_view, uint32_t> names = {
      {"incremental", flag::incremental},      {"keep_zeros", flag::keep_trailing_zeros},
      {"point", 1u << flag::separator_shift},  {"comma", 2u << flag::separator_shift},
      {"character", 3u << flag::separator_shift}, {"keep_point", flag::keep_separator},
      {"name_alone", flag::name_when_unchanged}, {"leading_zeros", flag::leading_zeros},
      {"plus", flag::plus_sign},               {"invert", flag::invert_sign},
      {"zero", flag::zero_as_0}};
  for (size_t i = 5; i < w.size(); ++i) {
    auto it = names.find(w[i]);
    if (it == names.end()) return false;
    flags |= it->second;
  }
  f.flags = static_cast<uint16_t>(flags);
  return true;
}

}  // namespace

bool parse_machine_source(std::string_view source, MachineFile& mf, std::string& error) {
  enum class Section { none, header, formats, descriptions, pairs, events } section = Section::none;
  std::string events;
  int pair_count = 0;
  size_t pos = 0;
  int line_no = 0;
  while (pos < source.size()) {
    size_t nl = source.find('\n', pos);
    std::string_view raw = source.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // A last line without a newline is still read, and a final newline adds no empty line after
    // it.
    pos = nl == std::string_view::npos ? source.size() : nl + 1;
    ++line_no;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = trim(raw);
    auto fail = [&](const char* what) {
      error = "line " + std::to_string(line_no) + ": " + what;
      return false;
    };
    // This has to come before the blank and comment checks: inside [events], empty lines, lines
    // starting with '#' and even other section headings are template text.
    if (section == Section::events) {
      if (line == "[end]") {
        section = Section::none;
        continue;
      }
      // The untrimmed line goes in, so leading and trailing blanks survive. Each line ends in a
      // NUL: "N10" followed by an empty line makes five bytes.
      events.append(raw);
      events.push_back('\0');
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (line == "[header]") section = Section::header;
    else if (line == "[formats]") section = Section::formats;
    else if (line == "[descriptions]") section = Section::descriptions;
    else if (line == "[pairs]") section = Section::pairs;
    else if (line == "[events]") section = Section::events;
    else if (section == Section::header || section == Section::descriptions) {
      // The first '=' splits the line, so a value may contain more of them.
      size_t eq = line.find('=');
      if (eq == std::string_view::npos) return fail("expected key = value");
      std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
      if (section == Section::header) {
        if (!header_value(mf.header, key, value)) return fail("unknown key or bad value");
      } else {
        int address = 0;
        if (!number(key, address) || address < 1 || address > 100 ||
            !set_field_text(mf.descriptions[address - 1], value))
          return fail("bad description");
      }
    } else if (section == Section::formats) {
      if (!format_line(mf, line)) return fail("bad address format");
    } else if (section == Section::pairs) {
      std::vector<std::string_view> w = words(line);
      int16_t a = 0, b = 0;
      // The count is tested before the store, so a pair beyond max_pairs is refused instead of
      // written past the table.
      if (w.size() != 2 || !number(w[0], a) || !number(w[1], b) || pair_count == int(max_pairs))
        return fail("bad pair");
      mf.pairs[pair_count++] = {a, b};
    } else {
      return fail("text outside a section");
    }
  }
  // The limit also counts the NUL after each line.
  if (events.size() > event_text_size) {
    error = "event text over " + std::to_string(event_text_size) + " bytes";
    return false;
  }
  mf.header.pair_count = static_cast<int16_t>(pair_count);
  mf.text.assign(events.begin(), events.end());
  return true;
}

}  // namespace post
