#pragma once
// The inward offset of a ring by the step over, as the ring walks of pocket clearing take it
// (plain rings, spiral linking, offset pocketing), and the rule that ends a walk whose offset
// does not shrink.
#include "engine/core/engine_list.hpp"
#include "engine/core/wire.hpp"

// Appends the ring's inward offsets by step (new kez_profiles, z 0) to out. The walks take the
// offset library's (offset_profile on the inner side) when they are handed none; tests hand in
// others.
using inner_offset_fn = void (*)(const kez_wire& ring, double step, MCX_Lin_List* out);

// The offset by `offset`, or by the offset library when it is null.
void inner_offset(inner_offset_fn offset, const kez_wire& ring, double step, MCX_Lin_List* out);

// 1 when the ring's XY box area lies below parent_area: a walk follows only rings that shrink,
// so that an offset handing back its input cannot make it run for ever.
bool ring_shrinks(kez_wire& ring, double parent_area);
