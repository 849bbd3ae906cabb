#include "frame/iso_curves.hpp"

#include <algorithm>
#include <cmath>

#include "frame/single_surface_op.hpp"
#include "platform/host/host_api.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

IsoCurveState state;

// The inset of the machined fractions from the face's edges.
constexpr double edge_inset = 0.01;

// True when v lies inside [lo, hi] by more than the host's length tolerance.
bool inside_range(double v, double lo, double hi) {
  const double t = kemotoll[3];
  return v > std::min(lo, hi) + t && v < std::max(lo, hi) - t;
}

bool fraction(double f) { return f >= 0 && f <= 1; }

// The surface's ranges (a0, a1, b0, b1), each replaced by the face's own box where it is
// unbounded or differs from it. False on a kernel error.
bool machined_ranges(IsoCurveState& s, double ranges[4]) {
  int codes[4];
  double box[4];
  if (kernel_face_surface(s.face, &s.surface) != 0 || kernel_surface_ranges(s.surface, ranges, codes) != 0 ||
      kernel_face_parameter_box(s.face, box) != 0)
    return false;
  for (int r = 0; r < 2; ++r) {
    const bool unbounded = codes[2 * r] == kernel_range_unbounded || codes[2 * r + 1] == kernel_range_unbounded;
    if (unbounded || ranges[2 * r] != box[2 * r] || ranges[2 * r + 1] != box[2 * r + 1]) {
      ranges[2 * r] = box[2 * r];
      ranges[2 * r + 1] = box[2 * r + 1];
      s.range_replaced[r] = true;
    }
  }
  return true;
}

// The count and spacing for a span of the fractions; false for a step of 0 or less.
bool spacing(IsoCurveState& s, double span, double& curve_step, double spacing_range) {
  if (!(curve_step > 0)) return false;
  const double q = span / curve_step;
  const double whole = std::floor(q);
  s.count = int32_t(whole) + 1 + (q - whole > kemotoll[0] ? 1 : 0);
  if (s.count == 1) {
    s.step = 0;  // one curve: nothing to divide, the step stays as typed
    return true;
  }
  s.step = spacing_range / (s.count - 1);
  curve_step = 1.0 / (s.count - 1);
  return true;
}

// The cut of the iso curve to the running limits, narrowed to where it lies on the face when a
// range was replaced; `curve` is the cut (or the iso curve itself when no cut is needed). False
// when the curve misses the face or a call fails.
bool cut_to_face(uint32_t iso, uint32_t& cut, uint32_t& curve) {
  const IsoCurveState& s = state;
  double limits[2] = {s.direction == 1 ? s.a0 : s.b0, s.direction == 1 ? s.a1 : s.b1};
  bool trim = s.trim_needed[s.direction == 1 ? 0 : 1];
  if (s.range_replaced[0] || s.range_replaced[1]) {
    double on[2];
    if (!trim_curve_to_a_face(iso, s.face, on)) return false;
    limits[0] = std::max(limits[0], on[0]);
    limits[1] = std::min(limits[1], on[1]);
    if (!(limits[1] > limits[0])) return false;
    trim = true;
  }
  curve = iso;
  if (!trim) return true;
  if (kernel_cut_curve(iso, limits[0], limits[1], &cut) != 0) return false;
  curve = cut;
  return true;
}

}  // namespace

IsoCurveState& iso_curve_state() { return state; }

int16_t SingleSurfaceMethod::prepare_iso_curves(int32_t& count) {
  IsoCurveState& s = state;
  s = IsoCurveState{};
  count = 0;
  s.face = face;
  double r[4];  // a0, a1, b0, b1
  if (!machined_ranges(s, r)) return 1;
  first_start += edge_inset;
  second_start += edge_inset;
  first_end -= edge_inset;
  second_end -= edge_inset;
  if (!fraction(first_start) || !fraction(second_start) || !fraction(first_end) || !fraction(second_end)) return 1;
  s.a0 = r[0] + (r[1] - r[0]) * first_start;
  s.b0 = r[2] + (r[3] - r[2]) * second_start;
  s.a1 = r[0] + (r[1] - r[0]) * first_end;
  s.b1 = r[2] + (r[3] - r[2]) * second_end;
  s.trim_needed[0] = inside_range(s.a0, r[0], r[1]) || inside_range(s.a1, r[0], r[1]);
  s.trim_needed[1] = inside_range(s.b0, r[2], r[3]) || inside_range(s.b1, r[2], r[3]);
  if (iso_direction != 1 && iso_direction != 2) return 1;
  s.direction = iso_direction;
  double& run_from = iso_direction == 1 ? s.a0 : s.b0;
  double& run_to = iso_direction == 1 ? s.a1 : s.b1;
  if (run_to < run_from) {
    std::swap(run_from, run_to);
    s.reverse = true;
  }
  if (std::fabs(s.a1 - s.a0) < kemotoll[3] || std::fabs(s.b1 - s.b0) < kemotoll[3]) return 1;
  const double span = iso_direction == 1 ? std::fabs(second_end - second_start) : std::fabs(first_end - first_start);
  const double spacing_range = iso_direction == 1 ? s.b1 - s.b0 : s.a1 - s.a0;
  if (!spacing(s, span, curve_step, spacing_range)) return 1;
  s.spline_option_a = spline_option_a;
  s.spline_option_b = spline_option_b;
  s.spline_tolerance = spline_tolerance;
  count = s.count;
  return 0;
}

int16_t make_iso_curve(int32_t k, Spline& out) {
  const IsoCurveState& s = state;
  if (k < 1 || k > s.count) return 1;
  const double value = (k - 1) * s.step + (s.direction == 1 ? s.b0 : s.a0);
  uint32_t iso = 0, cut = 0, curve = 0;
  const int along = s.direction == 1 ? kernel_iso_along_first : kernel_iso_along_second;
  if (kernel_make_iso_curve(s.surface, along, value, &iso) != 0) return 2;
  bool made = cut_to_face(iso, cut, curve) &&
              ps_curve_to_bspline(curve, s.spline_option_a, s.spline_option_b, s.spline_tolerance, &out);
  if (made) {
    if (s.reverse) out.reverse();
    out.DebugOutput("");
  }
  const uint32_t made_curves[2] = {iso, cut};
  if (kernel_delete_entities(cut ? 2 : 1, made_curves) != 0) made = false;
  return made ? 0 : 2;
}
