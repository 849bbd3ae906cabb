/*
 * Answers point and segment questions about wires, restarts closed profiles, joins wires and finds
 * the circle through three points. foot_on_segment_xy supplies the candidates from which
 * start_profile_nearest picks a new start. The functions that can fail return 0 and write their
 * results only on success, so a caller has to test the return value before reading them.
 */
#include "engine/core/wire_functions.hpp"

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/straight_line.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"

// A wire with a single node has no segment and gives 0, even for that node's own point.
int point_on_wire(const kez_wire& wire, const fm_position& p) {
  for (const kez_coords* n = wire.head; n != nullptr && n->next != nullptr; n = n->next)
    if (point_on_segment(p, n->point(), n->next->point())) return 1;
  return 0;
}

// Crosses the segment's line with a perpendicular through p. For p (3, 4, 0) and the segment (0,
// 0, 0) to (10, 0, 0), the foot is (3, 0, 0) and the distance 4. The variable passed as foot must
// not be p itself, since foot is written before the distance is measured.
int foot_on_segment_xy(const fm_position& p, const fm_position& a, const fm_position& b, double& distance,
                       fm_position& foot) {
  const fm_straight line = fm_straight::from_points(a, b);
  const kez_vector across(-line.xy_direction.y, line.xy_direction.x, 0.0);
  const fm_straight perpendicular = fm_straight::from_point_dir(across, fm_position(p.x, p.y, 0.0));
  fm_position crossing;
  if (!fm_straight::intersect_xy(line, perpendicular, crossing)) return 0;
  crossing.z = p.z;
  if (!point_on_segment(crossing, a, b)) return 0;
  foot = crossing;
  distance = fm_position::distance(p, foot);
  return 1;
}

void start_profile_nearest(const fm_position& p, kez_wire& wire) {
  if (wire.head == nullptr) return;
  wire.start_at_nearest(p);
  // After the restart the head is the nearest node, so its distance is the one a foot has to beat.
  double best = fm_position::distance(p, wire.head->point());
  fm_position best_foot;
  bool nearer = false;
  for (const kez_coords* n = wire.head; n != nullptr && n->next != nullptr; n = n->next) {
    double d = 0.0;
    fm_position foot;
    if (foot_on_segment_xy(p, n->point(), n->next->point(), d, foot) && d < best) {
      best = d;
      best_foot = foot;
      nearer = true;
    }
  }
  if (!nearer) return;
  // Insertion waits until the scan is over, so the chain does not change under the walk. The
  // second restart then finds the new node at distance 0.
  wire.insert_point(best_foot);
  wire.start_at_nearest(best_foot);
}

void join_or_flush_wire(kez_wire*& current, kez_wire*& next, MCX_Lin_List* list) {
  if (current == nullptr) {
    // next is not cleared, so both pointers now name the same wire; the test below covers a second
    // call in that state.
    current = next;
    return;
  }
  // A wire joined to itself would grow while its own nodes are walked.
  if (next == nullptr || next == current) return;
  if (current->tail != nullptr && next->head != nullptr && same_point(*current->tail, *next->head)) {
    // Only points are handed over, so the node kinds of next are lost. A next with a single node
    // adds nothing and is still destroyed.
    for (const kez_coords* n = next->head; n->next != nullptr; n = n->next)
      current->add_segment(n->point(), n->next->point());
    delete next;
    next = nullptr;
    return;
  }
  lin_append(list, current);
  current = next;
}

// The centre is where the perpendicular bisectors of p1-p2 and p2-p3 meet, both lying in the plane
// with normal n. For (1, 0, 0), (0, 1, 0), (-1, 0, 0) they start at (0.5, 0.5, 0) and (-0.5, 0.5,
// 0) and cross at the origin, giving radius 1.
int circle_through_three_points(const fm_position& p1, const fm_position& p2, const fm_position& p3, double& radius,
                                fm_position& centre) {
  const kez_unit_vector u12(kez_vector(p1, p2));
  const kez_unit_vector u13(kez_vector(p1, p3));
  const kez_unit_vector u23(kez_vector(p2, p3));
  const kez_unit_vector n(cross_product(u12.vector(), u13.vector()));
  // Collinear or coincident points span no plane; their bisectors would meet anywhere.
  if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0) return 0;
  const fm_position m12((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0, (p1.z + p2.z) / 2.0);
  const fm_position m23((p2.x + p3.x) / 2.0, (p2.y + p3.y) / 2.0, (p2.z + p3.z) / 2.0);
  const fm_straight b1 = fm_straight::from_point_dir(kez_unit_vector(cross_product(n.vector(), u12.vector())).vector(), m12);
  const fm_straight b2 = fm_straight::from_point_dir(kez_unit_vector(cross_product(n.vector(), u23.vector())).vector(), m23);
  fm_position c;
  if (!fm_straight::intersect(b1, b2, c)) return 0;
  centre = c;
  radius = fm_position::distance(c, p1);
  return 1;
}

void draw_wire(const kez_wire* wire, double style, double /*second_style*/) {
  if (wire == nullptr || wire->count < 2) return;
  toolpath_seg seg;
  for (const kez_coords* n = wire->head; n != nullptr; n = n->next) seg.append(new kez_cutter_tip(n->point()));
  if (kez_param_get_flag(kez_params().external_tp_display)) draw_debug_points(&seg, 0, seg.count(), style);
  // The tips were allocated for this call, so they are released whether or not the display was on.
  seg.free_points();
}
