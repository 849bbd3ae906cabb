#pragma once
// The settings of a 3D roughing operation (spiral or zig-zag level clearing). Only the roughing
// method entries make them, after their checks.
//
// Making a record scales the caller's box in place (again for every further record made on the
// same box) and stores every length scaled; it neither sets the engine tolerance nor compares the
// clearance with the box. The roughing run's working fields start at 0, the current z step at
// the z step over.
#include <cstdint>

#include "engine/core/box.hpp"
#include "engine/core/named_pool.hpp"

struct kez_rough_mthd_var {
  kez_box* box = nullptr;  // the stock box, scaled; not owned
  double min_rough_all = 0.0;
  double step_over = 0.0;
  double z_step_over = 0.0;
  double stroke_angle = 0.0;  // degrees
  double clearance_pln = 0.0;
  double feed_distance = 0.0;
  std::int16_t mach_dir = 0;
  std::int16_t triangles_flipped = 0;
  std::int16_t island_at_top = 0;
  std::int16_t profile_cut = 0;
  std::int16_t zig_zag = 0;
  double min_stepfor = 0.0;
  double ftol = 0.0;
  std::int16_t milling_style = 0;  // 0 counter-clockwise, 1 the other sense
  std::int16_t island_offset = 0;
  double start_x = 0.0, start_y = 0.0, start_z = 0.0;  // written by the roughing run
  double scale_factor = 0.0;
  // Working values of the roughing run.
  std::int32_t level_index = 0;
  std::int32_t level_count = 0;
  std::int16_t level_flag = 0;
  double current_z_step = 0.0;

  kez_rough_mthd_var() = default;
  kez_rough_mthd_var(const kez_rough_mthd_var&) = delete;
  kez_rough_mthd_var& operator=(const kez_rough_mthd_var&) = delete;
  KEZ_POOLED(kez_rough_mthd_var)
};
static_assert(sizeof(kez_rough_mthd_var) <= kez_pool_block_bytes);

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
