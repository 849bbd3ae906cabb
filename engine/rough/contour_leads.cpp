/*
 * Works out how the cutter gets into a zig-zag stroke and appends those moves to the caller's
 * segment in travel order. For a lead, the touch codes choose the end to enter at, the contour is
 * reversed if that end is its last, and its first two nodes then fix the geometry. A lead whose
 * way is blocked becomes a descent above the node. The lead stops at its entry node, while the
 * ramp entry goes on to cut the whole contour.
 */
#include "engine/rough/contour_leads.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/contour_ramp.hpp"
#include "engine/rough/cutter_clear_at.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_toolpath_points.hpp"
#include "engine/rough/roughing_state.hpp"

namespace {

constexpr int lead_samples = 10;

// Accepts null because a contour of one node has no second or second-last node; such a node counts
// as not touching.
bool on(const kez_coords* node, const kez_wire& boundary) {
  return node != nullptr && point_on_wire(boundary, node->point()) != 0;
}

// Coincident points give the zero vector instead of a division by zero, and beyond() then returns
// its point unmoved.
fm_position unit_from(const kez_coords& to, const kez_coords& from) {
  const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (length <= 0.0) return {0.0, 0.0, 0.0};
  return {dx / length, dy / length, dz / length};
}

fm_position beyond(const kez_coords& p, const fm_position& u, double d) {
  return {p.x + d * u.x, p.y + d * u.y, p.z + d * u.z};
}

bool inside_or_on(const kez_wire& boundary, const fm_position& p) {
  return point_in_profile(boundary, kez_vector(1, 0, 0), p) != 0 || point_on_wire(boundary, p) != 0;
}

struct lead_builder {
  const kez_wire& boundary;
  const kez_rough_mthd_var* rough;
  tool* cutter;
  toolpath_seg* segment;

  // Leaves the cutter's edge one feed distance short of the node: with diameter 10 and feed
  // distance 2 the centre stands 7 away and the edge 2.
  double reach() const { return cutter->diameter / 2 + rough->feed_distance; }

  void approach(const fm_position& x) const {
    append_toolpath_point({x.x, x.y, rough->clearance_pln}, kez_class_over_start, segment);
    append_toolpath_point({x.x, x.y, x.z + rough->feed_distance}, kez_class_plunge, segment);
  }

  // Whether the cutter stands clear at P and on the way from P to the node (at every tenth of it,
  // short of the node): the move runs at depth beside the material. The roughing cutter leaves
  // the allowance a only under its rounded edge; the way is tested for the cutter grown sideways
  // by a as well, by the cutter a to each side of it.
  bool clear_way(const fm_position& p, const kez_coords& onto) const {
    // The sideways offset (-u.y, u.x) is horizontal, so both side tracks keep the height of the
    // middle one. For a way along +x, u is (1, 0) and the tracks run at y + a and y - a.
    const fm_position u = unit_from(onto, kez_coords(p));
    const double a = rough->min_rough_all;
    const double sides[] = {0.0, a, -a};
    const int side_count = a > 0.0 ? 3 : 1;
    for (int i = 0; i < lead_samples; ++i) {
      // t runs from 0 to 0.9, so the node itself, where the cutter is meant to meet material,
      // cannot fail the test.
      const double t = static_cast<double>(i) / lead_samples;
      for (int k = 0; k < side_count; ++k) {
        const double side = sides[k];
        const fm_position at(p.x + t * (onto.x - p.x) - side * u.y, p.y + t * (onto.y - p.y) + side * u.x,
                             p.z + t * (onto.z - p.z));
        if (!cutter_clear_at(cutter, rough_context.grid, at)) return false;
      }
    }
    return true;
  }

  // The lead at P onto the node when the way is clear, else the approach above the node.
  void lead(const fm_position& p, const kez_coords& onto) const {
    if (!clear_way(p, onto)) {
      approach(onto.point());
      return;
    }
    append_toolpath_point({p.x, p.y, rough->clearance_pln}, kez_class_over_start, segment);
    append_toolpath_point({p.x, p.y, p.z + rough->feed_distance}, kez_class_plunge, segment);
    append_toolpath_point(p, kez_class_plunge, segment);
    append_toolpath_point(onto.point(), kez_class_cut, segment);
  }

