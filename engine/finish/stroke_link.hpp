#pragma once
// The link path that leads a cutter along a pattern's boundary from the end of one stroke to the
// start of the next. Both stroke ends lie on boundary segments; the link follows the boundary's
// nodes between them, in the boundary's point order or against it.
#include <cstdint>

#include "engine/core/position.hpp"

class kez_wire;
struct Hit;

// The corners of the boundary segments on which the two stroke ends lie, each in the boundary's
// point order: B0-B1 holds the current end, A0-A1 the next start.
struct stroke_link_corners {
  fm_position b0, b1, a0, a1;
};

// A new wire (the caller's) from the current end point to the next start point.
// - Both ends on one segment (A0 = B0 and A1 = B1), or walk not 1: the straight piece.
// - direction non-zero: from the end point to the node equal to B1, then on through the nodes in
//   point order (from the tail to the node after the head on a closed boundary); stops after a
//   node equal to A0, or before one equal to A1; then the piece into the next start point.
// - direction 0: the same against the point order from the node equal to B0, stopping after a
//   node equal to A1 or before one equal to A0.
// The walk is bounded by one lap of the boundary's nodes: when the first node is missing, the
// walk runs off the end of an open boundary or a lap ends without a stop, the straight piece is
// given instead.
kez_wire* link_along_boundary(const stroke_link_corners& corners,
                              const fm_position& next_start_point,
                              const fm_position& current_end_point, std::int16_t direction,
                              kez_wire* boundary, int walk);

// The link between two strokes from their boundary hits: each hit's edge runs from its segment's
// start to its end in the boundary's point order (B0-B1 for the current end, A0-A1 for the next
// start); then as link_along_boundary. Null when there is no current end hit (the first stroke);
// without a next start hit the straight piece. The hits stay the caller's.
kez_wire* profile_from_stroke_segments(const Hit* current_end, const Hit* next_start,
                                       const fm_position& next_start_point,
                                       const fm_position& current_end_point,
                                       std::int16_t direction, kez_wire* boundary, int walk);
