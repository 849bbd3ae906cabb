// Each lead type on a straight cut over a flat floor at z 0, clear and with a blocking block.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/end_moves.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tests/lead_test_clearance.hpp"

namespace {

struct expected_point {
  double x, y, z;
  int point_class;
};

class LeadMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    for (double x : {10.0, 20.0, 30.0}) append_lead_point(cut, fm_position(x, 0, 0), kez_class_cut);
    lead.start_engage_distance = 2;
    lead.end_engage_distance = 2;
    lead.clearance_height = 50;
    lead.arc_tolerance = 0.01;
  }
  void TearDown() override {
    for (toolpath_seg* s : {cut, out}) {
      s->free_points();
      delete s;
    }
  }
  void block_at(double x_min, double y_min, double x_max, double y_max) {
    floor.has_block = true;
    floor.block = {x_min, y_min, x_max, y_max, 20};
  }
  void use_arcs(double radius, double angle) {
    lead.type = KEZ_CIRCULAR_ENGAGE;
    lead.start_engage_radius = lead.end_engage_radius = radius;
    lead.start_engage_angle = lead.end_engage_angle = angle;
  }
  void empty_out() {
    out->free_points();
    out->points = new MCX_Lin_List;
  }
  fm_position at(int i) const { return location_point(out->at(i)); }
  int class_at(int i) const { return out->at(i)->point_class(); }
  void expect_points(const std::vector<expected_point>& expected) const {
    ASSERT_EQ(out->count(), static_cast<int>(expected.size()));
    for (int i = 0; i < out->count(); ++i) {
      const fm_position p = at(i);
      EXPECT_NEAR(p.x, expected[i].x, 1e-9) << "point " << i;
      EXPECT_NEAR(p.y, expected[i].y, 1e-9) << "point " << i;
      EXPECT_NEAR(p.z, expected[i].z, 1e-9) << "point " << i;
      EXPECT_EQ(class_at(i), expected[i].point_class) << "point " << i;
    }
  }
  // An arc lead-in: over its first node at the clearance height (3), down it (4), then F (0).
  void expect_arc_lead_in(double x0, double y0, double z0) const {
    ASSERT_GE(out->count(), 5);
    EXPECT_NEAR(at(0).x, x0, 1e-9);
    EXPECT_NEAR(at(0).y, y0, 1e-9);
    EXPECT_EQ(at(0).z, 50);
    EXPECT_EQ(class_at(0), kez_class_over_start);
    EXPECT_NEAR(at(1).x, x0, 1e-9);
    EXPECT_NEAR(at(1).y, y0, 1e-9);
    EXPECT_NEAR(at(1).z, z0, 1e-9);
    const int n = out->count();
    for (int i = 1; i + 1 < n; ++i) EXPECT_EQ(class_at(i), kez_class_plunge) << i;
    EXPECT_EQ(class_at(n - 1), kez_class_cut);
    EXPECT_NEAR(at(n - 1).x, 10, 1e-12);
    // Arrives along the cut (+x): the last arc node lies just behind F on the cut's line.
    EXPECT_LT(at(n - 2).x, 10);
    EXPECT_NEAR(at(n - 2).y, 0, 0.05);
    EXPECT_NEAR(at(n - 2).z, 0, 0.05);
  }
  // An arc lead-out: its nodes (5) from L, its last node (1) and above it (2).
  // The vertical form (1) leaves L's own class alone, the horizontal one (0) makes it 5.
  void expect_arc_lead_out(double x1, double y1, double z1, int form) const {
    const int n = out->count();
    ASSERT_GE(n, 5);
    EXPECT_NEAR(at(0).x, 30, 1e-9);
    EXPECT_NEAR(at(0).y, 0, 1e-9);
    for (int i = 0; i + 2 < n; ++i) EXPECT_EQ(class_at(i), kez_class_before_retract) << i;
    EXPECT_GT(at(1).x, 30);  // leaves along the cut
    EXPECT_NEAR(at(1).y, 0, 0.05);
    EXPECT_EQ(class_at(n - 2), kez_class_retract);
    EXPECT_EQ(class_at(n - 1), kez_class_clearance);
    EXPECT_NEAR(at(n - 2).x, x1, 1e-9);
    EXPECT_NEAR(at(n - 2).y, y1, 1e-9);
    EXPECT_NEAR(at(n - 2).z, z1, 1e-9);
    EXPECT_NEAR(at(n - 1).x, x1, 1e-9);
    EXPECT_EQ(at(n - 1).z, 50);
    EXPECT_EQ(cut->at(2)->point_class(), form == 0 ? kez_class_before_retract : kez_class_cut);
  }
  void expect_plain_lead_in(double d) const { expect_points({{10, 0, 50, 3}, {10, 0, d, 4}}); }
  void expect_plain_lead_out(double d) const {
    expect_points({{30, 0, d, 1}, {30, 0, 50, 2}});
    EXPECT_EQ(cut->at(2)->point_class(), kez_class_before_retract);
  }

  toolpath_seg* cut = new toolpath_seg;
  toolpath_seg* out = new toolpath_seg;
  kez_lead lead;
  test_clearance floor;
};

