// The entries into a pocket's first contour: the ramp down along the contour (short of a lap,
// several laps, and none where the contour is too short or the ramp too flat), and the entry from
// outside the stock, turned to the outside, coming down above the contour where the cutter does
// not fit beside it; the cutter's clear test at a point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/contour_ramp.hpp"
#include "engine/rough/cutter_clear_at.hpp"
#include "engine/rough/entry_from_outside.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/tests/support/clearing_fixture.hpp"
#include "engine/rough/tests/support/region_walk.hpp"

namespace {

struct classed {
  double x, y, z;
  int point_class;
};

std::vector<classed> points_of(const toolpath_seg& segment) {
  std::vector<classed> out;
  for (int i = 0; i < segment.count(); ++i) {
    const kez_cutter_tip* t = segment.at(i);
    out.push_back({t->position.x, t->position.y, t->position.z, t->point_class()});
  }
  return out;
}

std::string text(const std::vector<classed>& points) {
  std::string s;
  for (const classed& p : points) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.4f %.4f %.4f c%d)", p.x, p.y, p.z, p.point_class);
    s += buffer;
  }
  return s;
}

struct segment_holder {
  toolpath_seg* segment = new toolpath_seg();
  ~segment_holder() {
    segment->free_points();
    delete segment;
  }
};

double tan_degrees(double a) { return std::tan(a * std::numbers::pi / 180.0); }

// The square 0..10 at z 3, counter-clockwise from (0, 0): 40 long.
std::vector<xyz> square_at_3() { return square_points(0, 0, 10, 3); }

