/*
 * Both entries pack the settings that need checking into one rough_checks, let refused() judge
 * them, correct the milling style and only then call the maker declared in rough_method_var.hpp.
 * That order matters because the maker scales the caller's box in place, so a refusal has to come
 * before it. Nothing is remembered between calls: the outcome travels through the return value and
 * *out.
 */
#include "engine/rough/rough_method_entries.hpp"

#include "engine/core/frame_services.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/rough/rough_method_var.hpp"

namespace {

// The entries fill this by position in braces, and several neighbouring members are plain doubles,
// so a changed member order still compiles and has to be followed in both calls.
struct rough_checks {
  const kez_box* box;
  double min_rough_all, step_over, z_step_over;
  // Null makes first_failure skip the angle test.
  const double* stroke_angle;  // zig-zag only
  double min_stepfor, scale;
};

// Written as !(value >= limit) so that a value that is no number fails.
bool below(double value, double limit) { return !(value >= limit); }

// The text of the first failed check, or null.
const char* first_failure(const rough_checks& c) {
  // Tested first because the later products use it: with a valid box, a scale of 0 would otherwise
  // be reported as a step over fault.
  if (below(c.scale, kez_zero_scale)) return "Incorrect scale factor";
  if (c.box == nullptr) return "Bounding Box not correct";
  // Only the sign matters and the scale is known to be positive by now, so the unscaled value will
  // do; exactly 0 passes.
  if (below(c.min_rough_all, 0.0)) return "Face thickness ( Roughing allowance ) less than 0.0";
  // The product is tested because it is the length the record stores: a step over of 0.001 at
  // scale 0.0001 gives 1e-7 and is refused, although both factors are positive.
  if (below(c.scale * c.step_over, kez_zero_length)) return "Step over less than or equal to zero";
  if (below(c.scale * c.z_step_over, kez_zero_length)) return "Z Step over less than or equal to zero";
  if (c.stroke_angle != nullptr && below(*c.stroke_angle, 0.0)) return "Stroke Angle negative";
  if (below(c.scale * c.min_stepfor, kez_zero_length)) return "Incorrect minimum step forward";
  return nullptr;
}

bool refused(const rough_checks& c, kez_rough_mthd_var** out) {
  // Without a place for the result nothing is checked or reported, and the entry returns 0.
  if (out == nullptr) return true;
  *out = nullptr;
  const char* failure = first_failure(c);
  if (failure == nullptr) return false;
  debug_line(failure);
  return true;
}

// The text comes from the caller because the two entries word it differently.
std::int16_t checked_milling_style(std::int16_t style, const char* correction) {
  if (style >= 0 && style <= 1) return style;
  debug_line(correction);
  return 0;
}

}  // namespace

int kez_set_rough_spiral_method_var(kez_box* box, double min_rough_all, double step_over, double z_step_over,
                                    double clearance_pln, double feed_distance, std::int16_t mach_dir,
                                    std::int16_t triangles_flipped, std::int16_t island_at_top, double min_stepfor,
                                    double ftol, std::int16_t milling_style, std::int16_t island_offset, double scale,
                                    kez_rough_mthd_var** out) {
  if (refused({box, min_rough_all, step_over, z_step_over, nullptr, min_stepfor, scale}, out)) return 0;
  // Done after refused(), so a refused call reports its failure alone and not a style correction
  // as well.
  const std::int16_t style = checked_milling_style(milling_style, "Wrong Direction - Setting to CCW");
  *out = make_rough_spiral_method_var(box, min_rough_all, step_over, z_step_over, clearance_pln, feed_distance,
                                      mach_dir, triangles_flipped, island_at_top, min_stepfor, ftol, style,
                                      island_offset, scale);
  return *out != nullptr ? 1 : 0;
}

int kez_set_rough_zigzag_method_var(kez_box* box, double min_rough_all, double step_over, double z_step_over,
                                    double clearance_pln, double feed_distance, std::int16_t mach_dir,
                                    std::int16_t triangles_flipped, std::int16_t island_at_top,
                                    std::int16_t profile_cut, double stroke_angle, std::int16_t zig_zag,
                                    double min_stepfor, double ftol, std::int16_t milling_style, double scale,
                                    kez_rough_mthd_var** out) {
  // The address of a by-value parameter stays valid until this entry returns, and the check keeps
  // no copy of it.
  if (refused({box, min_rough_all, step_over, z_step_over, &stroke_angle, min_stepfor, scale}, out)) return 0;
  const std::int16_t style = checked_milling_style(milling_style, "Wrong Direction - Setting milling style to CCW");
  *out = make_rough_zigzag_method_var(box, min_rough_all, step_over, z_step_over, clearance_pln, feed_distance,
                                      mach_dir, triangles_flipped, island_at_top, profile_cut, stroke_angle, zig_zag,
                                      min_stepfor, ftol, style, scale);
  return *out != nullptr ? 1 : 0;
}
