/*
 * Solves sets of three planes, each row holding a, b, c and d of ax + by + cz = d, and checks the
 * meeting point, the determinant and a numerator. Systems whose determinant is below an absolute
 * bound have to be refused with 0 and leave the earlier solution in place.
 */
#include "engine/finish/plane_triple.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

plane_triple planes(std::initializer_list<std::initializer_list<double>> rows) {
  plane_triple p;
  int r = 0;
  for (const auto& values : rows) {
    int k = 0;
    for (double v : values) p.row[r][k++] = v;
    ++r;
  }
  return p;
}

TEST(PlaneTriple, RegularPlanesMeetInOnePoint) {
  struct regular_case {
    plane_triple p;
    double x, y, z, determinant;
  };
  regular_case cases[] = {
      {planes({{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}), 1, 2, 3, 1},
      // x + y + z = 6, x - y = 0, 2z = 4 -> (2, 2, 2); det = 1*(-1*2) - 1*(1*2) + 0 = -4
      {planes({{1, 1, 1, 6}, {1, -1, 0, 0}, {0, 0, 2, 4}}), 2, 2, 2, -4},
      // tilted planes through (1, -1, 0.5)
      {planes({{2, 0, 1, 2.5}, {0, 3, -1, -3.5}, {1, 1, 1, 0.5}}), 1, -1, 0.5, 2 * 4 - 0 + 1 * (0 - 3)},
  };
  for (auto& c : cases) {
    ASSERT_EQ(c.p.solve_three_planes(), 1);
    EXPECT_NEAR(c.p.x, c.x, 1e-12);
    EXPECT_NEAR(c.p.y, c.y, 1e-12);
    EXPECT_NEAR(c.p.z, c.z, 1e-12);
    EXPECT_NEAR(c.p.determinant, c.determinant, 1e-12);
    // Cramer's rule: x is numerator[0] over the determinant, so the second case has 2 * -4 = -8
    // here.
    EXPECT_NEAR(c.p.numerator[0], c.x * c.determinant, 1e-12);
  }
}

TEST(PlaneTriple, SingularPlanesLeaveTheSolution) {
  // Parallel normals, two equal planes, and a determinant just under the absolute bound.
  plane_triple cases[] = {
      planes({{0, 0, 1, 1}, {0, 0, 1, 2}, {0, 0, 2, 3}}),
      planes({{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 0}}),
      planes({{1e-3, 0, 0, 1}, {0, 1e-3, 0, 1}, {0, 0, 0.9, 1}}),
  };
  for (auto& p : cases) {
    // Marker values that a refused call must not overwrite.
    p.x = 7, p.y = 8, p.z = 9;
    p.numerator[0] = p.numerator[1] = p.numerator[2] = -1;
    EXPECT_EQ(p.solve_three_planes(), 0);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
    EXPECT_EQ(p.z, 9);
    EXPECT_EQ(p.numerator[1], -1);
    // The determinant is meaningful after a refusal too: the third case has 1e-3 * 1e-3 * 0.9 =
    // 9e-7, just below 1e-6.
    EXPECT_LT(std::fabs(p.determinant), 1e-6);
  }
  // The bound is absolute: a small but regular system (det 1.331e-6) solves.
  plane_triple small = planes({{0.011, 0, 0, 0.011}, {0, 0.011, 0, 0.022}, {0, 0, 0.011, 0.033}});
  EXPECT_EQ(small.solve_three_planes(), 1);
  EXPECT_NEAR(small.z, 3, 1e-9);
}

}  // namespace
