#pragma once
// Zig-zag scanning: scan lines one step apart from the start corner across the working
// chains, their hits handed to the segment builder; and the point-in-region test by random
// rays that the builder uses for contacts.
#include <cstdint>

#include "pocket/mw_types.hpp"

class PktCurve;

// Lays the scan lines (none for a step that is not positive and finite); the angle may be
// turned to suit the start corner and is left so for the pass linking.
void zz_scan_region(double& angle, double step, int corner);
// 0 inside the region or on its boundary, 1 outside (also when no ray decides).
int zz_point_inside(mw_vector p);
int zz_points_equal(const mw_vector& a, const mw_vector& b);
int zz_at_element_end(const PktCurve& curve, const mw_vector& p);

// The random rays come from a private 15-bit generator (never the process-wide rand()),
// seeded from a clock in seconds at every call.  Both can be replaced, for tests.
struct zz_ray_source {
  std::uint32_t state = 1;
  virtual ~zz_ray_source() = default;
  virtual void seed(std::uint32_t s) { state = s; }
  virtual int next();  // 0 .. 32767
};
using zz_seconds_clock = long (*)();
void zz_set_clock(zz_seconds_clock clock);  // null: the system clock
// Replaces the generator used by zz_point_inside; null: the built-in one.
void zz_set_ray_source(zz_ray_source* source);
