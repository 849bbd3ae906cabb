#pragma once
// Offsetting an engine profile with the 2D offset library: the wire goes in as one boundary
// chain, the library's loops come back as closed profiles, arcs replaced by polylines at the
// engine's chord tolerance.
//
// The library keeps one pocket at a time in process-wide state: not re-entrant.
#include <cstdint>

#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"

// Offsets the wire by d to side 1 (right of travel, inside once the library has made the
// boundary clockwise) or 2 (left, outside) and appends new kez_profiles (z 0, owned by the
// caller) to out; the number of profiles made is the growth of out. The library's switch
// "new_assembly_method" picks the collection way. 1, or 0 when part of the offset closes no
// profile: out then holds only the closed ones, and the status line says "Offset outline does
// not close" (an offset that vanishes is no failure: it answers 1 with no profile).
std::int16_t offset_profile(const kez_wire& wire, double d, short side, MCX_Lin_List* out);
// The same with the arcs made into chords at `arc_tolerance` instead.
std::int16_t offset_profile(const kez_wire& wire, double d, short side, MCX_Lin_List* out, double arc_tolerance);

// The two collection ways, called only by offset_profile; each answers 1 or 0 as it does. The
// first leaves the library's loop chains in the engine's offset result list and gives their
// count; the second assembles the pieces of the true offset into closed, counter-clockwise
// profiles in out.
int offset_profile_old(const kez_wire& wire, double d, short side, int* count);
int offset_profile_new(const kez_wire& wire, double d, short side, MCX_Lin_List* out, double arc_tolerance);

// The engine's offset result list (PktChain* items), empty between calls.
MCX_Lin_List& offset_result_list();
