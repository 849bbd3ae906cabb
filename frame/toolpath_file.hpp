#pragma once
// The binary toolpath file (".tp") of a project, read by the outside verification program: a
// flat run of 32-byte little-endian records, first the stock box, then the tool changes, rapid
// points and feed points of the machinings in the order the tool reaches them. Coordinates are
// in the user's unit.
#include <cstdint>
#include <span>
#include <string>

#include "platform/host/host_records.hpp"

// Record types.
inline constexpr int32_t tp_feed_point = 1, tp_rapid_point = 2, tp_tool_change = 10, tp_stock_box = 20;
inline constexpr size_t tp_record_size = 32;

// One record in memory. Every caller passes number -1 and extra value 0.
struct TpRecord {
  int32_t type = -1;
  int16_t number = -1;
  int32_t extra = 0;
  K_POINT first{0, 0, 0};
  K_POINT second{0, 0, 0};  // the stock box's maximum corner
  double tool_number = 0;

  static TpRecord feed_point(const K_POINT& at, int16_t number = -1, int32_t extra = 0);
  static TpRecord rapid_point(const K_POINT& at, int16_t number = -1, int32_t extra = 0);
  static TpRecord tool_change(int tool, int16_t number = -1, int32_t extra = 0);
  static TpRecord stock_box(const K_POINT& min, const K_POINT& max, int16_t number = -1, int32_t extra = 0);
};

class TpFile {
 public:
  TpFile(uint32_t move_grow, uint32_t header_grow);

  // The stock box goes to the header; feed points, rapid points and tool changes to the moves
  // (with `to_moves` non-zero) and count. 0 for another type or when the lists are missing.
  int16_t add(const TpRecord& record, int16_t to_moves);
  // Writes the header records, then the moves, replacing the file at `path` whole. 0 when the
  // lists are missing, the file cannot be written or a record has no layout; a file that was
  // there before then stays as it was.
  int16_t write(const std::string& path) const;

  bool valid() const { return valid_; }
  uint32_t count() const { return count_; }

 private:
  List<TpRecord> moves_;
  List<TpRecord> header_;
  uint32_t count_ = 0;
  bool valid_ = false;
};

// The 32-byte records of `record`: one, or two for the stock box (minimum, then maximum corner).
// False for a type without a layout.
bool encode_tp_record(const TpRecord& record, unsigned char out[2][tp_record_size], int& blocks);

// The position, from 0, of machining j's tool among the distinct tools in order of first use.
int tool_ordinal(std::span<const uint32_t> tool_ids, size_t j);

// The moves of every machining in order (the toolpath file's body): a tool change where the tool
// changes (and first), every point of the toolpath once with the move type of the point before
// it (the first with its own), pass markers skipped, and between two machinings a rapid up to
// the previous machining's clearance height (`clearances`, metres) and across to the next start.
void add_machining_moves(TpFile& file, std::span<const K_TOOLPATH* const> toolpaths, std::span<const uint32_t> tool_ids,
                         std::span<const double> clearances);