TEST_F(LeadMoves, ToolAxis) {
  lead.add_lead_in(cut, out, floor, 1, 0);
  expect_plain_lead_in(2);
  empty_out();
  lead.add_lead_out(cut, out, floor, 1);
  expect_plain_lead_out(2);
  EXPECT_TRUE(floor.queries.empty());
}

TEST_F(LeadMoves, PointPoint) {
  lead.type = KEZ_POINT_POINT;
  lead.engage_point.set(5, 5, 10);
  lead.add_lead_in(cut, out, floor, 1, 0);
  expect_points({{5, 5, 50, 3}, {5, 5, 10, 4}});
  ASSERT_EQ(floor.queries.size(), 1u);
  empty_out();
  lead.add_lead_out(cut, out, floor, 1);
  expect_plain_lead_out(2);
}

TEST_F(LeadMoves, PointPointBlockedFallsBack) {
  lead.type = KEZ_POINT_POINT;
  lead.engage_point.set(5, 5, 10);
  block_at(4, 4, 6, 6);
  lead.start_engage_distance = 3;
  lead.add_lead_in(cut, out, floor, 1, 0);
  expect_plain_lead_in(3);
  EXPECT_EQ(lead.end_engage_distance, 3);  // the fallback sets both distances for good
}

TEST_F(LeadMoves, VectorDistance) {
  lead.type = KEZ_VECTOR_DISTANCE;
  lead.engage_vector = {0, 0, -1};
  lead.start_engage_distance = 5;
  lead.exit_vector = {1, 0, 1};
  lead.end_engage_distance = 4;
  lead.add_lead_in(cut, out, floor, 1, 0);
  expect_points({{10, 0, 50, 3}, {10, 0, 5, 4}});  // 5 above F
  empty_out();
  lead.add_lead_out(cut, out, floor, 1);
  const double d = 4 / std::sqrt(2.0);
  expect_points({{30 + d, 0, d, 1}, {30 + d, 0, 50, 2}});
  EXPECT_EQ(cut->at(2)->point_class(), kez_class_before_retract);
}

TEST_F(LeadMoves, VectorDistanceIntoTheModelFallsBackAndKeepsTheLength) {
  lead.type = KEZ_VECTOR_DISTANCE;
  lead.engage_vector = {0, 0, 1};  // the approach point lies 5 below the floor
  lead.start_engage_distance = 5;
  lead.exit_vector = {0, 0, 1};
  lead.end_engage_distance = 4;
  lead.add_lead_in(cut, out, floor, 1, 0);
  expect_plain_lead_in(5);
  EXPECT_EQ(lead.end_engage_distance, 5);
  empty_out();
  lead.add_lead_out(cut, out, floor, 1);  // along the exit vector over the new length
  expect_points({{30, 0, 5, 1}, {30, 0, 50, 2}});
  empty_out();
  block_at(29, -1, 31, 1);
  lead.add_lead_out(cut, out, floor, 1);
  expect_plain_lead_out(5);
}

