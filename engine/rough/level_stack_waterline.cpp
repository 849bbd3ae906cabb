// The level stack's waterline operations: the passes of each level into the z toolpath group,
// and the group's toolpath at the end.
#include "engine/core/engine_parameters.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/toolpath_wrapper.hpp"
#include "engine/rough/waterline_level_passes.hpp"
#include "engine/rough/waterline_profiles.hpp"
#include "engine/rough/z_toolpath_group.hpp"

namespace {

// The ordering is chosen once per group: a change of toolpath_reorder_type takes effect only after
// release_z_group, when the next level makes a new group.
kez_z_toolpath_group* new_z_group() {
  if (kez_param_get_int(kez_params().toolpath_reorder_type) == 0) return new kez_z_level_first_toolpath_group();
  return new kez_z_depth_first_toolpath_group();
}

}  // namespace

// Here n is a position in the stack, taken through level_at rather than find_level. The group is
// made only after the tree proves non-empty, so a run of empty levels leaves it null and has no
// toolpath.
void kez_stack::group_waterline_level(int n, tool* cutter, fm_grid* grid, method_var* record, double& level_step) {
  if (level_count < n) return;
  kez_stack_level* level = level_at(n);
  const kez_profile_tree* tree = level != nullptr ? level->tree : nullptr;
  if (tree == nullptr || tree->level_count == 0) return;
  if (z_group == nullptr) z_group = new_z_group();
  // One set of counts serves all pocket levels of this tree, and starts afresh with the next stack
  // level.
  level_pass_counts counts;
  // Steps over the island levels, since each call handles a pocket level with its islands: a tree
  // of 4 levels gives j = 1 and 3, passed on as indexes 0 and 2.
  for (int j = 1; j <= tree->level_count; j += 2) {
    auto* pockets = new MCX_Lin_List();
    auto* islands = new MCX_Lin_List();
    waterline_level_passes(*level, j - 1, grid, record, cutter, counts, level_step, pockets, islands);
    mark_profiles_as_islands(pockets, false);
    mark_profiles_as_islands(islands, true);
    wrap_into_z_group(*level, j - 1, z_group, pockets);
    wrap_into_z_group(*level, j - 1, z_group, islands);
    lin_destroy(pockets);
    lin_destroy(islands);
  }
}

fm_toolpath* kez_stack::output_waterline_toolpath(tool* cutter, method_var* record, fm_grid* grid,
                                                  kez_profile* boundary) {
  if (z_group == nullptr) return nullptr;
  // The same passes always give the same toolpath: nothing carries over from an earlier run.
  reset_z_pass_output();
  fm_position start(record->start_x, record->start_y, record->start_z);
  // The ordering must come before the output, which reads the group. The group itself stays until
  // release_z_group.
  z_group->order_from(start);
  return z_group->output_toolpaths(z_output{grid, cutter, record, boundary});
}

void kez_stack::release_z_group() {
  delete z_group;
  z_group = nullptr;
}
