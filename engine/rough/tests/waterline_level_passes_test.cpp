// The steps of a waterline level's passes: which contours are offset (the stock contour on top of
// an ordinary tree is not), an island offset that splits, and how island passes combine with
// each other and with the outer passes.
#include "engine/rough/waterline_level_passes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/profile.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"
#include "engine/rough/waterline_combine.hpp"
#include "engine/rough/waterline_profiles.hpp"

namespace {

kez_profile* at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

struct lists {
  MCX_Lin_List* a = new MCX_Lin_List();
  MCX_Lin_List* b = new MCX_Lin_List();
  MCX_Lin_List* c = new MCX_Lin_List();
  MCX_Lin_List* d = new MCX_Lin_List();
  ~lists() {
    for (MCX_Lin_List* l : {a, b, c, d}) {
      delete_profiles(l);
      lin_destroy(l);
    }
  }
};

kez_profile* square(double x0, double y0, double side) { return make_profile(square_points(x0, y0, side, 5)); }

double area(kez_profile* p) {
  std::vector<fm_position> points;
  for (const xyz& q : wire_points(*p)) points.emplace_back(q.x, q.y, q.z);
  return std::fabs(signed_area_xy(points));
}

const kez_box level_box(fm_position(100, 100, 10), fm_position(0, 0, 0));

// The stock contour on top of an ordinary tree (index 0, not from the slice) only bounds its
// islands; a tree whose top is sliced machines it, as does every deeper pocket level. The flat's
// offsets lie half the chord tolerance (0.01) beyond its radius 3.
TEST(LevelOffsets, TheStockContourOnTopIsNotMachined) {
  const struct {
    int top_from_slice, index;
    int outers;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 2, 1}, {1, 2, 1}};
  for (const auto& c : cases) {
    waterline_tools f(level_box, finish_cutter::flat, 20);
    std::unique_ptr<kez_profile> contour(square(0, 0, 40));
    std::unique_ptr<kez_profile> island(square(15, 15, 10));
    contour->add_child(island.get());
    lists out;
    offset_level_contours(c.top_from_slice, 7.5, c.index, *contour, f.cutter, out.a, out.b, out.c);
    ASSERT_EQ(out.a->count, c.outers) << c.top_from_slice << " " << c.index;
    ASSERT_EQ(out.b->count, 1);
    EXPECT_EQ(out.c->count, 0);
    if (c.outers) {
      EXPECT_EQ(at(out.a, 0)->side, 1);
      EXPECT_NEAR(area(at(out.a, 0)), 33.99 * 33.99, 1e-6) << "inwards by the radius and half the tolerance";
      EXPECT_DOUBLE_EQ(at(out.a, 0)->head->z, 7.5);
    }
    EXPECT_EQ(at(out.b, 0)->side, 0);
    EXPECT_NEAR(area(at(out.b, 0)), 100 + 4 * 10 * 3.005 + 3.005 * 3.005 * std::numbers::pi, 0.1)
        << "outwards by the radius and half the tolerance, the corners rounded";
    EXPECT_DOUBLE_EQ(at(out.b, 0)->head->z, 7.5);
    contour->clear_children();
  }
}

// An island whose outward offset closes its slot leaves a hole: the largest piece is the island's
// pass, the hole becomes an extra pocket pass.
TEST(LevelOffsets, AnIslandOffsetThatSplitsGivesItsHoleAsAnExtra) {
  waterline_tools f(level_box, finish_cutter::flat, 20);
  std::unique_ptr<kez_profile> contour(square(0, 0, 60));
  // A 20 x 20 island around a 10 x 10 hole, open to the outside by a slot 4 wide.
  std::unique_ptr<kez_profile> island(make_profile({{20, 20, 5}, {40, 20, 5}, {40, 40, 5}, {32, 40, 5}, {32, 35, 5},
                                                    {35, 35, 5}, {35, 25, 5}, {25, 25, 5}, {25, 35, 5}, {28, 35, 5},
                                                    {28, 40, 5}, {20, 40, 5}, {20, 20, 5}}));
  contour->add_child(island.get());
  lists out;
  offset_level_contours(1, 5, 0, *contour, f.cutter, out.a, out.b, out.c);
  ASSERT_EQ(out.b->count, 1);
  ASSERT_EQ(out.c->count, 1);
  EXPECT_GT(area(at(out.b, 0)), area(at(out.c, 0)));
  EXPECT_EQ(at(out.c, 0)->side, 1) << "the hole is machined as a pocket";
  // The hole shrunk by the radius, with a bulge where the slot's corners round into it.
  EXPECT_GT(area(at(out.c, 0)), 16);
  EXPECT_LT(area(at(out.c, 0)), 18);
  contour->clear_children();
}