TEST_F(LeadMoves, VerticalArc) {
  use_arcs(5, 90);
  lead.add_lead_in(cut, out, floor, 1, 0);
  expect_arc_lead_in(5, 0, 5);  // a quarter circle of radius 5 behind F, coming down
  EXPECT_EQ(out->count(), 1 + 17 + 1);  // 18 arc nodes at radius 5 and tolerance 0.01
  empty_out();
  lead.add_lead_out(cut, out, floor, 1);
  expect_arc_lead_out(35, 0, 5, 1);
  EXPECT_EQ(lead.start_engage_distance, 2);  // no fallback
}

TEST_F(LeadMoves, VerticalArcBlockedFallsBackOverTheRadius) {
  use_arcs(5, 90);
  block_at(4, -1, 6, 1);  // under the arc's upper nodes
  lead.add_lead_in(cut, out, floor, 1, 0);
  expect_plain_lead_in(5);
  EXPECT_EQ(lead.end_engage_distance, 5);
  empty_out();
  // The vertical lead-out has no clearance test.
  block_at(34, -1, 36, 1);
  lead.add_lead_out(cut, out, floor, 1);
  expect_arc_lead_out(35, 0, 5, 1);
}

TEST_F(LeadMoves, HorizontalArcsTryRightThenLeft) {
  use_arcs(5, 90);
  lead.add_lead_in(cut, out, floor, 0, 0);
  expect_arc_lead_in(5, -5, 0);  // on the right of the cut
  empty_out();
  block_at(3, -8, 7, -3);
  lead.add_lead_in(cut, out, floor, 0, 0);
  expect_arc_lead_in(5, 5, 0);  // the right one is blocked: the left one
  empty_out();
  floor.has_block = false;
  lead.add_lead_in(cut, out, floor, 0, 1);
  expect_arc_lead_in(5, 5, 0);  // side flag set: the left one first
  empty_out();
  lead.add_lead_out(cut, out, floor, 0);
  expect_arc_lead_out(35, -5, 0, 0);  // turning right
  empty_out();
  block_at(33, -8, 37, -3);
  lead.add_lead_out(cut, out, floor, 0);
  expect_arc_lead_out(35, 5, 0, 0);  // turning left
  EXPECT_EQ(lead.start_engage_distance, 2);
}

TEST_F(LeadMoves, HorizontalArcsBothBlockedFallBack) {
  use_arcs(5, 90);
  block_at(0, -10, 9, 10);
  lead.add_lead_in(cut, out, floor, 0, 0);
  expect_plain_lead_in(5);
  empty_out();
  lead.end_engage_radius = 4;
  block_at(31, -10, 40, 10);
  lead.add_lead_out(cut, out, floor, 0);
  expect_plain_lead_out(4);
  EXPECT_EQ(lead.start_engage_distance, 4);
}

TEST_F(LeadMoves, HorizontalArcsAreLaidOutInPlan) {
  use_arcs(5, 90);
  cut->free_points();
  cut->points = new MCX_Lin_List;
  for (const fm_position& p : {fm_position(10, 0, 0), fm_position(20, 0, -10), fm_position(30, 0, -10)})
    append_lead_point(cut, p, kez_class_cut);
  lead.add_lead_in(cut, out, floor, 0, 0);  // a 45-degree descent: the arc still ends at F
  expect_arc_lead_in(5, -5, 0);
  for (int i = 1; i + 1 < out->count(); ++i) EXPECT_NEAR(std::hypot(at(i).x - 10, at(i).y + 5), 5, 1e-9);
  // A first step straight down has no plan direction: no horizontal arc.
  cut->free_points();
  cut->points = new MCX_Lin_List;
  for (const fm_position& p : {fm_position(10, 0, 0), fm_position(10, 0, -5), fm_position(30, 0, -5)})
    append_lead_point(cut, p, kez_class_cut);
  floor.floor_z = -10;
  empty_out();
  lead.add_lead_in(cut, out, floor, 0, 0);
  expect_plain_lead_in(5);
}

