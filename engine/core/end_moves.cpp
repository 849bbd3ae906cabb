/*
 * Builds the points that join a toolpath segment to the clearance height and tests candidate lead
 * moves against the model. The plain approach and retract read the end location of a segment and
 * append two new locations to a separate output segment. The circular lead is made as a flat arc,
 * then turned and shifted into place as a node chain, from which a wire can be made. The clearance
 * tests stop at the first node where the cutter is not clear.
 */
#include "engine/core/end_moves.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/arc_elements.hpp"

namespace {

using std::numbers::pi;

void turn(arc_polyline& w, double angle, const kez_vector& axis) {
  kez_transf t;
  kez_transf::set_rotation(&t, angle, axis);
  w.transform(t);
}

void shift(arc_polyline& w, const kez_vector& by) {
  kez_transf t;
  kez_transf::set_translation(&t, by);
  w.transform(t);
}

}  // namespace

void append_lead_point(toolpath_seg* segment, const fm_position& p, int point_class) {
  auto* location = new cutter_location(p, p, -1);
  // Must come before the class is set, since the class is kept in the same byte and clearing later
  // would wipe it.
  location->flags = 0;
  location->set_point_class(point_class);
  segment->append(location);
}

fm_position location_point(const kez_cutter_tip* location) { return location->position; }

int wire_is_clear(const arc_polyline& wire, kez_clearance& cutter) {
  const double h = cutter.tip_offset();
  // The last node is left out, so a chain of no nodes or one node counts as clear without a test.
  for (int i = 0; i + 1 < wire.count(); ++i) {
    const fm_position& p = wire.nodes[i];
    if (cutter.clear_at(p.x, p.y, p.z + h) == 0) return 0;
  }
  return 1;
}

int wire_is_clear(const kez_wire& wire, kez_clearance& cutter) {
  const double h = cutter.tip_offset();
  for (const kez_coords* n = wire.head; n != nullptr && n->next != nullptr; n = n->next) {
    if (cutter.clear_at(n->x, n->y, n->z + h) == 0) return 0;
  }
  return 1;
}

int point_is_clear(const fm_position& p, kez_clearance& cutter) {
  return cutter.clear_at(p.x, p.y, p.z);
}

int prepend_approach(const toolpath_seg* segment, toolpath_seg* out, const kez_lead& lead) {
  if (segment == nullptr || out == nullptr || segment->count() == 0) return 0;
  const fm_position f = location_point(segment->at(0));
  // These go to the end of out, so the approach must be added before the cutting points if out is
  // to hold both. With F.z = -2, clearance height 50 and engage distance 3, the heights are 50,
  // then 1.
  append_lead_point(out, fm_position(f.x, f.y, lead.clearance_height), kez_class_over_start);
  append_lead_point(out, fm_position(f.x, f.y, f.z + lead.start_engage_distance), kez_class_plunge);
  return 1;
}

int append_retract(toolpath_seg* segment, toolpath_seg* out, const kez_lead& lead) {
  if (segment == nullptr || out == nullptr || segment->count() == 0) return 0;
  kez_cutter_tip* last = segment->at(segment->count() - 1);
  // This changes the caller's segment, not just out.
  last->set_point_class(kez_class_before_retract);
  const fm_position l = location_point(last);
  append_lead_point(out, fm_position(l.x, l.y, l.z + lead.end_engage_distance), kez_class_retract);
  append_lead_point(out, fm_position(l.x, l.y, lead.clearance_height), kez_class_clearance);
  return 1;
}

int circular_lead_arc(const toolpath_seg* segment, const kez_lead& lead, int lead_in,
                      arc_polyline& out) {
  out.nodes.clear();
  const int n = segment != nullptr ? segment->count() : 0;
  if (n < 2) return 0;  // no second point to lay the arc through
  // Q is the neighbour of P inside the path, so Q -> P points out of the path at either end. For a
  // lead-in the nodes therefore run against the direction of travel.
  const fm_position p = location_point(segment->at(lead_in != 0 ? 0 : n - 1));
  const fm_position q = location_point(segment->at(lead_in != 0 ? 1 : n - 2));
  const double r = lead_in != 0 ? lead.start_engage_radius : lead.end_engage_radius;
  const double angle = lead_in != 0 ? lead.start_engage_angle : lead.end_engage_angle;

  kez_fillet arc = kez_fillet::from_sweep(fm_position(), fm_position(r, 0.0, 0.0), r, angle, 1);
  if (arc.to_polyline_sweep(out, lead.arc_tolerance, 1) == 0) {
    out.nodes.clear();
    return 0;
  }
  // Into the vertical XZ plane, starting at the bottom and moving along +x, then tilted to the
  // slope of Q -> P.
  const double plan = std::hypot(p.x - q.x, p.y - q.y);
  const double dz = p.z - q.z;
  const double slope = vector_angle_xy(kez_vector(plan, dz, 0.0));
  // The start node (r, 0, 0) stays put in this turn, which lifts the arc's y into z; the next turn
  // takes it to (0, 0, -r), the bottom.
  turn(out, pi / 2, kez_vector(1, 0, 0));
  turn(out, pi / 2, kez_vector(0, 1, 0));
  // A positive turn about y tips +x downward, hence the sign: a climb of 1 over plan 1 turns by
  // -pi/4, a descent of 1 by +pi/4.
  turn(out, slope >= pi / 2 ? 2 * pi - slope : -slope, kez_vector(0, 1, 0));
  // First node to (plan, 0, dz), then about z into the plan direction of Q -> P, then onto Q.
  const fm_position first = out.front();
  shift(out, kez_vector(plan - first.x, -first.y, dz - first.z));
  turn(out, vector_angle_xy(kez_vector(q, p)), kez_vector(0, 0, 1));
  // Must come last: the turn before it runs about the origin, which stands for Q until this shift.
  // The first node, at P - Q after that turn, now lands on P.
  shift(out, kez_vector(q.x, q.y, q.z));
  return 1;
}

int circular_lead_arc(const toolpath_seg* segment, const kez_lead& lead, int lead_in,
                      kez_wire*& out) {
  arc_polyline chain;
  out = circular_lead_arc(segment, lead, lead_in, chain) != 0 ? make_wire(chain) : nullptr;
  return out != nullptr ? 1 : 0;
}
