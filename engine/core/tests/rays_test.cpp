/*
 * Casts rays at planes and at a ten by ten square wire and compares the hits with values worked
 * out by hand. The calls return 1 for a hit and 0 for a miss and hand results back through output
 * arguments. The status is asserted first, so Hit objects are read only after a hit, and the tests
 * free them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/line_hits.hpp"
#include "engine/core/rays.hpp"
#include "engine/core/wire.hpp"
#include "support/wire_shapes.hpp"

namespace {

// In the slanted row z grows by 0.8 per unit of t, so z = 4 is reached at t = 5, where x = 1 + 5 *
// 0.6 = 4. A plane through the ray's own origin counts as a miss.
TEST(Rays, HitPlane) {
  struct plane_case {
    const char* name;
    xyz direction;
    xyz normal, point;
    int expected;
    xyz hit;
  };
  const plane_case cases[] = {
      {"ahead", {0, 0, 1}, {0, 0, 1}, {0, 0, 5}, 1, {1, 2, 5}},
      {"ahead, slanted ray", {0.6, 0, 0.8}, {0, 0, -1}, {7, 7, 4}, 1, {4, 2, 4}},
      {"parallel", {1, 0, 0}, {0, 0, 1}, {0, 0, 5}, 0, {}},
      {"behind", {0, 0, 1}, {0, 0, 1}, {0, 0, -5}, 0, {}},
      {"through the origin", {0, 0, 1}, {0, 0, 1}, {9, 9, 0}, 0, {}},
  };
  for (const auto& c : cases) {
    fm_ray ray;
    ray.from_xyz(1, 2, 0, kez_vector(c.direction.x, c.direction.y, c.direction.z));
    const infinite_plane plane(kez_unit_vector(c.normal.x, c.normal.y, c.normal.z),
                               fm_position(c.point.x, c.point.y, c.point.z));
    fm_position out(9, 9, 9);
    ASSERT_EQ(ray.hit_plane(plane, out), c.expected) << c.name;
    if (!c.expected) continue;
    EXPECT_NEAR(out.x, c.hit.x, 1e-12) << c.name;
    EXPECT_NEAR(out.y, c.hit.y, 1e-12) << c.name;
    EXPECT_NEAR(out.z, c.hit.z, 1e-12) << c.name;
  }
}

// Uses the list up: each point is deleted once its x is copied, then the list is cleared, so call
// this once per result.
std::vector<double> xs_of(MCX_Lin_List& points) {
  std::vector<double> xs;
  for (int i = 0; i < points.count; ++i) {
    auto* p = static_cast<fm_position*>(lin_item_at(&points, i));
    xs.push_back(p->x);
    delete p;
  }
  lin_clear(&points);
  return xs;
}

TEST(Rays, RayHitsSortedBothWays) {
  kez_wire wire;
  fill_wire(wire, square_points(0, 0, 10));
  struct hits_case {
    const char* name;
    xyz origin;
    int ascending;
    int expected;
    std::vector<double> xs;
    // The direction has length 1, so t is the distance from the origin: x = 10 seen from x = -2
    // gives 12. Descending order swaps first and last too.
    double first_t, last_t;
  };
  const hits_case cases[] = {
      {"from the centre", {5, 5, 0}, 1, 1, {10}, 5, 5},
      {"from the left, ascending", {-2, 5, 0}, 1, 1, {0, 10}, 2, 12},
      {"from the left, descending", {-2, 5, 0}, 0, 1, {10, 0}, 12, 2},
      {"past the square", {12, 5, 0}, 1, 0, {}, 0, 0},
  };
  for (const auto& c : cases) {
    MCX_Lin_List points;
    Hit *first = nullptr, *last = nullptr;
    const fm_ray ray(fm_position(c.origin.x, c.origin.y, c.origin.z), kez_vector(1, 0, 0));
    ASSERT_EQ(ray_hits(ray, &wire, &points, c.ascending, &first, &last), c.expected) << c.name;
    EXPECT_EQ(xs_of(points), c.xs) << c.name;
    if (!c.expected) continue;
    EXPECT_EQ(first->t, c.first_t) << c.name;
    EXPECT_EQ(last->t, c.last_t) << c.name;
    // A single crossing comes back as one Hit behind both pointers, which must be deleted only
    // once.
    EXPECT_EQ(first == last, c.xs.size() == 1) << c.name;
    delete first;
    if (last != first) delete last;
  }
  MCX_Lin_List points;
  Hit *first = nullptr, *last = nullptr;
  EXPECT_EQ(ray_hits(fm_ray(), nullptr, &points, 1, &first, &last), 0);
}

TEST(Rays, RayLastHit) {
  kez_wire wire;
  fill_wire(wire, square_points(0, 0, 10));
  fm_position point;
  Hit* hit = nullptr;
  ASSERT_EQ(ray_last_hit(fm_ray(fm_position(-2, 5, 0), kez_vector(1, 0, 0)), &wire, point, &hit), 1);
  EXPECT_EQ(point.x, 10.0);
  EXPECT_EQ(hit->t, 12.0);
  EXPECT_EQ(hit->edge->first->x, 10.0);
  delete hit;
  EXPECT_EQ(ray_last_hit(fm_ray(fm_position(-2, 5, 0), kez_vector(-1, 0, 0)), &wire, point, &hit), 0);
}

}  // namespace
