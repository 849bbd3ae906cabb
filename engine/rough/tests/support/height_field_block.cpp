/*
 * Builds a closed block under a formula surface by sampling the height at the nodes of a grid. The
 * top, the four walls and the bottom all take their corners from one field, so the nodes on a
 * shared rim come from the same calculation and the faces meet. The bump functions apply this to
 * one fixed formula and place a stock height over the result.
 */
#include "engine/rough/tests/support/height_field_block.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/tests/support/mesh_builders.hpp"

namespace {

struct field {
  double x0, y0, cell;
  int n_x, n_y;
  std::function<double(double, double)> height;

  fm_position node(int i, int j) const {
    const double x = x0 + cell * i, y = y0 + cell * j;
    return fm_position(x, y, height(x, y));
  }
  fm_position foot(int i, int j) const { return fm_position(x0 + cell * i, y0 + cell * j, 0.0); }
};

test_face top_face(const field& f) {
  test_face top;
  for (int i = 0; i < f.n_x; ++i)
    for (int j = 0; j < f.n_y; ++j) {
      // The corners a, b, c, d run counter-clockwise seen from above, and both triangles keep that
      // order, so their normals point up.
      const fm_position a = f.node(i, j), b = f.node(i + 1, j), c = f.node(i + 1, j + 1), d = f.node(i, j + 1);
      top.push_back({a, b, c});
      top.push_back({a, c, d});
    }
  return top;
}

// The wall under the rim from node (i0, j0) to (i1, j1), one of them fixed: its two feet, then the
// rim's nodes back from the far end.
test_face wall(const field& f, int i0, int j0, int i1, int j1, const kez_vector& outward) {
  std::vector<fm_position> loop{f.foot(i0, j0), f.foot(i1, j1)};
  const int steps = std::abs(i1 - i0) + std::abs(j1 - j0);
  // Each is -1, 0 or 1. For the wall from node (4, 4) to (0, 4), steps is 4, di is -1 and dj is 0,
  // so the rim is read from i = 0 back to i = 4, above the first foot.
  const int di = (i1 > i0) - (i1 < i0), dj = (j1 > j0) - (j1 < j0);
  for (int k = steps; k >= 0; --k) loop.push_back(f.node(i0 + k * di, j0 + k * dj));
  return polygon_triangles(loop, outward);
}

}  // namespace

test_solid height_field_block(double x0, double y0, double cell, int n_x, int n_y,
                              const std::function<double(double, double)>& height) {
  const field f{x0, y0, cell, n_x, n_y, height};
  test_solid solid;
  solid.faces.push_back(top_face(f));
  solid.faces.push_back(wall(f, 0, 0, n_x, 0, kez_vector(0, -1, 0)));
  solid.faces.push_back(wall(f, n_x, 0, n_x, n_y, kez_vector(1, 0, 0)));
  solid.faces.push_back(wall(f, n_x, n_y, 0, n_y, kez_vector(0, 1, 0)));
  solid.faces.push_back(wall(f, 0, n_y, 0, 0, kez_vector(-1, 0, 0)));
  solid.faces.push_back(polygon_triangles({f.foot(0, 0), f.foot(0, n_y), f.foot(n_x, n_y), f.foot(n_x, 0)},
                                          kez_vector(0, 0, -1)));
  // These are indices into faces, so the order of the pushes above matters; 0, the curved top, is
  // left out.
  solid.planar_faces = {1, 2, 3, 4, 5};
  return solid;
}

double bump_block_height(double x, double y) {
  const double pi = 3.14159265358979323846, w = 100.0;
  // At (0, 0) this gives 20 + 0 + 3 = 23. The terms keep the height between 9 and 31, so the top
  // stays above the feet at z 0.
  return 20.0 + 8.0 * std::sin(2.5 * pi * x / w) * std::cos(2.0 * pi * y / w) + 3.0 * std::cos(7.0 * pi * (x + y) / w);
}

test_solid bump_bay_block() { return height_field_block(40, 75, 5, 4, 4, bump_block_height); }

double bump_bay_stock_above(const test_solid& block) {
  double top = 0;
  for (const test_triangle& t : all_triangles(block.faces)) top = std::max({top, t.a.z, t.b.z, t.c.z});
  // The block's highest node plus this rise is 23, from where 2 mm steps pass 21, 19 and 17. A
  // node above 23 would make the rise negative.
  return 23 - top;
}
