#pragma once
// Shared pieces of the cutter tests: a cutter put on a model's grid, one drop or push from
// scratch, a bumpy height-field mesh from a fixed seed, and drops computed directly on a triangle
// list (every triangle, no grid, no marks) against which the grid-based drops are checked.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/tests/support/gouge_geometry.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/finish/tool.hpp"

inline void put_on_grid(tool& cutter, const fm_grid* grid) {
  cutter.grid_origin_x = grid->origin.x;
  cutter.grid_origin_y = grid->origin.y;
  cutter.cell_size = grid->cell_size;
}

// The highest contact height of a drop at (x, y); -99999.0 for none.
inline double drop_at(tool& cutter, fm_grid* grid, double x, double y) {
  cutter.x = x;
  cutter.y = y;
  cutter.nearest_wall = 99999.0;
  cutter.drop_here(grid);
  return cutter.contact_height;
}

// One level push from scratch along the plan unit (px, py) from (x, y, z): the best push distance
// (99999.0 none); the contact point is left in the cutter.
inline double push_at(tool& cutter, fm_grid* grid, double x, double y, double z, double px, double py) {
  cutter.x = x, cutter.y = y, cutter.z = z;
  cutter.contact_height = z;  // during a push the contact height is the cutter's z
  cutter.push.set(px, py, 0);
  cutter.best_depth = cutter.candidate_depth = 99999.0;
  cutter.clear_candidates();
  cutter.cell_range_pushed();
  cutter.drop_edges_on_cells(grid);
  cutter.clear_candidates();
  for (int i = 0; i < cutter.contact_points.count; ++i) delete cutter.contact_points.items[i];
  cutter.contact_points.count = 0;
  return cutter.best_depth;
}

// Sets kez_clearance_z for a test and puts it back.
class scoped_reference_height {
 public:
  explicit scoped_reference_height(double h) : saved_(kez_clearance_z) { kez_clearance_z = h; }
  ~scoped_reference_height() { kez_clearance_z = saved_; }
  scoped_reference_height(const scoped_reference_height&) = delete;
  scoped_reference_height& operator=(const scoped_reference_height&) = delete;

 private:
  double saved_;
};

// Sets keep_previous_height for a test and puts it back.
class keep_height_setting {
 public:
  explicit keep_height_setting(int value) : saved_(keep_previous_height) { keep_previous_height = value; }
  ~keep_height_setting() { keep_previous_height = saved_; }
  keep_height_setting(const keep_height_setting&) = delete;
  keep_height_setting& operator=(const keep_height_setting&) = delete;

 private:
  int saved_;
};

// A roof with its ridge along x at y = 10, z = 5, falling at 45 degrees to z = -5.
inline std::vector<test_triangle> roof_triangles() {
  const fm_position s0(0, 0, -5), s1(20, 0, -5), r0(0, 10, 5), r1(20, 10, 5), n0(0, 20, -5),
      n1(20, 20, -5);
  return {{s0, s1, r1}, {s0, r1, r0}, {r0, r1, n1}, {r0, n1, n0}};
}

// z = 0.5 x over [0, 20]^2.
inline std::vector<test_triangle> ramp_triangles() {
  const fm_position a(0, 0, 0), b(20, 0, 10), c(20, 20, 10), d(0, 20, 0);
  return {{a, b, c}, {a, c, d}};
}

// A small deterministic generator (the same numbers on every platform).
class test_random {
 public:
  explicit test_random(std::uint64_t seed) : state_(seed) {}
  // Uniform in [lo, hi).
  double uniform(double lo, double hi) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_;
};

// An n x n height field over [0, size]^2 with random heights in [0, amplitude) and a random
// diagonal in every square, wound upwards.
inline std::vector<test_triangle> bumpy_triangles(int n, double size, double amplitude,
                                                  std::uint64_t seed) {
  test_random random(seed);
  return height_field_triangles(
      n, size, [&](int, int) { return random.uniform(0, amplitude); },
      [&](int, int) { return random.uniform(0, 1) < 0.5; });
}