TEST_F(LeadMoves, HorizontalLeadOutTestsEveryNodeButL) {
  use_arcs(5, 90);
  for (int i = 0; i < 2; ++i) {
    if (i == 1) block_at(-100, 1, 100, 100);  // the right attempt fails, the left one is tested
    floor.queries.clear();
    empty_out();
    lead.add_lead_out(cut, out, floor, 0);
    ASSERT_FALSE(floor.queries.empty());
    for (const fm_position& q : floor.queries) EXPECT_FALSE(std::fabs(q.x - 30) < 1e-9 && std::fabs(q.y) < 1e-9);
  }
}

TEST_F(LeadMoves, ArcThatCannotBeMadeFallsBack) {
  struct arc_case {
    double radius, angle;
    int form;
    double distance;  // of the plain moves
  };
  const arc_case cases[] = {
      {0, 90, 0, 0},    // no radius: nothing but the plain moves (form 0 as form 1)
      {0, 90, 1, 0},
      {5, 0, 0, 5},     // no angle
      {-3, 90, 0, 0},   // a negative radius gives no arc, and the lift is not negative
      {-3, 90, 1, 0},
      {5, -90, 1, 5},   // a negative angle would bend into the model
      {5, -90, 0, 5},
  };
  for (const auto& c : cases) {
    use_arcs(c.radius, c.angle);
    empty_out();
    lead.add_lead_in(cut, out, floor, c.form, 0);
    expect_plain_lead_in(c.distance);
    empty_out();
    lead.add_lead_out(cut, out, floor, c.form);
    expect_plain_lead_out(c.distance);
  }
}

TEST_F(LeadMoves, OnePointSegments) {
  cut->free_points();
  cut->points = new MCX_Lin_List;
  append_lead_point(cut, fm_position(10, 0, 0), kez_class_cut);
  use_arcs(5, 90);
  for (int form : {0, 1}) {
    empty_out();
    lead.add_lead_in(cut, out, floor, form, 0);
    expect_points({{10, 0, 50, 3}, {10, 0, 5, 4}});
    empty_out();
    lead.add_lead_out(cut, out, floor, form);
    expect_points({{10, 0, 5, 1}, {10, 0, 50, 2}});
  }
  lead.type = KEZ_TOOL_AXIS;
  empty_out();
  lead.add_lead_in(cut, out, floor, 1, 0);
  EXPECT_EQ(out->count(), 2);
}

TEST_F(LeadMoves, RoughingTypesAndMissingSegmentsAddNothing) {
  for (int type = 4; type <= 7; ++type) {
    lead.type = type;
    lead.add_lead_in(cut, out, floor, 1, 0);
    lead.add_lead_out(cut, out, floor, 1);
    EXPECT_EQ(out->count(), 0);
  }
  lead.type = KEZ_TOOL_AXIS;
  toolpath_seg empty;
  lead.add_lead_in(&empty, out, floor, 1, 0);
  lead.add_lead_out(&empty, out, floor, 1);
  lead.add_lead_in(nullptr, out, floor, 1, 0);
  lead.add_lead_in(cut, nullptr, floor, 1, 0);
  lead.add_lead_out(cut, nullptr, floor, 1);
  EXPECT_EQ(out->count(), 0);
  EXPECT_EQ(cut->at(2)->point_class(), kez_class_cut);
}

}  // namespace
