/*
 * Moves the sections of a project between memory and the host's parameter files. The RP_ calls
 * take no file handle: they work on the file loaded last, so loading, choosing the section,
 * handling rows, storing and freeing must happen in that order. ProjectSection::write and read fix
 * this sequence, and the derived sections supply the rows through row_count, write_row and
 * read_row. Row indexes start at 0, while list positions and the numbers in keys start at 1.
 */
#include "frame/project_sections.hpp"

#include <string>

#include "common/checked_format.hpp"
#include "platform/host/host_text.hpp"
#include "platform/host/rp_file.hpp"
#include "platform/win32/file_output.hpp"

namespace {

// Cuts a text that is too long to N - 1 characters and always ends it with a zero; null gives an
// empty text. A kind name, with room for 33, keeps 32.
template <size_t N>
void copy_text(char16_t (&out)[N], const char16_t* text) {
  size_t i = 0;
  for (; text && text[i] && i + 1 < N; ++i) out[i] = text[i];
  out[i] = 0;
}

template <size_t N>
void upper_case(char16_t (&text)[N]) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
}

// Index 0 with the prefix TOOL gives "TOOL1".
std::u16string row_key(const char* prefix, int i) { return host::from_utf8(checked_string("%s%d", {prefix, i + 1})); }

}  // namespace

ProjectSection::ProjectSection(const char16_t* title) { copy_text(title_, title); }

int16_t ProjectSection::load_file(const char16_t* path) { return RP_load_file_param(path) ? 1 : 0; }

void ProjectSection::free_file() { RP_free_file(); }

int16_t ProjectSection::load_section() { return RP_load_section(title_); }

int16_t ProjectSection::delete_variable(const char16_t* key) { return RP_delete_variable(key); }

int16_t ProjectSection::write_section() { return RP_write_section(); }

// The 0 ends the loop in read at once. write does not reach write_row for a plain section, since
// its row_count is 0.
int16_t ProjectSection::read_row(int) { return 0; }

int16_t ProjectSection::write_row(int) { return 0; }

// The file's lines end with CR LF, the host's way of writing its parameter files.
int16_t ProjectSection::append_header(const char16_t* path) {
  const std::string narrow_path = host::to_utf8(path ? path : u"");
  // The leading line end puts the title on a line of its own even when the file's last line was
  // not ended.
  return platform::append_to_file(narrow_path, "\r\n" + host::to_utf8(title_) + "\r\n") ? 1 : 0;
}

int16_t ProjectSection::write(const char16_t* path) {
  // The first pass goes on to load_section even when loading failed, so a file left loaded from
  // earlier could answer in its place.
  free_file();
  // The first pass appends the header when the file (or the section) is missing; the second
  // must find it.
  for (int pass = 0; pass < 2; ++pass) {
    if (!load_file(path) && pass == 1) return 0;
    if (load_section()) break;
    // The header goes straight to the file on disk, not into the loaded copy, hence the second
    // pass to load it again. For a missing file, pass 0 appends the header and pass 1 finds the
    // section.
    if (pass == 1 || !append_header(path)) {
      free_file();
      return 0;
    }
  }
  // Rows change the loaded copy only. If one fails, the copy is freed without being stored, and
  // the file keeps its earlier rows.
  for (int i = 0; i < row_count(); ++i)
    if (!write_row(i)) {
      free_file();
      return 0;
    }
  // Without rows the loaded copy is unchanged and the header is already on disk, so there is
  // nothing to store.
  const int16_t result = row_count() > 0 ? write_section() : 1;
  free_file();
  return result;
}

int16_t ProjectSection::read(const char16_t* path) {
  if (!load_file(path)) return 0;
  if (!load_section()) {
    free_file();
    return 0;
  }
  // Stops at the first row that cannot be read or appended, and still returns 1. With TOOL1, TOOL2
  // and TOOL4 in the file, two rows are read.
  for (int i = 0; read_row(i); ++i) {
  }
  free_file();
  return 1;
}

