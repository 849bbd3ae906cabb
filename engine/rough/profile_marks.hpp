#pragma once
// The mark word of a roughing profile. Its one flag means "excluded" while a level's profile tree
// is built (a pocket the cutter cannot enter, and everything inside it; such profiles are deleted
// before any clearing) and "entered" while the level is cleared (a contour or stroke reached from
// outside the stock, which needs no drilled entry): the two uses never meet.
#include "engine/core/profile.hpp"

inline bool profile_entered(const kez_profile& p) { return p.mark != 0; }
inline void mark_profile_entered(kez_profile& p) { p.mark = 1; }
