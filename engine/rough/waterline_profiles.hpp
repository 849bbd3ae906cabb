#pragma once
// Small edits on the waterline passes of a level (MCX_Lin_List of kez_profile): heights raised by
// the allowance, and the side that tells pocket passes from island passes.
#include "engine/core/engine_list.hpp"
#include "engine/core/wire.hpp"

// Adds dz to the z of every node.
void shift_wire_z(kez_wire& wire, double dz);
void shift_profiles_z(MCX_Lin_List* profiles, double dz);
// Pocket passes (island false) get side 1, island passes side 0.
void mark_profiles_as_islands(MCX_Lin_List* profiles, bool island);
// Moves every item of from to the end of to, in order; from is left empty.
void move_profiles(MCX_Lin_List* from, MCX_Lin_List* to);
// Deletes every profile of the list and empties it.
void delete_profiles(MCX_Lin_List* profiles);
