#pragma once
// Walks along the links of a host toolpath's points. A walk takes at most as many steps as the
// list has positions: one that would take more runs in a circle, and counts as a broken link,
// as does a link that names no point. Pass markers stand in the chain like points; a marker's x
// names the next marker (0: none).
#include <cstdint>

#include "platform/host/host_api.hpp"

// The point at `p`; null for 0, a position beyond the list or a removed point.
inline K_GOTO* goto_at(List<K_GOTO>* points, uint32_t p) { return points ? points->get(p) : nullptr; }
inline bool is_marker(const K_GOTO* g) { return g && g->type() == goto_pass_marker; }

// The lowest used position (where every walk starts); 0 when there is none.
uint32_t first_used_position(const List<K_GOTO>& points);

class LinkWalk {
 public:
  explicit LinkWalk(const List<K_GOTO>& points) : points_(points), steps_left_(points.positions()) {}

  // The position that `p` links to: 0 at the end of the chain, and 0 with broken() set when the
  // link names no point or the walk has taken its last step.
  uint32_t next(uint32_t p);
  bool broken() const { return broken_; }

 private:
  const List<K_GOTO>& points_;
  uint32_t steps_left_;
  bool broken_ = false;
};

// The position of the point whose link is `target`, found by walking from the first point; 0
// when none links to it (also for the first point itself) or the chain is broken (`broken` set).
uint32_t position_linking_to(const List<K_GOTO>& points, uint32_t target, bool& broken);

// The first pass marker along the links; 0 when there is none (or the chain is broken, then
// `broken` is set).
uint32_t first_marker(const List<K_GOTO>& points, bool& broken);

// The marker that the marker at `p` names in its x: 0 for none; 0 with `broken` set when x names
// no marker.
uint32_t next_marker(const List<K_GOTO>& points, uint32_t p, bool& broken);

// The number of levels of a level-based toolpath: one per pass marker, counted from the first
// marker along the links and then through the markers' x. 0 when there is no marker, a link or
// an x is broken, or the markers' x run in a circle.
int count_levels(const List<K_GOTO>& points);
