#pragma once
// The loops of a driven pass that crosses itself. Where the drive's locations go back over the
// way they came (a bend met by far pushes, a push landing back and forth), the pass winds a
// small loop the other way round; the union and the clip of the level's passes take only simple
// outlines, and a pass that crosses itself would stay as it is beside the pass it overlaps.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"

// Splits the closed pass at each crossing of two of its segments into simple loops and appends
// to out, as new profiles at the pass's height, those wound as the pass is (the sign of its
// area) and on average at least the tolerance wide (twice the area over the length); the others
// are dropped. A pass that does not cross itself, or is not closed, is appended as a copy. The
// pass is the caller's.
void split_pass_loops(const kez_profile& pass, double tolerance, MCX_Lin_List* out);
