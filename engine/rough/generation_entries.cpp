/*
 * Checks the callers' arguments and the engine parameters, hands the work to the drive-path loop
 * or to rest machining, and turns the resulting toolpath pointer into a 1 or 0 answer.
 */
#include "engine/rough/generation_entries.hpp"

#include "engine/core/engine_parameters.hpp"
#include "engine/core/parameter_numbers.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/rest_machining.hpp"

int kez_gen_drive_path_toolpath(fm_grid* grid, tool* cutter, driver* pattern, method_var* record,
                                fm_toolpath** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  // out is already null here, so a refused call never leaves the caller an old pointer.
  if (grid == nullptr || cutter == nullptr || pattern == nullptr || record == nullptr) return 0;
  kez_engine_parameters& p = kez_params();
  drive_path_method method;
  method.lead = record->lead;
  method.clearance_height = record->clearance_pln;
  method.feed_distance = record->feed_distance;
  method.milling_style = record->milling_style;
  *out = drive_path_loop(kez_param_get_double(p.start_x), kez_param_get_double(p.start_y),
                         kez_param_get_double(p.start_z), grid, cutter, pattern, method);
  return *out != nullptr ? 1 : 0;
}

int kez_gen_leftover_toolpath(fm_grid* grid, kez_box* box, fm_toolpath** out) {
  if (out == nullptr || kez_param_get_int(kez_params().mach_mode) != kez_rest_mach_mode) return 0;
  // Both must hold: a run that reports success but leaves out null still answers 0.
  return run_rest_machining(grid, box, out) != 0 && *out != nullptr ? 1 : 0;
}
