#pragma once
// A grid over the crossings of one offset step, so that looking a crossing up by position
// does not scan the whole list.  Cells are far wider than any point tolerance, so a point and
// every crossing equal to it lie in the 3 x 3 cells around the point's own.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "pocket/intersection_point.hpp"

class crossing_index {
 public:
  void clear();
  // Adds the crossing as the next one of the list.
  void add(IntersectionPoint* c);
  int size() const { return count_; }
  // The earliest added crossing whose position equals p, or null.
  IntersectionPoint* find(const mw_vector& p) const;

 private:
  static constexpr double cell = 1e-2;
  static std::int64_t key(std::int64_t i, std::int64_t j) { return i * 73856093 ^ j * 19349663; }
  std::unordered_map<std::int64_t, std::vector<std::pair<int, IntersectionPoint*>>> cells_;
  int count_ = 0;
};
