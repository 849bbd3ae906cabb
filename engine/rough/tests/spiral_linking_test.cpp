// Spiral pocketing without islands: the filters of offset pieces, the bridge between a ring and a
// piece split off from it, and the linking of rings into regions: nested rings in one region, a
// bridged piece as a child region with its key point, a piece without a bridge as a region of its
// own, one progress line per contour, and a walk that neither recurses per ring nor runs on when
// an offset does not shrink.
#include "engine/rough/spiral_linking.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/profile_list_filters.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/spiral_bridge.hpp"
#include "engine/rough/tests/support/clearing_fixture.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"
#include "engine/rough/tests/support/small_stack.hpp"

namespace {

std::vector<xyz> rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

TEST(ProfileListFilters, PiecesOfFewerThanFourNodesOnceCollinearNodesGoAreDropped) {
  struct row {
    std::string name;
    std::vector<xyz> points;
    int nodes;  // -1: dropped
  } rows[] = {
      {"a square", square_points(0, 0, 10), 5},
      {"a triangle (four nodes closed)", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, 4},
      {"a square with a node in the middle of a side", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 5},
      {"there and back", {{0, 0}, {10, 0}, {0, 0}}, -1},
      {"a sliver whose every corner is collinear", {{0, 0}, {5, 0.0001}, {10, 0}, {5, -0.0001}, {0, 0}}, -1},
  };
  profile_list list;
  for (const row& r : rows) list.add(make_profile(r.points));
  remove_small_profiles(list.list());
  int k = 0;
  for (const row& r : rows) {
    if (r.nodes < 0) continue;
    ASSERT_LT(k, list.count()) << r.name;
    EXPECT_EQ(list.at(k++)->count, r.nodes) << r.name;
  }
  EXPECT_EQ(list.count(), k);
}

TEST(ProfileListFilters, ProfilesApartGoOutTheOverlappingStayMarked) {
  profile_list list, apart;
  kez_profile* a = make_profile(rectangle(0, 0, 10, 10));
  kez_profile* b = make_profile(rectangle(8, 8, 20, 20));
  kez_profile* c = make_profile(rectangle(30, 0, 40, 10));
  kez_profile* d = make_profile(rectangle(20.00001, 8, 25, 12));  // touches b's box within the slack
  for (kez_profile* p : {a, c, b, d}) list.add(p);
  split_isolated_profiles(list.list(), apart.list());
  ASSERT_EQ(apart.count(), 1);
  EXPECT_EQ(apart.at(0), c);
  EXPECT_FALSE(profile_excluded(*c));
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.at(0), a);
  EXPECT_EQ(list.at(1), b);
  EXPECT_EQ(list.at(2), d);
  for (kez_profile* p : {a, b, d}) EXPECT_TRUE(profile_excluded(*p));
}

class SpiralBridges : public ::testing::Test {
 protected:
  std::unique_ptr<kez_rough_mthd_var> rough_{clearing_record()};  // step over 3
};

