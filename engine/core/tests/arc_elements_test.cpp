/*
 * Pins down how arcs become polylines: how many points an arc gets, where its angles lie and in
 * which order the nodes run. An arc is built either from three points, which settle both angles,
 * or by from_sweep, which derives the end angle from a start point and a sweep in degrees.
 * arc_to_polyline and to_polyline_sweep then trace it into an arc_polyline or a new kez_wire and
 * return 1, or 0 when there is nothing to trace. expect_on_arc checks traced nodes against the
 * circle and the chord tolerance.
 */
#include "engine/core/arc_elements.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using std::numbers::pi;

double degrees(double d) { return d * pi / 180.0; }

TEST(ArcChordRule, PointCounts) {
  struct count_case {
    double radius, tolerance, sweep;
    int points;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The expected count is the per-circle number k scaled by sweep / 2 pi and taken up to a whole
  // number: 99.35 / 4 = 24.8 gives 25, and 99.35 * 3 / 4 = 74.5 gives 75. Huge and infinite radii
  // end at the cap, while a NaN sweep falls back to the minimum of 3.
  const count_case cases[] = {
      {10.0, 0.01, pi / 2, 25},        // k = pi sqrt(1000) = 99.35
      {10.0, 0.01, 3 * pi / 2, 75},
      {10.0, 0.01, 2 * pi, 100},
      {0.001, 1.0, pi, 6},             // k raised to 12 per circle
      {0.001, 1.0, 0.1, 3},            // at least 3 per arc
      {1.0, 0.0, pi / 2, 786},         // tolerance 0 counts as 1e-6: k = 3141.59
      {1.0, -0.5, pi / 2, 786},
      {1.0, nan, pi / 2, 786},
      {1e9, 0.0, pi / 2, kez_arc_max_points},
      {std::numeric_limits<double>::infinity(), 0.01, pi, kez_arc_max_points},
      {10.0, 0.01, nan, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kez_arc_point_count(c.radius, c.tolerance, c.sweep), c.points)
        << "r " << c.radius << " tol " << c.tolerance << " sweep " << c.sweep;
  }
}

TEST(ArcFromSweep, AnglesWrapIntoOneTurn) {
  struct sweep_case {
    double start_degrees, sweep_degrees;
    int counter_clockwise;
    double end_degrees;
  };
  // The end angle is start plus sweep when counter-clockwise and start minus sweep otherwise,
  // brought back into one turn: 350 + 20 = 370 becomes 10, 10 - 20 = -10 becomes 350, and a full
  // turn from 0 ends at 0 again.
  const sweep_case cases[] = {
      {350, 20, 1, 10}, {10, 20, 0, 350}, {0, 90, 1, 90}, {90, 90, 0, 0}, {0, 360, 1, 0},
  };
  const fm_position centre(1, 2, 3);
  for (const auto& c : cases) {
    const double a = degrees(c.start_degrees);
    const fm_position start(1 + 4 * std::cos(a), 2 + 4 * std::sin(a), 3);
    const kez_fillet arc = kez_fillet::from_sweep(centre, start, 4.0, c.sweep_degrees, c.counter_clockwise);
    EXPECT_NEAR(arc.start_angle, degrees(c.start_degrees), 1e-9);
    EXPECT_NEAR(arc.end_angle, degrees(c.end_degrees), 1e-9) << c.start_degrees << " " << c.sweep_degrees;
    // The direction is 1 for the clockwise rows too, and the sweep stays positive, so after
    // from_sweep the sense of rotation shows only in the end angle.
    EXPECT_EQ(arc.direction, 1);
    EXPECT_NEAR(arc.sweep, degrees(c.sweep_degrees), 1e-12);
    // from_sweep leaves the XY of the end point at zero; code that needs the end has to work it
    // out from end_angle.
    EXPECT_EQ(arc.end.x, 0.0);
    EXPECT_EQ(arc.end.y, 0.0);
  }
}

TEST(ArcFillet, ThroughPointsAndLength) {
  // Seen from the centre the start lies at (10, 0) and the end at (0, -10), which gives the angles
  // 0 and 270 degrees.
  const kez_fillet arc(fm_position(1, 2, 3), fm_position(11, 2, 3), fm_position(1, -8, 3), 0, 7);
  EXPECT_DOUBLE_EQ(arc.radius, 10.0);
  EXPECT_DOUBLE_EQ(arc.start_angle, 0.0);
  EXPECT_DOUBLE_EQ(arc.end_angle, 3 * pi / 2);
  EXPECT_EQ(arc.direction, 0);
  // No wrap-around and no sense: the clockwise quarter still counts three quarters.
  EXPECT_DOUBLE_EQ(arc.length(), 15 * pi);
}

// Holds for level arcs only: every node must have the centre's z and lie at distance r from it in
// XY.
void expect_on_arc(const arc_polyline& w, const fm_position& c, double r, double tolerance) {
  for (int i = 0; i < w.count(); ++i) {
    const fm_position& p = w.nodes[i];
    EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), r, 1e-9);
    EXPECT_DOUBLE_EQ(p.z, c.z);
    if (i > 0) {  // chord error of each segment within the tolerance
      // Half the chord and the radius give the distance from the centre to the chord; r minus that
      // is the chord error. A 90 degree arc of radius 10 with 25 points has segments of 3.75
      // degrees and an error of about 0.005.
      const double half = fm_position::distance(p, w.nodes[i - 1]) / 2;
      EXPECT_LE(r - std::sqrt(r * r - half * half), tolerance);
    }
  }
}

