#pragma once
// Contact points are stored with coordinates within the coordinate tolerance of zero set to zero.
#include <cmath>

#include "engine/core/tolerances.hpp"

inline double snap_to_zero(double v) { return std::fabs(v) < kez_coordinate_tolerance ? 0.0 : v; }
