#pragma once
// Plain concentric rings for a pocket without islands: the contour, then its inward offsets by
// the step over, then theirs, until nothing of four nodes or more is left.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/inner_offset.hpp"

// Takes the contour (it goes to out, or is deleted when it has fewer than four nodes) and appends
// its rings to out, outermost first; a ring that splits into several pieces is followed by each
// piece's inner rings in turn, depth first, the pieces taken from the end of the offset's result.
// Every ring (and the contour) gets z and a dropped box, and costs one progress line: engine
// message 17 with the level and *counter, after which *counter goes up by one. Offset pieces
// that keep fewer than four nodes once their collinear points are gone are deleted, and so are
// pieces whose box is not smaller than their ring's (an offset that does not shrink). A null
// contour does nothing. The offset is the library's unless one is handed in.
//
// The rings are followed on a work stack of their own, not by recursion, so that a fine step over
// a large contour (thousands of rings) needs no deep call stack.
void ring_offset(int level, int* counter, kez_profile* contour, double step, MCX_Lin_List* out, double z,
                 inner_offset_fn offset = nullptr);
