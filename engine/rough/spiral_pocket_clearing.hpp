#pragma once
// The spiral regions of one cutter-centre contour of a pocket: the part of it in the stock, then
// plain spiral rings (a pocket without islands, spiral_linking.hpp) or offset pocketing around the
// islands (offset_pocketing.hpp) nested into regions (contour_tree_regions.hpp). The stock is the
// roughing run's stock contour (rough_context); the progress lines count on *counter.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"

// Clears sub-profile k of the pocket into new spiral regions appended to regions: around the
// pocket's islands (its children) when it has some, else by spiral rings.
void clear_level_pocket(kez_profile* pocket, const kez_rough_mthd_var* rough, fm_grid* grid, int k, double z,
                        int level, MCX_Lin_List* regions, int* counter);

// Every piece of sub-profile k inside the stock starts a spiral region of its own (its first
// contour the piece, counter-clockwise), appended to regions, with the rings inside it linked on.
void clear_pocket_spiral(kez_profile* pocket, const kez_rough_mthd_var* rough, int k, double z, int level,
                         MCX_Lin_List* regions, int* counter);

// Every piece of sub-profile k inside the stock is cleared around its own copies of the islands'
// cutter-centre contours (merged first unless island_offset is set); the contours made are
// nested into a profile tree and become spiral regions appended to regions.
void clear_pocket_offset(kez_profile* pocket, const kez_rough_mthd_var* rough, fm_grid* grid, int k, double z,
                         int level, MCX_Lin_List* regions, int* counter);

// The pieces of the contour that lie in the run's stock contour (their common area, the stock
// taken at the contour's height; every piece, in order), appended to pieces as new profiles;
// the contour itself is not changed. 1 when there is a piece. Without a stock contour the piece is
// a copy of the contour.
int clip_to_stock(kez_profile* contour, MCX_Lin_List* pieces);

// A new list of copies of the first cutter-centre contour of every island of the pocket that
// has one.
MCX_Lin_List* copy_island_contours(const kez_profile& pocket);

// Merges island contours into out (the islands list is left empty): one goes as it is; of several,
// those whose boxes overlap another are united (holes of the union are lost) and the ones apart
// follow as they are.
void merge_island_contours(MCX_Lin_List* islands, fm_grid* grid, double z, MCX_Lin_List* out);
