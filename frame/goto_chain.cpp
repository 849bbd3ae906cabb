/*
 * Follows a toolpath's point links and, from marker to marker, the positions stored in x. LinkWalk
 * limits the steps along the links, and count_levels limits its own run through the markers, so a
 * ring ends the search instead of looping.
 */
#include "frame/goto_chain.hpp"

#include <cmath>

uint32_t first_used_position(const List<K_GOTO>& points) {
  for (uint32_t p = 1; p < points.len; ++p)
    if (points.get(p)) return p;
  return 0;
}

uint32_t LinkWalk::next(uint32_t p) {
  const K_GOTO* g = points_.get(p);
  if (!g) {
    broken_ = true;
    return 0;
  }
  const uint32_t link = g->link();
  if (link == 0) return 0;
  // With 3 positions, the ring 1, 2, 3, 1 uses up its steps on returning to 1, and the fourth call
  // reports it broken. The end of the chain is tested first, so a full-length chain still ends
  // normally.
  if (steps_left_ == 0 || !points_.get(link)) {
    broken_ = true;
    return 0;
  }
  --steps_left_;
  return link;
}

uint32_t position_linking_to(const List<K_GOTO>& points, uint32_t target, bool& broken) {
  LinkWalk walk(points);
  uint32_t p = first_used_position(points);
  while (p) {
    const uint32_t next = walk.next(p);
    if (next == target) return p;
    p = next;
  }
  // Or-ing keeps a break that the caller had already recorded.
  broken = broken || walk.broken();
  return 0;
}

uint32_t first_marker(const List<K_GOTO>& points, bool& broken) {
  LinkWalk walk(points);
  for (uint32_t p = first_used_position(points); p; p = walk.next(p))
    if (is_marker(points.get(p))) return p;
  broken = broken || walk.broken();
  return 0;
}

uint32_t next_marker(const List<K_GOTO>& points, uint32_t p, bool& broken) {
  const K_GOTO* marker = points.get(p);
  if (!is_marker(marker)) {
    broken = true;
    return 0;
  }
  const double x = marker->x;
  if (x == 0) return 0;
  // x is a stored double: it names a marker only when it is a position of the list.
  if (!(x >= 1 && x < double(points.len)) || x != std::floor(x) || !is_marker(points.get(uint32_t(x)))) {
    broken = true;
    return 0;
  }
  return uint32_t(x);
}

int count_levels(const List<K_GOTO>& points) {
  bool broken = false;
  uint32_t marker = first_marker(points, broken);
  if (!marker) return 0;
  int count = 1;
  for (uint32_t steps = 0;; ++steps) {
    marker = next_marker(points, marker, broken);
    // A break gives 0 rather than the levels counted so far.
    if (broken || steps >= points.positions()) return 0;
    if (!marker) return count;
    ++count;
  }
}
