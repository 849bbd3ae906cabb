// Spiral clearing of a roughing level: pockets that need no cutting, the part of a contour in the
// stock (every piece of it), the regions of a level from its tree, where each level starts, the
// contours entered from outside the stock and the entry contours left for drilling.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/point_in_profile.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_pocket_profiles.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/spiral_pocket_clearing.hpp"
#include "engine/rough/tests/support/clearing_fixture.hpp"
#include "engine/rough/tests/support/region_walk.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"

namespace {

std::vector<xyz> rectangle(double x0, double y0, double x1, double y1, double z = 0) {
  return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}};
}

// Two arms of a U joined above y 40: between them, x 19 to 21 is outside the stock.
std::vector<xyz> u_stock(double z = 0) {
  return {{-10, -10, z}, {19, -10, z}, {19, 40, z}, {21, 40, z}, {21, -10, z}, {50, -10, z},
          {50, 50, z},   {-10, 50, z}, {-10, -10, z}};
}

TEST(SkipPocket, APocketWithOneIslandThatCoversItsContoursNeedsNoCutting) {
  struct row {
    std::string name;
    std::vector<std::vector<xyz>> pocket_contours;
    std::vector<std::vector<xyz>> island_contours;
    bool same_shape_island = false;
    int answer;
    int left;  // contours of the pocket left
  } rows[] = {
      {"the island has the pocket's shape", {rectangle(2, 2, 8, 8)}, {}, true, 1, 1},
      {"no contours to cut", {}, {rectangle(-5, -5, 50, 50)}, false, 0, 0},
      {"every contour covered, one after the other",
       {rectangle(10, 10, 20, 20), rectangle(12, 12, 22, 22), rectangle(1, 1, 5, 5)}, {rectangle(0, 0, 30, 30)}, false,
       1, 0},
      {"one contour not covered is kept, and cut",
       {rectangle(10, 10, 20, 20), rectangle(12, 12, 22, 22), rectangle(40, 40, 45, 45)}, {rectangle(0, 0, 30, 30)},
       false, 0, 1},
      {"an island contour no larger than the pocket's covers nothing", {rectangle(0, 0, 30, 30)},
       {rectangle(0, 0, 30, 30)}, false, 0, 1},
      {"two island contours", {rectangle(10, 10, 20, 20)}, {rectangle(0, 0, 30, 30), rectangle(0, 0, 31, 31)}, false, 0,
       1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::unique_ptr<kez_profile> pocket(make_profile(rectangle(0, 0, 10, 10)));
    for (const std::vector<xyz>& c : r.pocket_contours) pocket->add_sub_profile(make_profile(c));
    std::unique_ptr<kez_profile> island(make_profile(r.same_shape_island ? rectangle(0, 0, 10, 10) : rectangle(3, 3, 7, 7)));
    for (const std::vector<xyz>& c : r.island_contours) island->add_sub_profile(make_profile(c));
    pocket->add_child(island.get());
    EXPECT_EQ(skip_pocket(pocket.get(), nullptr), r.answer);
    EXPECT_EQ(pocket->sub_profile_count(), r.left);
    if (r.left == 1 && r.pocket_contours.size() == 3) {
      EXPECT_TRUE(same_point(pocket->sub_profile_at(0)->head->point(), fm_position(40, 40, 0)));
    }
  }
  // A pocket with two islands is not looked at.
  std::unique_ptr<kez_profile> pocket(make_profile(rectangle(0, 0, 10, 10)));
  std::unique_ptr<kez_profile> a(make_profile(rectangle(0, 0, 10, 10))), b(make_profile(rectangle(1, 1, 2, 2)));
  pocket->add_child(a.get());
  pocket->add_child(b.get());
  EXPECT_EQ(skip_pocket(pocket.get(), nullptr), 0);
}

TEST(ClipToStock, EveryPieceOfTheContourInTheStockComesBack) {
  struct row {
    std::string name;
    std::vector<xyz> stock;  // empty: no stock contour
    std::vector<xyz> contour;
    int pieces;
  } rows[] = {
      {"inside the stock", rectangle(-10, -10, 50, 50), rectangle(0, 0, 40, 40), 1},
      {"the stock's own shape", rectangle(-10, -10, 50, 50), rectangle(-10, -10, 50, 50), 1},
      {"off the stock", rectangle(-10, -10, 50, 50), rectangle(60, 60, 70, 70), 0},
      {"split in two by a U-shaped stock", u_stock(), rectangle(5, 5, 35, 35), 2},
      {"no stock contour", {}, rectangle(0, 0, 40, 40), 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    clearing_scope scope(r.stock);
    std::unique_ptr<kez_profile> contour(make_profile(r.contour));
    const auto before = wire_points(*contour);
    profile_list pieces;
    EXPECT_EQ(clip_to_stock(contour.get(), pieces.list()), r.pieces > 0 ? 1 : 0);
    ASSERT_EQ(pieces.count(), r.pieces);
    for (int i = 0; i < pieces.count(); ++i) {
      if (!r.stock.empty()) {
        std::unique_ptr<kez_profile> stock(make_profile(r.stock));
        for (const xyz& p : wire_points(*pieces.at(i))) {
          const fm_position q(p.x, p.y, p.z);
          EXPECT_TRUE(point_in_profile(*stock, kez_vector(1, 0, 0), q) || point_on_wire(*stock, q));
        }
      }
    }
    EXPECT_EQ(wire_points(*contour).size(), before.size());
  }
}

// A U-shaped stock splits the pocket's contour: both pieces are cleared, with or without islands.
TEST(ClearPocket, EveryPieceInTheStockGetsItsRegions) {
  for (bool with_island : {false, true}) {
    SCOPED_TRACE(with_island ? "around an island" : "spiral rings");
    clearing_scope scope(u_stock());
    std::unique_ptr<kez_rough_mthd_var> rough(clearing_record());
    std::unique_ptr<kez_profile> pocket(make_profile(rectangle(0, 0, 40, 40)));
    pocket->add_sub_profile(make_profile(rectangle(5, 5, 35, 35)));
    std::unique_ptr<kez_profile> island(make_profile(rectangle(15, 15, 25, 25)));
    island->add_sub_profile(make_profile(rectangle(10, 10, 30, 30)));
    if (with_island) pocket->add_child(island.get());
    region_list regions;
    int counter = 1;
    clear_level_pocket(pocket.get(), rough.get(), nullptr, 0, 0.0, 1, regions.list(), &counter);
    bool left = false, right = false;
    for (int i = 0; i < regions.count(); ++i) {
      const kez_profile* first = regions.at(i)->contour_at(0);
      for (const xyz& p : wire_points(*first)) {
        EXPECT_FALSE(p.x > 19 + 1e-6 && p.x < 21 - 1e-6) << "a contour outside the stock";
        if (with_island) {
          EXPECT_FALSE(p.x > 10 + 1e-6 && p.x < 30 - 1e-6 && p.y > 10 + 1e-6 && p.y < 30 - 1e-6) << "in the island";
        }
      }
      (first->head->x < 20 ? left : right) = true;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    // The pocket's own contour is left as it was for the other pieces.
    EXPECT_EQ(loop_difference(wire_points(*pocket->sub_profile_at(0)), rectangle(5, 5, 35, 35)), "");
  }
}

// A level's tree of one pocket (a hole of the slice) and its islands, stacked at z.
struct level_tree {
  kez_profile_tree* tree = new kez_profile_tree();
  kez_profile* pocket;
  level_tree(const std::vector<xyz>& pocket_points, const std::vector<std::vector<xyz>>& islands, double z) {
    auto* list = new MCX_Lin_List();
    pocket = make_profile(pocket_points);
    pocket->set_z(z);
    pocket->side = 1;
    lin_append(list, pocket);
    for (const std::vector<xyz>& i : islands) {
      kez_profile* island = make_profile(i);
      island->set_z(z);
      lin_append(list, island);
    }
    build_profile_tree(tree, list);
    lin_destroy(list);
    tree->top_from_slice = 1;
  }
};

class SpiralLevelClearing : public ::testing::Test {
 protected:
  void SetUp() override {
    rough_->start_x = 40;
    rough_->start_y = 0;
  }
  void clear(int n) { stack_.cut_level_spiral(n, nullptr, nullptr, rough_.get(), cutter_.get()); }
  kez_stack_level& level(int i) { return *stack_.level_at(i); }
  kez_spiral_toolpath_region* region(int level_position, int i) {
    return static_cast<kez_spiral_toolpath_region*>(lin_item_at(stack_.level_at(level_position)->regions, i));
  }
  engine_parameters_guard parameters_;
  clearing_scope scope_{rectangle(-20, -20, 60, 60)};
  std::unique_ptr<kez_rough_mthd_var> rough_{clearing_record()};
  std::unique_ptr<tool> cutter_{region_test_cutter(6.0)};
  kez_stack stack_;
};

TEST_F(SpiralLevelClearing, APocketGetsItsRegionsAndEachLevelStartsWhereTheOneAboveEnded) {
  level_tree top(rectangle(0, 0, 40, 40), {}, 10.0), below(rectangle(0, 0, 40, 40), {}, 8.0);
  stack_.add_level(1, 10.0, top.tree);
  stack_.add_level(2, 8.0, below.tree);
  clear(1);
  clear(2);
  ASSERT_EQ(level(1).regions->count, 1);
  ASSERT_EQ(level(2).regions->count, 1);
  // The cutter-centre contour lies the radius and the chord tolerance inside the pocket.
  EXPECT_EQ(loop_difference(wire_points(*region(1, 0)->contour_at(0)), rectangle(3.01, 3.01, 36.99, 36.99, 10)), "");
  // The first level starts nearest to the start point (40, 0) at the level, ...
  EXPECT_TRUE(same_point(region(1, 0)->contour_at(0)->head->point(), fm_position(36.99, 3.01, 10)));
  // ... the next one nearest to where the last region of the level above ended.
  // The innermost ring ends at (21.99, 18.01): the outer ring below is nearest there at a foot
  // 15 away, on its bottom side (the first of two as near).
  fm_position end;
  ASSERT_TRUE(region(1, 0)->last_point(end));
  EXPECT_TRUE(same_point(end, fm_position(21.99, 18.01, 10)));
  EXPECT_TRUE(same_point(region(2, 0)->contour_at(0)->head->point(), fm_position(21.99, 3.01, 8)));
  // Each ring of a region restarts nearest to where the ring before ended.
  const kez_spiral_toolpath_region& r = *region(1, 0);
  for (int i = 1; i < r.contour_count(); ++i) {
    const fm_position previous = r.contour_at(i - 1)->tail->point(), next = r.contour_at(i)->head->point();
    EXPECT_NEAR(fm_position::distance(previous, next), rough_->step_over * std::sqrt(2.0), 1e-6) << i;
  }
}

TEST_F(SpiralLevelClearing, NothingIsCutWhereTheIslandFillsThePocketOrTheStockIsElsewhere) {
  level_tree filled(rectangle(0, 0, 40, 40), {rectangle(0, 0, 40, 40)}, 10.0);
  stack_.add_level(1, 10.0, filled.tree);
  clear(1);
  EXPECT_EQ(level(1).regions->count, 0);
  delete rough_context.stock;
  rough_context.stock = make_profile(rectangle(100, 100, 120, 120));
  level_tree off_stock(rectangle(0, 0, 40, 40), {}, 8.0);
  stack_.add_level(2, 8.0, off_stock.tree);
  clear(2);
  EXPECT_EQ(level(2).regions->count, 0);
}

TEST_F(SpiralLevelClearing, EntryContoursAreLeftForDrillingOnlyWithoutRampEntry) {
  for (bool ramp : {false, true}) {
    SCOPED_TRACE(ramp ? "ramp entry" : "plunge entry");
    kez_param_set_int(&kez_params().rough_entry_type, ramp ? 1 : 0);
    kez_stack stack;
    level_tree pocket(rectangle(0, 0, 40, 40), {rectangle(15, 15, 25, 25)}, 10.0);
    stack.add_level(1, 10.0, pocket.tree);
    stack.cut_level_spiral(1, nullptr, nullptr, rough_.get(), cutter_.get());
    const int regions = stack.level_at(1)->regions->count;
    ASSERT_GT(regions, 0);
    if (ramp) {
      EXPECT_EQ(pocket.pocket->entries, nullptr);
      continue;
    }
    ASSERT_NE(pocket.pocket->entries, nullptr);
    ASSERT_EQ(pocket.pocket->entries->count, regions);
    for (int i = 0; i < regions; ++i) {
      auto* entry = static_cast<kez_profile*>(lin_item_at(pocket.pocket->entries, i));
      auto* first = static_cast<kez_toolpath_region*>(lin_item_at(stack.level_at(1)->regions, i))->contour_at(0);
      EXPECT_NE(entry, first);
      EXPECT_EQ(loop_difference(wire_points(*entry), wire_points(*first)), "");
      EXPECT_FALSE(profile_entered(*entry));
    }
    // The run's end takes the entry contours off as drill points.
    drill_list drills;
    stack.collect_drill_points(drills.list());
    EXPECT_EQ(drills.points().size(), static_cast<std::size_t>(regions));
  }
}

// The stock contour on top of the model's outline: its contour is the cutter's path along the
// stock's edge, entered from outside the stock unless that is switched off.
TEST_F(SpiralLevelClearing, AContourOnTheStockIsEnteredFromOutsideUnlessSwitchedOff) {
  for (bool from_outside : {true, false}) {
    SCOPED_TRACE(from_outside ? "from outside" : "not from outside");
    kez_param_set_int(&kez_params().MCXEntryFromOutside, from_outside ? 1 : 0);
    kez_stack stack;
    auto* list = new MCX_Lin_List();
    kez_profile* island = make_profile(rectangle(0, 0, 40, 40, 10));
    lin_append(list, island);
    auto* tree = new kez_profile_tree();
    build_profile_tree(tree, list);
    lin_destroy(list);
    kez_profile* stock = make_profile(rectangle(-20, -20, 60, 60, 10));
    tree->wrap_with_stock(stock);
    stack.add_level(1, 10.0, tree);
    stack.cut_level_spiral(1, nullptr, nullptr, rough_.get(), cutter_.get());
    ASSERT_GT(stack.level_at(1)->regions->count, 0);
    auto* first = static_cast<kez_toolpath_region*>(lin_item_at(stack.level_at(1)->regions, 0))->contour_at(0);
    // The stock contour itself (restarted near the start point when it is no entry from outside).
    for (const xyz& p : wire_points(*first)) EXPECT_TRUE(point_on_wire(*stock, {p.x, p.y, p.z}));
    EXPECT_EQ(first->box_xy().area_xy(), 80.0 * 80.0);
    EXPECT_EQ(profile_entered(*first), from_outside);
    EXPECT_EQ(stock->entries != nullptr && stock->entries->count > 0, !from_outside);
  }
}

}  // namespace
