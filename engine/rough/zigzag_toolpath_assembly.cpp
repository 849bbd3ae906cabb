// The zig-zag roughing toolpath over all levels of the stack.
#include <cmath>

#include "engine/rough/level_stack.hpp"
#include "engine/rough/rough_entry_settings.hpp"
#include "engine/rough/rough_output_moves.hpp"
#include "engine/rough/toolpath_region.hpp"
#include "engine/rough/zigzag_output.hpp"

// Levels, their regions and the contours of a region are output in that order into one toolpath.
// *result stays null when the record or cutter is null or when nothing was output, so the caller
// must test it.
void kez_stack::assemble_zigzag_toolpath(kez_rough_mthd_var* record, tool* cutter, kez_profile* stock,
                                         fm_toolpath** result) {
  *result = nullptr;
  if (record == nullptr || cutter == nullptr) return;
  auto* toolpath = new fm_toolpath();
  const int ramp = ramp_entry_on() ? 1 : 0;
  const double angle = ramp_entry_angle();
  // One state serves the whole run, outside the loops, so that output carries over from contour to
  // contour and from level to level.
  rough_output_state state;
  int levels_with_regions = 0;
  for (int r = 0; r < level_count; ++r) {
    kez_stack_level* level = level_at(r + 1);
    if (level->regions == nullptr || level->regions->count == 0) continue;
    // level_at counts from 1, so level_at(r) is the level just before, even one without regions:
    // heights 10, 7 and 5 give 2 at r = 2.
    if (r > 0) record->current_z_step = std::fabs(level->z - level_at(r)->z);
    ++levels_with_regions;
    for (int g = 0; g < level->regions->count; ++g) {
      auto* region = static_cast<kez_zigzag_toolpath_region*>(lin_item_at(level->regions, g));
      for (int k = 0; k < region->contour_count(); ++k) {
        const zigzag_output_context c{r, g, k, region, level, final_drill_points, record, ramp, angle, cutter, stock};
        output_zigzag_tree(c, state, toolpath, region->contour_at(k));
      }
    }
  }
  if (!state.region_output) {
    // Nothing was output: a lone closing lift is no toolpath.
    toolpath->free_segments();
    delete toolpath;
    return;
  }
  add_closing_move(levels_with_regions, state.current, record, toolpath);
  *result = toolpath;
}
