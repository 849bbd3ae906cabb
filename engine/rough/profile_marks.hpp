#pragma once
// The flags of a roughing profile.
//
// The mark word has one flag that means "excluded" while a level's profile tree is built (a
// pocket the cutter cannot enter, and everything inside it; such profiles are deleted before any
// clearing) and "entered" while the level is cleared (a contour or stroke reached from outside
// the stock, which needs no drilled entry): the two uses never meet.
//
// The fit flag is the profile's extra word: the cutter can stand inside the profile. The tool
// offsets set it on the further pieces of a split island offset, the pockets the cutter enters;
// the profile-list intersection works only on the profiles that have it.
#include "engine/core/profile.hpp"

inline bool profile_entered(const kez_profile& p) { return p.mark != 0; }
inline void mark_profile_entered(kez_profile& p) { p.mark = 1; }

inline bool profile_excluded(const kez_profile& p) { return p.mark != 0; }
inline void mark_profile_excluded(kez_profile& p) { p.mark = 1; }

inline bool profile_fits_cutter(const kez_profile& p) { return p.extra != 0; }
inline void set_profile_fits_cutter(kez_profile& p, bool fits) { p.extra = fits ? 1 : 0; }
