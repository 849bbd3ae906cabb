#pragma once
// Contact points are stored with coordinates within 1e-6 of zero set to zero.
#include <cmath>

inline double snap_to_zero(double v) { return std::fabs(v) < 1e-6 ? 0.0 : v; }
