// The spiral roughing toolpath over all levels of the stack.
#include <cmath>

#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/region_entry.hpp"
#include "engine/rough/rough_entry_settings.hpp"
#include "engine/rough/rough_output_moves.hpp"
#include "engine/rough/rough_toolpath_points.hpp"
#include "engine/rough/spiral_region_output.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

// Carries the run from region to region: the stack, record, cutter, toolpath and ramp settings are
// fixed for the run, while state is updated after each region so the next one knows where to lift
// from.
struct spiral_assembly {
  kez_stack& stack;
  kez_rough_mthd_var* rough;
  tool* cutter;
  fm_toolpath* toolpath;
  bool ramp;
  double ramp_angle;
  rough_output_state state;
};

// The lift and approach into region i of level r, then the region. The start move and the
// missing lift belong to the first region the run outputs, wherever it lies.
void output_region(spiral_assembly& a, kez_stack_level* level, int r, int i, MCX_Lin_List* level_profiles) {
  auto* region = static_cast<kez_spiral_toolpath_region*>(lin_item_at(level->regions, i));
  kez_profile* first = region->contour_at(0);
  // Returning here leaves state alone, so the start move still waits for the first region that has
  // a contour.
  if (first == nullptr) return;
  auto* entry = new toolpath_seg();
  const bool very_first = !a.state.region_output;
  if (very_first) add_start_move(a.rough, entry);
  number_region_segment(r, i, entry);
  if (!very_first) add_lift_moves(a.state.current, a.rough, entry);
  fm_position drill, entry_point;
  int found = 0;
  // With ramp entry on and a contour not yet marked entered, this is skipped: found stays 0 and
  // the ramp adds its own approach to entry later.
  if (!a.ramp || profile_entered(*first))
    add_region_entry(level, first, i == 0, a.state.current, a.rough, a.cutter, level_profiles, a.ramp, entry,
                     a.stack.final_drill_points, drill, found, entry_point);
  // Stays 1 for the very first region, so its segment with the start move is kept without asking
  // region_link_needed.
  int keep = 1;
  if (!very_first)
    region_link_needed(i == 0, a.state.current, level_profiles, first, found, drill, a.rough, a.cutter, entry_point,
                       &keep);
  // May null entry when the link is dropped, so it has to run before entry is handed to
  // output_profile_tree.
  keep_link_segment(keep, a.toolpath, a.state.last_output, &entry);
  const spiral_output_context out{r, a.rough, a.cutter, level_profiles, a.ramp, a.ramp_angle,
                                  a.stack.final_drill_points, a.toolpath};
  toolpath_seg* last = nullptr;
  output_profile_tree(out, region, entry, &last);
  mark_region_end(last, &a.state.last_output);
  // The next region, on this level or a lower one, lifts from this point.
  region->last_point(a.state.current);
  a.state.region_output = true;
}

bool has_regions(const kez_stack_level* level) { return level->regions != nullptr && level->regions->count > 0; }

}  // namespace

void kez_stack::assemble_spiral_toolpath(kez_rough_mthd_var* record, tool* cutter, fm_toolpath** result) {
  *result = nullptr;
  auto* toolpath = new fm_toolpath();
  // A list made here stays with the stack after the call, holding the points the output recorded.
  if (final_drill_points == nullptr) final_drill_points = new MCX_Lin_List();
  spiral_assembly a{*this, record, cutter, toolpath, ramp_entry_on(), ramp_entry_angle(), {}};
  int levels_with_regions = 0;
  for (int r = 0; r < level_count; ++r) {
    kez_stack_level* level = level_at(r + 1);
    auto* level_profiles = new MCX_Lin_List();
    collect_tree_profiles(level->tree, level_profiles);
    if (has_regions(level)) {
      // level_at counts from 1, so level_at(r) is the level before this one: z 12 followed by z 10
      // gives a step of 2. Level 0 keeps the record's own step. The step must be set before the
      // regions are output, since they are given the same record.
      if (r > 0) record->current_z_step = std::fabs(level->z - level_at(r)->z);
      ++levels_with_regions;
      for (int i = 0; i < level->regions->count; ++i) output_region(a, level, r, i, level_profiles);
    }
    // Each level gets a fresh obstacle list; the output context that points to it lasts only for
    // one output_region call.
    lin_destroy(level_profiles);
  }
  if (levels_with_regions == 0) {
    // No level produced a region: a lone lift is no toolpath.
    toolpath->free_segments();
    delete toolpath;
    return;
  }
  add_closing_move(levels_with_regions, a.state.current, record, toolpath);
  *result = toolpath;
}
