#pragma once
// The roughing method entries: the frame's settings of one 3D roughing operation, checked,
// become a kez_rough_mthd_var (rough_method_var.hpp). Each returns 1 with the new record in out,
// or 0 with out null.
//
// The checks, in this order; the first failure shows its text on the frame's status and debug
// line and leaves the box unscaled:
//   scale >= 1e-6                   "Incorrect scale factor"
//   box given                       "Bounding Box not correct"
//   min_rough_all >= 0              "Face thickness ( Roughing allowance ) less than 0.0"
//   scale x step_over >= 1e-6       "Step over less than or equal to zero"
//   scale x z_step_over >= 1e-6     "Z Step over less than or equal to zero"
//   stroke_angle >= 0 (zig-zag)     "Stroke Angle negative"
//   scale x min_stepfor >= 1e-6     "Incorrect minimum step forward"
// A value that is not a number fails its check. Then a milling style outside 0..1 becomes 0
// after "Wrong Direction - Setting to CCW" (spiral) or "Wrong Direction - Setting milling style
// to CCW" (zig-zag); that is no failure. Lengths are in the caller's unit, times scale; the
// stroke angle is degrees.
#include <cstdint>

#include "engine/core/box.hpp"
#include "engine/core/rough_method_record.hpp"

int kez_set_rough_spiral_method_var(kez_box* box, double min_rough_all, double step_over, double z_step_over,
                                    double clearance_pln, double feed_distance, std::int16_t mach_dir,
                                    std::int16_t triangles_flipped, std::int16_t island_at_top, double min_stepfor,
                                    double ftol, std::int16_t milling_style, std::int16_t island_offset, double scale,
                                    kez_rough_mthd_var** out);

int kez_set_rough_zigzag_method_var(kez_box* box, double min_rough_all, double step_over, double z_step_over,
                                    double clearance_pln, double feed_distance, std::int16_t mach_dir,
                                    std::int16_t triangles_flipped, std::int16_t island_at_top,
                                    std::int16_t profile_cut, double stroke_angle, std::int16_t zig_zag,
                                    double min_stepfor, double ftol, std::int16_t milling_style, double scale,
                                    kez_rough_mthd_var** out);
