#pragma once
// The iso-parameter curves of the single-surface unit. SingleSurfaceMethod::prepare_iso_curves
// fixes the face, the part of its parameter ranges to machine, the spacing and the number of
// curves; make_iso_curve then gives curve k as a host spline. The state lives for the process and
// is valid from one preparation to the next.
#include <cstdint>

#include "platform/host/host_records.hpp"

struct IsoCurveState {
  uint32_t face = 0, surface = 0;
  double a0 = 0, b0 = 0, a1 = 0, b1 = 0;  // the limits to machine: A0, B0, A1, B1
  double step = 0;                        // of the spacing parameter from one curve to the next
  int32_t count = 0;
  bool trim_needed[2] = {false, false};     // the limits lie inside the first / second range
  bool range_replaced[2] = {false, false};  // the range is the face's own box
  int16_t direction = 1;                    // 1 the curves run along the first parameter
  int16_t spline_option_a = 0, spline_option_b = 0;
  bool reverse = false;  // the running limits were given the other way round
  double spline_tolerance = 1e-6;
};
IsoCurveState& iso_curve_state();

// Curve k (1 to the count) of the prepared face, from the running limits cut to where the curve
// lies on the face, as a spline within the spline tolerance. 0 made, 1 k outside 1..count, 2 the
// kernel or the host could not make it (the curve misses the face, or a call failed).
int16_t make_iso_curve(int32_t k, Spline& out);
