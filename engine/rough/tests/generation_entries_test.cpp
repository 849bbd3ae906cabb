// The parallel finishing road from triangles to a toolpath, through the entries the frame calls:
// method record, boundary from the frame's points, driver, cutter and generation. The frame's
// services come from the recording frame.
#include "engine/rough/generation_entries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/boundary_entries.hpp"
#include "engine/rough/driver_entries.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/method_var.hpp"

namespace {

using std::numbers::pi;

// The frame's boundary hooks answering a rectangle's corners, the first repeated.
class rectangle_points final : public boundary_point_source {
 public:
  // The constructor registers this object's own address, so the object must stay in place while
  // installed. It keeps the source it displaced and the destructor puts that back, so nested
  // sources must end in reverse order.
  rectangle_points(double x0, double y0, double x1, double y1)
      : points_{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}} {
    previous_ = install_boundary_point_source(this);
  }
  ~rectangle_points() { install_boundary_point_source(previous_); }
  std::int16_t point_count(int* count) override {
    *count = 5;
    return 1;
  }
  // The index is not checked: the caller has to stay within the five points that point_count
  // reports.
  std::int16_t point(int index, double p[3]) override {
    p[0] = points_[index][0], p[1] = points_[index][1], p[2] = 0.0;
    return 1;
  }

 private:
  double points_[5][2];
  boundary_point_source* previous_;
};

// The height and boundary checks below apply only to points of these four classes; the rest of the
// toolpath is left out.
bool cutting(const kez_cutter_tip* c) {
  const int k = c->point_class();
  return k == kez_class_cut || k == kez_class_before_retract || k == 8 || k == 9;
}

struct road_settings {
  double angle = 0.0;
  int zig_zag = 1;
  int transition = 0;
  double step_over = 3.0;
};

// Members are destroyed in reverse order, so the parameter guard, declared first, outlives the
// frame and the boundary hooks. The hooks' rectangle matches the box in x and y, which lets the
// tests use 100 by 60 for both.
class ParallelRoad : public testing::Test {
 protected:
  engine_parameters_guard parameters;
  recording_frame frame;
  rectangle_points hooks{0, 0, 100, 60};
  kez_box box{fm_position(100, 60, 25), fm_position(0, 0, 0)};
  kez_lead lead;

  void SetUp() override {
    kez_param_set_double(&kez_params().start_x, 0.0);
    kez_param_set_double(&kez_params().start_y, 0.0);
  }

  // Every entry in the frame's order; null when one of them failed.
  fm_toolpath* run(fm_grid* grid, const road_settings& s) {
    method_var* record = nullptr;
    if (kez_set_parallel_method_var(&box, &lead, 30, 2, 0.01, s.step_over, s.angle, 0.05, 0,
                                    s.transition, s.zig_zag, 0, 0, -1000, 1, 0, 1, &record) == 0)
      return nullptr;
    // All three start as null so that the deletes at the end can run whichever step failed.
    kez_wire* boundary = nullptr;
    driver* pattern = nullptr;
    fm_toolpath* tp = nullptr;
    // The driver is made from the boundary, so the && must keep this order: a failed boundary
    // skips the driver.
    if (kez_profile_from_points(1.0, &boundary) == 1 &&
        kez_create_parallel_driver(record, boundary, 6, &pattern) == 1) {
      // The diameter of 6 is the counterpart of the radius 3 that the gouge test uses; change them
      // together.
      tool* cutter = make_ball_tool(6, 50, record->clearance_pln, record->feed_distance, 0, 0, 1);
      // These two values are not among the arguments of make_ball_tool, so they are copied from
      // the record before generation.
      cutter->check_clearance = record->check_clearance;
      cutter->min_z = record->min_z;
      if (kez_gen_drive_path_toolpath(grid, cutter, pattern, record, &tp) == 0) tp = nullptr;
      delete cutter;
    }
    // The driver goes before the boundary and the record it was made from. The toolpath outlives
    // all of them and is the caller's to release.
    delete pattern;
    delete boundary;
    delete record;
    return tp;
  }

  // The pointers lead into the toolpath, so they must not be used after release.
  static std::vector<const kez_cutter_tip*> cutting_points(fm_toolpath* tp) {
    std::vector<const kez_cutter_tip*> out;
    for (int i = 0; i < tp->segment_count(); ++i) {
      toolpath_seg* s = tp->segment_at(i);
      for (int j = 0; j < s->count(); ++j)
        if (cutting(s->at(j))) out.push_back(s->at(j));
    }
    return out;
  }

  static void release(fm_toolpath* tp) {
    tp->free_segments();
    delete tp;
  }
};

