/*
 * Links an inner contour to the outer one around it where two of their segments run parallel no
 * more than a step-over apart. The first pair found is taken, not the closest; its two link points
 * become points of their contours, and the inner contour becomes the first contour of a new child
 * region.
 */
#include "engine/rough/spiral_bridge.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"
#include "engine/core/wire_functions.hpp"

namespace {

kez_unit_vector direction(const fm_position& from, const fm_position& to) { return kez_unit_vector(kez_vector(from, to)); }

// For unit vectors this length is the sine of the angle between them, so segments running in
// opposite directions also pass.
bool parallel(const kez_unit_vector& d, const kez_unit_vector& e) {
  return cross_product(d.vector(), e.vector()).length() < kez_zero_product;
}

// The second test admits a distance that rounding has put just above the step.
bool within_step(double distance, double step) {
  return distance < step || std::fabs(distance - step) < kez_coordinate_tolerance;
}

}  // namespace

void orient_counter_clockwise(kez_profile& contour) {
  if (contour.is_closed() && contour.needs_reversal(kez_vector(0.0, 0.0, 1.0))) contour.reverse();
}

int find_spiral_bridge(kez_wire& outer, const fm_position& p, const fm_position& q, const kez_rough_mthd_var* rough,
                       fm_position& on_inner, fm_position& on_outer) {
  const kez_unit_vector d = direction(p, q);
  const fm_position middle((p.x + q.x) / 2, (p.y + q.y) / 2, p.z);
  // The middle is tried first, so a link at a segment's end is only used when the middle does not
  // fit.
  const fm_position candidates[3] = {middle, p, q};
  for (const kez_coords* a = outer.head; a != nullptr && a->next != nullptr; a = a->next) {
    const kez_coords* b = a->next;
    if (!parallel(d, direction(a->point(), b->point()))) continue;
    for (const fm_position& c : candidates) {
      double distance = 0.0;
      fm_position foot;
      if (!foot_on_segment_xy(c, a->point(), b->point(), distance, foot)) continue;
      if (!within_step(distance, rough->step_over)) continue;
      on_inner = c;
      on_outer = foot;
      return 1;
    }
  }
  return 0;
}

int bridge_child_region(kez_profile* outer, kez_profile* inner, const kez_rough_mthd_var* rough,
                        kez_spiral_toolpath_region** child) {
  fm_position on_inner, on_outer;
  bool found = false;
  for (const kez_coords* p = inner->head; p != nullptr && p->next != nullptr && !found; p = p->next)
    found = find_spiral_bridge(*outer, p->point(), p->next->point(), rough, on_inner, on_outer) != 0;
  // Both contours and child are still untouched here, as the search changes nothing.
  if (!found) return 0;
  auto* region = new kez_spiral_toolpath_region();
  orient_counter_clockwise(*inner);
  region->add_contour(inner);
  inner->insert_point(on_inner);
  // Needs the point inserted above, so that the contour can start right at the link.
  inner->start_at_nearest(on_inner);
  region->bridge = on_outer;
  outer->insert_point(on_outer);
  *child = region;
  return 1;
}
