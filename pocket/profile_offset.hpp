#pragma once
// Offsetting an engine polyline through the offset library: the wire becomes one boundary
// chain, the library offsets it, and the resulting loops come back as closed engine profiles
// with every arc replaced by a polyline at the engine's chord tolerance.
//
// The library parameter "new_assembly_method" selects how the loops are collected: set, the
// pieces of the true offset are joined here; cleared, the library's own loops are read from
// its Region tree.  Not re-entrant: the library holds one offset at a time.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"

// d in engine units; side 1 right of the chain's travel, 2 left (after the library has made
// the boundary run clockwise).  New kez_profiles (z 0) go to out, owned by the caller.
// Always 1; the number of profiles made is the growth of out.
short offset_profile(kez_wire* wire, double d, short side, MCX_Lin_List* out);
// The two collection ways.  The first leaves the Regions of the result in the global result
// list and their number in *count; the second fills out itself.
void offset_profile_old(kez_wire* wire, double d, short side, int* count);
void offset_profile_new(kez_wire* wire, double d, short side, MCX_Lin_List* out);
// The global result list of the first way (empty between calls).
MCX_Lin_List& kez_offset_results();