  // Reads head->next unchecked: the caller must have made sure of two nodes and have turned the
  // contour so that the touching end comes first.
  void lead_of_type(int type, const kez_profile& contour) const {
    const kez_coords& q = *contour.head;
    const kez_coords& s = *contour.head->next;
    if (type == 2) {
      lead(beyond(s, unit_from(s, q), reach()), s);
      return;
    }
    const fm_position u = unit_from(q, s);
    fm_position p = beyond(q, u, reach());
    if (type == 3 && inside_or_on(boundary, p)) {
      // The start must lie strictly outside, so a point on the boundary is refused too. With s at
      // (0, 0), q at (10, 0) and reach 7, the tries are (17, 0), then (10, 7), then (10, -7).
      p = beyond(q, {-u.y, u.x, 0.0}, reach());
      if (inside_or_on(boundary, p)) p = beyond(q, {u.y, -u.x, 0.0}, reach());
    }
    lead(p, q);
  }
};

// Both ends touch: the end to enter at and its lead type, the contour reversed to start there.
int both_ends_type(kez_profile* contour, const contour_touch& t, const fm_position& current) {
  // Both codes are 1, 2 or 3 here, so once 1 and 3 are ruled out both ends are type 2 and distance
  // decides. After a reversal the code read from t.end describes the new head.
  if (t.start == 1) return 1;
  if (t.end == 1) return contour->reverse(), 1;
  if (t.start == 3) return 3;
  if (t.end == 3) return contour->reverse(), 3;
  if (fm_position::distance(current, contour->head->point()) > fm_position::distance(current, contour->tail->point()))
    contour->reverse();
  return 2;
}

}  // namespace

contour_touch contour_touch_codes(const kez_wire& contour, const kez_wire& boundary) {
  contour_touch t;
  if (contour.head == nullptr) return t;
  // With two nodes the second node is also the tail, so one touching node marks both ends: if just
  // the first touches, start is 1, end is 2 and contour is 1, and both_ends_type still enters at
  // the first.
  t.start = (on(contour.head, boundary) ? 1 : 0) + (on(contour.head->next, boundary) ? 2 : 0);
  t.end = (on(contour.tail, boundary) ? 1 : 0) + (on(contour.tail->prev, boundary) ? 2 : 0);
  if (t.start != 0 && t.end != 0)
    t.contour = 1;
  else if (t.start != 0)
    t.contour = t.start + 1;
  else if (t.end != 0)
    t.contour = t.end + 4;
  return t;
}

void build_contour_leads(kez_profile* contour, kez_stack_level* level, const kez_rough_mthd_var* rough, tool* cutter,
                         const fm_position& current, toolpath_seg* segment) {
  if (contour == nullptr || contour->count < 2 || level == nullptr || level->tree == nullptr) return;
  const kez_profile* boundary = level->tree->first_at_level(1);
  if (boundary == nullptr) return;
  const contour_touch t = contour_touch_codes(*contour, *boundary);
  if (t.contour == 0) return;
  int type = 0;
  // Tested before the lower codes, since 5 to 7 also pass >= 2. Reversing brings the touching end
  // to the front, where lead_of_type expects it.
  if (t.contour >= 5) {
    contour->reverse();
    type = t.end;
  } else if (t.contour >= 2) {
    type = t.start;
  } else {
    type = both_ends_type(contour, t, current);
  }
  lead_builder{*boundary, rough, cutter, segment}.lead_of_type(type, *contour);
}

void build_ramp_entry(const kez_profile* contour, double angle_degrees, double depth, toolpath_seg* segment,
                      fm_position& ramp_start) {
  if (contour == nullptr || contour->count < 2) return;
  const kez_coords& a = *contour->head;
  const kez_coords& b = *contour->head->next;
  const double angle = angle_degrees * std::numbers::pi / 180;
  const double run = ramp_run_for_depth(depth, angle);
  const double m = fm_position::distance(a.point(), b.point());
  const double z = a.z + depth;
  // Must come before the cast below: it bounds run / m, so the leg count fits an int, and it keeps
  // a segment of no length out of the division.
  if (!ramp_fits(run, m)) {
    append_toolpath_point({a.x, a.y, z}, kez_class_plunge, segment);
    ramp_start = a.point();
  } else {
    // With run 25 and m 10, n is 2 and rest 5: start 5 from A, down to A, leg 1 to B, and the
    // first cut back to A makes up the last 10. With run 35, n is 3: start 5 before B, then B, A,
    // B and the cut to A.
    const int n = static_cast<int>(run / m);
    const double rest = run - n * m;
    const double leg_drop = ramp_drop_for_run(angle, m);
    const bool odd = n % 2 == 1;
    // The ramp starts rest before its first low end: B for n odd, A for n even.
    const kez_coords& low = odd ? b : a;
    const kez_coords& high = odd ? a : b;
    ramp_start = beyond(low, unit_from(high, low), rest);
    double level = z;
    append_toolpath_point({ramp_start.x, ramp_start.y, level}, kez_class_plunge, segment);
    level -= ramp_drop_for_run(angle, rest);
    append_toolpath_point({low.x, low.y, level}, kez_class_plunge, segment);
    for (int leg = 1; leg < n; ++leg) {
      level -= leg_drop;
      // Odd legs end at the high end and even legs at the low one, so the last leg stops at B and
      // the cut to A still has one leg's drop to make.
      const kez_coords& to = (leg % 2 == 1) == odd ? a : b;
      append_toolpath_point({to.x, to.y, level}, kez_class_plunge, segment);
    }
  }
  for (const kez_coords* node = contour->head; node != nullptr; node = node->next)
    append_toolpath_point(node->point(), kez_class_cut, segment);
}
