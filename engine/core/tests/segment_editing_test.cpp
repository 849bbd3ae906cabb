#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/segment_editing.hpp"
#include "support/model_fixture.hpp"
#include "support/parameter_guard.hpp"

namespace {

using std::numbers::pi;

struct point_spec {
  double x, y, z;
  int point_class = 0;
  int face = -2;  // -2: a plain kez_cutter_tip; else a cutter_location with this face number
};

struct seg_deleter {
  void operator()(toolpath_seg* s) const {
    s->free_points();
    delete s;
  }
};
using seg_ptr = std::unique_ptr<toolpath_seg, seg_deleter>;

seg_ptr segment_of(const std::vector<point_spec>& specs) {
  seg_ptr seg(new toolpath_seg());
  for (const auto& s : specs) {
    const fm_position p(s.x, s.y, s.z);
    kez_cutter_tip* location = s.face == -2 ? new kez_cutter_tip(p) : new cutter_location(p, p, s.face);
    location->set_point_class(s.point_class);
    seg->append(location);
  }
  return seg;
}

// Locations at x = 0, 1, 2, ... with the given classes and heights.
seg_ptr run_of(const std::vector<int>& classes, const std::vector<double>& zs, bool full = false) {
  std::vector<point_spec> specs;
  for (std::size_t i = 0; i < classes.size(); ++i)
    specs.push_back({static_cast<double>(i), 0.0, zs[i], classes[i], full ? -1 : -2});
  return segment_of(specs);
}

std::vector<int> classes_of(const toolpath_seg& seg) {
  std::vector<int> out;
  for (int i = 0; i < seg.count(); ++i) out.push_back(seg.at(i)->point_class());
  return out;
}

std::vector<double> zs_of(const toolpath_seg& seg) {
  std::vector<double> out;
  for (int i = 0; i < seg.count(); ++i) out.push_back(seg.at(i)->position.z);
  return out;
}

std::vector<double> xs_of(const toolpath_seg& seg) {
  std::vector<double> out;
  for (int i = 0; i < seg.count(); ++i) out.push_back(seg.at(i)->position.x);
  return out;
}

TEST(SegmentEditing, LiftGapRuns) {
  struct gap_case {
    const char* name;
    std::vector<int> classes;
    std::vector<double> zs;
    std::vector<int> expected_classes;
    std::vector<double> expected_zs;
    std::vector<double> expected_xs;  // shows where a copy went in
  };
  const gap_case cases[] = {
      {"run from index 1, no copy", {0, 7, 7, 0}, {5, 1, 1, 8}, {0, 2, 2, 0}, {5, 10, 10, 8}, {0, 1, 2, 3}},
      {"run from index 3 gets the copy straight up",
       {0, 0, 0, 7, 7, 0}, {5, 5, 5, 1, 1, 8}, {0, 0, 0, 2, 2, 2, 0}, {5, 5, 5, 10, 10, 10, 8}, {0, 1, 2, 2, 3, 4, 5}},
      {"two runs, the second after a copy", {0, 7, 0, 0, 0, 7, 0}, {1, 0, 3, 3, 3, 0, 1},
       {0, 2, 0, 0, 0, 2, 2, 0}, {1, 5, 3, 3, 3, 5, 5, 1}, {0, 1, 2, 3, 4, 4, 5, 6}},
      {"run open from the start and never closed stays", {7, 7, 7}, {1, 1, 1}, {7, 7, 7}, {1, 1, 1}, {0, 1, 2}},
      {"run open from the start is lifted when it closes", {7, 7, 0}, {1, 1, 4}, {2, 2, 0}, {6, 6, 4}, {0, 1, 2}},
      {"trailing run uses the last closed run's after-height", {0, 7, 0, 0, 7, 7}, {1, 0, 9, 3, 0, 0},
       {0, 2, 0, 0, 2, 2, 2}, {1, 11, 9, 3, 11, 11, 11}, {0, 1, 2, 3, 3, 4, 5}},
      {"trailing run without an earlier run", {0, 7, 7}, {3, 0, 0}, {0, 2, 2}, {3, 5, 5}, {0, 1, 2}},
      {"a run opens only after class 0", {0, 2, 7, 0}, {1, 9, 0, 1}, {0, 2, 7, 0}, {1, 9, 0, 1}, {0, 1, 2, 3}},
      // A gap run after a clearance point ends in a close while no run is open; that close must
      // not be remembered, so the next real run is still lifted.
      {"a close while no run is open is not kept", {0, 2, 7, 0, 0, 0, 7, 7, 0}, {1, 9, 0, 2, 2, 2, 0, 0, 3},
       {0, 2, 7, 0, 0, 0, 2, 2, 2, 0}, {1, 9, 0, 2, 2, 2, 5, 5, 5, 3}, {0, 1, 2, 3, 4, 5, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    seg_ptr seg = run_of(c.classes, c.zs);
    lift_gaps(seg.get(), 2.0, 0);
    EXPECT_EQ(classes_of(*seg), c.expected_classes) << c.name;
    EXPECT_EQ(zs_of(*seg), c.expected_zs) << c.name;
    EXPECT_EQ(xs_of(*seg), c.expected_xs) << c.name;
  }
}

TEST(SegmentEditing, LiftRunCopiesKeepTheirType) {
  seg_ptr seg = run_of({0, 0, 0, 7, 7, 0}, {5, 5, 5, 1, 1, 8}, true);
  auto* before = static_cast<cutter_location*>(seg->at(2));
  before->face = 4;
  lin_append(before->positions, new fm_position(1, 2, 3));
  int inserted = 0;
  lift_run(seg.get(), 8.0, 2.0, 3, 5, 0, &inserted);
  EXPECT_EQ(inserted, 1);
  ASSERT_EQ(seg->count(), 7);
  const auto* copy = dynamic_cast<const cutter_location*>(seg->at(3));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->face, 4);
  EXPECT_EQ(copy->positions->count, 1);
  EXPECT_EQ(copy->position.z, 10.0);
  EXPECT_EQ(copy->second.z, 5.0);
  EXPECT_EQ(copy->point_class(), 2);

  inserted = 0;
  lift_run(seg.get(), 0.0, 1.0, 5, 4, 0, &inserted);  // end before first: nothing
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(seg->count(), 7);
}

TEST(SegmentEditing, ThinningTolerance) {
  struct thin_case {
    const char* name;
    std::vector<point_spec> points;
    double tolerance;
    std::vector<double> expected_xs;
  };
  const thin_case cases[] = {
      {"five points on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 0.01, {0, 4}},
      {"middle point 0.005 off", {{0, 0, 0}, {1, 0.005, 0}, {2, 0, 0}}, 0.01, {0, 2}},
      {"middle point 0.02 off", {{0, 0, 0}, {1, 0.02, 0}, {2, 0, 0}}, 0.01, {0, 1, 2}},
      // In line, but the move from 0 to 1 would pass 1 from the point it replaces.
      {"turning back keeps the far point", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, 0.01, {0, 2, 1}},
      {"any class may go", {{0, 0, 0, 0}, {1, 0, 0, 2}, {2, 0, 0, 7}, {3, 0, 0, 2}}, 0.01, {0, 3}},
      {"two points stay", {{0, 0, 0}, {1, 0, 0}}, 0.01, {0, 1}},
  };
  for (const auto& c : cases) {
    seg_ptr seg = segment_of(c.points);
    thin_points(seg.get(), 0.0, c.tolerance, 0);
    EXPECT_EQ(xs_of(*seg), c.expected_xs) << c.name;
  }
}

// The thinned path against the points it was thinned from: none may lie further than the
// tolerance from it, measured straight up or down where a move passes over the point (a steep
// move counts its height gap in full). The points of a gentle curve each pass the test against the
// line from the anchor through the point before them, while the errors add up along the curve.
double gap_to_path(const std::vector<fm_position>& path, const fm_position& p) {
  double best = 1e300;
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    const fm_position &a = path[k], &b = path[k + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy), p.z - a.z - t * (b.z - a.z)));
  }
  return best;
}

