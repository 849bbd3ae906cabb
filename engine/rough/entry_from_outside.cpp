/*
 * Writes the approach moves that bring the cutter down beside a contour and then onto it.
 * entry_from_outside picks an entry segment, with find_segment_on when the contour only partly
 * follows the stock, and steps sideways from its first node. The side is corrected by a
 * point-in-profile test, and a clearance test then decides between the sideways entry and a
 * descent above the node.
 */
#include "engine/rough/entry_from_outside.hpp"

#include "engine/core/point_in_profile.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/cutter_clear_at.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_toolpath_points.hpp"
#include "engine/rough/roughing_state.hpp"

namespace {

fm_position beside(const fm_position& a, const kez_unit_vector& n, double distance) {
  return {a.x + distance * n.x, a.y + distance * n.y, a.z};
}

}  // namespace

void find_segment_on(const kez_wire* outer, kez_wire* contour, kez_coords** a, kez_coords** b) {
  *a = *b = nullptr;
  for (kez_coords* n = contour->head; n != nullptr && n->next != nullptr; n = n->next) {
    // Only the two end nodes are tested, not the points between them.
    if (!point_on_wire(*outer, n->point()) || !point_on_wire(*outer, n->next->point())) continue;
    *a = n;
    *b = n->next;
    return;
  }
}

void entry_from_outside(kez_stack_level* level, kez_profile* contour, fm_position& start, toolpath_seg* segment,
                        const kez_rough_mthd_var* rough, tool* cutter) {
  kez_profile* stock = level->tree != nullptr ? level->tree->first_at_level(1) : nullptr;
  // With fewer than two nodes there is no segment to leave from: start keeps its value and no
  // point is appended.
  if (contour->head == nullptr || contour->head->next == nullptr) return;
  kez_coords *a = contour->head, *b = contour->head->next;
  // A contour with the stock's own shape needs no search, since its first segment already lies on
  // the stock.
  if (stock != nullptr && !contour->same_as(*stock)) {
    kez_coords *on_a = nullptr, *on_b = nullptr;
    find_segment_on(stock, contour, &on_a, &on_b);
    if (on_a != nullptr) a = on_a, b = on_b;
  }
  start = a->point();
  const kez_unit_vector u(kez_vector(a->point(), b->point()));
  // A segment running along +x, u = (1, 0), gives n = (0, -1), its right-hand side.
  kez_unit_vector n(u.y, -u.x, 0.0);
  // Diameter 10 and feed distance 2 put the outside point 7 from the node.
  const double offset = cutter->diameter / 2 + rough->feed_distance;
  fm_position outside = beside(start, n, offset);
  if (stock != nullptr && point_in_profile(*stock, kez_vector(1.0, 0.0, 0.0), outside)) {
    n.set(-n.x, -n.y, 0.0);
    outside = beside(start, n, offset);
  }
  const bool clear = cutter_clear_at(cutter, rough_context.grid, outside) != 0;
  const fm_position& above = clear ? outside : start;
  // The order is the cutter's path. With the outside point at z -5, feed distance 2 and clearance
  // plane 20, the heights are 20, -3 and -5, then the sideways move to start at -5.
  append_toolpath_point({above.x, above.y, rough->clearance_pln}, kez_class_over_start, segment);
  append_toolpath_point({above.x, above.y, above.z + rough->feed_distance}, kez_class_plunge, segment);
  if (!clear) return;
  append_toolpath_point(outside, kez_class_plunge, segment);
  append_toolpath_point(start, kez_class_plunge, segment);
}
