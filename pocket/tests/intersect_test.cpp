/*
 * Checks curve intersection through a table of curve pairs, then probes the numeric helpers and
 * degenerate input separately. Each table row describes two curves as plain data; the
 * parameterised test builds them, calls intersect on the first with the second, and compares the
 * returned code with the row. The points come back through the globals pkt_inter_count and
 * pkt_inter_points rather than the return value, so they have to be read after the call under test
 * and before the next one. The later tests mostly look for NaN or a crash instead of exact points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "pocket/pkt_curve.hpp"
#include "pocket/pkt_intersect.hpp"

namespace {

// Plain description of a curve, so that table rows can be copied and the polymorphic curve is
// created only inside the running test. Which fields count depends on kind; the helpers below zero
// the rest.
struct curve_shape {
  int kind;  // 0 line, 1 arc, 2 circle
  mw_vector a, b, centre;
  double radius;
  // 1 runs clockwise, 2 counter-clockwise: from (5, 0) to (0, 5) about the origin, 2 sweeps the
  // quarter through the first quadrant and 1 the other three quarters. Lines ignore it.
  int direction;

  // The caller owns the new curve. A kind other than 0 or 1 falls through to a circle.
  std::unique_ptr<PktCurve> make() const {
    if (kind == 0) return std::make_unique<PktLine>(a, b);
    if (kind == 1) return std::make_unique<PktArc>(a, b, centre, direction);
    return std::make_unique<PktCircle>(centre, radius, direction);
  }
};

curve_shape line(double x0, double y0, double x1, double y1) {
  return {0, {x0, y0, 0}, {x1, y1, 0}, {}, 0, 0};
}
// The radius stays 0 because make() does not hand it to PktArc; both ends must therefore lie
// equally far from the centre.
curve_shape arc(double x0, double y0, double x1, double y1, double cx, double cy, int dir) {
  return {1, {x0, y0, 0}, {x1, y1, 0}, {cx, cy, 0}, 0, dir};
}
curve_shape circle(double cx, double cy, double r, int dir = 2) {
  return {2, {}, {}, {cx, cy, 0}, r, dir};
}

// The code classifies the meeting and is not a point count. In the rows below, 1 is a crossing, 2
// a shared end, 3 a tangency or a common circle, 4 a segment inside a circle, 5 collinear lines, 6
// a meeting outside a segment, 7 parallel lines and 0 no meeting. Codes 3 and 5 can come with no
// points, while 6 still reports one.
struct intersect_case {
  const char* name;
  curve_shape self, other;
  int code;
  std::vector<std::pair<double, double>> points;  // in buffer order; empty list: count 0
};

// Half the chord that y = 1 cuts from a circle of radius 5: sqrt(25 - 1), about 4.899.
const double s24 = std::sqrt(24.0);
// A long line that cuts a radius-1 circle with a half-chord of 0.014: far from a touch,
// although the line's squared length dwarfs the quadratic's discriminant.
const double shallow = std::sqrt(1 - 0.014 * 0.014);

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const intersect_case& c, std::ostream* os) { *os << c.name; }

class IntersectTable : public testing::TestWithParam<intersect_case> {};

TEST_P(IntersectTable, CodeAndPoints) {
  const intersect_case& c = GetParam();
  auto a = c.self.make();
  auto b = c.other.make();
  EXPECT_EQ(a->intersect(*b), c.code);
  // Fatal on purpose: with a differing count, the loop would compare stale or absent points.
  ASSERT_EQ(pkt_inter_count, static_cast<int>(c.points.size()));
  for (std::size_t k = 0; k < c.points.size(); ++k) {
    EXPECT_NEAR(pkt_inter_points[k].x, c.points[k].first, 1e-9) << "point " << k;
    EXPECT_NEAR(pkt_inter_points[k].y, c.points[k].second, 1e-9) << "point " << k;
  }
}

// Expected points follow from simple geometry. In CirclesCross the centres are 8 apart with radii
// 5, so x = 4 and y = ±sqrt(25 - 16) = ±3. In ArcSharedEndAndACrossing the line (5 - 8t, 6t) meets
// the circle at t = 0 and t = 0.8; the shared end is dropped and (-1.4, 4.8) stays, with code 1.
const intersect_case cases[] = {
    // line-line
    {"LineCrossing", line(0, 0, 10, 0), line(5, -5, 5, 5), 1, {{5, 0}}},
    {"LineSharedEnd", line(0, 0, 10, 0), line(10, 0, 10, 5), 2, {{10, 0}}},
    {"LineOutsideSegment", line(0, 0, 10, 0), line(12, -5, 12, 5), 6, {{12, 0}}},
    {"LineCollinearOverlap", line(0, 0, 10, 0), line(5, 0, 15, 0), 5, {{10, 0}, {5, 0}}},
    {"LineCollinearOnePoint", line(0, 0, 10, 0), line(10, 0, 15, 0), 2, {{10, 0}}},
    {"LineCollinearApart", line(0, 0, 10, 0), line(12, 0, 15, 0), 5, {}},
    {"LineParallel", line(0, 0, 10, 0), line(0, 3, 10, 3), 7, {}},
    {"LineTouchingMiddle", line(0, 0, 10, 0), line(5, 0, 5, 5), 1, {{5, 0}}},
    // line-circle (either order: the line always goes first)
    {"CircleTwoCrossings", line(-20, 0, 20, 0), circle(0, 0, 5), 1, {{-5, 0}, {5, 0}}},
    {"CircleSegmentInside", line(-2, 0, 2, 0), circle(0, 0, 5), 4, {}},
    {"CircleTangent", line(-20, 5, 20, 5), circle(0, 0, 5), 3, {{0, 5}}},
    {"CircleTouchFromOutside", line(5, 0, 20, 0), circle(0, 0, 5), 2, {{5, 0}}},
    {"CircleOneCrossing", circle(0, 0, 5), line(0, 0, 20, 0), 1, {{5, 0}}},
    {"CircleMiss", line(-20, 6, 20, 6), circle(0, 0, 5), 0, {}},
    {"CircleBeyondSegment", line(6, 0, 20, 0), circle(0, 0, 5), 0, {}},
    {"CircleShallowChordOfALongLine", line(-24.5, shallow, 24.5, shallow), circle(0, 0, 1), 1,
     {{-0.014, shallow}, {0.014, shallow}}},
    {"CirclePassedWithinTheTolerance", line(-20, 5 + 5e-7, 20, 5 + 5e-7), circle(0, 0, 5), 3,
     {{0, 5 + 5e-7}}},
    // circle-circle
    {"CirclesCross", circle(0, 0, 5), circle(8, 0, 5), 1, {{4, 3}, {4, -3}}},
    {"CirclesTouchOutside", circle(0, 0, 5), circle(10, 0, 5), 3, {{5, 0}}},
    {"CirclesTouchInside", circle(0, 0, 5), circle(2, 0, 3), 3, {{5, 0}}},
    {"CirclesSame", circle(0, 0, 5), circle(0, 0, 5), 3, {}},
    {"CirclesApart", circle(0, 0, 5), circle(20, 0, 5), 0, {}},
    {"CirclesNested", circle(0, 0, 5), circle(1, 0, 1), 0, {}},
    // line-arc
    {"ArcOneOfTwo", line(-20, 1, 20, 1), arc(5, 0, 0, 5, 0, 0, 2), 1, {{s24, 1}}},
    {"ArcClockwiseOtherHalf", line(-20, 1, 20, 1), arc(5, 0, 0, 5, 0, 0, 1), 1, {{-s24, 1}}},
    {"ArcSharedEnd", line(5, 0, 5, -5), arc(5, 0, 0, 5, 0, 0, 2), 2, {{5, 0}}},
    {"ArcTangent", line(-20, 5, 20, 5), arc(5, 0, -5, 0, 0, 0, 2), 3, {{0, 5}}},
    {"ArcShallowChordOfALongLine", line(-24.5, shallow, 24.5, shallow), arc(1, 0, -1, 0, 0, 0, 2),
     1, {{-0.014, shallow}, {0.014, shallow}}},
    {"ArcSharedEndAndACrossing", line(5, 0, -3, 6), arc(5, 0, -5, 0, 0, 0, 2), 1, {{-1.4, 4.8}}},
    {"ArcMissOtherSide", line(-20, -1, 20, -1), arc(5, 0, 0, 5, 0, 0, 2), 0, {}},
    {"ArcInsideCircle", line(-1, 1, 1, 1), arc(5, 0, 0, 5, 0, 0, 2), 0, {}},
    // arc-circle
    {"ArcCircleCross", arc(5, 0, -5, 0, 0, 0, 2), circle(0, 8, 5), 1, {{-3, 4}, {3, 4}}},
    {"ArcCircleOutsideSweep", arc(5, 0, -5, 0, 0, 0, 1), circle(0, 8, 5), 0, {}},
    {"ArcCircleSameCircle", arc(5, 0, 0, 5, 0, 0, 2), circle(0, 0, 5), 3, {{5, 0}, {0, 5}}},
    {"ArcCircleTangent", arc(5, 0, -5, 0, 0, 0, 2), circle(0, 10, 5), 3, {{0, 5}}},
    // arc-arc
    {"ArcsCross", arc(5, 0, -5, 0, 0, 0, 2), arc(1, 0, 11, 0, 6, 0, 1), 1, {{3, 4}}},
    {"ArcsCrossOnlyOnOne", arc(5, 0, -5, 0, 0, 0, 2), arc(1, 0, 11, 0, 6, 0, 2), 0, {}},
    {"ArcsSharedEnd", arc(5, 0, 0, 5, 0, 0, 2), arc(0, 5, -5, 0, 0, 0, 2), 2, {{0, 5}}},
    {"ArcsSameCircleOverlap", arc(5, 0, -5, 0, 0, 0, 2), arc(0, 5, 0, -5, 0, 0, 2), 3,
     {{-5, 0}, {0, 5}}},
    {"ArcsApart", arc(5, 0, 0, 5, 0, 0, 2), arc(25, 0, 20, 5, 20, 0, 2), 0, {}},
};

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Pairs, IntersectTable, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuadraticTest, RootsAndBoundaries) {
  double r1 = 0, r2 = 0;
  EXPECT_EQ(solve_quadratic(0, 0, 1, &r1, &r2), 0);
  EXPECT_EQ(solve_quadratic(1, 0, 1, &r1, &r2), 0);  // -c/a below -tol
  // Code 2 means a double root, here x = 1, and only r1 is checked.
  EXPECT_EQ(solve_quadratic(1, -2, 1, &r1, &r2), 2);
  EXPECT_DOUBLE_EQ(r1, 1);
  // Two distinct roots give code 1, the larger one first.
  EXPECT_EQ(solve_quadratic(1, -3, 2, &r1, &r2), 1);
  EXPECT_DOUBLE_EQ(r1, 2);
  EXPECT_DOUBLE_EQ(r2, 1);
  // Discriminants at and around -tol: either no root or real roots, never NaN.
  for (int k = -20; k <= 20; ++k) {
    // With a = b = 1 the discriminant 1 - 4c equals -(1e-6 + k * 1e-13), so the loop sweeps 2e-12
    // to either side of -1e-6.
    const double c = (1 + 1e-6 + k * 1e-13) / 4;
    const int code = solve_quadratic(1, 1, c, &r1, &r2);
    if (code != 0) {
      EXPECT_FALSE(std::isnan(r1)) << k;
      EXPECT_FALSE(std::isnan(r2)) << k;
    }
  }
}

TEST(CircleCircleTest, NearlyTouchingNeverGivesNaN) {
  // Radii and distance that put the acos argument a rounding error beyond 1.
  for (double v : {10.0 + 0.9e-6, 10.0 + 1.1e-6, 3.0000011, 7.0 - 1.00001e-6}) {
    // The count comes back through n here, while the points still land in the shared buffer.
    int n = 0;
    intersect_circle_circle({0, 0, 0}, 5, {v, 0, 0}, 5, &n);
    for (int k = 0; k < n; ++k) {
      EXPECT_FALSE(std::isnan(pkt_inter_points[k].x)) << v;
      EXPECT_FALSE(std::isnan(pkt_inter_points[k].y)) << v;
    }
  }
}

// The dot sits on the middle of l and outside the unit circle. Return codes are not checked: the
// calls must finish, and the count read after the last one, the dot against itself, must be at
// most two.
TEST(IntersectTest, ZeroLengthSegmentsDoNotCrash) {
  PktLine dot({1, 1, 0}, {1, 1, 0});
  PktLine l({0, 0, 0}, {2, 2, 0});
  PktCircle c({0, 0, 0}, 1, 2);
  PktArc a({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 2);
  dot.intersect(l);
  dot.intersect(c);
  dot.intersect(a);
  dot.intersect(dot);
  EXPECT_LE(pkt_inter_count, 2);
}

}  // namespace
