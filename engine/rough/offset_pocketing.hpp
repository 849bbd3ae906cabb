#pragma once
// Offset pocketing of a pocket with islands: the pocket's cutter-centre contour is offset inwards
// ring by ring, each ring clipped by the islands' cutter-centre contours; where a ring falls into
// pieces, each piece is cleared around the islands it holds, and a piece without islands by
// plain rings (ring_offset.hpp). With island_offset set the islands get rings of their own too,
// stepping outwards. The contours made are handed out in one list, to be nested into a profile
// tree and turned into spiral regions (contour_tree_regions.hpp).
//
// Every contour emitted costs one progress line (contour_progress.hpp).
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/inner_offset.hpp"

// Appends to out every cutter-centre contour that clears the contour around the islands
// (kez_profile items of the caller's; the list islands is left empty). The contour is taken:
// with recursive 0 it is not emitted itself, only the pieces it leaves beside the islands are;
// with recursive 1 it is emitted first. Pieces of fewer than two nodes are dropped, and so are
// inner rings whose box is not smaller than their ring's (an offset that does not shrink).
//
// The walk keeps its clearing tasks on a work stack, not on the call stack, so that a fine step
// over a large pocket needs no deep call stack; the contours come out in the order of the
// recursive walk: each piece's contours are all emitted before the next piece is taken.
void offset_pocket_recursive(int level, int* counter, kez_profile* contour, MCX_Lin_List* islands, double step,
                             fm_grid* grid, MCX_Lin_List* out, int recursive, double z, int island_offset,
                             inner_offset_fn offset = nullptr);
