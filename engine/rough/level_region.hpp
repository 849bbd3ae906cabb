#pragma once
// The machinable region of one z level of roughing or waterline finishing, as a profile tree
// (profile_tree.hpp): the model is sliced at the level, the closed sections in the stock are
// kept, reconciled with the region of the level above (level_combine.hpp), pockets the cutter
// cannot enter are dropped (tool_fit.hpp), and the stock contour is put on top when the model's
// outermost sections are islands.
//
// The run calls level_region once per level from the top down and carries a level_region_run
// from level to level; one run at a time.
#include <cstdint>

#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"

class kez_profile_tree;
class tool;

// The two settings of the method record that the region reads.
struct level_region_settings {
  std::int16_t triangles_flipped = 0;  // the model's normals point into the material
  std::int16_t island_at_top = 0;      // the outermost sections are islands
  // Sections this near the stock's outline count as in it (0 for roughing, whose stock is the
  // material). The waterline's stock is the boundary its cutter stays in: a wall outside it
  // within the cutter's reach has its pass inside.
  double stock_reach = 0.0;
};

// What a run carries from level to level.
struct level_region_run {
  // 1 when the outermost sections are islands, so that the stock contour bounds the pocket around
  // them. Taken from the settings at a first level, then, with the triangles not flipped, from
  // the side of the outermost section in the stock; a later level whose outermost profile bounds
  // empty space clears it for good.
  int island_at_top = 0;
  int triangles_not_flipped = 0;
  // 1 when level 1 of the full region holds islands, 0 when it holds pockets.
  int parity = 0;
  // Every section of the level above combined with the levels above it, before the stock and the
  // cutter were taken into account; owned by the run's caller (release_full_region).
  kez_profile_tree* full_region = nullptr;
  // Set by a level without a region whose stock lies wholly in the model's material.
  int stock_in_material = 0;
};

// Deletes the run's full region with its profiles.
void release_full_region(level_region_run& run);

// The region of the level at z: 1 with the new tree in *region (the caller's), else 0 with
// *region null.
//
// first is 1 at the first level and at each level after one without a region; previous is then
// ignored. Otherwise previous is the region tree of the level above, and the sources of this
// level's profiles (the profiles of the level above they descend from) are re-pointed into it;
// a source that has no same-shape profile there becomes null.
//
// stock is the stock contour at z (a kez_profile of its own). With 1 the region owns it (as its
// level 1) or it was deleted; with 0 it stays the caller's.
//
// 0 when the level has no closed section of 3 nodes or more, when nothing of the section lies
// in the stock (at a first level run.stock_in_material then tells whether the stock lies wholly
// in material), or when at a later level every pocket was dropped for the cutter. At a first
// level a tree left empty by the cutter filter still counts as a region (nothing to cut).
int level_region(double z, kez_profile* stock, fm_grid* grid, const level_region_settings& settings, tool* cutter,
                 int first, level_region_run& run, kez_profile_tree* previous, kez_profile_tree** region);
