/*
 * Turns the level sequence into profile trees on the stack, clearing each level right after it is
 * stacked if asked. For each level, pass makes a stock section, polls for escape and gets a tree
 * from level_tree. level_passes carries what one level must know of those above: whether the model
 * was reached, whether the last level had a region, and the last plain stock section.
 */
#include "engine/rough/rough_levels.hpp"

#include "engine/core/frame_services.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/level_region.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_level_sequence.hpp"

namespace {

constexpr int level_message = 16;

// What the passes carry from level to level.
struct level_passes {
  rough_clearing kind;
  const kez_wire* stock;
  fm_grid* grid;
  tool* cutter;
  kez_rough_mthd_var* record;
  bool generate;
  kez_stack* stack;
  level_region_settings settings;
  level_region_run regions;
  // Never goes back to false, so after the first region a level without one ends the passes.
  bool model_reached = false;
  // Describes the level just before and decides whether its tree is handed to level_region.
  bool had_region = false;
  kez_profile* section_above = nullptr;  // the stock section of the level above the model

  // The two settings are copied from the record once, so later changes to the record do not reach
  // the passes.
  level_passes(rough_clearing k, const kez_wire* s, fm_grid* g, tool* c, kez_rough_mthd_var* r, bool generating,
               kez_stack* into)
      : kind(k), stock(s), grid(g), cutter(c), record(r), generate(generating), stack(into) {
    settings.triangles_flipped = r->triangles_flipped;
    settings.island_at_top = r->island_at_top;
  }
  // Runs on every way out of stack_rough_levels, the escape included.
  ~level_passes() { release_full_region(regions); }
};

// Both passes_end and escaped stop the loop, but only escaped makes the run return 0.
enum class level_outcome { stacked, passes_end, escaped };

// The source is set before section_above moves on to this section, or the section would point to
// itself. The list only carries it into the tree build and is then destroyed.
kez_profile_tree* stock_section_tree(level_passes& run, kez_profile* section) {
  section->source = run.section_above;
  run.section_above = section;
  auto* list = new MCX_Lin_List();
  lin_append(list, section);
  auto* tree = new kez_profile_tree();
  build_profile_tree(tree, list);
  lin_destroy(list);
  return tree;
}

// The level's tree, or null when the passes end before this level.
kez_profile_tree* level_tree(level_passes& run, double z, kez_profile* section) {
  // Set on the first level and after each level without a region; otherwise the tree stacked last
  // is the previous one.
  const int first = run.had_region ? 0 : 1;
  kez_profile_tree* previous = first ? nullptr : run.stack->level_tree(run.stack->level_count);
  kez_profile_tree* region = nullptr;
  run.had_region = level_region(z, section, run.grid, run.settings, run.cutter, first, run.regions, previous,
                                &region) != 0;
  if (run.had_region) {
    run.model_reached = true;
    return region;
  }
  // A missing region means open stock above the model only if no region came before and the stock
  // is not in the material. Then the section goes into the tree; at the passes' end it is deleted
  // here.
  if (!run.model_reached && !run.regions.stock_in_material) return stock_section_tree(run, section);
  delete section;
  return nullptr;
}

void cut_level(level_passes& run, int n) {
  if (run.kind == rough_clearing::spiral)
    run.stack->cut_level_spiral(n, run.grid, run.grid, run.record, run.cutter);
  else
    run.stack->cut_level_zigzag(n, run.grid, run.grid, run.record, run.cutter);
}

// Escape is polled before the region is computed, so an escaped level leaves nothing on the stack.
level_outcome pass(level_passes& run, int n, double z) {
  auto* section = new kez_profile(*run.stock);
  section->set_z(z);
  debug_line(kez_format_engine_message(level_message, {n}));
  if (check_user_escape()) {
    delete section;
    return level_outcome::escaped;
  }
  kez_profile_tree* tree = level_tree(run, z, section);
  if (tree == nullptr) return level_outcome::passes_end;
  // Only a level this pass stacked is cleared, and the clearing finds it by its number.
  if (run.stack->add_level(n, z, tree) && run.generate) cut_level(run, n);
  return level_outcome::stacked;
}

}  // namespace

// If levels 1 to 4 are stacked and level 5 gives no tree, the loop breaks and the answer is still
// 1.
int stack_rough_levels(rough_clearing kind, const kez_wire* stock, rough_level_sequence& levels, fm_grid* grid,
                       tool* cutter, kez_rough_mthd_var* record, bool generate, kez_stack* stack) {
  level_passes run(kind, stock, grid, cutter, record, generate, stack);
  while (!levels.done()) {
    const double z = levels.start_level();
    const level_outcome outcome = pass(run, levels.number(), z);
    if (outcome == level_outcome::escaped) return 0;
    if (outcome == level_outcome::passes_end) break;
    levels.end_level();
  }
  return 1;
}
