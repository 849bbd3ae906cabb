#include "engine/rough/waterline_loop.hpp"

#include <cmath>
#include <cstdint>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_region.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/z_level_clock.hpp"

namespace {

constexpr int setup_time_message = 3, run_time_message = 4, total_time_message = 5;
constexpr double ms_per_minute = 60000.0;

// What the loop carries from level to level.
struct waterline_run {
  fm_grid* grid;
  tool* cutter;
  method_var* record;
  kez_profile* boundary;
  kez_stack* stack = new kez_stack();
  level_region_settings settings;
  level_region_run regions;
  double level_step;
  int n = 1;                                // the number the next stacked level gets
  bool reached = false;                     // a level with material was found
  bool previous_had_region = false;
  kez_profile_tree* previous_tree = nullptr;  // the level above's region, when it was stacked

  waterline_run(fm_grid* g, tool* c, method_var* r, kez_profile* b)
      : grid(g), cutter(c), record(r), boundary(b), level_step(r->step_over) {
    settings.triangles_flipped = r->triangles_flipped;
    settings.island_at_top = r->island_at_top;
    // A pass lies within the cutter's contact radius of its section: a section that near the
    // boundary may have passes inside it.
    settings.stock_reach = c->radius + r->ftol;
  }
};

// The level's tree: its region; above the model the boundary alone; null once the model was
// reached and the level has no material (the levels end there).
kez_profile_tree* level_tree(waterline_run& run, double z, bool& has_region) {
  auto* section = new kez_profile(*run.boundary);
  section->set_z(z);
  kez_profile_tree* tree = nullptr;
  const int first = run.previous_had_region ? 0 : 1;
  has_region = level_region(z, section, run.grid, run.settings, run.cutter, first, run.regions,
                            first ? nullptr : run.previous_tree, &tree) != 0;
  if (has_region) {
    run.reached = true;
    return tree;
  }
  if (run.reached) {
    delete section;
    return nullptr;
  }
  auto* alone = new MCX_Lin_List();
  lin_append(alone, section);
  tree = new kez_profile_tree();
  build_profile_tree(tree, alone);
  lin_destroy(alone);
  return tree;
}

// Stacks the level and makes its passes, unless its tree holds only the boundary (or nothing).
void stack_level(waterline_run& run, double z, kez_profile_tree* tree, bool has_region) {
  run.previous_had_region = has_region;
  run.previous_tree = nullptr;
  if (tree->top_from_slice == 0 && tree->level_count <= 1) {
    delete tree;
    return;
  }
  run.stack->add_level(run.n, z, tree);
  run.stack->group_waterline_level(run.n, run.cutter, run.grid, run.record, run.level_step);
  // The level above is no longer needed: its region was this level's reference.
  if (run.n > 1) run.stack->free_level_tree(run.n - 1);
  ++run.n;
  if (has_region) run.previous_tree = tree;
}

// The next level's z. Above the model with cusp control on, the tolerance once more per level.
double next_z(const waterline_run& run, double z) {
  if (!run.reached && kez_param_get_int(kez_params().cusp_control) != 0) z -= run.record->ftol;
  return z - run.level_step;
}

void show_timing(std::int64_t elapsed_ms) {
  const double setup = 0.0, running = static_cast<double>(elapsed_ms) / ms_per_minute;
  debug_line(kez_format_engine_message(setup_time_message, {setup}));
  debug_line(kez_format_engine_message(run_time_message, {running}));
  debug_line(kez_format_engine_message(total_time_message, {setup + running}));
}

fm_toolpath* ordered_toolpath(waterline_run& run) {
  debug_line("Ordering Toolpath");
  auto* boundary = new kez_profile(*run.boundary);
  fm_toolpath* toolpath = run.stack->output_waterline_toolpath(run.cutter, run.record, run.grid, boundary);
  delete boundary;
  const double s = run.record->scale_factor;
  if (toolpath != nullptr && std::fabs(s - 1.0) > kez_zero_scale) toolpath->unscale(s);
  return toolpath;
}

}  // namespace

fm_toolpath* waterline_loop(double min_z, double max_z, fm_grid* grid, tool* cutter, method_var* record,
                            kez_profile* boundary) {
  kez_pending_draw_count = 0;
  cutter->grid_origin_x = grid->origin.x;
  cutter->grid_origin_y = grid->origin.y;
  cutter->cell_size = grid->cell_size;
  const std::int64_t started = z_level_clock_ms();
  waterline_run run(grid, cutter, record, boundary);
  double z = max_z;
  bool last = false, done = false;
  while (!done) {
    if (last) done = true;
    bool has_region = false;
    kez_profile_tree* tree = level_tree(run, z, has_region);
    if (tree == nullptr) break;
    stack_level(run, z, tree, has_region);
    if (check_user_escape()) return nullptr;
    z = next_z(run, z);
    if (z - min_z <= kez_coordinate_tolerance) {
      if (std::fabs(max_z - min_z) < kez_coordinate_tolerance) {
        done = true;
      } else {
        last = true;
        z = min_z;
      }
    }
  }
  fm_toolpath* toolpath = ordered_toolpath(run);
  run.stack->release_z_group();
  delete run.stack;
  delete boundary;
  release_full_region(run.regions);
  show_timing(z_level_clock_ms() - started);
  return toolpath;
}
