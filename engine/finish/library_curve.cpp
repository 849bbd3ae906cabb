/*
 * Appends one library curve at the profile's tail, its kind choosing between a line's single
 * segment and an arc's polyline, so calls in curve order build up a chain.
 */
#include "engine/finish/library_curve.hpp"

#include <algorithm>

#include "engine/core/arc_elements.hpp"
#include "engine/core/engine_parameters.hpp"
#include "pocket/pkt_curve.hpp"

namespace {

fm_position position_of(const mw_vector& v) { return {v.x, v.y, v.z}; }

void mark_last(kez_profile& p, std::uint8_t kind) {
  if (p.tail) p.tail->kind = kind;
}

}  // namespace

double library_arc_tolerance() {
  return std::max(kez_param_get_double(kez_params().ftol), kez_arc_fallback_tolerance);
}

void add_library_curve(kez_profile& p, const PktCurve* curve) { add_library_curve(p, curve, library_arc_tolerance()); }

void add_library_curve(kez_profile& p, const PktCurve* curve, double arc_tolerance) {
  if (!curve) return;
  mw_vector s, e, c;
  double r = 0.0;
  int dir = 1;
  curve->geometry(&s, &e, &c, &r, &dir);
  if (curve->kind() == 0) {
    p.add_segment_gap(position_of(s), position_of(e));
    return;
  }
  if (curve->kind() != 1) return;
  kez_fillet arc(position_of(c), position_of(s), position_of(e), dir == 2 ? 1 : 0, 0);
  arc_polyline points;
  if (!arc.arc_to_polyline(points, std::max(arc_tolerance, kez_arc_fallback_tolerance), dir == 1 ? 0 : 1)) return;
  // Runs before the loop, while the tail is still the node the arc starts from; a profile with a
  // count below 2 gets no start mark.
  if (p.count >= 2) mark_last(p, kez_node_arc_start);
  for (int i = 0; i + 1 < points.count(); ++i) {
    p.add_segment_gap(points.nodes[i], points.nodes[i + 1]);
    mark_last(p, kez_node_arc_inner);
  }
  // Replaces the inner mark the loop left on the last node: five points give four segments, marked
  // 2, 2, 2 and finally 3.
  mark_last(p, kez_node_arc_end);
}
