#include "engine/rough/rough_loop.hpp"

#include <cmath>
#include <cstdint>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_region.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_level_sequence.hpp"
#include "engine/rough/rough_toolpath_points.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/z_level_clock.hpp"

namespace {

enum class clearing_kind { spiral, zigzag };

constexpr int level_message = 16;
constexpr int setup_time_message = 3, run_time_message = 4, total_time_message = 5;
constexpr double ms_per_minute = 60000.0;

// What the run carries from level to level.
struct rough_run {
  rough_run(clearing_kind k, const kez_wire* s, fm_grid* g, tool* c, kez_rough_mthd_var* r, bool generating)
      : kind(k), stock(s), grid(g), cutter(c), record(r), generate(generating) {}

  clearing_kind kind;
  const kez_wire* stock;
  fm_grid* grid;
  tool* cutter;
  kez_rough_mthd_var* record;
  bool generate;
  kez_stack* stack = new kez_stack();
  level_region_settings settings;
  level_region_run regions;
  bool model_reached = false;
  bool had_region = false;
  kez_profile* section_above = nullptr;  // the stock section of the level above the model
};

enum class level_outcome { stacked, last_reached, escaped };

void set_up(rough_run& run, double start_x, double start_y, double start_z) {
  rough_context = kez_rough_context();
  rough_context.grid = run.grid;
  rough_context.cutter = run.cutter;
  rough_context.record = run.record;
  rough_context.stock = new kez_profile(*run.stock);
  kez_rough_mthd_var& r = *run.record;
  r.start_x = start_x * r.scale_factor;
  r.start_y = start_y * r.scale_factor;
  r.start_z = start_z * r.scale_factor;
  run.settings.triangles_flipped = r.triangles_flipped;
  run.settings.island_at_top = r.island_at_top;
  run.cutter->grid_origin_x = run.grid->origin.x;
  run.cutter->grid_origin_y = run.grid->origin.y;
  run.cutter->cell_size = run.grid->cell_size;
}

// Releases what the run made and clears rough_context.
void end_run(rough_run& run) {
  delete run.stack;
  run.stack = nullptr;
  release_full_region(run.regions);
  delete rough_context.stock;
  rough_context = kez_rough_context();
}

// Above the model the whole stock section is one pocket without islands.
kez_profile_tree* stock_section_tree(rough_run& run, kez_profile* section) {
  section->source = run.section_above;
  run.section_above = section;
  auto* list = new MCX_Lin_List();
  lin_append(list, section);
  auto* tree = new kez_profile_tree();
  build_profile_tree(tree, list);
  lin_destroy(list);
  return tree;
}

// The level's tree, or null when the run ends before this level.
kez_profile_tree* level_tree(rough_run& run, double z, kez_profile* section) {
  const int first = run.had_region ? 0 : 1;
  kez_profile_tree* previous = first ? nullptr : run.stack->level_tree(run.stack->level_count);
  kez_profile_tree* region = nullptr;
  run.had_region = level_region(z, section, run.grid, run.settings, run.cutter, first, run.regions, previous,
                                &region) != 0;
  if (run.had_region) {
    run.model_reached = true;
    return region;
  }
  if (!run.model_reached && !run.regions.stock_in_material) return stock_section_tree(run, section);
  delete section;
  release_full_region(run.regions);
  return nullptr;
}

void cut_level(rough_run& run, int n) {
  if (run.kind == clearing_kind::spiral)
    run.stack->cut_level_spiral(n, run.grid, run.grid, run.record, run.cutter);
  else
    run.stack->cut_level_zigzag(n, run.grid, run.grid, run.record, run.cutter);
}

level_outcome run_level(rough_run& run, int n, double z) {
  auto* section = new kez_profile(*run.stock);
  section->set_z(z);
  debug_line(kez_format_engine_message(level_message, {n}));
  if (check_user_escape()) {
    delete section;
    return level_outcome::escaped;
  }
  kez_profile_tree* tree = level_tree(run, z, section);
  if (tree == nullptr) return level_outcome::last_reached;
  // Only a level this pass stacked is cleared, and it is found by its number.
  if (run.stack->add_level(n, z, tree) && run.generate) cut_level(run, n);
  return level_outcome::stacked;
}

void assemble(rough_run& run, MCX_Lin_List* drills, fm_toolpath** result) {
  debug_line("Computing Final Drill Points");
  if (run.kind == clearing_kind::spiral) {
    run.stack->collect_drill_points(drills);
    debug_line("Ordering Toolpath ");
    run.stack->assemble_spiral_toolpath(run.record, run.cutter, result);
  } else {
    run.stack->collect_zigzag_drill_points(drills);
    debug_line("Ordering Toolpath");
    auto* stock = new kez_profile(*run.stock);
    run.stack->assemble_zigzag_toolpath(run.record, run.cutter, stock, result);
    delete stock;
    debug_line("Scaling Toolpath");
  }
  const double s = run.record->scale_factor;
  if (*result != nullptr && std::fabs(s - 1.0) > kez_zero_scale) (*result)->unscale(s);
  debug_line("Updating Final Drill Points");
  run.stack->update_final_drill_points(drills);
}

void show_timing(std::int64_t elapsed_ms) {
  const double setup = 0.0, running = static_cast<double>(elapsed_ms) / ms_per_minute;
  debug_line(kez_format_engine_message(setup_time_message, {setup}));
  debug_line(kez_format_engine_message(run_time_message, {running}));
  debug_line(kez_format_engine_message(total_time_message, {setup + running}));
}

void rough_loop(clearing_kind kind, const kez_wire* stock, double start_x, double start_y, double start_z,
                double min_z, double max_z, fm_grid* grid, tool* cutter, MCX_Lin_List* flat_lands,
                kez_rough_mthd_var* record, MCX_Lin_List* drills, fm_toolpath** result) {
  *result = nullptr;
  rough_run run(kind, stock, grid, cutter, record, kez_param_get_int(kez_params().generate_toolpath) != 0);
  set_up(run, start_x, start_y, start_z);
  const double s = record->scale_factor;
  rough_level_sequence levels(flat_lands, s, min_z * s, max_z * s, record->z_step_over);
  const std::int64_t started = z_level_clock_ms();
  while (!levels.done()) {
    const double z = levels.start_level();
    const level_outcome outcome = run_level(run, levels.number(), z);
    if (outcome == level_outcome::escaped) {
      end_run(run);
      return;
    }
    if (outcome == level_outcome::last_reached) break;
    levels.end_level();
  }
  if (run.generate) assemble(run, drills, result);
  scale_point_list(drills, s);
  end_run(run);
  show_timing(z_level_clock_ms() - started);
}

}  // namespace

void rough_spiral_loop(const kez_wire* stock, double start_x, double start_y, double start_z, double min_z,
                       double max_z, fm_grid* grid, tool* cutter, MCX_Lin_List* flat_lands, kez_rough_mthd_var* record,
                       MCX_Lin_List* drills, fm_toolpath** result) {
  rough_loop(clearing_kind::spiral, stock, start_x, start_y, start_z, min_z, max_z, grid, cutter, flat_lands, record,
             drills, result);
}

void rough_zigzag_loop(const kez_wire* stock, double start_x, double start_y, double start_z, double min_z,
                       double max_z, fm_grid* grid, tool* cutter, MCX_Lin_List* flat_lands, kez_rough_mthd_var* record,
                       MCX_Lin_List* drills, fm_toolpath** result) {
  rough_loop(clearing_kind::zigzag, stock, start_x, start_y, start_z, min_z, max_z, grid, cutter, flat_lands, record,
             drills, result);
}
