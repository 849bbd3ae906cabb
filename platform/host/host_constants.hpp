#pragma once
// Tolerances of the host, in metres unless noted.
#include "platform/host/host_export.hpp"

// Two positions closer than this are the same point.
inline constexpr double toll_testp = 1e-9;

// The host's tolerance table: [0] point coincidence for geometry (m), [1] angle (radians),
// [2] curve parameter, [3] length test (m).
inline constexpr int kemotoll_count = 4;
extern HOSTAPI double kemotoll[kemotoll_count];

// Unit flag of `cad_cfg`: 1 inches, anything else millimetres.
inline constexpr unsigned char unit_inch = 1;
