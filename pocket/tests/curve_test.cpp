/*
 * Checks lines, arcs and circles on their own: offsets, lengths, points, tangents, reversal and
 * boxes. Side 1 is right of travel and 2 left; direction 1 is clockwise and 2 counter-clockwise.
 * An offset is a new curve owned by the caller, or null when nothing usable remains.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "pocket/pkt_curve.hpp"

namespace {

// Both coordinates of the point at 45 degrees on the unit circle.
const double q = std::cos(pkt_pi / 4);

void expect_point(const mw_vector& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

TEST(LineTest, OffsetBothSidesAndRangeRule) {
  PktLine line({0, 0, 0}, {10, 0, 0});
  std::unique_ptr<PktCurve> right(line.offset(2, 1)), left(line.offset(2, 2));
  mw_vector s, e;
  right->geometry(&s, &e, nullptr, nullptr, nullptr);
  expect_point(s, 0, -2);
  expect_point(e, 10, -2);
  left->geometry(&s, &e, nullptr, nullptr, nullptr);
  expect_point(s, 0, 2);
  expect_point(e, 10, 2);
  EXPECT_EQ(line.offset(2, 3), nullptr);
  // A parameter slightly past 1 is still evaluated, giving 10.000005; at 1.01 it is out of range
  // and the origin comes back.
  expect_point(line.point_at(1.0000005), 10.000005, 0);
  expect_point(line.point_at(1.01), 0, 0);
  EXPECT_DOUBLE_EQ(line.length(), 10);
  PktLine dot({1, 1, 0}, {1, 1, 0});
  EXPECT_EQ(dot.offset(1, 1), nullptr);  // ends stay equal
}

TEST(LineTest, GeometryLeavesArcOutputsAlone) {
  PktLine line({0, 0, 0}, {1, 0, 0});
  // Preset values show that a line writes only its two end points.
  mw_vector s, e, c(7, 7, 7);
  double r = 3;
  int dir = 9;
  line.geometry(&s, &e, &c, &r, &dir);
  EXPECT_EQ(c.x, 7);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(dir, 9);
}

struct arc_offset_case {
  int direction, side;
  double d;
  bool null;
  double radius;
  bool through_centre;
};

// Left of counter-clockwise travel is inside: 5 - 2 gives radius 3, 5 - 5 gives null, and 5 - 8
// gives radius 3 on the far side of the centre. A remainder of 0.5e-6 also counts as nothing, and
// side 3 is refused.
TEST(ArcTest, OffsetTable) {
  // Counter-clockwise arc of radius 5 from angle 0 to pi/2.
  const arc_offset_case cases[] = {
      {2, 2, 2, false, 3, false}, {2, 2, 5, true, 0, false},  {2, 2, 8, false, 3, true},
      {2, 1, 2, false, 7, false}, {1, 1, 2, false, 3, false}, {1, 2, 2, false, 7, false},
      {2, 2, 5 - 0.5e-6, true, 0, false}, {2, 3, 1, true, 0, false},
  };
  for (const auto& c : cases) {
    PktArc arc({5, 0, 0}, {0, 5, 0}, {0, 0, 0}, c.direction);
    std::unique_ptr<PktCurve> off(arc.offset(c.d, c.side));
    SCOPED_TRACE(testing::Message() << "dir " << c.direction << " side " << c.side << " d " << c.d);
    if (c.null) {
      EXPECT_EQ(off, nullptr);
      continue;
    }
    ASSERT_NE(off, nullptr);
    auto* a = static_cast<PktArc*>(off.get());
    EXPECT_NEAR(a->radius, c.radius, 1e-9);
    EXPECT_EQ(a->direction, c.direction);
    if (c.through_centre) {
      // The start at (5,0) moves through the centre to (-3,0), while the direction stays the same.
      expect_point(a->start, -c.radius, 0);
      expect_point(a->end, 0, -c.radius);
    }
  }
}

TEST(ArcTest, LengthAndPointAtBothDirections) {
  PktArc ccw({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 2);
  EXPECT_NEAR(ccw.length(), pkt_pi / 2, 1e-12);
  expect_point(ccw.point_at(0.5), q, q);
  PktArc cw({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1);
  // Clockwise from (1,0) to (0,1) is the long way round, three quarters, with its middle at (-q,
  // -q).
  EXPECT_NEAR(cw.length(), 3 * pkt_pi / 2, 1e-12);
  expect_point(cw.point_at(0.5), -q, -q);
  PktArc closed_cw({1, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1);
  PktArc closed_ccw({1, 0, 0}, {1, 0, 0}, {0, 0, 0}, 2);
  // Equal ends are ambiguous: clockwise reads as an empty arc, counter-clockwise as a full turn.
  EXPECT_NEAR(closed_cw.length(), 0, 1e-12);
  EXPECT_NEAR(closed_ccw.length(), 2 * pkt_pi, 1e-12);
  // The radius always comes from the start point.
  PktArc skew({2, 0, 0}, {0, 3, 0}, {0, 0, 0}, 2);
  EXPECT_DOUBLE_EQ(skew.radius, 2);
}

// Reversal swaps the ends and flips the direction, so the same quarter is covered and the box is
// unchanged.
TEST(ArcTest, ReverseAndBox) {
  PktArc arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 2);
  arc.reverse();
  EXPECT_EQ(arc.direction, 1);
  expect_point(arc.start, 0, 1);
  const mw_box b = arc.box();
  EXPECT_NEAR(b.x.low, 0, 1e-12);
  EXPECT_NEAR(b.y.high, 1, 1e-12);
}

TEST(CircleTest, OffsetTangentAndPointWithTangent) {
  PktCircle cw({0, 0, 0}, 5, 1);
  EXPECT_EQ(cw.offset(5, 1), nullptr);
  EXPECT_EQ(cw.offset(4.9999995, 1), nullptr);
  std::unique_ptr<PktCurve> grown(cw.offset(5, 2));
  EXPECT_DOUBLE_EQ(static_cast<PktCircle*>(grown.get())->radius, 10);
  std::unique_ptr<PktCurve> shrunk(cw.offset(2, 1));
  EXPECT_DOUBLE_EQ(static_cast<PktCircle*>(shrunk.get())->radius, 3);
  EXPECT_EQ(cw.offset(1, 0), nullptr);
  expect_point(cw.tangent_at({0, 5, 0}), 1, 0);
  // Two points share each tangent line; the direction of travel decides. Heading along +x is the
  // top of a clockwise circle and the bottom of a counter-clockwise one.
  expect_point(cw.point_with_tangent({1, 0, 0}), 0, 5);
  PktCircle ccw({0, 0, 0}, 5, 2);
  expect_point(ccw.point_with_tangent({1, 0, 0}), 0, -5);
  EXPECT_NEAR(ccw.length(), 2 * pkt_pi * 5, 1e-12);
}

// A circle has no ends, so start_point writes nothing, whereas geometry reports the point at angle
// 0 for both: (1 + 3, 2).
TEST(CircleTest, StartAndEndPointsLeaveTheOutputButGeometryReportsOne) {
  PktCircle c({1, 2, 0}, 3, 2);
  mw_vector out(9, 9, 9);
  c.start_point(&out);
  EXPECT_EQ(out.x, 9);
  mw_vector s, e, centre;
  double r;
  int dir;
  c.geometry(&s, &e, &centre, &r, &dir);
  expect_point(s, 4, 2);
  expect_point(e, 4, 2);
  EXPECT_EQ(dir, 2);
}

}  // namespace
