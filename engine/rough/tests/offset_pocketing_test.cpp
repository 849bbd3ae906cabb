// Offset pocketing of a pocket with islands, and the spiral regions made from the contours' tree:
// the islands only cut the pocket's rings, or get rings of their own; a ring no island touches is
// still cleared; an axis-parallel rectangle around its islands goes on unclipped; nested contours
// continue in one region, split ones through bridges or as regions of their own; and a fine step
// over a large pocket needs no deep call stack.
#include "engine/rough/offset_pocketing.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/contour_tree_regions.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/tests/support/clearing_fixture.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"
#include "engine/rough/tests/support/small_stack.hpp"

namespace {

std::vector<xyz> rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

bool same_shape(kez_wire& a, const std::vector<xyz>& points) {
  std::unique_ptr<kez_wire> b(make_wire(points));
  return a.same_as(*b) != 0;
}

class OffsetPocketing : public ::testing::Test {
 protected:
  // Clears the pocket around copies of the islands into contours_.
  void clear(const std::vector<xyz>& pocket, const std::vector<std::vector<xyz>>& islands, int island_offset,
             double step = 3.0, inner_offset_fn offset = nullptr) {
    auto* list = new MCX_Lin_List();
    for (const std::vector<xyz>& island : islands) lin_append(list, make_profile(island));
    pocket_ = make_profile(pocket);
    offset_pocket_recursive(2, &counter_, pocket_, list, step, nullptr, contours_.list(), 0, 5.0, island_offset,
                            offset);
    EXPECT_EQ(list->count, 0);
    lin_destroy(list);
  }
  int with_shape(const std::vector<xyz>& points) const {
    int n = 0;
    for (int i = 0; i < contours_.count(); ++i) n += same_shape(*contours_.at(i), points) ? 1 : 0;
    return n;
  }
  clearing_scope scope_;
  profile_list contours_;
  kez_profile* pocket_ = nullptr;
  int counter_ = 1;
};

TEST_F(OffsetPocketing, IslandsCutThePocketsRingsOrGetRingsOfTheirOwn) {
  // The island lies off the pocket's rings (sides 40, 34, 28, ...), so no ring has its shape.
  const std::vector<xyz> pocket = rectangle(0, 0, 40, 40), island = rectangle(16, 16, 24, 24);
  struct row {
    int island_offset;
    int island_contours;  // contours of the island's own shape
  } rows[] = {{0, 0}, {1, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE("island offset " + std::to_string(r.island_offset));
    scope_.frame.lines.clear();
    counter_ = 1;
    while (contours_.count() > 0) delete static_cast<kez_profile*>(lin_pop(contours_.list()));
    clear(pocket, {island}, r.island_offset);
    ASSERT_GT(contours_.count(), 3);
    EXPECT_EQ(with_shape(island), r.island_contours);
    std::unique_ptr<kez_profile> inside(make_profile(rectangle(16.001, 16.001, 23.999, 23.999)));
    for (int i = 0; i < contours_.count(); ++i) {
      kez_profile& c = *contours_.at(i);
      for (const xyz& p : wire_points(c)) {
        EXPECT_EQ(p.z, 5.0);
        EXPECT_FALSE(point_in_profile(*inside, kez_vector(1, 0, 0), {p.x, p.y, p.z})) << "a contour in the island";
      }
    }
    EXPECT_EQ(contour_line_count(scope_.frame.lines), contours_.count());
    EXPECT_EQ(counter_, contours_.count() + 1);
  }
}

// No island touches the ring: it is cleared by plain rings (as written its one piece was dropped).
TEST_F(OffsetPocketing, ARingThatNoIslandTouchesIsStillCleared) {
  clear(square_points(0, 0, 20), {rectangle(50, 50, 60, 60)}, 0);
  ASSERT_EQ(contours_.count(), 4);  // sides 20, 14, 8, 2
  EXPECT_TRUE(same_shape(*contours_.at(0), square_points(0, 0, 20)));
  for (int i = 1; i < contours_.count(); ++i) EXPECT_TRUE(nodes_inside(*contours_.at(i - 1), *contours_.at(i)));
}

// The rectangle holds every island in its box: it goes on as it is, itself, around the islands.
TEST_F(OffsetPocketing, AnAxisParallelRectangleAroundItsIslandsIsNotClipped) {
  clear(rectangle(0, 0, 40, 30), {rectangle(15, 10, 25, 20)}, 0);
  ASSERT_GT(contours_.count(), 0);
  EXPECT_EQ(contours_.at(0), pocket_);
  // Turned a little it is no rectangle for the test: it is clipped, and a copy goes on.
  while (contours_.count() > 0) delete static_cast<kez_profile*>(lin_pop(contours_.list()));
  const std::vector<xyz> turned = {{0, 0}, {40, 1}, {39, 31}, {-1, 30}, {0, 0}};
  clear(turned, {rectangle(15, 10, 25, 20)}, 0);
  ASSERT_GT(contours_.count(), 0);
  EXPECT_TRUE(same_shape(*contours_.at(0), turned));
}

int same_ring_calls = 0;
void same_ring_offset(const kez_wire& ring, double, MCX_Lin_List* out) {
  ++same_ring_calls;
  lin_append(out, new kez_profile(ring));
}

// An offset that hands back its ring ends the chain, around an island and in the plain rings.
TEST_F(OffsetPocketing, AnOffsetThatHandsBackItsRingEndsTheChain) {
  for (const std::vector<std::vector<xyz>>& islands :
       {std::vector<std::vector<xyz>>{rectangle(16, 16, 24, 24)}, std::vector<std::vector<xyz>>{}}) {
    SCOPED_TRACE(islands.empty() ? "plain rings" : "around an island");
    same_ring_calls = 0;
    while (contours_.count() > 0) delete static_cast<kez_profile*>(lin_pop(contours_.list()));
    clear(square_points(0, 0, 40), islands, 0, 3.0, same_ring_offset);
    EXPECT_EQ(contours_.count(), 1);
    EXPECT_EQ(same_ring_calls, 1);
  }
}

TEST_F(OffsetPocketing, AFineStepOverALargePocketAroundAnIslandNeedsNoDeepStack) {
  ASSERT_TRUE(run_on_small_stack([&] { clear(square_points(0, 0, 100), {rectangle(49, 49, 51, 51)}, 0, 0.01); }));
  EXPECT_GT(contours_.count(), 4800);
  // The contours nest into a tree as deep as the rings; its regions are grown on a small stack too.
  auto* tree = new kez_profile_tree();
  build_profile_tree(tree, contours_.list());
  std::unique_ptr<kez_rough_mthd_var> rough(clearing_record());
  rough->step_over = 0.01;
  region_list regions;
  ASSERT_TRUE(run_on_small_stack([&] { regions_from_contour_tree(tree, rough.get(), regions.list()); }));
  tree->release_structure();
  delete tree;
  int total = 0;
  for (int i = 0; i < regions.count(); ++i) total += contour_total(*regions.at(i));
  EXPECT_GT(total, 4800);
}

class ContourTreeRegions : public ::testing::Test {
 protected:
  // Regions of the tree of the contours (the tree's structure released; the regions own them).
  void grow(const std::vector<std::vector<xyz>>& contours) {
    auto* list = new MCX_Lin_List();
    for (const std::vector<xyz>& c : contours) lin_append(list, make_profile(c));
    auto* tree = new kez_profile_tree();
    build_profile_tree(tree, list);
    lin_destroy(list);
    regions_from_contour_tree(tree, rough_.get(), regions_.list());
    tree->release_structure();
    delete tree;
  }
  std::unique_ptr<kez_rough_mthd_var> rough_{clearing_record()};  // step over 3
  region_list regions_;
};

TEST_F(ContourTreeRegions, NestedContoursFollowInOneRegion) {
  grow({square_points(0, 0, 30), square_points(3, 3, 24), square_points(6, 6, 18)});
  ASSERT_EQ(regions_.count(), 1);
  EXPECT_EQ(regions_.at(0)->contour_count(), 3);
  EXPECT_EQ(regions_.at(0)->child_count(), 0);
}

TEST_F(ContourTreeRegions, SplitContoursGoToBridgedChildrenOrRegionsOfTheirOwn) {
  struct row {
    std::string name;
    std::vector<std::vector<xyz>> contours;
    int regions, children, grandchildren;
  } rows[] = {
      {"both pieces beside the contour", {rectangle(0, 0, 40, 20), rectangle(3, 3, 18, 17), rectangle(22, 3, 37, 17)},
       1, 2, 0},
      {"one beside it, one a diamond beside nothing",
       {rectangle(0, 0, 40, 20), rectangle(3, 3, 18, 17), {{30, 4}, {36, 10}, {30, 16}, {24, 10}, {30, 4}}},
       2, 1, 0},
      // The second piece lies beside the first piece's last contour, not beside the outer one.
      {"one beside a child region's last contour",
       {rectangle(0, 0, 40, 40), rectangle(3, 3, 37, 20), rectangle(10, 22, 30, 30)}, 1, 1, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    while (regions_.count() > 0) delete static_cast<kez_toolpath_region*>(lin_pop(regions_.list()));
    grow(r.contours);
    ASSERT_EQ(regions_.count(), r.regions);
    const kez_spiral_toolpath_region* top = regions_.at(0);
    EXPECT_EQ(top->contour_count(), 1);
    ASSERT_EQ(top->child_count(), r.children);
    int grandchildren = 0;
    for (int i = 0; i < top->child_count(); ++i) grandchildren += top->child_at(i)->child_count();
    EXPECT_EQ(grandchildren, r.grandchildren);
    int total = 0;
    for (int i = 0; i < regions_.count(); ++i) total += contour_total(*regions_.at(i));
    EXPECT_EQ(total, static_cast<int>(r.contours.size()));
  }
}

}  // namespace