TEST(SegmentEditing, ThinnedPathStaysWithinTheToleranceOfEveryPoint) {
  struct curve_case {
    const char* name;
    double (*height)(double x);
    double step;
  };
  const curve_case cases[] = {
      {"gentle parabola", [](double x) { return 0.001 * x * x; }, 1.0},
      {"arc of radius 20", [](double x) { return std::sqrt(400.0 - (x - 10) * (x - 10)); }, 0.25},
      {"steep wall", [](double x) { return 40.0 * std::tanh(x - 5); }, 0.05},
  };
  for (const curve_case& c : cases) {
    std::vector<point_spec> specs;
    std::vector<fm_position> points;
    for (double x = 0; x <= 10 + 1e-9; x += c.step) {
      specs.push_back({x, 0, c.height(x)});
      points.emplace_back(x, 0, c.height(x));
    }
    seg_ptr seg = segment_of(specs);
    thin_points(seg.get(), 0.0, 0.01, 0);
    std::vector<fm_position> thinned;
    for (int i = 0; i < seg->count(); ++i) thinned.push_back(seg->at(i)->position);
    EXPECT_LT(thinned.size(), points.size()) << c.name;
    for (const fm_position& p : points) EXPECT_LE(gap_to_path(thinned, p), 0.01 + 1e-12) << c.name << " at x " << p.x;
  }
}

