/*
 * Checks the settings of one finishing operation and builds its method_var record. Each entry runs
 * the same course: null pointers first, then the numeric limits, then a maker function, with
 * refuse as the exit for a failed check and give as the exit for a built record. The parallel,
 * waterline and spiral entries also write shared engine parameters, which outlive the call, so
 * those writes come after the checks.
 */
#include "engine/rough/finishing_entries.hpp"

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/rough/method_var.hpp"

namespace {

constexpr double min_scale = kez_zero_scale;

// Nulls out where there is one, so a caller never reads a stale record after a 0.
int refuse(method_var** out) {
  if (out != nullptr) *out = nullptr;
  return 0;
}

// Passes ownership of the record to the caller. With no out to receive it the record is deleted
// here, since nobody else would hold a pointer to it.
int give(method_var* m, method_var** out) {
  if (out == nullptr) {
    delete m;
    return 0;
  }
  *out = m;
  return m != nullptr ? 1 : 0;
}

// The switch belongs to the shared parameters, not to the record, so its value stays until
// something sets it again. The spiral, radial and drive-curve entries do not touch it.
void set_cusp_control(double scallop) {
  kez_param_set_int(&kez_params().cusp_control, scallop >= kez_zero_length ? 1 : 0);
}

}  // namespace

int kez_set_parallel_method_var(kez_box* box, kez_lead* lead, double clearance,
                                double feed_distance, double ftol, double step_over,
                                double stroke_angle, double min_stepfwd, double stock_thickness,
                                int transition, int zig_zag, int limit_stroke,
                                double check_clearance, double min_z, int boundary_c,
                                double scallop, double scale_factor, method_var** out) {
  if (box == nullptr || lead == nullptr) return refuse(out);
  // The limits are written as negated comparisons on purpose of effect: a NaN makes every
  // comparison false, so it is refused here, while a test such as step_over <= 0.0 would let it
  // through. Both ends of the angle range pass, 0 as well as 360.
  if (!(step_over > 0.0) || !(stroke_angle >= 0.0) || !(stroke_angle <= 360.0) ||
      !(ftol >= 0.0) || !(feed_distance >= 0.0) || !(min_stepfwd >= 0.0) ||
      !(scale_factor >= min_scale))
    return refuse(out);
  set_cusp_control(scallop);
  // The literal 0.0 after stroke_angle fills a slot of the maker for which this entry has no
  // setting; dropping it would shift the doubles that follow.
  return give(make_parallel_method_var(box, lead, clearance, feed_distance, ftol, step_over,
                                       stroke_angle, 0.0, min_stepfwd, stock_thickness,
                                       transition, zig_zag, limit_stroke, check_clearance, min_z,
                                       boundary_c, scallop, scale_factor),
              out);
}

int kez_set_spiral_method_var(kez_box* box, kez_lead* lead, double clearance,
                              double feed_distance, double ftol, double step_over,
                              double min_stepfwd, double stock_thickness, int transition,
                              int spiral_in, double check_clearance, double min_z, int boundary_c,
                              double scale_factor, method_var** out) {
  if (box == nullptr || lead == nullptr) return refuse(out);
  // A step_over of exactly 0 passes here, unlike in the parallel and waterline entries.
  if (!(scale_factor >= min_scale) || !(step_over >= 0.0)) return refuse(out);
  method_var* m = make_spiral_method_var(box, lead, clearance, feed_distance, ftol, step_over,
                                         0.0, 0.0, min_stepfwd, stock_thickness, transition,
                                         static_cast<std::int16_t>(spiral_in), 0,
                                         check_clearance, min_z, boundary_c, scale_factor);
  // Taken by reference, so that the correction below reaches the shared parameter and not a copy.
  kez_param& style = kez_params().milling_style;
  const std::int32_t value = kez_param_get_int(style);
  if (value > 1 || value < 0) kez_param_set_int(&style, 0);
  // Read again after the correction: a parameter of 3 has become 0 and the record gets 0, while 1
  // stays 1. The value is 0 or 1 by now, so narrowing it to 16 bits loses nothing.
  m->milling_style = static_cast<std::int16_t>(kez_param_get_int(style));
  return give(m, out);
}

int kez_set_radial_method_var(kez_box* box, kez_lead* lead, double clearance,
                              double feed_distance, double ftol, double radial_angle,
                              double min_stepfwd, double stock_thickness, int transition,
                              double check_clearance, double min_z, int boundary_c, int zig_zag,
                              int radialout, double scale_factor, method_var** out) {
  if (box == nullptr || lead == nullptr) return refuse(out);
  // The angle has a lower limit only; 0, negative values and NaN all fail the first test.
  if (!(radial_angle > 0.0) || !(scale_factor >= min_scale)) return refuse(out);
  // The two zeros ahead of radial_angle fill slots of the maker that this entry has no settings
  // for.
  return give(make_radial_method_var(box, lead, clearance, feed_distance, ftol, 0.0, 0.0,
                                     radial_angle, min_stepfwd, stock_thickness, transition,
                                     zig_zag, static_cast<std::int16_t>(radialout),
                                     check_clearance, min_z, boundary_c, scale_factor),
              out);
}

int kez_set_drive_curve_method_var(kez_box* box, kez_lead* lead, double clearance,
                                   double feed_distance, double ftol, double min_stepfwd,
                                   double stock_thickness, double check_clearance, double min_z,
                                   int boundary_c, double scale_factor, method_var** out) {
  if (box == nullptr || lead == nullptr) return refuse(out);
  if (!(scale_factor >= min_scale)) return refuse(out);
  // Shares the parallel maker, with zeros for what a drive curve does not set: step_over,
  // stroke_angle and the slot after them, then transition, zig_zag and limit_stroke, and last
  // scallop. The call goes to the maker and not to the parallel entry, whose check would refuse
  // the zero step_over.
  return give(make_parallel_method_var(box, lead, clearance, feed_distance, ftol, 0.0, 0.0, 0.0,
                                       min_stepfwd, stock_thickness, 0, 0, 0, check_clearance,
                                       min_z, boundary_c, 0.0, scale_factor),
              out);
}

int kez_set_waterline_method_var(kez_box* box, kez_lead* lead, double clearance,
                                 double feed_distance, double ftol, double step_over,
                                 double scallop, double min_stepfwd, double stock_thickness,
                                 int transition, double check_clearance,
                                 std::int16_t triangles_flipped, std::int16_t island_at_top,
                                 double scale_factor, method_var** out) {
  if (box == nullptr || lead == nullptr) return refuse(out);
  if (!(feed_distance >= 0.0) || !(ftol >= 0.0) || !(min_stepfwd >= 0.0) || !(step_over > 0.0) ||
      !(scale_factor >= min_scale))
    return refuse(out);
  set_cusp_control(scallop);
  // The maker takes scallop next to last, whereas this entry receives it right after step_over;
  // both neighbours are doubles, so a misplaced argument would compile without complaint.
  return give(make_waterline_method_var(box, lead, clearance, feed_distance, ftol, step_over,
                                        min_stepfwd, stock_thickness, transition,
                                        check_clearance, triangles_flipped, island_at_top,
                                        scallop, scale_factor),
              out);
}
