#pragma once
// What the stroke copies of the walking patterns (spiral, radial, profile walker) share: a copy of
// the polyline walked, node for node with its cursor, so that a copy on another thread walks its
// own, and the current segment's nodes carried between a polyline and its copy by their places.
#include "engine/core/coords.hpp"
#include "engine/core/position.hpp"
#include "engine/core/wire.hpp"

// Node for node (no point dropped), the cursor at the same place, box and flags copied.
kez_wire* exact_wire_copy(const kez_wire& source);

// The place of the node in the wire counted from the head; -1 for null or a node not in it.
int node_place(const kez_wire& wire, const kez_coords* node);
// The node at the place; null for -1 or a place past the tail.
kez_coords* node_at_place(const kez_wire& wire, int place);

// Whether the wires hold the same points, kinds and cursor place.
bool same_wire(const kez_wire& a, const kez_wire& b);

// The walker's segment fields (see profile_segments.hpp) in `to`, walking `to_wire`, from those of
// `from`, walking `from_wire`: direction and end as they are, the nodes at the same places, and
// the cursor of `to_wire` at the place of the cursor of `from_wire`.
template <class Walker>
void carry_segment_fields(Walker& to, const kez_wire& to_wire, const Walker& from,
                          const kez_wire& from_wire) {
  to.segment_direction = from.segment_direction;
  to.segment_end = from.segment_end;
  to.segment_start_node = node_at_place(to_wire, node_place(from_wire, from.segment_start_node));
  to.segment_end_node = node_at_place(to_wire, node_place(from_wire, from.segment_end_node));
  to.first_start_node = node_at_place(to_wire, node_place(from_wire, from.first_start_node));
  to.first_end_node = node_at_place(to_wire, node_place(from_wire, from.first_end_node));
  auto& wire = const_cast<kez_wire&>(to_wire);
  wire.cursor = node_at_place(to_wire, from_wire.cursor_index);
  wire.cursor_index = wire.cursor != nullptr ? from_wire.cursor_index : -1;
}

// Whether two walkers stand on the same segment of equal wires.
template <class Walker>
bool same_segment_fields(const Walker& a, const kez_wire& a_wire, const Walker& b,
                         const kez_wire& b_wire) {
  return a.segment_direction.x == b.segment_direction.x &&
         a.segment_direction.y == b.segment_direction.y &&
         a.segment_direction.z == b.segment_direction.z && a.segment_end.x == b.segment_end.x &&
         a.segment_end.y == b.segment_end.y &&
         node_place(a_wire, a.segment_start_node) == node_place(b_wire, b.segment_start_node) &&
         node_place(a_wire, a.segment_end_node) == node_place(b_wire, b.segment_end_node) &&
         node_place(a_wire, a.first_start_node) == node_place(b_wire, b.first_start_node) &&
         node_place(a_wire, a.first_end_node) == node_place(b_wire, b.first_end_node) &&
         same_wire(a_wire, b_wire);
}
