// The output of zig-zag strokes and closed passes: pass numbers, the first entry of a run, staying
// down between strokes only inside the pocket, closed passes split by the stock or reduced to
// nothing, the milling style's reversals and ramped strokes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/tests/support/clearing_fixture.hpp"
#include "engine/rough/tests/support/region_walk.hpp"
#include "engine/rough/tests/support/stock_level.hpp"
#include "engine/rough/tests/support/toolpath_text.hpp"
#include "engine/rough/toolpath_region.hpp"
#include "engine/rough/zigzag_links.hpp"
#include "engine/rough/zigzag_output.hpp"

namespace {

TEST(ZigzagOutput, TheSegmentIntoAContourIsNumberedByLevelRegionAndContour) {
  struct row {
    int r, g, k, number;
  } rows[] = {{0, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 2, 1}, {3, 0, 0, 3}, {3, 1, 0, 4}, {3, 0, 1, 4}};
  for (const row& r : rows) {
    toolpath_seg segment;
    number_stroke_segment(r.r, r.g, r.k, &segment);
    EXPECT_EQ(segment.pass_number, r.number) << r.r << " " << r.g << " " << r.k;
  }
}

// A pocket whose cutter-centre contour is the square 0..30 at z 10, with an island whose
// cutter-centre contour is the square 10..20; a level at z 10 with the stock contour -20..60 on
// top; a 6 mm cutter, feed distance 2, clearance plane 50, working z step 2, start (-10, -10, 60).
class ZigzagOutputRun : public ::testing::Test {
 protected:
  void SetUp() override {
    pocket_->add_sub_profile(make_profile(square_points(0, 0, 30, 10)));
    island_->add_sub_profile(make_profile(square_points(10, 10, 10, 10)));
    pocket_->add_child(island_.get());
    rough_->clearance_pln = 50;
    rough_->current_z_step = 2;
    rough_->start_x = -10, rough_->start_y = -10, rough_->start_z = 60;
  }
  void TearDown() override {
    pocket_->clear_children();
    toolpath_->free_segments();
    delete toolpath_;
    delete region_;
  }
  // Adds a contour of the pocket to the region.
  kez_profile* add(const std::vector<xyz>& points) {
    kez_profile* p = make_profile(points);
    p->container = pocket_.get();
    region_->add_contour(p);
    return p;
  }
  zigzag_output_context context(int k, kez_profile* stock = nullptr, int ramp = 0) const {
    return {0, 0, k, region_, level_, nullptr, rough_.get(), ramp, 5.0, cutter_.get(), stock};
  }
  // Outputs every contour of the region in order.
  void output_all(kez_profile* stock = nullptr, int ramp = 0) {
    for (int k = 0; k < region_->contour_count(); ++k)
      output_zigzag_tree(context(k, stock, ramp), state_, toolpath_, region_->contour_at(k));
  }
  stock_level stock_{-20, -20, 80, 10};
  kez_stack_level* level_ = stock_.level();
  std::unique_ptr<kez_profile> pocket_{new kez_profile()};
  std::unique_ptr<kez_profile> island_{new kez_profile()};
  kez_zigzag_toolpath_region* region_ = new kez_zigzag_toolpath_region();
  std::unique_ptr<kez_rough_mthd_var> rough_{clearing_record()};
  std::unique_ptr<tool> cutter_{region_test_cutter(6.0)};
  fm_toolpath* toolpath_ = new fm_toolpath();
  rough_output_state state_;
};

// The very first stroke starts with the start point, then comes down above its first node; the
// next one, 2.5 away up the pocket's straight side, is joined at depth.
TEST_F(ZigzagOutputRun, TheFirstStrokeStartsAtTheStartPointAndAStrokeWithinHalfTheDiameterIsJoinedAtDepth) {
  add({{1, 1, 10}, {29, 1, 10}});
  add({{29, 3.5, 10}, {1, 3.5, 10}});
  output_all();
  EXPECT_EQ(toolpath_text(*toolpath_),
            "[p1 (-10.0000 -10.0000 60.0000 c2)(1.0000 1.0000 50.0000 c3)(1.0000 1.0000 12.0000 c4)]"
            "[p1 (1.0000 1.0000 10.0000 c0)(29.0000 1.0000 10.0000 c0)]"
            "[p1 (29.0000 3.5000 10.0000 c0)(1.0000 3.5000 10.0000 c5)]");
  EXPECT_TRUE(same_point(state_.current, fm_position(1, 3.5, 10)));
}

// From the island's bottom side round its corner onto its right side: the straight move would cut
// a chord through the island's cutter-centre contour, so the cutter lifts (as written it stayed
// down: the way was not tested).
TEST_F(ZigzagOutputRun, AJoinRoundAnIslandsCornerLiftsInstead) {
  add({{5, 10, 10}, {19, 10, 10}});
  add({{20, 11, 10}, {29, 11, 10}});
  output_all();
  EXPECT_EQ(toolpath_text(*toolpath_),
            "[p1 (-10.0000 -10.0000 60.0000 c2)(5.0000 10.0000 50.0000 c3)(5.0000 10.0000 12.0000 c4)]"
            "[p1 (5.0000 10.0000 10.0000 c0)(19.0000 10.0000 10.0000 c5)]"
            "[p1 (19.0000 10.0000 12.0000 c1)(19.0000 10.0000 50.0000 c2)(20.0000 11.0000 50.0000 c3)"
            "(20.0000 11.0000 12.0000 c4)]"
            "[p1 (20.0000 11.0000 10.0000 c0)(29.0000 11.0000 10.0000 c5)]");
}

TEST_F(ZigzagOutputRun, AMoveStaysInThePocketOnlyInsideItsContourAndOutsideItsIslands) {
  struct row {
    const char* name;
    fm_position a, b;
    int stays;
  } rows[] = {
      {"in the open", {1, 1, 10}, {1, 3, 10}, 1},
      {"along the island's side", {10, 10, 10}, {20, 10, 10}, 1},
      {"along the pocket's side", {30, 1, 10}, {30, 4, 10}, 1},
      {"round the island's corner", {19, 10, 10}, {20, 11, 10}, 0},
      {"out of the pocket", {29, 1, 10}, {31, 1, 10}, 0},
  };
  for (const row& r : rows) EXPECT_EQ(stays_in_pocket(r.a, r.b, pocket_.get()), r.stays) << r.name;
  EXPECT_EQ(stays_in_pocket({1, 1, 10}, {1, 3, 10}, nullptr), 0);
}

// A closed pass round a stock contour that lies inside it keeps nothing: no segment, the current
// point as it was. The first-stroke entry then belongs to the stroke after it (as written the
// stroke linked from the unvisited origin).
TEST_F(ZigzagOutputRun, APassTheStockLeavesNothingOfGivesNothingAndTheNextContourGetsTheFirstEntry) {
  std::unique_ptr<kez_profile> stock(make_profile(square_points(5, 5, 5, 10)));
  add(square_points(0, 0, 30, 10));
  add({{1, 1, 10}, {4, 1, 10}});
  state_.current = fm_position(7, 7, 7);
  output_zigzag_tree(context(0, stock.get()), state_, toolpath_, region_->contour_at(0));
  EXPECT_EQ(toolpath_->segment_count(), 0);
  EXPECT_TRUE(same_point(state_.current, fm_position(7, 7, 7)));
  EXPECT_FALSE(state_.region_output);
  output_zigzag_tree(context(1, stock.get()), state_, toolpath_, region_->contour_at(1));
  EXPECT_EQ(toolpath_text(*toolpath_),
            "[p1 (-10.0000 -10.0000 60.0000 c2)(1.0000 1.0000 50.0000 c3)(1.0000 1.0000 12.0000 c4)]"
            "[p1 (1.0000 1.0000 10.0000 c0)(4.0000 1.0000 10.0000 c5)]");
}

// A stroke entered from outside whose end touches the stock contour: the lead turns it to enter
// there, and its cutting segment, made before, is turned with it, the classes of its ends kept in
// place (first class 0, last class 5). Without a grid nothing says the cutter stands clear beside
// the stock, so it comes down above the touching end.
TEST_F(ZigzagOutputRun, AStrokeEnteredAtItsEndIsTurnedWithItsSegment) {
  kez_profile* stroke = add({{10, 5, 10}, {10, -20, 10}});
  mark_profile_entered(*stroke);
  state_.region_output = true;
  state_.current = fm_position(29, 29, 10);
  output_all();
  EXPECT_EQ(toolpath_text(*toolpath_),
            "[p1 (29.0000 29.0000 12.0000 c1)(29.0000 29.0000 50.0000 c2)(10.0000 -20.0000 50.0000 c3)"
            "(10.0000 -20.0000 12.0000 c4)]"
            "[p1 (10.0000 -20.0000 10.0000 c0)(10.0000 5.0000 10.0000 c5)]");
  EXPECT_TRUE(same_point(state_.current, fm_position(10, 5, 10)));
}

// The signed area that the points enclose, closed back to the first (positive counter-clockwise).
double path_area(const toolpath_seg& s) {
  double a = 0.0;
  for (int i = 0; i < s.count(); ++i) {
    const fm_position &p = s.at(i)->position, &q = s.at((i + 1) % s.count())->position;
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// A whole pass runs counter-clockwise for milling style 0 and is reversed for the other; the
// pieces of a split pass (here the corner of it inside a stock up to x and y 15) come out of the
// split the other way round and are reversed for style 0.
// The region keeps its own contour, which a piece stood for (as written the list kept a piece
// that was then deleted).
TEST_F(ZigzagOutputRun, TheMillingStyleTurnsWholePassesAndPieces) {
  std::unique_ptr<kez_profile> whole_stock(make_profile(square_points(-20, -20, 80, 10)));
  std::unique_ptr<kez_profile> corner_stock(make_profile(square_points(-20, -20, 35, 10)));  // up to 15
  struct row {
    const char* name;
    int style;
    bool split;
    double area_sign;
  } rows[] = {
      {"whole, style 0", 0, false, 1},
      {"whole, style 1", 1, false, -1},
      {"piece, style 0", 0, true, 1},
      {"piece, style 1", 1, true, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    rough_->milling_style = static_cast<std::int16_t>(r.style);
    kez_profile* pass = add(square_points(0, 0, 30, 10));
    state_ = rough_output_state();
    state_.region_output = true;
    state_.current = fm_position(0, 0, 10);
    const int k = region_->contour_count() - 1;
    output_zigzag_tree(context(k, r.split ? corner_stock.get() : whole_stock.get()), state_, toolpath_, pass);
    EXPECT_EQ(region_->contour_at(k), pass);
    EXPECT_TRUE(pass->is_closed());
    const toolpath_seg* cut = toolpath_->last_segment();
    ASSERT_NE(cut, nullptr);
    EXPECT_GT(path_area(*cut) * r.area_sign, 0.0) << segment_text(*cut);
    EXPECT_EQ(cut->at(cut->count() - 1)->point_class(), 5);
    for (int i = 0; i + 1 < cut->count(); ++i) EXPECT_EQ(cut->at(i)->point_class(), 0);
    for (int i = 0; i < cut->count() && r.split; ++i) {
      EXPECT_LE(cut->at(i)->position.x, 15 + 1e-9);
      EXPECT_LE(cut->at(i)->position.y, 15 + 1e-9);
    }
  }
}

// With ramp entry a stroke's segment starts with the descent along its first segment (class 4)
// and ends with class 5; the first entry comes down to one z step above the ramp's start.
TEST_F(ZigzagOutputRun, ARampedStrokeDescendsFirstAndEndsWithClassFive) {
  add({{1, 1, 10}, {29, 1, 10}});
  output_all(nullptr, 1);
  ASSERT_EQ(toolpath_->segment_count(), 2);
  const toolpath_seg* entry = toolpath_->segment_at(0);
  const toolpath_seg* cut = toolpath_->segment_at(1);
  EXPECT_EQ(entry->at(0)->point_class(), 2);
  const kez_cutter_tip* down = entry->at(entry->count() - 1);
  EXPECT_EQ(down->point_class(), 4);
  EXPECT_NEAR(down->position.z, 10 + rough_->z_step_over, 1e-9);
  EXPECT_TRUE(same_point(fm_position(down->position.x, down->position.y, 12), cut->at(0)->position));
  EXPECT_EQ(cut->at(0)->point_class(), 4);
  EXPECT_NEAR(cut->at(0)->position.z, 12, 1e-9);
  EXPECT_EQ(cut->at(cut->count() - 1)->point_class(), 5);
  EXPECT_NEAR(cut->at(cut->count() - 1)->position.z, 10, 1e-9);
}

}  // namespace
