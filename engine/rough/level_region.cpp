#include "engine/rough/level_region.hpp"

#include "engine/core/engine_list.hpp"
#include "engine/core/infinite_plane.hpp"
#include "engine/rough/level_combine.hpp"
#include "engine/rough/model_slicing.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/stock_selection.hpp"
#include "engine/rough/tool_fit.hpp"

namespace {

// A section needs this many nodes (its closing node counted) once its collinear nodes are gone.
constexpr int fewest_section_nodes = 3;

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

void delete_profiles(MCX_Lin_List* list) {
  while (list->count) delete static_cast<kez_profile*>(lin_pop(list));
  lin_destroy(list);
}

// The closed sections of the model at z that keep enough nodes; the open ones are not used. The
// sides of a model wound inward are turned round, so that a section around material has side 0
// as with a model wound outward: the combined levels and the later levels' island rule rely on it.
MCX_Lin_List* level_sections(fm_grid* grid, double z, const level_region_run& run) {
  auto* closed = new MCX_Lin_List();
  auto* open = new MCX_Lin_List();
  slice_model_at_z(grid, infinite_plane(kez_unit_vector(0.0, 0.0, 1.0), fm_position(0.0, 0.0, z)), closed, open);
  delete_profiles(open);
  for (int i = closed->count - 1; i >= 0; --i) {
    kez_profile* p = profile_at(closed, i);
    if (!run.triangles_not_flipped) p->side = 1 - p->side;
    // A section is the material's outline: it loses only the nodes on the line through their
    // neighbours. Whether it is kept goes by its nodes once its collinear points are gone.
    kez_profile reduced(*p);
    reduced.remove_collinear();
    p->remove_straight_nodes();
    if (reduced.count >= fewest_section_nodes) continue;
    lin_remove_at(closed, i);
    delete p;
  }
  return closed;
}

// A new tree of the list's profiles; the list is left empty and destroyed.
kez_profile_tree* tree_of(MCX_Lin_List* list) {
  auto* tree = new kez_profile_tree();
  build_profile_tree(tree, list);
  lin_destroy(list);
  return tree;
}

// Empties the tree and answers its profiles that are not excluded; the excluded are deleted.
MCX_Lin_List* take_kept_profiles(kez_profile_tree* tree) {
  auto* all = new MCX_Lin_List();
  tree->collect_profiles(all);
  tree->release_structure();
  auto* kept = new MCX_Lin_List();
  while (all->count) {
    auto* p = static_cast<kez_profile*>(lin_pop(all));
    if (profile_excluded(*p))
      delete p;
    else
      lin_insert_at(kept, p, 0);
  }
  lin_destroy(all);
  return kept;
}

// Tree level 1 bounding empty space means the outermost sections are no islands.
void clear_island_at_top_when_pocket_on_top(const kez_profile_tree* tree, level_region_run& run) {
  const kez_profile* e = tree->first_at_level(1);
  if (e != nullptr && e->side == 1) run.island_at_top = 0;
}

void give_region(kez_profile_tree* tree, kez_profile* stock, const level_region_run& run, kez_profile_tree** region) {
  if (run.island_at_top) {
    tree->wrap_with_stock(stock);
    tree->top_from_slice = 0;
  } else {
    delete stock;
    tree->top_from_slice = 1;
  }
  *region = tree;
}

// The level of e in the full tree; its level count when it has no same-shape profile.
int level_in(kez_profile_tree* full, kez_profile& e) {
  int level = 0;
  return full->find_profile_level(e, &level) ? level : full->level_count;
}

int first_level_region(kez_profile* stock, double reach, fm_grid* grid, tool* cutter, level_region_run& run,
                       MCX_Lin_List* closed, kez_profile_tree** region) {
  auto* selected = new MCX_Lin_List();
  select_profiles_in_stock(*stock, closed, selected, reach);
  if (selected->count == 0) {
    run.stock_in_material = stock_in_material(*stock, closed);
    lin_destroy(selected);
    delete_profiles(closed);
    return 0;
  }
  kez_profile_tree* tree = tree_of(selected);
  kez_profile_tree* full = tree_of(closed);
  kez_profile* e = tree->first_at_level(1);
  const int level = level_in(full, *e);
  if (run.triangles_not_flipped) run.island_at_top = e->side == 0 ? 1 : 0;
  run.parity = run.island_at_top ? level % 2 : 1 - level % 2;
  release_full_region(run);
  run.full_region = full;
  if (filter_unfit_pockets(tree, run.island_at_top, cutter, grid)) {
    MCX_Lin_List* kept = take_kept_profiles(tree);
    build_profile_tree(tree, kept);
    lin_destroy(kept);
  }
  give_region(tree, stock, run, region);
  return 1;
}

// Points every source into the region above: the last profile there of the source's shape, or
// none. The old sources lie in the full region above, which is about to go.
void repoint_sources(MCX_Lin_List* selected, kez_profile_tree* previous) {
  for (int i = 0; i < selected->count; ++i) {
    kez_profile* p = profile_at(selected, i);
    if (p->source == nullptr) continue;
    kez_profile* match = nullptr;
    MCX_Lin_List* above = previous != nullptr ? previous->profiles : nullptr;
    for (int k = 0; above != nullptr && k < above->count; ++k)
      if (profile_at(above, k)->same_as(*p->source)) match = profile_at(above, k);
    p->source = match;
  }
}

int later_level_region(double z, kez_profile* stock, double reach, fm_grid* grid, tool* cutter, level_region_run& run,
                       kez_profile_tree* previous, MCX_Lin_List* closed, kez_profile_tree** region) {
  kez_profile_tree* current = tree_of(closed);
  auto* combined = new MCX_Lin_List();
  combine_with_previous_level(grid, run.full_region, current, run.parity, z, combined, cutter);
  auto* selected = new MCX_Lin_List();
  select_profiles_in_stock(*stock, combined, selected, reach);
  repoint_sources(selected, previous);
  delete current;
  release_full_region(run);
  run.full_region = tree_of(combined);
  if (selected->count == 0) {
    lin_destroy(selected);
    return 0;
  }
  kez_profile_tree* tree = tree_of(selected);
  clear_island_at_top_when_pocket_on_top(tree, run);
  if (filter_unfit_pockets(tree, run.island_at_top, cutter, grid)) {
    MCX_Lin_List* kept = take_kept_profiles(tree);
    if (kept->count == 0) {
      lin_destroy(kept);
      delete tree;
      return 0;
    }
    build_profile_tree(tree, kept);
    lin_destroy(kept);
    clear_island_at_top_when_pocket_on_top(tree, run);
  }
  give_region(tree, stock, run, region);
  return 1;
}

}  // namespace

void release_full_region(level_region_run& run) {
  delete run.full_region;
  run.full_region = nullptr;
}

int level_region(double z, kez_profile* stock, fm_grid* grid, const level_region_settings& settings, tool* cutter,
                 int first, level_region_run& run, kez_profile_tree* previous, kez_profile_tree** region) {
  *region = nullptr;
  run.stock_in_material = 0;
  // A later level needs the full region of the level above; without one it starts afresh.
  if (run.full_region == nullptr) first = 1;
  if (first) {
    run.triangles_not_flipped = settings.triangles_flipped == 0 ? 1 : 0;
    run.island_at_top = settings.island_at_top;
  }
  MCX_Lin_List* closed = level_sections(grid, z, run);
  if (closed->count == 0) {
    lin_destroy(closed);
    return 0;
  }
  const double reach = settings.stock_reach;
  if (first) return first_level_region(stock, reach, grid, cutter, run, closed, region);
  return later_level_region(z, stock, reach, grid, cutter, run, previous, closed, region);
}
