#include "engine/rough/generation_entries.hpp"

#include "engine/core/engine_parameters.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/rough/method_var.hpp"

int kez_gen_drive_path_toolpath(fm_grid* grid, tool* cutter, driver* pattern, method_var* record,
                                fm_toolpath** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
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
