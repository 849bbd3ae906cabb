#pragma once
// The settings of a 3D roughing operation (spiral or zig-zag level clearing), and the working
// values of its run. The roughing method entries make them (engine/rough/rough_method_var.hpp);
// the cutter offset of level profiles reads them, so the record lives below both.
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
