// Binary STL (".mdl"): an 80-byte header, a little-endian uint32 facet count, then 50-byte facets
// (normal and three corners as float32, a uint16 attribute word). Read field by field.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/frame_messages.hpp"
#include "frame/stl_import.hpp"
#include "frame/stl_import_prompts.hpp"
#include "platform/host/host_api.hpp"

namespace {

constexpr size_t longest_path = 255;
constexpr long header_bytes = 84, record_bytes = 50;

uint32_t read_u32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

double read_f32(const unsigned char* p) {
  const uint32_t bits = read_u32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool finite_record(const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

class BinaryReader {
 public:
  BinaryReader(std::FILE* file, long length, List<StlFacet>& facets) : file_(file), length_(length), facets_(facets) {}

  int16_t run() {
    unsigned char header[header_bytes];
    // A file that ends in its header is no binary STL file.
    if (length_ < header_bytes || std::fread(header, 1, sizeof header, file_) != sizeof header) {
      show_import_message(msg_file_not_read);
      return 0;
    }
    // The count is never trusted beyond what the file holds: a count larger than the file
    // reads the whole facets it has and allocates nothing for the rest.
    uint64_t count = read_u32(header + 80);
    const uint64_t present = uint64_t(length_ - header_bytes) / uint64_t(record_bytes);
    if (count > present) count = present;
    reserve(count);
    for (uint64_t n = 1; n <= count; ++n) {
      const int16_t result = read_facet(long(n));
      if (result >= 0) return result;
      if (report_progress(header_bytes + long(n) * record_bytes)) return 1;
    }
    return 1;
  }

 private:
  // Room for the facets the file holds, taken at once when the list is still empty (its growth
  // step stays as it is); without the room the list grows as it reads.
  void reserve(uint64_t count) {
    if (count == 0 || facets_.positions() != 0 || count > uint64_t(UINT32_MAX) - 1) return;
    if (facets_.set(uint32_t(count), StlFacet{})) facets_.clear();
  }

  // -1 to go on, else the reader's result.
  int16_t read_facet(long number) {
    unsigned char record[record_bytes];
    if (std::fread(record, 1, sizeof record, file_) != sizeof record) return 1;  // the file ends early
    StlFacet facet{};
    double values[12];
    for (int i = 0; i < 12; ++i) values[i] = read_f32(record + 4 * i);
    if (!finite_record(values, 12)) {
      show_import_error(msg_box_title, number);
      return 0;
    }
    for (int a = 0; a < 3; ++a) facet.normal[a] = values[a];
    if (!asked_normal_ && (std::fabs(values[0]) > 1 || std::fabs(values[1]) > 1 || std::fabs(values[2]) > 1)) {
      asked_normal_ = true;
      if (!ask_import_question(msg_normals_out_of_range)) return 0;
    }
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) facet.corner[k][a] = convert_to_meter(values[3 + 3 * k + a]);
    facet.solid = 0;
    facet.used = 0;
    if (facets_.append(facet)) return -1;
    show_import_message(msg_no_memory);
    return 0;
  }

  bool report_progress(long position) {
    const int percent = int(double(position) * 100.0 / double(length_));
    if (percent != last_percent_) {
      last_percent_ = percent;
      kui_update_work_in_progress(percent);
    }
    return kui_check_escape() != 0;
  }

  std::FILE* file_;
  long length_;
  List<StlFacet>& facets_;
  bool asked_normal_ = false;
  int last_percent_ = -1;
};

}  // namespace

int16_t read_stl_binary(const char16_t* path, List<StlFacet>& facets) {
  const std::string name = host::to_utf8(path ? path : u"");
  std::FILE* file = name.empty() || name.size() > longest_path ? nullptr : std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    show_import_path_error(msg_file_not_opened, path);
    return 0;
  }
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    show_import_message(msg_file_not_read);
    return 0;
  }
  if (!ask_import_question(msg_no_solid_numbers)) {
    std::fclose(file);
    return 0;
  }
  kui_start_work_in_progress(frame_msg(msg_reading_stl));
  const int16_t result = BinaryReader(file, length, facets).run();
  std::fclose(file);
  kui_end_work_in_progress();
  return result;
}
