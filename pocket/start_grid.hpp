#pragma once
// Start (or end) points of a set of pieces on a grid far coarser than any point tolerance, so
// that the pieces starting (ending) at a point are found without scanning them all.
#include <cstdint>
#include <vector>
#include <unordered_map>

#include "pocket/pkt_segment.hpp"

class start_grid {
 public:
  enum class by { start, end };
  explicit start_grid(const std::vector<PktSegment*>& pieces, by which = by::start);
  // Indices into pieces, ascending, of those whose start (end) equals p (mw_vector::equals).
  std::vector<int> starting_at(const mw_vector& p, const std::vector<PktSegment*>& pieces) const;

 private:
  static std::int64_t cell(double v);
  mw_vector point_of(const PktSegment* s) const { return which_ == by::start ? s->start() : s->end(); }
  by which_;
  static std::int64_t key(std::int64_t i, std::int64_t j) { return i * 73856093 ^ j * 19349663; }
  std::unordered_map<std::int64_t, std::vector<int>> cells_;
};
