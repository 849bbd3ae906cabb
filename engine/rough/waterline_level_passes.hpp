#pragma once
// The waterline passes of one z level. Each outer contour of a pocket level of the level's tree
// is offset by the cutter, inwards, and its islands outwards; the cutter is driven around every
// offset against the model (a flat cutter's offsets are its passes, raised by the allowance);
// the island passes are united where they overlap and cut out of the outer passes they meet.
//
// The tree's top level is machined only when it is made of sliced profiles; the stock contour
// that an ordinary tree has on top only bounds its islands.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"

class level_island_material;
class method_var;
class tool;
struct kez_stack_level;

// Counted over a level: the passes shown (engine message 17 with the level number and this
// count) and the points driven.
struct level_pass_counts {
  int passes = 0;
  long points = 0;
};

// For every outer contour of tree level index + 1 of the stack level's tree: its outer passes
// and the extra pieces of its islands' offsets are appended to pockets, its island passes to
// islands (new profiles at the level's height, the caller's). With cusp control on, each driven
// pass sets level_step to its slope-adaptive step.
void waterline_level_passes(const kez_stack_level& level, int index, fm_grid* grid, method_var* record, tool* cutter,
                            level_pass_counts& counts, double& level_step, MCX_Lin_List* pockets,
                            MCX_Lin_List* islands);

// The cutter offsets of one contour at height z: the contour's own inward offset into outers
// (unless it is the stock contour on top of the tree: index 0 and top_from_slice 0), each
// island's outward offset into islands, or, when one splits, its largest piece there and the
// others into extras. outers and extras get side 1, islands side 0.
void offset_level_contours(int top_from_slice, double z, int index, kez_profile& contour, tool* cutter,
                           MCX_Lin_List* outers, MCX_Lin_List* islands, MCX_Lin_List* extras);

// Drives the cutter around every profile taken from the end of `offsets` (deleted after) with the
// wire drive, and appends the profile of each pass, raised by the cutter's allowance, to passes.
// With the material of the contour's islands, each push passes by the islands' material but the
// island's own: offsets[k] is the offset of island k when island_offsets, else of the contour.
void drive_level_contours(MCX_Lin_List* offsets, MCX_Lin_List* passes, int level_number, fm_grid* grid,
                          method_var* record, tool* cutter, level_pass_counts& counts, double& level_step,
                          level_island_material* material = nullptr, bool island_offsets = false);

// Counts and announces every profile of the list as a pass and draws it on the debug display.
void show_level_contours(MCX_Lin_List* profiles, int level_number, level_pass_counts& counts);
