#pragma once
// The plunge points of zig-zag roughing, kept in a pocket profile's entry list as
// kez_drill_point records.
#include "engine/core/profile.hpp"

// A new drill point at the profile's first point in x and y and the pocket's first point in z,
// not used, appended to the pocket's entry list. Nothing for a profile or pocket without points.
void add_drill_point(kez_profile* pocket, const kez_profile* profile);

// For each drill point of the pocket, the first unused drill point of the pocket of the level
// above (its source) at the same x and y (within 1e-6) is marked used: the deeper plunge below
// takes its place. Nothing without a source.
void reuse_drill_points(kez_profile* pocket);
