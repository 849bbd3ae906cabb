#pragma once
// Two filters over the lists of contours that pocket clearing works on (MCX_Lin_List of
// kez_profile, owned by the list's holder).
#include "engine/core/engine_list.hpp"

// Drops (deletes) every profile that keeps fewer than four nodes once its collinear nodes are
// removed; the others keep their order, without their collinear nodes.
void remove_small_profiles(MCX_Lin_List* list);

// Moves to out, in order, every profile whose XY box overlaps no other profile's box of the list
// (boxes widened by 1e-5). The profiles that overlap another stay in the list with their mark word
// set, for the caller to unite.
void split_isolated_profiles(MCX_Lin_List* list, MCX_Lin_List* out);