TEST_F(SpiralBridges, APieceBesideItsRingWithinTheStepOverIsBridged) {
  std::unique_ptr<kez_profile> outer(make_profile(rectangle(0, 0, 20, 20)));
  struct row {
    std::string name;
    fm_position p, q;
    bool found;
    fm_position on_inner, on_outer;
  } rows[] = {
      {"parallel at the step over: the midpoint", {5, 3, 0}, {9, 3, 0}, true, {7, 3, 0}, {7, 0, 0}},
      {"the other way round", {9, 3, 0}, {5, 3, 0}, true, {7, 3, 0}, {7, 0, 0}},
      {"just within the step over", {5, 3.0000005, 0}, {9, 3.0000005, 0}, true, {7, 3.0000005, 0}, {7, 0, 0}},
      {"beyond the step over", {5, 3.01, 0}, {9, 3.01, 0}, false, {}, {}},
      {"not parallel", {5, 2, 0}, {9, 3, 0}, false, {}, {}},
      {"the midpoint's foot off the segment, p's on it", {17, 21.5, 0}, {25, 21.5, 0}, true, {17, 21.5, 0}, {17, 20, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fm_position on_inner(-1, -1, -1), on_outer(-1, -1, -1);
    const int found = find_spiral_bridge(*outer, r.p, r.q, rough_.get(), on_inner, on_outer);
    EXPECT_EQ(found != 0, r.found);
    if (!r.found || !found) continue;
    EXPECT_NEAR(on_inner.x, r.on_inner.x, 1e-9);
    EXPECT_NEAR(on_inner.y, r.on_inner.y, 1e-9);
    EXPECT_NEAR(on_outer.x, r.on_outer.x, 1e-9);
    EXPECT_NEAR(on_outer.y, r.on_outer.y, 1e-9);
  }
}

TEST_F(SpiralBridges, ABridgedPieceBecomesAChildRegionStartingAtItsBridgePoint) {
  std::unique_ptr<kez_profile> outer(make_profile(rectangle(0, 0, 20, 20)));
  kez_profile* inner = make_profile(rectangle(3, 3, 9, 9));
  inner->reverse();  // clockwise: the child turns it round
  kez_spiral_toolpath_region* child = nullptr;
  ASSERT_EQ(bridge_child_region(outer.get(), inner, rough_.get(), &child), 1);
  std::unique_ptr<kez_spiral_toolpath_region> owned(child);
  ASSERT_EQ(child->contour_count(), 1);
  EXPECT_EQ(child->contour_at(0), inner);
  EXPECT_GT(signed_area(*inner), 0);
  // Its first segment (after turning) ran from (3, 9) to (3, 3), beside the outer side x = 0.
  EXPECT_EQ(point_list_text({wire_points(*inner)[0]}), point_list_text({{3, 6, 0}}));
  EXPECT_EQ(point_list_text({{child->bridge.x, child->bridge.y, child->bridge.z}}), point_list_text({{0, 6, 0}}));
  EXPECT_NE(outer->find_node(child->bridge), nullptr);
  // Nothing runs beside a ring more than the step over away.
  std::unique_ptr<kez_profile> far(make_profile(rectangle(5, 5, 15, 15)));
  kez_spiral_toolpath_region* none = nullptr;
  const int outer_nodes = outer->count;
  EXPECT_EQ(bridge_child_region(outer.get(), far.get(), rough_.get(), &none), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(outer->count, outer_nodes);
}

// The offset pieces a test hands the walk, by the ring they are asked for.
std::vector<std::vector<xyz>> seam_pieces;
int seam_calls = 0;

void seam_offset(const kez_wire&, double, MCX_Lin_List* out) {
  if (seam_calls++ > 0) return;
  for (const std::vector<xyz>& p : seam_pieces) lin_append(out, make_profile(p));
}

void same_ring_offset(const kez_wire& ring, double, MCX_Lin_List* out) {
  ++seam_calls;
  lin_append(out, new kez_profile(ring));
}

class SpiralLinking : public ::testing::Test {
 protected:
  void SetUp() override { seam_calls = 0; }
  // A region of the contour, linked on.
  kez_spiral_toolpath_region* link(const std::vector<xyz>& contour, double z, inner_offset_fn offset = nullptr) {
    auto* region = new kez_spiral_toolpath_region();
    kez_profile* first = make_profile(contour);
    region->add_contour(first);
    lin_append(regions_.list(), region);
    link_spiral_contours(4, &counter_, first, rough_->step_over, region, rough_.get(), regions_.list(), z, offset);
    return region;
  }
  clearing_scope scope_;
  std::unique_ptr<kez_rough_mthd_var> rough_{clearing_record()};
  region_list regions_;
  int counter_ = 1;
};

TEST_F(SpiralLinking, RingsInsideOneAnotherFollowInOneRegionWithAProgressLineEach) {
  struct row {
    std::string name;
    std::vector<xyz> contour;
    int contours;
  } rows[] = {
      {"a pocket narrower than two steps gives one ring", rectangle(0, 0, 5, 20), 1},
      {"a square of 20 at a step of 3: sides 20, 14, 8, 2", square_points(0, 0, 20), 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scope_.frame.lines.clear();
    counter_ = 1;
    kez_spiral_toolpath_region* region = link(r.contour, 7.5);
    ASSERT_EQ(region->contour_count(), r.contours);
    EXPECT_EQ(region->child_count(), 0);
    for (int i = 1; i < region->contour_count(); ++i) {
      const kez_profile& ring = *region->contour_at(i);
      EXPECT_TRUE(nodes_inside(*region->contour_at(i - 1), ring)) << i;
      EXPECT_GT(signed_area(ring), 0) << i;
      for (const xyz& p : wire_points(ring)) EXPECT_EQ(p.z, 7.5);
    }
    std::vector<std::string> lines;
    for (int i = 1; i < r.contours; ++i) lines.push_back("contour 4 " + std::to_string(i));
    EXPECT_EQ(scope_.frame.lines, lines);
    EXPECT_EQ(counter_, r.contours);
  }
  EXPECT_EQ(regions_.count(), 2);  // the two made here, no more
}

// Where the ring falls into two lobes, each lobe runs beside the ring: both are bridged.
TEST_F(SpiralLinking, ASplitRingContinuesThroughBridgedChildRegions) {
  const std::vector<xyz> dumbbell = {{0, 0},   {10, 0},  {10, 4},  {20, 4}, {20, 0}, {30, 0},  {30, 10},
                                     {20, 10}, {20, 6},  {10, 6},  {10, 10}, {0, 10}, {0, 0}};
  rough_->step_over = 1.5;
  kez_spiral_toolpath_region* region = link(dumbbell, 0.0);
  EXPECT_EQ(regions_.count(), 1);
  EXPECT_EQ(region->contour_count(), 1);
  ASSERT_EQ(region->child_count(), 2);
  for (int i = 0; i < 2; ++i) {
    const kez_spiral_toolpath_region* child = region->child_at(i);
    const kez_key_point* key = region->key_point_at(i);
    EXPECT_EQ(point_list_text({{key->x, key->y, key->z}}),
              point_list_text({{child->bridge.x, child->bridge.y, child->bridge.z}}));
    EXPECT_EQ(key->length, 0.0);
    EXPECT_NE(region->contour_at(0)->find_node(child->bridge), nullptr);
    const fm_position start = child->contour_at(0)->head->point();
    EXPECT_LE(fm_position::distance(start, child->bridge), 1.5 + 1e-6);
    EXPECT_EQ(child->contour_count(), 3);  // lobes of 7, 4 and 1
  }
  EXPECT_EQ(contour_line_count(scope_.frame.lines), 6);
}

TEST_F(SpiralLinking, APieceWithoutABridgeStartsARegionOfItsOwn) {
  // Inside the square of 20: a square of 8 one millimetre in (it runs beside the ring) and a
  // diamond whose sides run beside nothing.
  seam_pieces = {rectangle(1, 1, 9, 9), {{15, 11}, {19, 15}, {15, 19}, {11, 15}, {15, 11}}};
  kez_spiral_toolpath_region* region = link(square_points(0, 0, 20), 2.0, seam_offset);
  ASSERT_EQ(region->child_count(), 1);
  EXPECT_EQ(wire_points(*region->child_at(0)->contour_at(0)).size(), 6u);  // the square, its start inserted
  ASSERT_EQ(regions_.count(), 2);
  EXPECT_EQ(regions_.at(1)->contour_count(), 1);
  EXPECT_EQ(loop_difference(wire_points(*regions_.at(1)->contour_at(0)),
                            {{15, 11, 2}, {19, 15, 2}, {15, 19, 2}, {11, 15, 2}, {15, 11, 2}}),
            "");
  // The bridged piece is announced first, then the one apart.
  EXPECT_EQ(scope_.frame.lines, (std::vector<std::string>{"contour 4 1", "contour 4 2"}));
}

TEST_F(SpiralLinking, AnOffsetThatHandsBackItsRingEndsTheChain) {
  kez_spiral_toolpath_region* region = link(square_points(0, 0, 20), 0.0, same_ring_offset);
  EXPECT_EQ(seam_calls, 1);
  EXPECT_EQ(region->contour_count(), 1);
  EXPECT_TRUE(scope_.frame.lines.empty());
}

TEST_F(SpiralLinking, AFineStepOverALargePocketNeedsNoDeepStack) {
  rough_->step_over = 0.01;
  kez_spiral_toolpath_region* region = nullptr;
  ASSERT_TRUE(run_on_small_stack([&] { region = link(square_points(0, 0, 100), 0.0); }));
  ASSERT_NE(region, nullptr);
  EXPECT_GT(region->contour_count(), 4900);
  EXPECT_EQ(contour_line_count(scope_.frame.lines), region->contour_count() - 1);
  for (int i = 1; i < region->contour_count(); i += 500)
    EXPECT_TRUE(nodes_inside(*region->contour_at(i - 1), *region->contour_at(i))) << i;
}

}  // namespace