TEST(SegmentEditing, ThinningSlopeClasses) {
  struct slope_case {
    const char* name;
    double degrees;
    int start_class;
    int expected;
  };
  const slope_case cases[] = {
      {"20 degrees", 20, 0, 0},  {"40 degrees", 40, 0, 8},         {"60 degrees", 60, 0, 9},
      {"falling 40", -40, 0, 8}, {"falling 60", -60, 0, 9},        {"vertical", 90, 0, 9},
      {"29.9 degrees", 29.9, 0, 0}, {"30.1 degrees", 30.1, 0, 8}, {"44.9 degrees", 44.9, 0, 8},
      {"45.1 degrees", 45.1, 0, 9}, {"class 2 keeps", 60, 2, 2},  {"class 9 keeps", 40, 9, 9},
  };
  for (const auto& c : cases) {
    const double a = c.degrees * pi / 180.0;
    // A rising move, then a turn, so that the anchor moves on.
    seg_ptr seg = segment_of({{0, 0, 0, c.start_class}, {std::cos(a), 0, std::sin(a)}, {std::cos(a), 5, std::sin(a)}});
    thin_points(seg.get(), 0.0, 0.001, 1);
    ASSERT_EQ(seg->count(), 3) << c.name;
    EXPECT_EQ(seg->at(0)->point_class(), c.expected) << c.name;
  }
  // Without the slope flag nothing is classified.
  seg_ptr seg = segment_of({{0, 0, 0}, {1, 0, 1}, {1, 5, 1}});
  thin_points(seg.get(), 0.0, 0.001, 0);
  EXPECT_EQ(seg->at(0)->point_class(), 0);
}

TEST(SegmentEditing, ThinningOffLeavesTheSegment) {
  engine_parameters_guard parameters;
  kez_param_set_int(&kez_params().thinning, 0);
  seg_ptr seg = segment_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  thin_points(seg.get(), 0.0, 0.01, 1);
  EXPECT_EQ(seg->count(), 3);
}

TEST(SegmentEditing, PointNearLineAndSlopeAngle) {
  struct near_case {
    fm_position p1, p2, p3;
    double distance;
    int expected;
  };
  const near_case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {3, 0.5, 0}, 0.5, 1},
      {{0, 0, 0}, {1, 0, 0}, {3, 0.5, 0}, 0.49, 0},
      {{0, 0, 0}, {0, 0, 1}, {0, 2, 7}, 2.0, 1},
      // p1 and p2 equal: no direction, the whole of p3 - p2 counts.
      {{1, 1, 1}, {1, 1, 1}, {1, 1, 4}, 2.9, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(point_near_line(c.p1, c.p2, c.p3, c.distance), c.expected);
  EXPECT_NEAR(slope_angle_deg(kez_unit_vector(1, 0, 1)), 45.0, 1e-12);
  EXPECT_NEAR(slope_angle_deg(kez_unit_vector(1, 0, -std::sqrt(3.0))), -60.0, 1e-12);
  kez_unit_vector beyond;
  beyond.set(0, 0, 1.0 + 1e-15);
  EXPECT_EQ(slope_angle_deg(beyond), 90.0);
}

