#pragma once
// The millisecond clock that the z-level runs (roughing, waterline) and rest machining time
// themselves with: a steady clock unless a test puts in its own.
#include <cstdint>

using z_level_clock = std::int64_t (*)();

// Installs the clock; null puts the steady clock back.
void set_z_level_clock(z_level_clock clock);
// Milliseconds from the installed clock.
std::int64_t z_level_clock_ms();