TEST_F(ParallelRoad, AFlatPlateIsCutAtItsHeightStrokesOneStepOverApartInsideTheBoundary) {
  // The plate reaches 10 beyond the boundary on every side, so strokes that end at 0 and 100 were
  // stopped by the boundary and not by the edge of the mesh.
  test_model plate(plane_triangles(-10, -10, 110, 70, 5.0, 12, 8), 10.0);
  fm_toolpath* tp = run(plate.grid(), {});
  ASSERT_NE(tp, nullptr);
  // Rounding the key puts points of one stroke together despite floating-point noise, and the
  // map's order gives the strokes in ascending y.
  std::map<long, int> rows;  // y in micrometres
  for (const kez_cutter_tip* c : cutting_points(tp)) {
    EXPECT_NEAR(c->position.z, 5.0, 1e-9);
    EXPECT_GE(c->position.x, -1e-9);
    EXPECT_LE(c->position.x, 100 + 1e-9);
    EXPECT_GE(c->position.y, -1e-9);
    EXPECT_LE(c->position.y, 60 + 1e-9);
    ++rows[std::lround(c->position.y * 1e6)];
  }
  std::vector<double> ys;
  for (const auto& [y, n] : rows) ys.push_back(y * 1e-6);
  ASSERT_EQ(ys.size(), 21u);  // 20 lines from y = 0.06 and one last line
  // The lines run 0.06, 3.06 and so on to 57.06. Another full step would be 60.06, past the edge
  // at 60, so the last gap is shorter than 3 and the loop stops before it.
  for (size_t i = 1; i + 1 < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], 3.0, 1e-6);
  EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), 1);
  EXPECT_GE(frame.lines.size(), 21u + 3u);
  release(tp);
}

// No cutter location lies below the surface: every cutting location's sphere centre is at least
// as high as a sphere dropped on every triangle directly.
TEST_F(ParallelRoad, OverAHemisphereOnAPlateNoLocationGouges) {
  std::vector<test_triangle> all = plane_triangles(-10, -10, 110, 70, 0.0, 24, 16);
  const std::vector<test_triangle> dome = hemisphere_triangles(50, 30, 20, 10, 32);
  // The model must be built while the list still holds only the plate; after the insert below, the
  // dome would be in it twice.
  test_model model({all, dome}, 5.0);
  all.insert(all.end(), dome.begin(), dome.end());
  fm_toolpath* tp = run(model.grid(), {.angle = 30, .step_over = 4.0});
  ASSERT_NE(tp, nullptr);
  const double r = 3.0;
  int checked = 0, on_dome = 0;
  double worst = 1e9;
  for (const kez_cutter_tip* c : cutting_points(tp)) {
    const double x = c->position.x, y = c->position.y;
    std::vector<test_triangle> near;
    for (const test_triangle& t : all) {
      const double lo_x = std::min({t.a.x, t.b.x, t.c.x}), hi_x = std::max({t.a.x, t.b.x, t.c.x});
      const double lo_y = std::min({t.a.y, t.b.y, t.c.y}), hi_y = std::max({t.a.y, t.b.y, t.c.y});
      // A triangle whose box in x and y misses the square around the ball cannot touch it, so
      // leaving it out saves time without changing the drop.
      if (x + r >= lo_x && x - r <= hi_x && y + r >= lo_y && y - r <= hi_y) near.push_back(t);
    }
    const double centre = brute::ball_drop(near, x, y, r);
    // The location is the tip, so adding the radius gives the centre. On the bare plate at z 0 the
    // tip is 0 and both centres are 3, a margin of 0; a negative margin is a gouge.
    worst = std::min(worst, c->position.z + r - centre);
    ++checked;
    if (c->position.z > 1.0) ++on_dome;
  }
  EXPECT_GT(worst, -1e-6);
  // The two counts keep the test from passing on an empty toolpath or on one that never climbs the
  // dome.
  EXPECT_GT(checked, 500);  // after thinning
  EXPECT_GT(on_dome, 100);
  release(tp);
}

