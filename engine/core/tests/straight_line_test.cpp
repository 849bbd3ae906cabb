/*
 * Checks how lines are built from two points or from a point and a direction, and then how they
 * are crossed in XY, crossed in space and used for perpendicular feet. A line carries a direction
 * in space and a separate unit direction in XY, which is zero when the line is vertical or close
 * to it. The XY operations depend on that second direction and return 0 without it.
 */
#include "engine/core/straight_line.hpp"

#include <gtest/gtest.h>

namespace {

void expect_xyz(const kez_vector& v, double x, double y, double z) {
  EXPECT_NEAR(v.x, x, 1e-12);
  EXPECT_NEAR(v.y, y, 1e-12);
  EXPECT_NEAR(v.z, z, 1e-12);
}

TEST(StraightLine, DefaultRunsAlongX) {
  const fm_straight line;
  expect_xyz(line.direction, 1, 0, 0);
  expect_xyz(line.xy_direction, 1, 0, 0);
  EXPECT_EQ(line.base.x, 0.0);
}

// The points (1, 1, 0) and (4, 5, 12) differ by (3, 4, 12), of length 13, and the XY part (3, 4)
// has length 5, hence 0.6 and 0.8. A sideways share of 1e-6 is treated as vertical, while one of
// 2e-3 still gives a full unit XY direction.
TEST(StraightLine, DirectionsFromTwoPoints) {
  struct line_case {
    fm_position p, q;
    kez_vector direction, xy_direction;
  };
  const line_case cases[] = {
      {{0, 0, 0}, {5e-7, 0, 0}, {0, 0, 0}, {0, 0, 0}},          // too short
      {{0, 0, 0}, {0, 0, 10}, {0, 0, 1}, {0, 0, 0}},            // vertical
      {{0, 0, 0}, {1e-5, 0, 10}, {1e-6, 0, 1}, {0, 0, 0}},      // nearly vertical
      {{1, 1, 0}, {4, 5, 12}, {3 / 13.0, 4 / 13.0, 12 / 13.0}, {0.6, 0.8, 0}},
      {{0, 0, 0}, {2e-3, 0, 1}, {2e-3 / 1.000002, 0, 1 / 1.000002}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const fm_straight line = fm_straight::from_points(c.p, c.q);
    // The looser tolerance is needed because some expected values are rounded: 1.000002 stands for
    // sqrt(1 + 4e-6), which differs from it by about 2e-12.
    EXPECT_NEAR(line.direction.x, c.direction.x, 1e-9);
    EXPECT_NEAR(line.direction.y, c.direction.y, 1e-9);
    EXPECT_NEAR(line.direction.z, c.direction.z, 1e-9);
    expect_xyz(line.xy_direction, c.xy_direction.x, c.xy_direction.y, c.xy_direction.z);
    EXPECT_EQ(line.base.x, c.p.x);
  }
}

// The given direction keeps its length of 5, yet the XY direction is still scaled to length 1.
// Code that reads direction as a unit vector cannot rely on that here.
TEST(StraightLine, FromPointDirKeepsTheDirectionAsGiven) {
  const fm_straight line = fm_straight::from_point_dir(kez_vector(0, 3, 4), fm_position(1, 2, 3));
  expect_xyz(line.direction, 0, 3, 4);
  expect_xyz(line.xy_direction, 0, 1, 0);
  const fm_straight steep = fm_straight::from_point_dir(kez_vector(1e-4, -1e-4, 1), fm_position());
  expect_xyz(steep.xy_direction, 0, 0, 0);
}

// Lines have no ends: the crossing at (5, 0) lies beyond the second point of x_axis and behind the
// base of upward. Only x and y are written, so z keeps the caller's 42.
TEST(StraightLine, CrossingInXY) {
  const fm_straight x_axis = fm_straight::from_points(fm_position(0, 0, 0), fm_position(1, 0, 0));
  const fm_straight upward = fm_straight::from_point_dir(kez_vector(0, 1, 0), fm_position(5, 5, 0));
  fm_position out(0, 0, 42);
  ASSERT_EQ(fm_straight::intersect_xy(x_axis, upward, out), 1);
  EXPECT_NEAR(out.x, 5, 1e-12);
  EXPECT_NEAR(out.y, 0, 1e-12);
  EXPECT_EQ(out.z, 42.0);

  const fm_straight parallel = fm_straight::from_points(fm_position(0, 3, 0), fm_position(7, 3, 0));
  const fm_straight vertical = fm_straight::from_points(fm_position(2, 2, 0), fm_position(2, 2, 10));
  fm_position untouched(9, 9, 9);
  EXPECT_EQ(fm_straight::intersect_xy(x_axis, parallel, untouched), 0);
  EXPECT_EQ(fm_straight::intersect_xy(x_axis, vertical, untouched), 0);
  EXPECT_EQ(fm_straight::intersect_xy(vertical, x_axis, untouched), 0);
  EXPECT_EQ(untouched.x, 9.0);
}

TEST(StraightLine, CrossingIn3D) {
  const fm_straight a = fm_straight::from_points(fm_position(0, 0, 0), fm_position(1, 1, 1));
  const fm_straight b = fm_straight::from_points(fm_position(2, 0, 0), fm_position(2, 1, 1));
  fm_position out;
  ASSERT_EQ(fm_straight::intersect(a, b, out), 1);
  EXPECT_NEAR(out.x, 2, 1e-12);
  EXPECT_NEAR(out.y, 2, 1e-12);
  EXPECT_NEAR(out.z, 2, 1e-12);

  // Coinciding base points give the second base point, even for parallel lines.
  const fm_straight c = fm_straight::from_points(fm_position(1, 1, 1), fm_position(2, 2, 2));
  // The bases are 5e-7 apart, which counts as coinciding. The exact comparison of z below shows
  // that the base of d is returned, not that of c or a point between them.
  const fm_straight d = fm_straight::from_points(fm_position(1, 1, 1 + 5e-7), fm_position(2, 2, 2));
  ASSERT_EQ(fm_straight::intersect(c, d, out), 1);
  EXPECT_EQ(out.z, 1 + 5e-7);

  const fm_straight e = fm_straight::from_points(fm_position(0, 1, 0), fm_position(1, 2, 1));
  EXPECT_EQ(fm_straight::intersect(a, e, out), 0);  // parallel, apart
}

// The foot is found in XY alone, so z stays at the caller's 7 and does not take the point's 2.
TEST(StraightLine, FootOfThePerpendicularInXY) {
  const fm_straight x_axis = fm_straight::from_points(fm_position(0, 0, 0), fm_position(1, 0, 0));
  fm_position out(0, 0, 7);
  ASSERT_EQ(fm_position::foot_on_line_xy(fm_position(3, 4, 2), &x_axis, out), 1);
  EXPECT_NEAR(out.x, 3, 1e-12);
  EXPECT_NEAR(out.y, 0, 1e-12);
  EXPECT_EQ(out.z, 7.0);

  const fm_straight diagonal = fm_straight::from_points(fm_position(0, 0, 0), fm_position(1, 1, 0));
  ASSERT_EQ(fm_position::foot_on_line_xy(fm_position(2, 0, 0), &diagonal, out), 1);
  EXPECT_NEAR(out.x, 1, 1e-12);
  EXPECT_NEAR(out.y, 1, 1e-12);

  const fm_straight vertical = fm_straight::from_points(fm_position(0, 0, 0), fm_position(0, 0, 1));
  // A vertical line is a single point in XY and has no direction to project onto, so the call
  // fails, as it does for a null line.
  EXPECT_EQ(fm_position::foot_on_line_xy(fm_position(1, 1, 0), &vertical, out), 0);
  EXPECT_EQ(fm_position::foot_on_line_xy(fm_position(1, 1, 0), nullptr, out), 0);
}

}  // namespace
