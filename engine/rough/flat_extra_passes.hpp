#pragma once
// A flat end mill's waterline passes are the offsets themselves, not driven against the model.
// The holes that an island's offset encloses are extra passes of their own; part of such a hole
// can lie within another island's offset, where the cutter would stand in that island.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"

// Each extra (kez_profile items, at height z) loses what the island offsets other than the one
// that encloses it cover; an extra that two of them enclose goes whole. The pieces keep the
// extra's side and flags and take its place in the list; the island offsets are left as they are.
void clip_flat_extras(fm_grid* grid, double z, MCX_Lin_List* extras, MCX_Lin_List* island_offsets);