// At every stroke angle the lines run at the angle taken into [0, 180), lie at most one step
// over apart, reach within one step over of the box's extreme corners, and each cuts across the
// whole rectangle.
TEST_F(ParallelRoad, EveryStrokeAngleCoversTheBox) {
  test_model plate(plane_triangles(-10, -10, 110, 70, 5.0, 12, 8), 10.0);
  for (double angle : {0.0, 30.0, 90.0, 135.0, 200.0, 360.0}) {
    SCOPED_TRACE(angle);
    // 200 degrees becomes 20 and 360 becomes 0, since a line has the same direction after half a
    // turn.
    const double a = std::fmod(angle, 180.0) * pi / 180.0;
    // d points along the strokes and n across them; at 90 degrees d is (0, 1) and n is (-1, 0).
    const double dx = std::cos(a), dy = std::sin(a), nx = -dy, ny = dx;
    fm_toolpath* tp = run(plate.grid(), {.angle = angle});
    ASSERT_NE(tp, nullptr);
    std::map<long, std::pair<double, double>> lines;  // offset (micrometres) -> extent along d
    for (const kez_cutter_tip* c : cutting_points(tp)) {
      const double o = c->position.x * nx + c->position.y * ny;
      const double t = c->position.x * dx + c->position.y * dy;
      // The first point of a line seeds both ends of its extent, and later points only widen it.
      // An offset of 3.06 has the key 30600.
      auto [it, fresh] = lines.try_emplace(std::lround(o * 1e4), t, t);
      it->second.first = std::min(it->second.first, t);
      it->second.second = std::max(it->second.second, t);
    }
    ASSERT_GE(lines.size(), 10u);
    double lo = 1e9, hi = -1e9;
    for (const auto& corner : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 60.0}, {0.0, 60.0}}) {
      lo = std::min(lo, corner.first * nx + corner.second * ny);
      hi = std::max(hi, corner.first * nx + corner.second * ny);
    }
    // Starting at the lowest corner makes the first gap the distance from that corner to the first
    // line.
    double previous = lo;
    for (const auto& [key, extent] : lines) {
      const double o = key * 1e-4;
      EXPECT_LE(o - previous, 3.0 + 1e-3);
      previous = o;
      // the chord of the rectangle on this line
      double t0 = -1e9, t1 = 1e9;
      const double px = o * nx, py = o * ny;  // the line's point nearest the origin
      // Narrows t0 to t1 to the part of the line between two opposite sides. At angle 0 the x
      // sides give 0 to 100 and the y sides are skipped, as the line runs parallel to them and the
      // division would be by 0. At 135 degrees dx is negative, hence the swap.
      auto clip = [&](double p, double d, double lo_v, double hi_v) {
        if (std::fabs(d) < 1e-12) return;
        double s0 = (lo_v - p) / d, s1 = (hi_v - p) / d;
        if (s0 > s1) std::swap(s0, s1);
        t0 = std::max(t0, s0), t1 = std::min(t1, s1);
      };
      clip(px, dx, 0, 100);
      clip(py, dy, 0, 60);
      EXPECT_NEAR(extent.first, t0, 1e-3) << o;
      EXPECT_NEAR(extent.second, t1, 1e-3) << o;
    }
    // Closes the far side, which the loop leaves open because it only measures the gap before each
    // line.
    EXPECT_LE(hi - previous, 3.0 + 1e-3);
    release(tp);
  }
}

TEST_F(ParallelRoad, TheStartPointComesFromTheParametersOnlyAsDoubles) {
  test_model plate(plane_triangles(-10, -10, 110, 70, 5.0, 12, 8), 10.0);
  kez_param_set_double(&kez_params().start_x, 12.0);
  kez_param_set_double(&kez_params().start_y, -7.0);
  kez_param_set_double(&kez_params().start_z, 40.0);
  fm_toolpath* tp = run(plate.grid(), {});
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(lead.start_point.x, 12.0);
  EXPECT_EQ(lead.start_point.y, -7.0);
  EXPECT_EQ(lead.start_point.z, 40.0);
  release(tp);
}

TEST_F(ParallelRoad, AnIntegerSetOnTheDoubleStartXChangesNothing) {
  test_model plate(plane_triangles(-10, -10, 110, 70, 5.0, 12, 8), 10.0);
  // SetUp stored 0 as a double, so a 25 in the lead would show that the integer had got through.
  kez_param_set_int(&kez_params().start_x, 25);
  fm_toolpath* tp = run(plate.grid(), {});
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(lead.start_point.x, 0.0);
  release(tp);
}

TEST_F(ParallelRoad, EscapeGivesNoToolpath) {
  test_model plate(plane_triangles(-10, -10, 110, 70, 5.0, 12, 8), 10.0);
  // The third poll answers escape, and the count of 3 shows that polling stops there.
  frame.escape_script = {0, 0, 1};
  EXPECT_EQ(run(plate.grid(), {}), nullptr);
  EXPECT_EQ(frame.escape_polls, 3);
}

TEST(GenerationEntries, NullArgumentsGiveNoToolpath) {
  fm_toolpath* stale = reinterpret_cast<fm_toolpath*>(0x10);
  fm_toolpath* out = stale;
  EXPECT_EQ(kez_gen_drive_path_toolpath(nullptr, nullptr, nullptr, nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
  // Even the place for the result may be null, so the entry must test it before clearing it.
  EXPECT_EQ(kez_gen_drive_path_toolpath(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
