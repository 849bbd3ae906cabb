#pragma once
// Making the settings of a 3D roughing operation. Only the roughing method entries make them,
// after their checks.
//
// Making a record scales the caller's box in place (again for every further record made on the
// same box) and stores every length scaled; it neither sets the engine tolerance nor compares the
// clearance with the box. The roughing run's working fields start at 0, the current z step at
// the z step over.
#include <cstdint>

#include "engine/core/box.hpp"
#include "engine/core/rough_method_record.hpp"

kez_rough_mthd_var* make_rough_spiral_method_var(kez_box* box, double min_rough_all,
                                                 double step_over, double z_step_over,
                                                 double clearance_pln, double feed_distance,
                                                 std::int16_t mach_dir,
                                                 std::int16_t triangles_flipped,
                                                 std::int16_t island_at_top, double min_stepfor,
                                                 double ftol, std::int16_t milling_style,
                                                 std::int16_t island_offset, double scale);

kez_rough_mthd_var* make_rough_zigzag_method_var(kez_box* box, double min_rough_all,
                                                 double step_over, double z_step_over,
                                                 double clearance_pln, double feed_distance,
                                                 std::int16_t mach_dir,
                                                 std::int16_t triangles_flipped,
                                                 std::int16_t island_at_top,
                                                 std::int16_t profile_cut, double stroke_angle,
                                                 std::int16_t zig_zag, double min_stepfor,
                                                 double ftol, std::int16_t milling_style,
                                                 double scale);