TEST(SegmentEditing, FirstCuttingPointRemoveAndClamp) {
  seg_ptr seg = segment_of({{0, 0, -5, 2, -1}, {1, 0, -5, 0, 3}, {2, 0, -5, 0}, {3, 0, 9, 0, 0}});
  fm_position first;
  ASSERT_EQ(first_cutting_point(seg.get(), first), 1);
  EXPECT_EQ(first.x, 1.0);
  clamp_min_z(seg.get(), -1.0);
  // Without a face number (-1 or a plain tip) a location stays below the floor.
  EXPECT_EQ(zs_of(*seg), (std::vector<double>{-5, -1, -5, 9}));
  remove_point(seg.get(), -1);
  remove_point(seg.get(), 4);
  remove_point(seg.get(), 1);
  EXPECT_EQ(xs_of(*seg), (std::vector<double>{0, 2, 3}));
  seg_ptr none = segment_of({{0, 0, 0, 2}});
  EXPECT_EQ(first_cutting_point(none.get(), first), 0);
}

TEST(SegmentEditing, LiftFlaggedFaces) {
  const test_model model({plane_triangles(0, 0, 10, 10, 0, 1, 1), plane_triangles(10, 0, 20, 10, 0, 1, 1)}, 5.0);
  ASSERT_EQ(model.grid()->face_count(), 2);
  model.grid()->face_at(1)->avoid = 1;
  seg_ptr seg = segment_of({{0, 0, -3, 0, 0}, {1, 0, 1, 0, 1}, {2, 0, -3, 0, 1}, {3, 0, -3, 0, 7},
                            {4, 0, -3, 0, -5}, {5, 0, -3, 0}, {6, 0, -3, 0, -1}});
  lift_flagged_faces(seg.get(), -2.0, 50.0, model.grid());
  EXPECT_EQ(zs_of(*seg), (std::vector<double>{-2, 50, 50, -2, -2, -3, -3}));
  EXPECT_EQ(classes_of(*seg), (std::vector<int>{0, 2, 2, 0, 0, 0, 0}));
  lift_flagged_faces(seg.get(), 0.0, 50.0, nullptr);
  EXPECT_EQ(zs_of(*seg), (std::vector<double>{0, 50, 50, 0, 0, -3, -3}));
}

TEST(SegmentEditing, RollOverFlattensAnArcBeforeARadiusChange) {
  // Four points on a circle of radius 5 about the origin in the XZ plane, then points on a much
  // larger circle: the arc is raised to the higher of its ends.
  std::vector<point_spec> points;
  for (double deg : {150.0, 120.0, 90.0, 60.0}) {
    const double a = deg * pi / 180.0;
    points.push_back({5 * std::cos(a), 0, 5 * std::sin(a)});
  }
  points.push_back({4, 0, 1});
  points.push_back({6, 0, 0.5});
  points.push_back({8, 0, 2});
  seg_ptr seg = segment_of(points);
  roll_over(seg.get());
  const std::vector<double> z = zs_of(*seg);
  ASSERT_EQ(z.size(), 7u);
  // The higher of the anchor (z 2.5 at 150 degrees) and the last match (60 degrees).
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(z[i], 5 * std::sin(pi / 3), 1e-12) << i;
  EXPECT_EQ(z[4], 1.0);
  EXPECT_EQ(z[5], 0.5);
}

TEST(SegmentEditing, RollOverLeavesLinesAndShortSegments) {
  seg_ptr line = segment_of({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 4}, {5, 0, 5}});
  roll_over(line.get());
  EXPECT_EQ(zs_of(*line), (std::vector<double>{0, 1, 2, 3, 4, 5}));
  seg_ptr four = segment_of({{0, 0, 0}, {1, 0, 3}, {2, 0, 0}, {3, 0, 3}});
  roll_over(four.get());
  EXPECT_EQ(zs_of(*four), (std::vector<double>{0, 3, 0, 3}));
  // One circle to the end: nothing changes.
  std::vector<point_spec> arc;
  for (int k = 0; k < 8; ++k) arc.push_back({5 * std::cos(k * 0.3), 0, 5 * std::sin(k * 0.3)});
  seg_ptr circle = segment_of(arc);
  roll_over(circle.get());
  for (int k = 0; k < 8; ++k) EXPECT_EQ(circle->at(k)->position.z, arc[k].z) << k;
}

}  // namespace
