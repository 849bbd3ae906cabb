/*
 * Checks the moves placed around a cut: plain approach and retract points, the clearance tests for
 * points and polylines, and lead arcs standing in the vertical plane of the segment. segment_of
 * builds the cut on the heap, and the approach and retract are written to separate segments. A
 * lead arc goes into an arc_polyline or a new kez_wire, and expect_vertical_arc rebuilds its
 * circle independently from the end point P and its neighbour Q. A filled segment has its points
 * freed before it is deleted itself.
 */
#include "engine/core/end_moves.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/core/tests/lead_test_clearance.hpp"

namespace {

// The segment and its points belong to the caller, who calls free_points and then deletes the
// segment.
toolpath_seg* segment_of(std::initializer_list<fm_position> points, int point_class = kez_class_cut) {
  auto* s = new toolpath_seg;
  for (const fm_position& p : points) append_lead_point(s, p, point_class);
  return s;
}

void expect_point(const toolpath_seg* s, int i, double x, double y, double z, int point_class) {
  // A failed ASSERT leaves only this helper, not the calling test, but it keeps the reads below
  // from using a missing point.
  ASSERT_LT(i, s->count());
  const auto* location = dynamic_cast<const cutter_location*>(s->at(i));
  ASSERT_NE(location, nullptr);
  EXPECT_NEAR(location->second.x, x, 1e-9) << "point " << i;
  EXPECT_NEAR(location->second.y, y, 1e-9) << "point " << i;
  EXPECT_NEAR(location->second.z, z, 1e-9) << "point " << i;
  EXPECT_EQ(location->position.x, location->second.x);
  EXPECT_EQ(location->position.z, location->second.z);
  // The class is stored from bit 4 upwards; comparing the whole field also proves that the other
  // flag bits are zero.
  EXPECT_EQ(location->flags, point_class << 4) << "point " << i;
  EXPECT_EQ(location->face, -1);
  EXPECT_EQ(location->positions->count, 0);
}

kez_lead plain_lead() {
  kez_lead lead;
  lead.start_engage_distance = 2;
  lead.end_engage_distance = 3;
  lead.clearance_height = 50;
  return lead;
}

TEST(EndMoves, PlainApproachAndRetract) {
  const kez_lead lead = plain_lead();
  toolpath_seg* cut = segment_of({{10, 0, 3}, {20, 0, 4}});
  toolpath_seg* in = new toolpath_seg;
  // Both approach points take the XY of the cut's first point: one at the clearance height 50, the
  // next at 3 + 2 = 5, the start engage distance above the cut.
  ASSERT_EQ(prepend_approach(cut, in, lead), 1);
  ASSERT_EQ(in->count(), 2);
  expect_point(in, 0, 10, 0, 50, kez_class_over_start);
  expect_point(in, 1, 10, 0, 5, kez_class_plunge);

  toolpath_seg* out = new toolpath_seg;
  // The retract mirrors the approach at the last point: first up by the end engage distance to 4 +
  // 3 = 7, then to the clearance height 50.
  ASSERT_EQ(append_retract(cut, out, lead), 1);
  ASSERT_EQ(out->count(), 2);
  expect_point(out, 0, 20, 0, 7, kez_class_retract);
  expect_point(out, 1, 20, 0, 50, kez_class_clearance);
  // The segment's own last point stays but becomes the last point before the retract.
  ASSERT_EQ(cut->count(), 2);
  expect_point(cut, 1, 20, 0, 4, kez_class_before_retract);
  expect_point(cut, 0, 10, 0, 3, kez_class_cut);
  for (toolpath_seg* s : {cut, in, out}) {
    s->free_points();
    delete s;
  }
}

TEST(EndMoves, MissingOrEmptySegmentsAddNothing) {
  const kez_lead lead = plain_lead();
  toolpath_seg empty;
  toolpath_seg out;
  EXPECT_EQ(prepend_approach(&empty, &out, lead), 0);
  EXPECT_EQ(append_retract(&empty, &out, lead), 0);
  EXPECT_EQ(prepend_approach(nullptr, &out, lead), 0);
  EXPECT_EQ(append_retract(&out, nullptr, lead), 0);
  EXPECT_EQ(out.count(), 0);
}

TEST(EndMoves, ClearanceTestsSkipTheLastNodeAndOffsetOnlyPolylines) {
  arc_polyline w;
  for (double x : {0.0, 1.0, 2.0}) w.append(fm_position(x, 0, 1));
  // The stand-alone cutter records each position it is asked about, so the tests can check which
  // nodes were queried and at what height.
  test_clearance cutter;
  cutter.tip = 2.5;
  EXPECT_EQ(wire_is_clear(w, cutter), 1);
  ASSERT_EQ(cutter.queries.size(), 2u);  // the last node is never tested
  EXPECT_DOUBLE_EQ(cutter.queries[1].x, 1.0);
  EXPECT_DOUBLE_EQ(cutter.queries[1].z, 3.5);  // node z + tip offset
  cutter.queries.clear();
  // Unlike the polyline test, a single point is queried at its own z, without adding the tip
  // offset.
  EXPECT_EQ(point_is_clear(fm_position(4, 0, 1), cutter), 0);  // lowest point 1.5 below the point
  ASSERT_EQ(cutter.queries.size(), 1u);
  EXPECT_DOUBLE_EQ(cutter.queries[0].z, 1.0);
  // A node below the floor, other than the last, fails the polyline.
  w.nodes[1].z = -1;
  EXPECT_EQ(wire_is_clear(w, cutter), 0);
  w.nodes[1].z = 1;
  w.nodes[2].z = -1;
  EXPECT_EQ(wire_is_clear(w, cutter), 1);
  // The same on a wire.
  kez_wire* wire = make_wire(w);
  cutter.queries.clear();
  EXPECT_EQ(wire_is_clear(*wire, cutter), 1);
  EXPECT_EQ(cutter.queries.size(), 2u);
  wire->head->z = -1;
  EXPECT_EQ(wire_is_clear(*wire, cutter), 0);
  delete wire;
}

// The arc's nodes lie on a circle of radius r in the vertical plane through the segment; its
// first node is P, it leaves P along unit(P - Q) and (for 90 degrees) ends a quarter turn up.
void expect_vertical_arc(const arc_polyline& w, const fm_position& p, const fm_position& q, double r) {
  const kez_unit_vector t(kez_vector(q, p));
  const kez_unit_vector u(p.x - q.x, p.y - q.y, 0);
  const double tp = std::hypot(t.x, t.y);
  // With tp the horizontal share of t, this vector is perpendicular to t and has length 1. For P
  // (0, 0, 10) and Q (3, 4, 5), t.z and tp are both 0.707 and u is (-0.6, -0.8), so up is (0.424,
  // 0.566, 0.707).
  const kez_vector up(-t.z * u.x, -t.z * u.y, tp);  // normal in the plane, pointing upwards
  const fm_position centre(p.x + r * up.x, p.y + r * up.y, p.z + r * up.z);
  ASSERT_GE(w.count(), 3);
  EXPECT_NEAR(w.front().x, p.x, 1e-9);
  EXPECT_NEAR(w.front().y, p.y, 1e-9);
  EXPECT_NEAR(w.front().z, p.z, 1e-9);
  for (const fm_position& n : w.nodes) {
    EXPECT_NEAR(fm_position::distance(n, centre), r, 1e-9);
    // The plan cross product with u is the sideways offset from the line through Q, which is zero
    // for a node in the vertical plane.
    EXPECT_NEAR((n.x - q.x) * u.y - (n.y - q.y) * u.x, 0, 1e-9);  // in the vertical plane
  }
  const kez_unit_vector first(kez_vector(w.nodes[0], w.nodes[1]));
  // The first chord turns away from the tangent by half a segment's angle; 0.99 leaves room for
  // about 8 degrees.
  EXPECT_GT(first.x * t.x + first.y * t.y + first.z * t.z, 0.99);
  // A quarter turn ends at the centre plus r along t. In the level case P (0, 0, 3) with radius 5
  // has its centre at (0, 0, 8) and ends at (-5, 0, 8).
  EXPECT_NEAR(w.back().x, p.x + r * t.x + r * up.x, 1e-9);
  EXPECT_NEAR(w.back().y, p.y + r * t.y + r * up.y, 1e-9);
  EXPECT_NEAR(w.back().z, p.z + r * t.z + r * up.z, 1e-9);
}

TEST(EndMoves, VerticalLeadArcs) {
  kez_lead lead = plain_lead();
  lead.start_engage_radius = 5;
  lead.start_engage_angle = 90;
  lead.end_engage_radius = 4;
  lead.end_engage_angle = 90;
  lead.arc_tolerance = 0.01;
  struct arc_case {
    fm_position a, b, c;  // the segment's first, second and last points
  };
  const arc_case cases[] = {
      {{0, 0, 3}, {10, 0, 3}, {20, 0, 3}},    // level, along +x
      {{5, 5, 0}, {2, 1, 4}, {-1, -3, 8}},    // climbing, plan direction (-3, -4)
      {{0, 0, 10}, {3, 4, 5}, {6, 8, -2}},    // descending
  };
  for (const auto& c : cases) {
    toolpath_seg* s = segment_of({c.a, c.b, c.c});
    arc_polyline w;
    // Flag 1 takes the start radius and the first point, flag 0 the end radius and the last point.
    // With three points the middle one is the neighbour Q for both ends.
    ASSERT_EQ(circular_lead_arc(s, lead, 1, w), 1);
    expect_vertical_arc(w, c.a, c.b, 5);
    // w still holds the first arc, so the check on its front node also shows that the call
    // replaces old nodes.
    ASSERT_EQ(circular_lead_arc(s, lead, 0, w), 1);
    expect_vertical_arc(w, c.c, c.b, 4);
    kez_wire* wire = nullptr;
    ASSERT_EQ(circular_lead_arc(s, lead, 0, wire), 1);
    expect_vertical_arc(chain_of(*wire), c.c, c.b, 4);
    delete wire;
    s->free_points();
    delete s;
  }
}

TEST(EndMoves, NoVerticalArcWithoutASecondPointOrWithoutRadius) {
  kez_lead lead = plain_lead();
  lead.start_engage_radius = 5;
  lead.start_engage_angle = 90;
  lead.arc_tolerance = 0.01;
  arc_polyline w;
  w.append(fm_position(1, 1, 1));
  toolpath_seg* one = segment_of({{0, 0, 0}});
  // One point gives no direction for the arc. The refused call also empties the polyline, so a
  // caller cannot mistake old nodes for a lead.
  EXPECT_EQ(circular_lead_arc(one, lead, 1, w), 0);
  EXPECT_TRUE(w.empty());
  EXPECT_EQ(circular_lead_arc(nullptr, lead, 1, w), 0);
  kez_wire* wire = new kez_wire;  // not freed: the caller's
  kez_wire* out = wire;
  EXPECT_EQ(circular_lead_arc(one, lead, 1, out), 0);
  EXPECT_EQ(out, nullptr);
  delete wire;
  toolpath_seg* two = segment_of({{0, 0, 0}, {1, 0, 0}});
  // Two points are enough, so the radius of 0 alone stops the arc here, and below the angle of 0
  // alone does.
  lead.start_engage_radius = 0;
  EXPECT_EQ(circular_lead_arc(two, lead, 1, w), 0);
  lead.start_engage_radius = 5;
  lead.start_engage_angle = 0;
  EXPECT_EQ(circular_lead_arc(two, lead, 1, w), 0);
  EXPECT_TRUE(w.empty());
  for (toolpath_seg* s : {one, two}) {
    s->free_points();
    delete s;
  }
}

}  // namespace