TEST(ArcToPolyline, TracedArcAndPointCountByDirectionAndFlag) {
  const fm_position c(1, 2, 3), start(11, 2, 3), end(1, 12, 3);  // angles 0 and 90 degrees
  struct trace_case {
    int direction, b;
    int points;
    double sweep;      // sweep field afterwards
    double mid_y_sign; // side of the start point the second node lies on (+1 ccw, -1 cw)
  };
  const trace_case cases[] = {
      {1, 1, 25, pi / 2, 1},       // counter-clockwise quarter
      {0, 0, 75, 3 * pi / 2, -1},  // clockwise three quarters
      {1, 0, 75, 3 * pi / 2, 1},   // counter-clockwise quarter with the other sweep's count
      {0, 1, 25, pi / 2, -1},      // clockwise three quarters with the quarter's count
  };
  // b alone selects the sweep that is stored and sets the point count, and direction alone selects
  // the way the nodes run. When the two disagree the arc still reaches its end point, but with the
  // count belonging to the other sweep.
  for (const auto& k : cases) {
    kez_fillet arc(c, start, end, k.direction, 0);
    arc_polyline w;
    ASSERT_EQ(arc.arc_to_polyline(w, 0.01, k.b), 1);
    ASSERT_EQ(w.count(), k.points) << k.direction << k.b;
    EXPECT_NEAR(arc.sweep, k.sweep, 1e-12);
    EXPECT_NEAR(w.front().x, 11, 1e-9);
    EXPECT_NEAR(w.front().y, 2, 1e-9);
    EXPECT_NEAR(w.back().x, 1, 1e-9);
    EXPECT_NEAR(w.back().y, 12, 1e-9);
    EXPECT_GT((w.nodes[1].y - 2) * k.mid_y_sign, 0);
    // Only the last row spreads 25 points over 270 degrees: segments of 11.25 degrees give a chord
    // error of about 10 * (1 - cos 5.625) = 0.048, above 0.01, so it needs the wider bound.
    const bool fine = k.points == 75 || k.direction == 1;  // the quarter at 75 points or 25
    expect_on_arc(w, c, 10, fine ? 0.01 : 1.0);
  }
}

TEST(ArcToPolyline, NoPolylineForShortArcsOrEqualAngles) {
  arc_polyline w;
  // A marker node that shows whether a refused call clears or extends the polyline it was given.
  w.append(fm_position(7, 7, 7));
  kez_fillet tiny(fm_position(), fm_position(1e-7, 0, 0), fm_position(0, 1e-7, 0), 1, 0);
  EXPECT_EQ(tiny.arc_to_polyline(w, 0.01, 1), 0);
  // Angles 5e-7 apart at radius 10: long enough, but the angles count as equal.
  const double a = 5e-7;
  kez_fillet thin(fm_position(), fm_position(10, 0, 0), fm_position(10 * std::cos(a), 10 * std::sin(a), 0), 1, 0);
  // A nonzero sweep is planted to show that the refused call still overwrites this field with 0.
  thin.sweep = 1.0;
  EXPECT_EQ(thin.arc_to_polyline(w, 0.01, 1), 0);
  EXPECT_EQ(thin.sweep, 0.0);
  kez_fillet nan_radius;
  nan_radius.radius = std::numeric_limits<double>::quiet_NaN();
  nan_radius.end_angle = 1.0;
  EXPECT_EQ(nan_radius.to_polyline_sweep(w, 0.01, 1), 0);
  ASSERT_EQ(w.count(), 1);  // untouched
  EXPECT_EQ(w.front().x, 7);
}

