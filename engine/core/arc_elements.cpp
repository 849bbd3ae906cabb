/*
 * Describes an arc by angles about its centre, chooses a point count from radius and tolerance,
 * and samples the circle. arc_to_polyline works out the sweep from the two angles and overwrites
 * the sweep field, while to_polyline_sweep reads that field, so it must have been set before. The
 * wire forms build a polyline first and assign out only on success.
 */
#include "engine/core/arc_elements.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/tolerances.hpp"

namespace {

using std::numbers::pi;
constexpr double two_pi = 2.0 * pi;

double angle_about(const fm_position& centre, const fm_position& p) {
  return vector_angle_xy(kez_vector(centre, p));
}

// Points per full circle.
double points_per_circle(double radius, double tolerance) {
  if (!(tolerance > 0.0)) tolerance = kez_arc_fallback_tolerance;
  const double k = pi * std::sqrt(radius / tolerance);
  return k > 12.0 ? k : 12.0;  // NaN (negative radius) becomes 12 as well
}

int clamp_point_count(double n) {
  // The negated test sends NaN to 3 as well. Both limits come before the cast, because converting
  // a double outside int's range is undefined.
  if (!(n >= 3.0)) return 3;
  if (n > kez_arc_max_points) return kez_arc_max_points;
  return static_cast<int>(n);
}

// The common first steps: 0 when the arc is too short or its angles meet (sweep field 0 then).
int arc_can_be_traced(kez_fillet& arc) {
  if (!(arc.length() >= kez_zero_length)) return 0;
  if (std::fabs(arc.start_angle - arc.end_angle) < kez_angle_tolerance) {
    arc.sweep = 0.0;
    return 0;
  }
  return 1;
}

// n points at radius r about the origin from angle a0 by step, then shifted by the centre.
void trace(arc_polyline& out, const fm_position& centre, double r, double a0, double step, int n) {
  out.nodes.clear();
  for (int i = 0; i < n; ++i) {
    const double a = a0 + step * i;
    // append drops a point that coincides with the one before it, so fewer than n nodes may
    // remain.
    out.append(fm_position(r * std::cos(a), r * std::sin(a), 0.0));
  }
  kez_transf shift;
  kez_transf::set_translation(&shift, kez_vector(centre.x, centre.y, centre.z));
  out.transform(shift);
}

}  // namespace

kez_fillet::kez_fillet(const fm_position& arc_centre, const fm_position& arc_start,
                       const fm_position& arc_end, int arc_direction, int /*unused*/)
    : centre(arc_centre), start(arc_start), end(arc_end), direction(arc_direction) {
  // Only start sets the radius; end contributes nothing but its angle and need not lie on the
  // circle.
  radius = fm_position::distance(arc_start, arc_centre);
  start_angle = angle_about(arc_centre, arc_start);
  end_angle = angle_about(arc_centre, arc_end);
}

kez_fillet kez_fillet::from_sweep(const fm_position& arc_centre, const fm_position& arc_start,
                                  double arc_radius, double sweep_degrees, int counter_clockwise) {
  kez_fillet arc;
  arc.centre = arc_centre;
  arc.start = arc_start;
  arc.radius = arc_radius;
  arc.direction = 1;
  double a = angle_about(arc_centre, arc_start);
  if (a > two_pi || std::fabs(a - two_pi) < kez_angle_tolerance) a -= two_pi;
  arc.start_angle = a;
  const double turn = sweep_degrees * pi / 180.0;
  // From angle 0, 90 degrees clockwise gives -pi/2, which wraps to 3 pi/2 below; the sweep field
  // still becomes pi/2.
  double e = counter_clockwise != 0 ? a + turn : a - turn;
  if (e > two_pi || std::fabs(e - two_pi) < kez_angle_tolerance) e -= two_pi;
  if (e < 0.0) e += two_pi;
  arc.end_angle = e;
  arc.sweep = turn;
  return arc;
}

double kez_fillet::length() const { return std::fabs(end_angle - start_angle) * radius; }

int kez_arc_point_count(double radius, double tolerance, double sweep) {
  // With radius 100 and tolerance 0.01 a full circle has 314.16 points, so a half circle gets 158.
  return clamp_point_count(std::ceil(sweep / two_pi * points_per_circle(radius, tolerance)));
}

int kez_fillet::arc_to_polyline(arc_polyline& out, double tolerance, int b) {
  if (arc_can_be_traced(*this) == 0) return 0;
  // This is the counter-clockwise sweep: from 3 pi/2 to pi/2 it is 2 pi - pi = pi.
  double s = start_angle < end_angle ? end_angle - start_angle : two_pi - (start_angle - end_angle);
  if (b == 0) s = two_pi - s;
  sweep = s;
  const int n = kez_arc_point_count(radius, tolerance, s);
  const bool counter_clockwise = direction == 1;
  // The sweep in the arc's own direction, whichever b is. From 0 to pi/2 clockwise with b 1, s is
  // pi/2 and traced is 3 pi/2.
  const double traced = counter_clockwise == (b != 0) ? s : two_pi - s;
  // n points include both ends and so span n - 1 steps; n is at least 3, so the divisor is never
  // 0.
  const double step = traced / (n - 1);
  const double sense = counter_clockwise ? 1.0 : -1.0;
  if (b != 0) {
    trace(out, centre, radius, start_angle, sense * step, n);
  } else {
    // From the end angle the other way round, then reversed.
    trace(out, centre, radius, end_angle, -sense * step, n);
    out.reverse();
  }
  return 1;
}

int kez_fillet::to_polyline_sweep(arc_polyline& out, double tolerance, int b) {
  if (arc_can_be_traced(*this) == 0) return 0;
  const int n = kez_arc_point_count(radius, tolerance, sweep);
  trace(out, centre, radius, b != 0 ? start_angle : end_angle, sweep / (n - 1), n);
  return 1;
}

int kez_fillet::arc_to_polyline(kez_wire*& out, double tolerance, int b) {
  arc_polyline chain;
  if (arc_to_polyline(chain, tolerance, b) == 0) return 0;
  out = make_wire(chain);
  return 1;
}

int kez_fillet::to_polyline_sweep(kez_wire*& out, double tolerance, int b) {
  arc_polyline chain;
  if (to_polyline_sweep(chain, tolerance, b) == 0) return 0;
  out = make_wire(chain);
  return 1;
}
