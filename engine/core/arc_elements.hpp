#pragma once
// The engine's circular arc in the XY plane and its conversion into a polyline whose chord error
// stays within a tolerance. Angles are radians in [0, 2 pi) about the centre (vector_angle_xy).
//
// Direction codes: direction 1 is counter-clockwise, anything else clockwise. The offset library
// codes directions the other way (1 clockwise, 2 counter-clockwise); its converters map them.
#include <cstdint>

#include "engine/core/arc_polyline.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

// A chord tolerance that is not above 0 (0, negative, NaN) is taken as this.
inline constexpr double kez_arc_fallback_tolerance = 1e-6;
// No arc becomes more points than this, whatever radius and tolerance say.
inline constexpr int kez_arc_max_points = 100000;

struct kez_fillet {
  fm_position centre;
  fm_position start;
  fm_position end;           // left at zero by from_sweep
  double start_angle = 0.0;
  double end_angle = 0.0;
  double radius = 0.0;
  std::int32_t direction = 1;  // 1 counter-clockwise
  double sweep = 0.0;          // set by from_sweep and by the polyline conversions

  kez_fillet() = default;
  // The arc through start and end about centre; radius = |start - centre| (3D). The last int is
  // not used.
  kez_fillet(const fm_position& arc_centre, const fm_position& arc_start, const fm_position& arc_end,
             int arc_direction, int unused);

  // The arc of `sweep_degrees` from start about centre, clockwise when `counter_clockwise` is 0.
  // The direction field is 1 and the sweep field holds the sweep in radians whatever the flag.
  static kez_fillet from_sweep(const fm_position& arc_centre, const fm_position& arc_start,
                               double arc_radius, double sweep_degrees, int counter_clockwise);

  // |end angle - start angle| x radius: no wrap-around, no sense.
  double length() const;

  // The arc as a polyline (z of the centre). With b not 0 it runs from the start angle to the end
  // angle counter-clockwise when direction is 1, clockwise otherwise; with b 0 the point count
  // comes from the clockwise sweep and the polyline is built from the end and reversed. 0 and
  // out untouched when the arc is shorter than 1e-6 or its angles are equal (sweep field 0).
  int arc_to_polyline(arc_polyline& out, double tolerance, int b);

  // For arcs made by from_sweep: the sweep field's angle, turning counter-clockwise from the start
  // angle (b not 0) or from the end angle (b 0); never reversed. 0 as for arc_to_polyline.
  int to_polyline_sweep(arc_polyline& out, double tolerance, int b);

  // The same into a new wire; out is left as it was when the answer is 0.
  int arc_to_polyline(kez_wire*& out, double tolerance, int b);
  int to_polyline_sweep(kez_wire*& out, double tolerance, int b);

  KEZ_POOLED(kez_fillet)
};

// Points of a polyline for an arc of `sweep` radians of radius r at chord tolerance tol: k points
// per full circle, k = pi sqrt(r / tol) and at least 12, then ceil(sweep / 2 pi x k), at least 3
// and at most kez_arc_max_points. A tolerance not above 0 counts as kez_arc_fallback_tolerance.
int kez_arc_point_count(double radius, double tolerance, double sweep);
