// The lead-in and lead-out moves of each lead type.
#include <cmath>
#include <numbers>

#include "engine/core/arc_elements.hpp"
#include "engine/core/end_moves.hpp"
#include "engine/core/kez_lead.hpp"

namespace {

using std::numbers::pi;

bool has_points(const toolpath_seg* s) { return s != nullptr && s->count() > 0; }

double not_below_zero(double v) { return v > 0.0 ? v : 0.0; }  // NaN becomes 0 as well

fm_position point_at(const toolpath_seg* s, int i) { return location_point(s->at(i)); }

// The first node of W at height h (class 3), then W's nodes but the last (class 4).
void lead_in_points(const arc_polyline& w, double h, toolpath_seg* out) {
  append_lead_point(out, fm_position(w.front().x, w.front().y, h), kez_class_over_start);
  for (int i = 0; i + 1 < w.count(); ++i) append_lead_point(out, w.nodes[i], kez_class_plunge);
}

// W's nodes but the last (class 5), the last (class 1) and the last at height h (class 2).
void lead_out_points(const arc_polyline& w, double h, toolpath_seg* out) {
  for (int i = 0; i + 1 < w.count(); ++i) append_lead_point(out, w.nodes[i], kez_class_before_retract);
  append_lead_point(out, w.back(), kez_class_retract);
  append_lead_point(out, fm_position(w.back().x, w.back().y, h), kez_class_clearance);
}

// The counter-clockwise arc of `degrees` about m starting at p.
int lead_arc_from_point(const fm_position& m, double r, const fm_position& p, double degrees,
                        double tolerance, arc_polyline& w) {
  kez_fillet arc = kez_fillet::from_sweep(m, p, r, degrees, 1);
  return arc.to_polyline_sweep(w, tolerance, 1);
}

// The counter-clockwise arc of `degrees` about m ending at p.
int lead_arc_to_point(const fm_position& m, double r, const fm_position& p, double degrees,
                      double tolerance, arc_polyline& w) {
  const kez_unit_vector u(p.x - m.x, p.y - m.y, 0.0);
  const double a = -degrees * pi / 180.0;
  const fm_position s(m.x + r * (u.x * std::cos(a) - u.y * std::sin(a)),
                      m.y + r * (u.x * std::sin(a) + u.y * std::cos(a)), m.z);
  return lead_arc_from_point(m, r, s, degrees, tolerance, w);
}

// The plan direction from a to b; the zero vector when b lies above or below a. The horizontal
// arcs are laid out in plan, so that they reach the segment's end point also on a slope.
kez_unit_vector plan_direction(const fm_position& a, const fm_position& b) {
  return kez_unit_vector(b.x - a.x, b.y - a.y, 0.0);
}

bool is_zero(const kez_unit_vector& d) { return d.x == 0.0 && d.y == 0.0; }

// Centres at radius r to the right and to the left of the plan direction d from p.
fm_position right_of(const fm_position& p, const kez_unit_vector& d, double r) {
  return {p.x + r * d.y, p.y - r * d.x, p.z};
}
fm_position left_of(const fm_position& p, const kez_unit_vector& d, double r) {
  return {p.x - r * d.y, p.y + r * d.x, p.z};
}

// The plain moves over v / scale (never below 0), which become both engage distances for good.
void fall_back(kez_lead& lead, double v) {
  v = not_below_zero(v / lead.scale_factor);
  lead.start_engage_distance = v;
  lead.end_engage_distance = v;
}

// The horizontal lead-in arc on the right (`right`) or the left of the cut, arriving at f along
// the cut; 0 when the arc polyline cannot be made.
int horizontal_lead_in(const kez_lead& lead, const fm_position& f, const kez_unit_vector& d,
                       bool right, arc_polyline& w) {
  const double r = lead.start_engage_radius;
  const double angle = lead.start_engage_angle;
  if (right) {
    if (lead_arc_from_point(right_of(f, d, r), r, f, angle, lead.arc_tolerance, w) == 0) return 0;
    w.reverse();
  } else if (lead_arc_to_point(left_of(f, d, r), r, f, angle, lead.arc_tolerance, w) == 0) {
    return 0;
  }
  w.set_z(f.z);
  return 1;
}

// The horizontal lead-out arc on the right (clockwise) or the left (counter-clockwise) of the
// cut, leaving l along the cut and starting at l. `clear` tells whether every node but l passes.
int horizontal_lead_out(const kez_lead& lead, const fm_position& l, const kez_unit_vector& d,
                        bool right, kez_clearance& cutter, arc_polyline& w, int& clear) {
  const double r = lead.end_engage_radius;
  kez_fillet arc = kez_fillet::from_sweep(right ? right_of(l, d, r) : left_of(l, d, r), l, r,
                                          lead.end_engage_angle, right ? 0 : 1);
  if (arc.to_polyline_sweep(w, lead.arc_tolerance, right ? 0 : 1) == 0) return 0;
  w.set_z(l.z);
  // The clockwise arc ends at l, the counter-clockwise one starts there; the test skips l.
  if (!right) w.reverse();
  clear = wire_is_clear(w, cutter);
  w.reverse();
  return 1;
}

}  // namespace

