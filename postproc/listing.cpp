/*
 * Builds a printable text of a machine file and opens it in the viewer. The text is put together
 * in memory, first the header fields, then the address pages in use, then the stored event text,
 * with each part appending to one string. Only the finished text is written to PRINT.DOC in the
 * current folder, and its path is kept in the library record once the write has succeeded.
 */
#include "postproc/listing.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>

#include "frame/common/new_msg_text.hpp"
#include "platform/host/host_text.hpp"
#include "postproc/event_text_file.hpp"
#include "postproc/file_io.hpp"
#include "postproc/viewer.hpp"

namespace post {
namespace {

constexpr std::string_view eol = "\r\n";
constexpr int listed_pages = 5;  // page 5 is not listed

std::string label(int message) { return msg_narrow(message_text(message)); }

// "%g" in the C locale.
std::string g_text(double v) {
  // Six significant digits with sign, point and exponent stay well below 32 characters.
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
  return std::string(buffer, r.ptr);
}

// Writes one field line. Labels shorter than 50 characters are filled with underscores so that the
// values line up; a longer label is kept whole and pushes its value to the right.
void add_field(std::string& out, int message, std::string_view value) {
  std::string line = label(message);
  if (line.size() < 50) line.append(50 - line.size(), '_');
  out += line;
  out += value;
  out += eol;
}

void add_header(std::string& out, const MachineFileHeader& h) {
  out += field_text(h.title);
  out += eol;
  // The pairs tie a label's message number to its value, and their order here is the order in the
  // listing.
  const std::pair<int, std::string_view> texts[] = {
      {316, field_text(h.text1)}, {317, field_text(h.text2)},       {355, field_text(h.text3)},
      {356, field_text(h.work_folder)}, {338, field_text(h.nc_pattern)}, {426, field_text(h.editor)}};
  for (auto [message, value] : texts) add_field(out, message, value);
  out += eol;
  add_field(out, 357, field_text(h.block_start));
  add_field(out, 358, field_text(h.block_end));
  const std::pair<int, int16_t> shorts[] = {{318, h.param564}, {319, h.param566}, {320, h.block_increment},
                                            {330, h.param570}, {359, h.param572}, {351, h.pair_count}};
  for (auto [message, value] : shorts) add_field(out, message, std::to_string(value));
  const std::pair<int, double> numbers[] = {
      {360, h.max_chars},    {361, h.max_blocks},   {321, h.max_spindle},  {401, h.limit588},
      {362, h.limit600},     {402, h.param596},     {403, h.limit604},     {404, h.params608[0]},
      {405, h.params608[1]}, {406, h.params608[2]}, {407, h.params608[3]}, {408, h.params608[4]},
      {409, h.params608[5]}, {363, h.limit632},     {410, h.params636[0]}, {411, h.params636[1]},
      {412, h.params636[2]}};
  for (auto [message, value] : numbers) add_field(out, message, g_text(value));
  out += eol;
}

// Gives the separator column its single character, with 'b' for the value 0.
char separator_char(int16_t separator) {
  switch (separator) {
    case 0: return 'b';
    case 1: return '.';
    case 2: return ',';
    default: return 'c';  // the value is written as one character of that code
  }
}

// Writes one address row. The order of the columns differs from the order of the record's fields:
// digits come after the flags, then separator, decimals and description. Numbers below 10 get an
// extra blank and names are filled to 8 characters, which keeps the columns aligned.
void add_address(std::string& out, int address, const AddressEntry& e) {
  std::string line = (address < 10 ? "  " : " ") + std::to_string(address) + " - ";
  std::string name = msg_narrow(e.name);
  if (name.size() < 8) name.append(8 - name.size(), ' ');
  line += name;
  for (int16_t v : {e.zero_as_0, e.invert_sign, e.plus_sign, e.leading_zeros, e.keep_separator,
                    e.keep_trailing_zeros, e.incremental, e.name_when_unchanged, e.digits})
    line += "  " + std::to_string(v);
  line += "  ";
  line += separator_char(e.separator);
  line += "  " + std::to_string(e.decimals) + "   " + msg_narrow(e.description);
  out += line;
  out += eol;
}

void add_page(std::string& out, const MachineFile& mf, int page) {
  // A page counts as used when address 1 or 2 has a name; other pages leave no trace in the
  // listing.
  if (!page_named(mf, page)) return;
  out += label(339);
  out += eol;
  out += eol;
  // Pages are counted from 0 in the tables and from 1 in the listing.
  out += msg_narrow(page_summary(mf, page, page + 1, u"  :  "));
  out += eol;
  out += eol;
  out += label(422);
  out += eol;
  const FormatPage records = decode_format_page(mf, page);
  // An address without a name is still listed when its stored flags are not zero; the flags are
  // read from the file's table because the record holds them split up.
  for (int k = 0; k < editor_addresses; ++k)
    if (!records[k].name.empty() || mf.formats[page][k].flags != 0) add_address(out, k + 1, records[k]);
  out += eol;
  out += eol;
}

bool write_file(const std::string& path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = write_all(fd, text);
  // The file is closed even after a failed write, and an error reported by close also counts as
  // failure.
  return close(fd) == 0 && ok;
}

std::string current_folder() {
  std::string buffer(4096, '\0');
  // The buffer is cut at its first NUL; when the folder cannot be determined, "." keeps the path
  // relative.
  return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.c_str()) : std::string(".");
}

}  // namespace

// `stored` is the event text as read from the file and is listed line by line, apart from the
// tables in `mf`.
std::string PPListingText(const MachineFile& mf, std::string_view stored) {
  std::string out;
  add_header(out, mf.header);
  for (int page = 0; page < listed_pages; ++page) add_page(out, mf, page);
  out += std::string(eol) + std::string(eol) + std::string(eol);
  out += label(423);
  out += eol;
  out += eol;
  for (std::string_view line : event_text_lines(stored)) {
    out += line;
    out += eol;
  }
  return out;
}

void PPPrintListing(PostLibrary& lib) {
  Post& pp = lib.pp;
  std::string stored;
  read_stored_event_text(pp.machine_path, stored);  // an unreadable file lists no event text
  const std::string path = current_folder() + "/PRINT.DOC";
  if (!write_file(path, PPListingText(pp.mf, stored))) {
    // On failure the message names the full path, and neither the remembered listing path nor the
    // viewer is touched.
    show_fixed(pp, u"listing", u"The listing cannot be written: " + host::from_utf8(path));
    return;
  }
  lib.listing_path = path;
  PPOpenInViewer(pp, lib.launcher, path, header_editor(pp.mf.header));
}

}  // namespace post
