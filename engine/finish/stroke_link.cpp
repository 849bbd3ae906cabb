/*
 * Builds the wire that joins the end of one stroke to the start of the next, with the straight
 * piece as the fallback when no walk succeeds. The two hits become segment corners, boundary nodes
 * are appended between them, and a last piece leads into the next start. Corners are matched to
 * nodes by position, so a walk succeeds only when its first corner and a stop corner coincide with
 * nodes.
 */
#include "engine/finish/stroke_link.hpp"

#include "engine/core/coords.hpp"
#include "engine/core/line_hits.hpp"
#include "engine/core/wire.hpp"

namespace {

// The node that follows n in the walk's sense, wrapping over the repeated closing point of a
// closed boundary; null past the end of an open one.
kez_coords* step(const kez_wire& boundary, const kez_coords* n, bool forward, bool closed) {
  // On a closed boundary the tail repeats the head's point, so with nodes P0 P1 P2 P0 forward from
  // the tail gives P1 and backward from the head gives P2.
  if (forward) {
    if (n->next != nullptr) return n->next;
    return closed ? boundary.head->next : nullptr;
  }
  if (n->prev != nullptr) return n->prev;
  return closed ? boundary.tail->prev : nullptr;
}

// Adds the walk's nodes to the link after the piece into the first one; false when the walk
// found no stop.
bool walk_nodes(kez_wire& link, kez_wire& boundary, const fm_position& first,
                const fm_position& stop_after, const fm_position& stop_before,
                const fm_position& from, bool forward, fm_position& last) {
  kez_coords* node = boundary.find_node(first);
  if (node == nullptr) return false;
  link.add_segment(from, node->point());
  last = node->point();
  // With neighbouring segments (going forward, B1 equal to A0) the link needs this one node, and
  // stepping on would start a lap.
  if (same_point(stop_after, *node) != 0) return true;
  const bool closed = boundary.is_closed() != 0;
  for (int steps = 0; steps < boundary.count; ++steps) {
    kez_coords* next = step(boundary, node, forward, closed);
    if (next == nullptr) return false;
    // Tested before the node is added: this corner lies beyond the next start, and the link would
    // have to double back from it.
    if (same_point(stop_before, *next) != 0) return true;
    link.add_segment(last, next->point());
    last = next->point();
    node = next;
    if (same_point(stop_after, *node) != 0) return true;
  }
  return false;
}

}  // namespace

kez_wire* link_along_boundary(const stroke_link_corners& c, const fm_position& next_start_point,
                              const fm_position& current_end_point, std::int16_t direction,
                              kez_wire* boundary, int walk) {
  kez_wire* link = new kez_wire();
  // On a shared segment a forward walk would leave B1 and go round almost the whole boundary to
  // reach A0.
  const bool same_segment = same_point(c.a0, c.b0) != 0 && same_point(c.a1, c.b1) != 0;
  if (!same_segment && walk == 1 && boundary != nullptr && boundary->count > 0) {
    const bool forward = direction != 0;
    fm_position last;
    const bool stopped =
        forward ? walk_nodes(*link, *boundary, c.b1, c.a0, c.a1, current_end_point, true, last)
                : walk_nodes(*link, *boundary, c.b0, c.a1, c.a0, current_end_point, false, last);
    if (stopped) {
      link->add_segment(last, next_start_point);
      return link;
    }
    // A failed walk may have left pieces in the link.
    link->clear();
  }
  link->add_segment(current_end_point, next_start_point);
  return link;
}

kez_wire* profile_from_stroke_segments(const Hit* current_end, const Hit* next_start,
                                       const fm_position& next_start_point,
                                       const fm_position& current_end_point,
                                       std::int16_t direction, kez_wire* boundary, int walk) {
  if (current_end == nullptr || current_end->edge == nullptr) return nullptr;
  const PEDGE2& b = *current_end->edge;
  if (next_start == nullptr || next_start->edge == nullptr) {
    kez_wire* link = new kez_wire();
    link->add_segment(current_end_point, next_start_point);
    return link;
  }
  const PEDGE2& a = *next_start->edge;
  const stroke_link_corners corners{b.first->point(), b.second->point(), a.first->point(),
                                    a.second->point()};
  return link_along_boundary(corners, next_start_point, current_end_point, direction, boundary,
                             walk);
}
