// The ball's push against the free rim of a surface model (an open mesh): the wall down from the
// rim stops the sphere's widest circle wherever the rim lies above the centre, as the wall of a
// closed solid would; a rim below the centre is met by the sphere as an ordinary edge; a model
// without a rim pushes as before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/tests/support/mesh_builders.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

constexpr double r = 3.0;

// A ball of radius 3 (no stock).
ball make_ball() { return ball(2 * r, 50, r, 0.0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1); }

// A sheet over 0..10 x 0..10 rising along y from z0 to z1, facing up: no walls, no bottom.
std::vector<test_triangle> sheet(double z0, double z1) {
  const fm_position a(0, 0, z0), b(10, 0, z0), c(10, 10, z1), d(0, 10, z1);
  return {{a, b, c}, {a, c, d}};
}

struct rim_push_case {
  std::string name;
  std::vector<test_triangle> model;
  double y, centre_z;  // the ball starts at x -5 and is pushed along +x
  double depth;        // the push distance to the first contact
  double contact_x, contact_y, contact_z;
};

const rim_push_case rim_push_cases[] = {
    // The rim at 10, all above the centre at 5: the wall at x 0 stops the widest circle.
    {"a rim above the centre", sheet(10, 10), 5, 5, 2, 0, 5, 5},
    // The rim at 4, between the tip and the centre: the sphere meets the rim edge itself.
    {"a rim below the centre", sheet(4, 4), 5, 5, 5 - std::sqrt(r * r - 1), 0, 5, 4},
    // A closed box of the same height: its own wall, as before.
    {"the wall of a closed box", box_triangles(fm_position(0, 0, 0), fm_position(10, 10, 10)), 5, 5, 2, 0, 5, 5},
    // A rising rim: above the centre where the ball passes it.
    {"a rising rim above the centre", sheet(0, 10), 8, 5, 2, 0, 8, 5},
    // ... and below it where it passes lower down: the sphere meets the sloping edge at (0, 3.5,
    // 3.5), its distance sqrt(4.5) from the centre's way.
    {"a rising rim below the centre", sheet(0, 10), 2, 5, 5 - std::sqrt(r * r - 4.5), 0, 3.5, 3.5},
};

TEST(BallRimWall, APushStopsAtTheWallDownFromAFreeRim) {
  for (const rim_push_case& c : rim_push_cases) {
    SCOPED_TRACE(c.name);
    test_model model(c.model, 2.5, 6.0);
    ball b = make_ball();
    put_on_grid(b, model.grid());
    b.x = -5, b.y = c.y, b.z = c.centre_z;
    b.push.set(1, 0, 0);
    b.best_depth = 99999.0;
    b.contact_height = b.z;
    b.cell_range_pushed();
    EXPECT_EQ(b.drop_edges_on_cells(model.grid()), 1);
    EXPECT_NEAR(b.best_depth, c.depth, 1e-9);
    EXPECT_NEAR(b.contact_point.x, c.contact_x, 1e-9);
    EXPECT_NEAR(b.contact_point.y, c.contact_y, 1e-9);
    EXPECT_NEAR(b.contact_point.z, c.contact_z, 1e-9);
    b.clear_candidates();
    for (int i = 0; i < b.contact_points.count; ++i) delete b.contact_points.items[i];
    b.contact_points.count = 0;
  }
}

TEST(BallRimWall, APushAlongTheRimOrAwayFromItMeetsNoWall) {
  test_model model(sheet(10, 10), 2.5, 6.0);
  ball b = make_ball();
  put_on_grid(b, model.grid());
  for (const kez_vector push : {kez_vector(0, 1, 0), kez_vector(-1, 0, 0)}) {
    b.x = -4, b.y = 2, b.z = 5;
    b.push = push;
    b.best_depth = 99999.0;
    b.contact_height = b.z;
    b.cell_range_pushed();
    EXPECT_EQ(b.drop_edges_on_cells(model.grid()), 0) << push.x << ", " << push.y;
    EXPECT_EQ(b.best_depth, 99999.0);
    b.clear_candidates();
  }
}

}  // namespace
