#pragma once
// The progress line of pocket clearing: one per contour made, engine message 17 with the level
// number and the running contour counter (owned by the caller), which then goes up by one.
void announce_contour(int level, int* counter);
