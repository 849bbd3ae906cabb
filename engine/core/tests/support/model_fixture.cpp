/*
 * Generates triangle lists for simple shapes and turns lists of faces into an engine model. The
 * test_model constructor first measures the corners, then makes the grid, begins the model, adds
 * each face followed by its triangles, and ends the model, in that order. Each engine call is
 * checked with EXPECT_EQ, so a refusal marks the test as failed but does not stop the sequence.
 */
#include "engine/core/tests/support/model_fixture.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/model_building.hpp"

std::vector<test_triangle> box_triangles(const fm_position& lo, const fm_position& hi) {
  // Each index picks lo (0) or hi (1) on its axis: p(1, 0, 1) is (hi.x, lo.y, hi.z).
  auto p = [&](int x, int y, int z) { return fm_position(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z); };
  // Each quad a b c d counter-clockwise seen from outside.
  const int quads[6][4][3] = {
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},  // bottom
      {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},  // top
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},  // front (y = lo)
      {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},  // back
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},  // left
      {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},  // right
  };
  std::vector<test_triangle> out;
  for (const auto& q : quads) {
    const fm_position a = p(q[0][0], q[0][1], q[0][2]), b = p(q[1][0], q[1][1], q[1][2]);
    const fm_position c = p(q[2][0], q[2][1], q[2][2]), d = p(q[3][0], q[3][1], q[3][2]);
    // Both halves run along the diagonal a-c in opposite directions, so they keep the quad's
    // winding.
    out.push_back({a, b, c});
    out.push_back({a, c, d});
  }
  return out;
}

std::vector<test_triangle> plane_triangles(double x0, double y0, double x1, double y1, double z, int n, int m) {
  std::vector<test_triangle> out;
  const double dx = (x1 - x0) / n, dy = (y1 - y0) / m;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) {
      // Corners are computed from their index, not by adding up steps, so neighbouring squares get
      // identical shared vertices. From 0 to 10 with n = 4, square i = 1 spans 2.5 to 5.
      const fm_position a(x0 + i * dx, y0 + j * dy, z), b(x0 + (i + 1) * dx, y0 + j * dy, z);
      const fm_position c(x0 + (i + 1) * dx, y0 + (j + 1) * dy, z), d(x0 + i * dx, y0 + (j + 1) * dy, z);
      out.push_back({a, b, c});
      out.push_back({a, c, d});
    }
  }
  return out;
}

std::vector<test_triangle> pyramid_triangles(double cx, double cy, double half, double z0, double height) {
  const fm_position apex(cx, cy, z0 + height);
  const fm_position corners[4] = {{cx - half, cy - half, z0}, {cx + half, cy - half, z0},
                                  {cx + half, cy + half, z0}, {cx - half, cy + half, z0}};
  std::vector<test_triangle> out;
  // The base corners run counter-clockwise from above, which makes corner, next corner, apex face
  // outward; the modulo joins the last side to corner 0.
  for (int k = 0; k < 4; ++k) out.push_back({corners[k], corners[(k + 1) % 4], apex});
  return out;
}

test_model::test_model(const std::vector<std::vector<test_triangle>>& faces, double cell_size, double margin) {
  kez_box box;
  bool first = true;
  for (const auto& face : faces) {
    for (const test_triangle& t : face) {
      for (const fm_position& p : {t.a, t.b, t.c}) {
        // Starting from the first corner keeps the default box from stretching the result when the
        // model lies away from it.
        if (first) {
          box = kez_box(p, p);
          first = false;
        }
        box.max_x = std::max(box.max_x, p.x), box.max_y = std::max(box.max_y, p.y), box.max_z = std::max(box.max_z, p.z);
        box.min_x = std::min(box.min_x, p.x), box.min_y = std::min(box.min_y, p.y), box.min_z = std::min(box.min_z, p.z);
      }
    }
  }
  // The margin widens x and y only; z stays tight around the corners.
  box.max_x += margin, box.max_y += margin, box.min_x -= margin, box.min_y -= margin;
  EXPECT_EQ(kez_grid_init(box, cell_size, &grid_), 1);
  EXPECT_EQ(kez_model_begin(0, 0), 1);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    // A face is added even for an empty list, so that f stays in step with the faces added so far.
    EXPECT_EQ(kez_model_add_face(0, grid_), 1);
    for (test_triangle t : faces[f])
      EXPECT_EQ(kez_model_add_triangle(grid_, static_cast<int>(f), &t.a, &t.b, &t.c, nullptr, 1.0), 1);
  }
  EXPECT_EQ(kez_model_end(grid_), 1);
}

test_model::~test_model() { delete grid_; }

int test_model::facet_count() const {
  int count = 0;
  for (int f = 0; f < grid_->face_count(); ++f) count += grid_->face_at(f)->facet_count();
  return count;
}