namespace brute {

using gouge::v3;
using gouge::segment_in_disc;
inline v3 of(const fm_position& p) { return {p.x, p.y, p.z}; }

// The maximum of a concave function on [lo, hi] by golden-section search.
template <class F>
double concave_max(F f, double lo, double hi) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double a = lo, b = hi;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = f(c), fd = f(d);
  for (int k = 0; k < 200 && b - a > 1e-15; ++k) {
    if (fc < fd) {
      a = c, c = d, fc = fd, d = a + g * (b - a), fd = f(d);
    } else {
      b = d, d = c, fd = fc, c = b - g * (b - a), fc = f(c);
    }
  }
  return std::max({f(lo), f(hi), fc, fd});
}

// The unit upward normal of the triangle; false for a vertical one.
inline bool upward_normal(const test_triangle& t, v3& n) {
  const v3 a = of(t.a), b = of(t.b), c = of(t.c);
  v3 m{(b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y),
       (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z),
       (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)};
  const double len = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
  if (m.z < 0) m = {-m.x, -m.y, -m.z};
  n = {m.x / len, m.y / len, m.z / len};
  return n.z > 1e-9;
}

inline bool inside_xy(const test_triangle& t, double x, double y) {
  auto side = [](const fm_position& p, const fm_position& q, double px, double py) {
    return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
  };
  const double s1 = side(t.a, t.b, x, y), s2 = side(t.b, t.c, x, y), s3 = side(t.c, t.a, x, y);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

inline double plane_z(const test_triangle& t, const v3& n, double x, double y) {
  return t.a.z - (n.x * (x - t.a.x) + n.y * (y - t.a.y)) / n.z;
}

// The centre height of a sphere of radius r dropped on the triangles at (x, y): the highest of
// p.z + sqrt(r^2 - rho^2) over every point p of every triangle; -99999.0 when none is in reach.
inline double ball_drop(const std::vector<test_triangle>& triangles, double x, double y, double r) {
  double best = -99999.0;
  for (const test_triangle& t : triangles) {
    const v3 corner[3] = {of(t.a), of(t.b), of(t.c)};
    for (int k = 0; k < 3; ++k) {
      const v3 a = corner[k], b = corner[(k + 1) % 3];
      double s0, s1;
      if (!segment_in_disc(a, b, x, y, r, s0, s1)) continue;
      auto f = [&](double s) {
        const double px = a.x + s * (b.x - a.x) - x, py = a.y + s * (b.y - a.y) - y;
        return a.z + s * (b.z - a.z) + std::sqrt(std::max(0.0, r * r - px * px - py * py));
      };
      best = std::max(best, concave_max(f, s0, s1));
    }
    v3 n;
    if (!upward_normal(t, n)) continue;
    const double cx = x - r * n.x, cy = y - r * n.y;  // where the sphere touches the plane
    if (inside_xy(t, cx, cy)) best = std::max(best, plane_z(t, n, x, y) + r / n.z);
  }
  return best;
}

// The height of a flat disc of radius r dropped on the triangles at (x, y): the highest point of
// every triangle within XY distance r; -99999.0 when none is in reach.
inline double flat_drop(const std::vector<test_triangle>& triangles, double x, double y, double r) {
  double best = -99999.0;
  for (const test_triangle& t : triangles) {
    const v3 corner[3] = {of(t.a), of(t.b), of(t.c)};
    for (int k = 0; k < 3; ++k) {
      const v3 a = corner[k], b = corner[(k + 1) % 3];
      double s0, s1;
      if (!segment_in_disc(a, b, x, y, r, s0, s1)) continue;
      best = std::max({best, a.z + s0 * (b.z - a.z), a.z + s1 * (b.z - a.z)});
    }
    v3 n;
    if (!upward_normal(t, n)) continue;
    const double s = std::sqrt(n.x * n.x + n.y * n.y);
    const double px = s > 1e-12 ? x - r * n.x / s : x, py = s > 1e-12 ? y - r * n.y / s : y;
    if (inside_xy(t, px, py)) best = std::max(best, plane_z(t, n, px, py));
    if (inside_xy(t, x, y)) best = std::max(best, plane_z(t, n, x, y));
  }
  return best;
}

}  // namespace brute