TEST(LevelCombine, OverlappingIslandsBecomeTheirUnion) {
  lists l;
  lin_append(l.a, square(0, 0, 10));
  lin_append(l.a, square(5, 5, 10));
  lin_append(l.a, square(40, 40, 5));
  unite_level_islands(nullptr, 5, l.a);
  ASSERT_EQ(l.a->count, 2);
  std::vector<double> areas = {area(at(l.a, 0)), area(at(l.a, 1))};
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], 25, 1e-6) << "the one apart stays";
  EXPECT_NEAR(areas[1], 175, 1e-6) << "two 10 x 10 squares overlapping by 5 x 5";
}

struct combine_case {
  const char* name;
  std::vector<std::array<double, 3>> outers, islands;  // squares x0, y0, side
  int outers_after, islands_after;
  double outer_area;  // of the first outer after, when there is one
};

TEST(LevelCombine, OuterPassesLoseWhatOverlappingIslandsCover) {
  const combine_case cases[] = {
      {"nothing", {}, {}, 0, 0, 0},
      {"one island alone", {}, {{0, 0, 5}}, 0, 1, 0},
      {"outers alone", {{0, 0, 30}, {50, 0, 10}}, {}, 2, 0, 900},
      {"an island inside the outer stays", {{0, 0, 30}}, {{10, 10, 10}}, 1, 1, 900},
      {"an island over the outer's edge is used up", {{0, 0, 30}}, {{25, 10, 10}}, 1, 0, 900 - 50},
      {"islands apart from the outer stay", {{0, 0, 30}}, {{50, 50, 5}, {60, 60, 5}}, 1, 2, 900},
  };
  for (const combine_case& c : cases) {
    lists l;
    for (const auto& s : c.outers) lin_append(l.a, square(s[0], s[1], s[2]));
    for (const auto& s : c.islands) lin_append(l.b, square(s[0], s[1], s[2]));
    combine_level_contours(nullptr, 5, l.a, l.b, l.c, l.d);
    EXPECT_EQ(l.a->count + l.b->count, 0) << c.name;
    ASSERT_EQ(l.c->count, c.outers_after) << c.name;
    EXPECT_EQ(l.d->count, c.islands_after) << c.name;
    if (c.outers_after > 0) {
      double largest = 0;
      for (int i = 0; i < l.c->count; ++i) largest = std::fmax(largest, area(at(l.c, i)));
      EXPECT_NEAR(largest, c.outer_area, 1e-6) << c.name;
    }
  }
}

// With an allowance the passes run that much above their level, also those the island passes
// clip (a flat's passes are its offsets, so no model is needed).
TEST(LevelPasses, ClippedAndUnitedPassesKeepTheAllowanceAboveTheLevel) {
  recording_frame frame;
  waterline_tools f(level_box, finish_cutter::flat, 20);
  f.cutter->stock_thickness = 0.5;
  auto* contours = new MCX_Lin_List();
  lin_append(contours, square(0, 0, 60));
  kez_profile* island_a = square(20, 20, 10);
  kez_profile* island_b = square(31, 20, 10);  // its offset overlaps island a's
  island_a->side = island_b->side = 0;
  lin_append(contours, island_a);
  lin_append(contours, island_b);
  auto* tree = new kez_profile_tree();
  build_profile_tree(tree, contours);
  lin_destroy(contours);
  tree->top_from_slice = 1;
  const kez_stack_level level(1, 5.0, tree);
  level_pass_counts counts;
  double step = 1.0;
  lists out;
  waterline_level_passes(level, 0, nullptr, f.record, f.cutter, counts, step, out.a, out.b);
  ASSERT_GT(out.a->count, 0);
  ASSERT_EQ(out.b->count, 1) << "the two islands' passes united";
  for (MCX_Lin_List* passes : {out.a, out.b})
    for (int i = 0; i < passes->count; ++i)
      for (const xyz& p : wire_points(*at(passes, i))) EXPECT_DOUBLE_EQ(p.z, 5.5);
  delete tree;
}

TEST(LevelPassEdits, HeightsAndSides) {
  lists l;
  lin_append(l.a, square(0, 0, 10));
  lin_append(l.a, square(20, 0, 10));
  shift_profiles_z(l.a, 0.25);
  for (int i = 0; i < l.a->count; ++i)
    for (const xyz& p : wire_points(*at(l.a, i))) EXPECT_DOUBLE_EQ(p.z, 5.25);
  mark_profiles_as_islands(l.a, true);
  EXPECT_EQ(at(l.a, 1)->side, 0);
  mark_profiles_as_islands(l.a, false);
  EXPECT_EQ(at(l.a, 0)->side, 1);
}

}  // namespace
