#pragma once
// Housekeeping on lists of profiles (MCX_Lin_List of kez_profile pointers, owned by the list's
// holder): sorting by box area, orienting and numbering, setting z, joining open profiles end to
// end.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"

// The next number that number_profiles gives. It starts at 0 and is never reset, so numbers are
// unique for the life of the process.
int kez_next_profile_number();

// Largest XY box area first; equal areas keep the order in which the profiles were taken out
// (last first), which callers must not rely on.
void sort_profiles_by_area(MCX_Lin_List* list);
// Sorts first when sort is 1; then makes each closed profile counter-clockwise seen from +z (an
// open one is reversed on every call) and gives it the next profile number.
void number_profiles(MCX_Lin_List* list, int sort);
void set_profiles_z(MCX_Lin_List* list, double z);
// *out is a new profile with every segment of a, then every segment of b (taken only when b
// starts where a ends).
void concatenate_profiles(const kez_profile& a, const kez_profile& b, kez_profile** out);
// Joins profiles end to end: the profile at each index takes, in turn, the first later profile
// starting where it ends, or else the first ending where it starts; both are replaced by the join.
void join_profiles(MCX_Lin_List* list);