void kez_lead::add_lead_in(const toolpath_seg* segment, toolpath_seg* out, kez_clearance& cutter,
                           int form, int side) {
  if (!has_points(segment) || out == nullptr) return;
  const fm_position f = point_at(segment, 0);
  const double h = clearance_height;
  switch (type) {
    case KEZ_TOOL_AXIS:
      prepend_approach(segment, out, *this);
      return;
    case KEZ_POINT_POINT:
    case KEZ_VECTOR_DISTANCE: {
      fm_position p = engage_point;
      if (type == KEZ_VECTOR_DISTANCE) {
        const kez_unit_vector u(engage_vector);
        p.set(f.x - start_engage_distance * u.x, f.y - start_engage_distance * u.y,
              f.z - start_engage_distance * u.z);
      }
      if (point_is_clear(p, cutter) != 0) {
        append_lead_point(out, fm_position(p.x, p.y, h), kez_class_over_start);
        append_lead_point(out, p, kez_class_plunge);
        return;
      }
      fall_back(*this, start_engage_distance);
      prepend_approach(segment, out, *this);
      return;
    }
    case KEZ_CIRCULAR_ENGAGE: {
      // Without a second point, or bending the wrong way, the arc cannot be made.
      arc_polyline w;
      if (segment->count() >= 2 && !(start_engage_angle < 0.0)) {
        if (form != 0) {
          if (circular_lead_arc(segment, *this, 1, w) != 0 && wire_is_clear(w, cutter) != 0) {
            w.reverse();
            lead_in_points(w, h, out);
            append_lead_point(out, f, kez_class_cut);
            return;
          }
        } else {
          const kez_unit_vector d = plan_direction(f, point_at(segment, 1));
          for (bool right : {side == 0, side != 0}) {
            if (is_zero(d) || horizontal_lead_in(*this, f, d, right, w) == 0) break;
            if (wire_is_clear(w, cutter) != 0) {
              lead_in_points(w, h, out);
              append_lead_point(out, f, kez_class_cut);
              return;
            }
          }
        }
      }
      fall_back(*this, start_engage_radius);
      prepend_approach(segment, out, *this);
      return;
    }
    default:
      return;  // types 4 to 7 lead in through the roughing code
  }
}

void kez_lead::add_lead_out(toolpath_seg* segment, toolpath_seg* out, kez_clearance& cutter,
                            int form, int /*unused*/) {
  if (!has_points(segment) || out == nullptr) return;
  const int n = segment->count();
  kez_cutter_tip* last = segment->at(n - 1);
  const fm_position l = location_point(last);
  const double h = clearance_height;
  switch (type) {
    case KEZ_TOOL_AXIS:
    case KEZ_POINT_POINT:
      append_retract(segment, out, *this);
      return;
    case KEZ_VECTOR_DISTANCE: {
      last->set_point_class(kez_class_before_retract);
      const kez_unit_vector u(exit_vector);
      const fm_position p(l.x + end_engage_distance * u.x, l.y + end_engage_distance * u.y,
                          l.z + end_engage_distance * u.z);
      if (point_is_clear(p, cutter) != 0) {
        append_lead_point(out, p, kez_class_retract);
        append_lead_point(out, fm_position(p.x, p.y, h), kez_class_clearance);
        return;
      }
      fall_back(*this, end_engage_distance);
      append_retract(segment, out, *this);
      return;
    }
    case KEZ_CIRCULAR_ENGAGE: {
      arc_polyline w;
      if (n >= 2 && !(end_engage_angle < 0.0)) {
        if (form != 0) {
          if (circular_lead_arc(segment, *this, 0, w) != 0) {
            lead_out_points(w, h, out);
            return;
          }
        } else {
          last->set_point_class(kez_class_before_retract);
          const kez_unit_vector d = plan_direction(point_at(segment, n - 2), l);
          for (bool right : {true, false}) {
            int clear = 0;
            if (is_zero(d) || horizontal_lead_out(*this, l, d, right, cutter, w, clear) == 0) break;
            if (clear != 0) {
              lead_out_points(w, h, out);
              return;
            }
          }
        }
      }
      fall_back(*this, end_engage_radius);
      append_retract(segment, out, *this);
      return;
    }
    default:
      return;
  }
}