TEST(RampAlongContour, DescendsAtTheAngleFromOneDepthAboveDownToTheStartThenCutsTheContour) {
  struct row {
    std::string name;
    double run;  // of the ramp, for a 5 degree angle
    fm_position start;
    int laps;
  } rows[] = {
      {"shorter than the contour: it starts 15 before the end", 15, {5, 10, 3}, 0},
      {"two laps and a rest of 20", 100, {10, 10, 3}, 2},
      {"exactly one lap: it starts at the end", 40, {0, 0, 3}, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::unique_ptr<kez_profile> contour(make_profile(square_at_3()));
    segment_holder s;
    const double depth = r.run * tan_degrees(5);
    fm_position start;
    ramp_along_contour(contour.get(), 5, depth, s.segment, start);
    EXPECT_NEAR(start.x, r.start.x, 1e-9);
    EXPECT_NEAR(start.y, r.start.y, 1e-9);
    EXPECT_EQ(start.z, 3.0);
    const std::vector<classed> p = points_of(*s.segment);
    std::size_t k = 0;
    // The descent: from the start at one depth above, every step down at the angle.
    ASSERT_FALSE(p.empty());
    EXPECT_NEAR(p[0].x, r.start.x, 1e-9);
    EXPECT_NEAR(p[0].z, 3 + depth, 1e-9);
    double travelled = 0;
    for (k = 1; k < p.size() && p[k].point_class == 4; ++k) {
      const double step = std::hypot(p[k].x - p[k - 1].x, p[k].y - p[k - 1].y);
      travelled += step;
      EXPECT_NEAR(p[k - 1].z - p[k].z, step * tan_degrees(5), 1e-9) << k;
    }
    // The move into the start H (class 0) ends the descent at the level; then the whole contour.
    ASSERT_LT(k, p.size());
    const double last = std::hypot(p[k].x - p[k - 1].x, p[k].y - p[k - 1].y);
    EXPECT_NEAR(p[k - 1].z - p[k].z, last * tan_degrees(5), 1e-9);
    EXPECT_NEAR(travelled + last, r.run, 1e-9);
    EXPECT_EQ(text({p[k]}), text({{0, 0, 3, 0}}));
    std::vector<classed> cut(p.begin() + static_cast<long>(k) + 1, p.end());
    EXPECT_EQ(cut.size(), static_cast<std::size_t>(contour->count));
    for (const classed& c : cut) EXPECT_EQ(c.point_class, 0);
    EXPECT_EQ(text({cut.front()}), text({{0, 0, 3, 0}}));
    EXPECT_EQ(text({cut.back()}), text({{0, 0, 3, 0}}));
    EXPECT_EQ(static_cast<int>(r.run / 40), r.laps);
  }
}

// As built, the laps are run / L: a contour without length, or a ramp far too flat for it, would
// give no end of laps. It comes straight down above its start instead.
TEST(RampAlongContour, AContourWithoutLengthOrAFarTooFlatRampGetsNoRamp) {
  struct row {
    std::string name;
    std::vector<xyz> contour;
    double angle;
  } rows[] = {
      {"no length to speak of", {{2, 2, 3}, {2.000001, 2, 3}}, 5},
      {"more than 100000 laps", square_points(2, 2, 0.0001, 3), 0.1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::unique_ptr<kez_profile> contour(make_profile(r.contour));
    segment_holder s;
    fm_position start;
    ramp_along_contour(contour.get(), r.angle, 2, s.segment, start);
    const std::vector<classed> p = points_of(*s.segment);
    ASSERT_EQ(p.size(), 1u + static_cast<std::size_t>(contour->count));
    EXPECT_EQ(text({p[0]}), text({{2, 2, 5, 4}}));
    for (std::size_t k = 1; k < p.size(); ++k) EXPECT_EQ(p[k].point_class, 0);
    EXPECT_TRUE(same_point(start, fm_position(2, 2, 3)));
  }
  segment_holder s;
  fm_position start;
  ramp_along_contour(nullptr, 5, 2, s.segment, start);
  std::unique_ptr<kez_profile> one(make_profile({{1, 1, 1}}));
  ramp_along_contour(one.get(), 5, 2, s.segment, start);
  EXPECT_EQ(s.segment->count(), 0);
}

// A level whose tree's level 1 is the stock contour, the grid of a block in the run's context.
class EntryFromOutside : public ::testing::Test {
 protected:
  void SetUp() override {
    level_ = new kez_stack_level(1, 10.0, tree_);
    auto* list = new MCX_Lin_List();
    build_profile_tree(tree_, list);
    lin_destroy(list);
    tree_->wrap_with_stock(make_profile(square_points(-20, -20, 80, 10)));
    rough_->clearance_pln = 50;
  }
  void TearDown() override {
    delete tree_;
    delete level_;
    rough_context = kez_rough_context();
  }
  // The entry into the contour with a block standing from lo to hi.
  std::vector<classed> enter(const std::vector<xyz>& contour_points, const fm_position& lo, const fm_position& hi,
                             fm_position& start) {
    test_model model(box_triangles(lo, hi), 5.0, 40.0);
    std::unique_ptr<tool> cutter(region_test_cutter(6.0, model.grid()));
    rough_context.grid = model.grid();
    std::unique_ptr<kez_profile> contour(make_profile(contour_points));
    segment_holder s;
    entry_from_outside(level_, contour.get(), start, s.segment, rough_.get(), cutter.get());
    rough_context.grid = nullptr;
    return points_of(*s.segment);
  }
  kez_profile_tree* tree_ = new kez_profile_tree();
  kez_stack_level* level_ = nullptr;
  std::unique_ptr<kez_rough_mthd_var> rough_{clearing_record()};  // feed distance 2
};

TEST_F(EntryFromOutside, ComesDownBesideTheStockAndMovesOntoTheContour) {
  const fm_position far_lo(100, 100, 0), far_hi(110, 110, 5);
  struct row {
    std::string name;
    std::vector<xyz> contour;
    std::string points;
    fm_position start;
  } rows[] = {
      {"the stock contour itself: its first segment, the right-hand side outward", square_points(-20, -20, 80, 10),
       "(-20.0000 -25.0000 50.0000 c3)(-20.0000 -25.0000 12.0000 c4)(-20.0000 -25.0000 10.0000 c4)"
       "(-20.0000 -20.0000 10.0000 c4)",
       {-20, -20, 10}},
      {"the first segment on the stock, its right-hand side inside: turned to the left",
       {{0, 0, 10}, {30, -20, 10}, {0, -20, 10}, {0, 0, 10}},
       "(30.0000 -25.0000 50.0000 c3)(30.0000 -25.0000 12.0000 c4)(30.0000 -25.0000 10.0000 c4)"
       "(30.0000 -20.0000 10.0000 c4)",
       {30, -20, 10}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fm_position start;
    EXPECT_EQ(text(enter(r.contour, far_lo, far_hi, start)), r.points);
    EXPECT_TRUE(same_point(start, r.start));
  }
}

// Where the cutter does not fit beside the contour, it comes down above the contour's start (as
// written it came down beside it, where it was just found blocked).
TEST_F(EntryFromOutside, WhereTheCutterIsBlockedBesideTheStockItComesDownAboveTheContour) {
  fm_position start;
  const std::vector<classed> p = enter(square_points(-20, -20, 80, 10), {-30, -30, 0}, {-10, -22, 30}, start);
  EXPECT_EQ(text(p), "(-20.0000 -20.0000 50.0000 c3)(-20.0000 -20.0000 12.0000 c4)");
  EXPECT_TRUE(same_point(start, fm_position(-20, -20, 10)));
}

TEST(CutterClearAt, TheCutterStandsWithItsTipAtThePoint) {
  test_model model(box_triangles({0, 0, 0}, {20, 20, 10}), 5.0, 20.0);
  struct row {
    std::string name;
    bool ball;
    fm_position point;
    int clear;
  } rows[] = {
      {"flat on the top", false, {10, 10, 10}, 1},
      {"flat just inside the top", false, {10, 10, 9.98}, 0},
      {"flat beside the block, off it", false, {-3.1, 10, 5}, 1},
      {"flat beside the block, over its edge", false, {-2.9, 10, 5}, 0},
      {"ball on the top", true, {10, 10, 10}, 1},
      {"ball beside the block, its side off it", true, {-3.1, 10, 5}, 1},
      {"ball beside the block, its side into it", true, {-2.9, 10, 5}, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::unique_ptr<tool> cutter(r.ball ? make_ball_tool(6, 50, 100, 2, 0, 0, 1) : region_test_cutter(6.0));
    cutter->grid_origin_x = model.grid()->origin.x;
    cutter->grid_origin_y = model.grid()->origin.y;
    cutter->cell_size = model.grid()->cell_size;
    EXPECT_EQ(cutter_clear_at(cutter.get(), model.grid(), r.point), r.clear);
    EXPECT_EQ(cutter_clear_at(cutter.get(), nullptr, r.point), 0);
  }
}

}  // namespace
