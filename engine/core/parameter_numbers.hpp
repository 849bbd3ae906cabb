#pragma once
// The numbers under which the frame sets engine parameters (kez_set_param_by_id), in the
// order of the table that kez_param_by_number reads.

enum kez_param_number : int {
  kez_number_milling_style = 1,
  kez_number_rough_entry_type = 2,
  kez_number_ramp_angle = 3,
  kez_number_limit_stroke = 4,
  kez_number_tool_diameter = 5,
  kez_number_prev_tool_type = 6,
  kez_number_left_tool_type = 7,
  kez_number_left_tool_dia = 8,
  kez_number_mach_mode = 9,
  kez_number_left_mach_style = 10,
  kez_number_left_stp_over = 11,
  kez_number_clearance_pln = 12,
  kez_number_feed_distance = 13,
  kez_number_ftol = 14,
  kez_number_min_stepfor = 15,
  kez_number_shank_length = 16,
  kez_number_left_shank_len = 17,
  kez_number_thinning_tol = 18,
  kez_number_inter_entry_exit = 19,
  kez_number_toolpath_reorder_type = 20,
  kez_number_start_x = 21,
  kez_number_start_y = 22,
  kez_number_start_z = 23,
  kez_number_mcx_entry_from_outside = 24,
};
inline constexpr int kez_numbered_param_count = 24;
// The machining mode (under kez_number_mach_mode) of rest machining, the only mode it takes.
inline constexpr int kez_rest_mach_mode = 7;
