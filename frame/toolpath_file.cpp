/*
 * Collects toolpath records in memory and writes them as fixed-size binary blocks. TpFile::add
 * sorts the records into a header list and a move list, and write encodes the header first,
 * whatever the order of adding. Both refuse to work unless the constructor got room for both
 * lists. has_layout guards adding as well as encoding, so a new record type must be entered there
 * first.
 */
#include "frame/toolpath_file.hpp"

#include <cstring>

#include "platform/win32/file_output.hpp"

namespace {

constexpr unsigned char unused_byte = 255;

void put_int32(unsigned char* at, int32_t value) {
  const uint32_t bits = uint32_t(value);
  // Shifting puts the lowest byte first whatever the machine's own byte order: 258 becomes 2, 1,
  // 0, 0.
  for (int i = 0; i < 4; ++i) at[i] = (unsigned char)(bits >> (8 * i));
}

void put_double(unsigned char* at, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) at[i] = (unsigned char)(bits >> (8 * i));
}

void put_record(unsigned char* out, const TpRecord& record, unsigned char tool_byte, const K_POINT& at) {
  out[0] = (unsigned char)record.type;
  out[1] = tool_byte;
  out[2] = unused_byte;
  // Only the low byte of the number is kept, so -1 is written as 255.
  out[3] = (unsigned char)(uint16_t(record.number) & 0xFF);
  put_int32(out + 4, record.extra);
  put_double(out + 8, at.x);
  put_double(out + 16, at.y);
  put_double(out + 24, at.z);
}

bool has_layout(int32_t type) {
  return type == tp_feed_point || type == tp_rapid_point || type == tp_tool_change || type == tp_stock_box;
}

}  // namespace

TpRecord TpRecord::feed_point(const K_POINT& at, int16_t number, int32_t extra) {
  return {tp_feed_point, number, extra, at, {0, 0, 0}, 0};
}

TpRecord TpRecord::rapid_point(const K_POINT& at, int16_t number, int32_t extra) {
  return {tp_rapid_point, number, extra, at, {0, 0, 0}, 0};
}

TpRecord TpRecord::tool_change(int tool, int16_t number, int32_t extra) {
  // A tool change has no position; its three coordinates are written as -1.
  return {tp_tool_change, number, extra, {-1.0, -1.0, -1.0}, {0, 0, 0}, double(tool)};
}

TpRecord TpRecord::stock_box(const K_POINT& min, const K_POINT& max, int16_t number, int32_t extra) {
  return {tp_stock_box, number, extra, min, max, 0};
}

bool encode_tp_record(const TpRecord& record, unsigned char out[2][tp_record_size], int& blocks) {
  blocks = 0;
  if (!has_layout(record.type)) return false;
  // The tool number is cut to one byte, as the file holds it.
  const unsigned char tool =
      record.type == tp_tool_change ? (unsigned char)(uint32_t(record.tool_number)) : unused_byte;
  // A tool number of 300 arrives here as 44, its low byte.
  put_record(out[0], record, tool, record.first);
  blocks = 1;
  if (record.type == tp_stock_box) {
    put_record(out[1], record, tool, record.second);
    blocks = 2;
  }
  return true;
}

TpFile::TpFile(uint32_t move_grow, uint32_t header_grow) : moves_(move_grow), header_(header_grow) {
  valid_ = moves_.capacity && header_.capacity;
}

int16_t TpFile::add(const TpRecord& record, int16_t to_moves) {
  if (!valid_ || !has_layout(record.type)) return 0;
  // The stock box goes to the header even when to_moves is set. Records in the header are not
  // counted in count_.
  if (record.type == tp_stock_box || !to_moves) return header_.append(record) ? 1 : 0;
  if (!moves_.append(record)) return 0;
  ++count_;
  return 1;
}

int16_t TpFile::write(const std::string& path) const {
  if (!valid_) return 0;
  platform::ReplacingFile out(path);
  for (const List<TpRecord>* list : {&header_, &moves_}) {
    for (uint32_t p = 1; p < list->len; ++p) {
      const TpRecord* record = list->get(p);
      unsigned char blocks[2][tp_record_size];
      int count = 0;
      // Unused positions in the list are skipped, not treated as errors.
      if (!record) continue;
      // A stock box writes 64 bytes at once, its two blocks lying next to each other; other
      // records write 32. Returning here skips the commit.
      if (!encode_tp_record(*record, blocks, count) || !out.write(blocks, tp_record_size * size_t(count))) return 0;
    }
  }
  return out.commit() ? 1 : 0;
}
