#pragma once
// Spiral pocketing of a pocket without islands: its first cutter-centre contour is offset
// inwards ring by ring, and the rings are linked as they come into spiral toolpath regions
// (toolpath_region.hpp). A ring that splits into several pieces continues through bridges: a
// piece running beside the ring it came from within the step over becomes a child region entered
// at a bridge point (a key point of the parent); a piece without a bridge starts a region of its
// own in the region list.
//
// Every contour emitted costs one progress line (contour_progress.hpp).
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/inner_offset.hpp"
#include "engine/rough/rough_method_var.hpp"
#include "engine/rough/toolpath_region.hpp"

// Follows the contour's inner rings (the contour itself is already the region's, or is the ring
// the region's contours continue from): the contour gets z; its inward offsets by step that keep
// four nodes or more once collinear (remove_small_profiles) and are smaller than the contour
// (box area) get z. One piece is turned counter-clockwise, appended to the region's contours and
// followed in turn; several go to split_to_children. Nothing for a null contour.
//
// The rings are followed depth first from a work stack, not by recursion, so that a fine step
// over a large pocket needs no deep call stack; the order of emission is that of the recursive
// walk: a bridged piece's rings all come before the next piece is tried.
void link_spiral_contours(int level, int* counter, kez_profile* contour, double step,
                          kez_spiral_toolpath_region* region, const kez_rough_mthd_var* rough, MCX_Lin_List* regions,
                          double z, inner_offset_fn offset = nullptr);

// The pieces of a split ring, in list order: each piece that bridge_child_region joins to the
// outer ring is taken out of the list, announced, its child region appended to the region's child
// regions with a key point at its bridge point (length 0), and followed with that child; then
// every piece left starts a new region (its first contour the piece, counter-clockwise) appended
// to the region list, announced and followed. The list is left empty; the caller frees it.
void split_to_children(int level, double step, double z, kez_spiral_toolpath_region* region, kez_profile* outer,
                       const kez_rough_mthd_var* rough, MCX_Lin_List* regions, MCX_Lin_List* pieces, int* counter,
                       inner_offset_fn offset = nullptr);
