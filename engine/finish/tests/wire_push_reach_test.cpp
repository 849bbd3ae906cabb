// A wire-drive push looks first at the cells a little ahead of the cutter; a contact farther along
// would put the cutter where it never looked. Beside a wall that lies just beyond those cells and
// the corner of a block that reaches into them, the ball stays off both: the wall, not the
// block's corner behind it, stops the push.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/profile.hpp"
#include "engine/core/tests/support/mesh_builders.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"
#include "engine/finish/tests/wire_ball.hpp"
#include "engine/finish/wire_drive.hpp"
#include "engine/finish/wire_drive_contact.hpp"

namespace {

constexpr double r = 3.0;


struct block {
  double x0, y0, x1, y1;  // from z 0 to 10
};

double distance_to_block(const fm_position& c, const block& b) {
  const double dx = std::max({b.x0 - c.x, 0.0, c.x - b.x1});
  const double dy = std::max({b.y0 - c.y, 0.0, c.y - b.y1});
  const double dz = std::max({0.0 - c.z, 0.0, c.z - 10.0});
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(WirePushReach, AWallJustBeyondTheCellsLookedAtFirstStopsThePush) {
  // The wall 7 ahead of the contour at x -7: beyond the 25/48 x 6 = 3.125 that a push may carry
  // the ball. The other block's corner, 6 ahead and 2.9 to the side, lies within the cells looked
  // at; pushed on to it the ball would stand 1.7 deep in the wall.
  const block wall{-0.5, -10, 10, 10}, corner{-1.0, 2.9, 10, 20};
  std::vector<test_triangle> triangles;
  for (const block& b : {wall, corner}) {
    const std::vector<test_triangle> box = box_triangles({b.x0, b.y0, 0}, {b.x1, b.y1, 10});
    triangles.insert(triangles.end(), box.begin(), box.end());
  }
  test_model model(triangles, 1.0, 12.0);
  // Counter-clockwise, pushing outwards: along x -7 the push points at the wall.
  auto* contour = new kez_profile();
  fill_wire(*contour, {{-9, -1, 5}, {-7, -1, 5}, {-7, 1, 5}, {-9, 1, 5}, {-9, -1, 5}});
  contour->side = 1;
  wire_ball cutter(2 * r);
  put_on_grid(cutter, model.grid());
  cutter.z = 5.0;
  w_drive* wire = make_w_drive(contour, 1.0, 0.01, 0.5, 0, 0);
  ASSERT_EQ(wire->start(&cutter), 1);
  cutter.x = wire->current.x;
  cutter.y = wire->current.y;
  toolpath_seg segment;
  ASSERT_EQ(drive_wire(&cutter, model.grid(), wire, 0, &segment), 1);
  ASSERT_GT(segment.count(), 4);
  for (int k = 0; k < segment.count(); ++k) {
    const fm_position tip = segment.at(k)->position;
    const fm_position centre(tip.x, tip.y, tip.z + r);
    for (const block& b : {wall, corner})
      EXPECT_GE(distance_to_block(centre, b), r - 1e-6) << "location " << k << " at " << tip.x << ", " << tip.y;
  }
  segment.free_points();
  delete wire;
  delete contour;
}

}  // namespace