int16_t ProjectToolSection::append(int32_t kind_code, const char16_t* name, const double lengths[6],
                                   int16_t tool_number, int32_t long_value) {
  ProjectToolRow row;
  row.kind_code = kind_code;
  copy_text(row.kind_name, name);
  row.tool_number = tool_number;
  row.long_value = long_value;
  // Ties each position in lengths to a field; the arrays in the four append functions must keep
  // this order.
  double* fields[] = {&row.diameter,      &row.usable_length, &row.third_length,
                      &row.corner_radius, &row.tip_diameter,  &row.taper_angle};
  for (int f = 0; f < 6; ++f) *fields[f] = lengths[f];
  return rows_.append(row) ? 1 : 0;
}

int16_t ProjectToolSection::append_flat_end(const char16_t* name, double diameter, double usable_length, double length,
                                            int16_t tool_number, int32_t long_value) {
  const double lengths[6] = {diameter, usable_length, length, 0, 0, 0};
  return append(1, name, lengths, tool_number, long_value);
}

int16_t ProjectToolSection::append_ball_end(const char16_t* name, double diameter, double usable_length, double length,
                                            int16_t tool_number, int32_t long_value) {
  const double lengths[6] = {diameter, usable_length, length, 0, 0, 0};
  return append(2, name, lengths, tool_number, long_value);
}

int16_t ProjectToolSection::append_bull_end(const char16_t* name, double diameter, double usable_length, double length,
                                            double corner_radius, int16_t tool_number, int32_t long_value) {
  const double lengths[6] = {diameter, usable_length, length, corner_radius, 0, 0};
  return append(3, name, lengths, tool_number, long_value);
}

// The tip diameter of a taper mill is its diameter again.
int16_t ProjectToolSection::append_taper_mill(const char16_t* name, double diameter, double usable_length,
                                              double frustum_length, double taper_angle, int16_t tool_number,
                                              int32_t long_value) {
  // The fourth place, the corner radius, is 0 for this kind, and the frustum length takes the
  // third.
  const double lengths[6] = {diameter, usable_length, frustum_length, 0, diameter, taper_angle};
  return append(4, name, lengths, tool_number, long_value);
}

int16_t ProjectToolSection::write_row(int i) {
  ProjectToolRow* row = rows_.get(uint32_t(i + 1));
  if (!row) return 0;
  // Changes the stored row itself, so rows() shows capitals after a write.
  upper_case(row->kind_name);
  upper_case(row->second_text);
  // The letters and the arguments must agree one for one: a number, two texts, a number, a long
  // value and six doubles. A change here needs the same change in read_row.
  return RP_fupd_params(row_key("TOOL", i).c_str(), "issildddddd", row->kind_code, row->kind_name, row->second_text,
                        int(row->tool_number), row->long_value, row->diameter, row->usable_length, row->third_length,
                        row->corner_radius, row->tip_diameter, row->taper_angle);
}

int16_t ProjectToolSection::read_row(int i) {
  ProjectToolRow row;
  // The format's "i" fills a full int, so the number is read into a wide variable and narrowed
  // afterwards; the row's 16-bit field would be overrun.
  int32_t tool_number = 0;
  // 33 and 51 are the sizes of the two text fields in ProjectToolRow and must change with them.
  if (!RP_fget_params(row_key("TOOL", i).c_str(), "issildddddd", &row.kind_code, row.kind_name, 33, row.second_text, 51,
                      &tool_number, &row.long_value, &row.diameter, &row.usable_length, &row.third_length,
                      &row.corner_radius, &row.tip_diameter, &row.taper_angle))
    return 0;
  row.tool_number = int16_t(tool_number);
  upper_case(row.kind_name);
  upper_case(row.second_text);
  return rows_.append(row) ? 1 : 0;
}

int16_t ProjectFileSection::append_file(const char16_t* name) {
  ProjectFileRow row;
  copy_text(row.name, name);
  return rows_.append(row) ? 1 : 0;
}

int16_t ProjectFileSection::write_row(int i) {
  const ProjectFileRow* row = rows_.get(uint32_t(i + 1));
  // An empty list position gives 0, which makes the whole write fail instead of leaving a gap in
  // the numbering.
  return row ? RP_fupd_params(row_key("FILE", i).c_str(), "s", row->name) : 0;
}

int16_t ProjectFileSection::read_row(int i) {
  ProjectFileRow row;
  // The buffer size follows the text argument, so the read is bounded by the field that
  // append_file also fills.
  if (!RP_fget_params(row_key("FILE", i).c_str(), "s", row.name, project_path_size)) return 0;
  return rows_.append(row) ? 1 : 0;
}
