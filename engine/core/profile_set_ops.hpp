#pragma once
// Set operations on lists of profiles (MCX_Lin_List of kez_profile pointers): union of two lists,
// their pairwise common areas, and clipping by cutting profiles. Results are new profiles owned by
// the output list; every profile an operation removes from a list it destroys.
//
// The overloads with a leading grid are the engine interface's; the grid plays no part.
#include <cstdint>

#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"

struct fm_grid;

// Copies of both lists' profiles (z set) are united pairwise until no pair overlaps; the outlines
// go to out, last first. With flag 1 and one list empty the other's profiles are copied to out
// as they are (z set); overlapping or touching pairs only merge when one covers the other or
// they cross.
void unite_profile_lists(MCX_Lin_List* a, MCX_Lin_List* b, MCX_Lin_List* out, double z, int flag);
void unite_profile_lists(const fm_grid* grid, MCX_Lin_List* a, MCX_Lin_List* b, MCX_Lin_List* out, double z,
                         int flag);
// The common areas of a's profiles with those of b whose extra flag is set, closed and
// counter-clockwise, into out. A b profile that gave an area has its extra flag cleared.
void intersect_profile_lists(MCX_Lin_List* a, MCX_Lin_List* b, MCX_Lin_List* out, double z);
void intersect_profile_lists(const fm_grid* grid, MCX_Lin_List* a, MCX_Lin_List* b, MCX_Lin_List* out, double z);
// Subtracts the cutter from the profiles of list from index start on, replacing each by its
// pieces; sets the cutter's processed flag. A cutter inside a profile is copied to islands and
// ends the pass with 0. 1 when the list changed.
int clip_profiles_by(kez_profile* cutter, MCX_Lin_List* list, int start, MCX_Lin_List* islands);
// Clips list by every cutter (each tried once, then destroyed), moves the pieces to out (last
// first) and destroys the cutters left.
void clip_profile_lists(MCX_Lin_List* list, MCX_Lin_List* cutters, MCX_Lin_List* out, MCX_Lin_List* islands);
void clip_profile_lists(const fm_grid* grid, MCX_Lin_List* list, MCX_Lin_List* cutters, double z, MCX_Lin_List* out,
                        MCX_Lin_List* islands);
