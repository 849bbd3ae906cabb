/*
 * Generates triangle lists from formulas: a dome, a dome on a plate, two stacked boxes and height
 * fields. The dome and the height field both map grid indices to points through a small local
 * function and split each grid cell into triangles wound counter-clockwise seen from outside or
 * above. The terrain is a height field fed with an analytic height, and the composite shapes
 * append one list to another.
 */
#include "engine/core/tests/support/test_meshes.hpp"

#include <cmath>
#include <numbers>

std::vector<test_triangle> hemisphere_triangles(double cx, double cy, double r, int rings, int sectors) {
  const double pi = std::numbers::pi;
  // Row i runs from the pole (i = 0) down to the rim at z 0 (i = rings); with two rings, row 1
  // lies at 45 degrees.
  auto p = [&](int i, int j) {
    const double polar = 0.5 * pi * i / rings, az = 2 * pi * j / sectors;
    return fm_position(cx + r * std::sin(polar) * std::cos(az), cy + r * std::sin(polar) * std::sin(az),
                       r * std::cos(polar));
  };
  std::vector<test_triangle> out;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sectors; ++j) {
      const fm_position a = p(i, j), b = p(i + 1, j), c = p(i + 1, j + 1), d = p(i, j + 1);
      // In the first band a and d are both the pole, so this triangle would have no area. A dome
      // of 3 rings and 8 sectors therefore has 40 triangles, not 48.
      if (i > 0) out.push_back({a, b, d});
      out.push_back({d, b, c});
    }
  return out;
}

std::vector<test_triangle> hemisphere_on_plate_triangles(double cx, double cy, double r, int rings,
                                                         int sectors, double margin) {
  std::vector<test_triangle> out = hemisphere_triangles(cx, cy, r, rings, sectors);
  const double half = r + margin;
  const std::vector<test_triangle> plate = plane_triangles(cx - half, cy - half, cx + half, cy + half, 0.0, 4, 4);
  out.insert(out.end(), plate.begin(), plate.end());
  return out;
}

namespace {

// The hills stay within 0 to 8. For size 100 the mesa is an ellipse about (60, 55) with half axes
// 22 and 15. The canyon crosses it, and where they overlap, as at (60, 41), both steps apply and
// the net change is +3.
double terrain_height(double x, double y, double size) {
  double h = 4 + 2.5 * std::sin(x / 7) * std::cos(y / 9) + 1.5 * std::sin((x + 2 * y) / 11);
  const double ex = (x - 0.6 * size) / (0.22 * size), ey = (y - 0.55 * size) / (0.15 * size);
  if (ex * ex + ey * ey < 1) h += 8;  // the mesa
  // Perpendicular distance from the line y = 0.2 size + 0.3 x; the root is the length of its
  // normal (-0.3, 1).
  const double across = (y - 0.2 * size - 0.3 * x) / std::sqrt(1 + 0.09);
  if (std::fabs(across) < 0.04 * size) h -= 5;  // the canyon
  return h;
}

}  // namespace

std::vector<test_triangle> stepped_block_triangles() {
  std::vector<test_triangle> out = box_triangles({0, 0, 0}, {40, 30, 10});
  const std::vector<test_triangle> upper = box_triangles({0, 0, 10}, {20, 30, 20});
  out.insert(out.end(), upper.begin(), upper.end());
  return out;
}

std::vector<test_triangle> height_field_triangles(int n, double size, const std::function<double(int, int)>& height,
                                                  const std::function<bool(int, int)>& split_from_corner) {
  // All nodes are sampled once beforehand, so squares that meet at a node use the identical height
  // and leave no crack.
  std::vector<double> h((n + 1) * (n + 1));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) h[i + (n + 1) * j] = height(i, j);
  auto p = [&](int i, int j) { return fm_position(size * i / n, size * j / n, h[i + (n + 1) * j]); };
  std::vector<test_triangle> out;
  out.reserve(2 * n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const fm_position a = p(i, j), b = p(i + 1, j), c = p(i + 1, j + 1), d = p(i, j + 1);
      if (split_from_corner(i, j)) {
        out.push_back({a, b, c});
        out.push_back({a, c, d});
      } else {
        out.push_back({a, b, d});
        out.push_back({b, c, d});
      }
    }
  return out;
}

std::vector<test_triangle> terrain_triangles(int n, double size) {
  return height_field_triangles(
      n, size, [&](int i, int j) { return terrain_height(size * i / n, size * j / n, size); },
      [](int i, int j) { return (i + j) % 2 == 0; });
}