TEST(ArcToPolyline, ToleranceNotAboveZeroStaysBounded) {
  kez_fillet arc(fm_position(), fm_position(1e6, 0, 0), fm_position(0, 1e6, 0), 1, 0);
  arc_polyline w;
  // Tolerance 0 counts as 1e-6, so a quarter of radius 1e6 would ask for about 785,000 points. The
  // cap limits the count, yet the last node must still land on the arc's end.
  ASSERT_EQ(arc.arc_to_polyline(w, 0.0, 1), 1);
  EXPECT_EQ(w.count(), kez_arc_max_points);
  EXPECT_NEAR(w.back().y, 1e6, 1e-6);
  kez_fillet quarter(fm_position(), fm_position(1, 0, 0), fm_position(0, 1, 0), 1, 0);
  ASSERT_EQ(quarter.arc_to_polyline(w, -1.0, 1), 1);
  EXPECT_EQ(w.count(), 786);
}

TEST(ArcToPolylineSweep, RunsFromStartOrBackFromEnd) {
  const fm_position c(5, 5, 2);
  // Counter-clockwise 90 from angle 0, b 1: from the start to the end.
  kez_fillet ccw = kez_fillet::from_sweep(c, fm_position(15, 5, 2), 10, 90, 1);
  arc_polyline w;
  ASSERT_EQ(ccw.to_polyline_sweep(w, 0.01, 1), 1);
  ASSERT_EQ(w.count(), 25);
  EXPECT_NEAR(w.front().x, 15, 1e-9);
  EXPECT_NEAR(w.back().x, 5, 1e-9);
  EXPECT_NEAR(w.back().y, 15, 1e-9);
  expect_on_arc(w, c, 10, 0.01);
  // Clockwise 90 from angle 0, b 0: from the end angle (270) counter-clockwise back to the start.
  kez_fillet cw = kez_fillet::from_sweep(c, fm_position(15, 5, 2), 10, 90, 0);
  ASSERT_EQ(cw.to_polyline_sweep(w, 0.01, 0), 1);
  ASSERT_EQ(w.count(), 25);
  EXPECT_NEAR(w.front().x, 5, 1e-9);
  EXPECT_NEAR(w.front().y, -5, 1e-9);
  EXPECT_NEAR(w.back().x, 15, 1e-9);
  EXPECT_NEAR(w.back().y, 5, 1e-9);
  EXPECT_GT(w.nodes[1].x, 5);  // counter-clockwise from 270 degrees
  // A full turn has equal angles: no polyline.
  kez_fillet full = kez_fillet::from_sweep(c, fm_position(15, 5, 2), 10, 360, 1);
  EXPECT_EQ(full.to_polyline_sweep(w, 0.01, 1), 0);
}

TEST(ArcToPolyline, IntoAWire) {
  kez_fillet arc(fm_position(1, 2, 3), fm_position(11, 2, 3), fm_position(1, 12, 3), 1, 0);
  // The wire overload creates the wire and hands it over through the pointer; the caller deletes
  // it.
  kez_wire* w = nullptr;
  ASSERT_EQ(arc.arc_to_polyline(w, 0.01, 1), 1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->count, 25);
  EXPECT_NEAR(w->head->x, 11, 1e-9);
  EXPECT_NEAR(w->tail->y, 12, 1e-9);
  EXPECT_EQ(w->tail->z, 3);
  delete w;
  kez_fillet swept = kez_fillet::from_sweep(fm_position(), fm_position(2, 0, 0), 2, 90, 0);
  // w still holds the address deleted above, so the test relies on the call replacing the pointer
  // without reading through it.
  ASSERT_EQ(swept.to_polyline_sweep(w, 0.01, 0), 1);
  EXPECT_NEAR(w->head->y, -2, 1e-9);
  EXPECT_NEAR(w->tail->x, 2, 1e-9);
  delete w;
  kez_wire* untouched = nullptr;
  // A sweep of 0 makes both angles equal, so no wire is created and the pointer stays null.
  kez_fillet none = kez_fillet::from_sweep(fm_position(), fm_position(2, 0, 0), 2, 0, 1);
  EXPECT_EQ(none.to_polyline_sweep(untouched, 0.01, 1), 0);
  EXPECT_EQ(untouched, nullptr);
}

TEST(ArcPolyline, AppendSkipsRepeatsAndSetZFollowsTheHead) {
  arc_polyline w;
  w.append(fm_position(0, 0, 1));
  w.append(fm_position(5e-7, 0, 1));
  // This point is kept because it lies 1e-6 from the last kept node at 0. Measured from the
  // skipped point at 5e-7 it would be too close, so a skipped point does not become the new
  // reference.
  w.append(fm_position(1e-6, 0, 1));
  ASSERT_EQ(w.count(), 2);
  w.set_z(1.0 + 5e-7);  // the head decides: too close, nothing changes
  EXPECT_EQ(w.back().z, 1.0);
  // The tail is moved away on purpose: the head at 1 differs enough from 3, and the call then sets
  // both nodes to 3.
  w.nodes.back().z = 4;
  w.set_z(3);
  EXPECT_EQ(w.front().z, 3);
  EXPECT_EQ(w.back().z, 3);
}

}  // namespace
