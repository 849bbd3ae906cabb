// The leads into a contour from outside the material (the end that touches the level's boundary,
// the lead types, the approach where the cutter is blocked) and the ramp entry along a stroke's
// first segment.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/contour_leads.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/tests/support/clearing_fixture.hpp"
#include "engine/rough/tests/support/region_walk.hpp"
#include "engine/rough/tests/support/stock_level.hpp"
#include "engine/rough/tests/support/toolpath_text.hpp"

namespace {

struct segment_holder {
  toolpath_seg* segment = new toolpath_seg();
  ~segment_holder() {
    segment->free_points();
    delete segment;
  }
};

// A level at z 10 whose tree's level 1 is the stock contour, the square -20..60 (counter-clockwise
// from (-20, -20)); a 6 mm flat cutter, feed distance 2, clearance plane 50: a lead point lies 5
// beyond its node.
class ContourLeads : public ::testing::Test {
 protected:
  void SetUp() override { rough_->clearance_pln = 50; }
  void TearDown() override { rough_context = kez_rough_context(); }
  // The leads into the contour with a block standing from lo to hi; the contour afterwards in out.
  std::string lead(const std::vector<xyz>& contour_points, const fm_position& lo, const fm_position& hi,
                   const fm_position& current, std::vector<xyz>* out = nullptr) {
    test_model model(box_triangles(lo, hi), 5.0, 40.0);
    std::unique_ptr<tool> cutter(region_test_cutter(6.0, model.grid()));
    rough_context.grid = model.grid();
    std::unique_ptr<kez_profile> contour(make_profile(contour_points));
    segment_holder s;
    build_contour_leads(contour.get(), level_, rough_.get(), cutter.get(), current, s.segment);
    rough_context.grid = nullptr;
    if (out != nullptr) out->clear();
    for (const kez_coords* n = contour->head; n != nullptr && out != nullptr; n = n->next) out->push_back({n->x, n->y, n->z});
    return segment_text(*s.segment);
  }
  stock_level stock_{-20, -20, 80, 10};
  kez_stack_level* level_ = stock_.level();
  std::unique_ptr<kez_rough_mthd_var> rough_{clearing_record()};
};

const fm_position far_lo(100, 100, 0), far_hi(110, 110, 5);

TEST_F(ContourLeads, EnterAtTheTouchingEndBesideTheBoundary) {
  struct row {
    std::string name;
    std::vector<xyz> contour;
    fm_position current;
    std::string points;
    xyz first;  // the contour's first node afterwards
  } rows[] = {
      {"type 1 at the start: the first segment's continuation",
       {{0, -20, 10}, {0, 0, 10}, {10, 0, 10}},
       {0, 0, 10},
       "(0.0000 -25.0000 50.0000 c3)(0.0000 -25.0000 12.0000 c4)(0.0000 -25.0000 10.0000 c4)"
       "(0.0000 -20.0000 10.0000 c0)",
       {0, -20, 10}},
      {"only the end touches: reversed first, then type 1",
       {{10, 0, 10}, {0, 0, 10}, {0, -20, 10}},
       {0, 0, 10},
       "(0.0000 -25.0000 50.0000 c3)(0.0000 -25.0000 12.0000 c4)(0.0000 -25.0000 10.0000 c4)"
       "(0.0000 -20.0000 10.0000 c0)",
       {0, -20, 10}},
      {"type 2: the second node touches, the lead beyond it",
       {{0, -15, 10}, {0, -20, 10}, {10, 0, 10}, {20, 0, 10}},
       {0, 0, 10},
       "(0.0000 -25.0000 50.0000 c3)(0.0000 -25.0000 12.0000 c4)(0.0000 -25.0000 10.0000 c4)"
       "(0.0000 -20.0000 10.0000 c0)",
       {0, -15, 10}},
      {"type 3: the continuation lies on the boundary, the left-hand side is outside",
       {{0, -20, 10}, {20, -20, 10}, {20, 0, 10}},
       {0, 0, 10},
       "(0.0000 -25.0000 50.0000 c3)(0.0000 -25.0000 12.0000 c4)(0.0000 -25.0000 10.0000 c4)"
       "(0.0000 -20.0000 10.0000 c0)",
       {0, -20, 10}},
      {"type 3: the left-hand side inside too, the right-hand one taken",
       {{20, -20, 10}, {0, -20, 10}, {0, 0, 10}},
       {0, 0, 10},
       "(20.0000 -25.0000 50.0000 c3)(20.0000 -25.0000 12.0000 c4)(20.0000 -25.0000 10.0000 c4)"
       "(20.0000 -20.0000 10.0000 c0)",
       {20, -20, 10}},
      {"both ends' second nodes touch: reversed towards the nearer end, type 2",
       {{5, -15, 10}, {5, -20, 10}, {15, -20, 10}, {15, -15, 10}},
       {15, 0, 10},
       "(15.0000 -25.0000 50.0000 c3)(15.0000 -25.0000 12.0000 c4)(15.0000 -25.0000 10.0000 c4)"
       "(15.0000 -20.0000 10.0000 c0)",
       {15, -15, 10}},
      {"no end touches: nothing", {{0, 0, 10}, {10, 0, 10}}, {0, 0, 10}, "", {0, 0, 10}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<xyz> after;
    EXPECT_EQ(lead(r.contour, far_lo, far_hi, r.current, &after), r.points);
    ASSERT_FALSE(after.empty());
    EXPECT_NEAR(after.front().x, r.first.x, 1e-9);
    EXPECT_NEAR(after.front().y, r.first.y, 1e-9);
  }
}

// A block beside the stock where the lead would stand, or across the way to the contour: the
// cutter comes down above the contour's first node instead.
TEST_F(ContourLeads, ABlockedLeadBecomesAnApproachAboveTheFirstNode) {
  const std::vector<xyz> contour = {{0, -20, 10}, {0, 0, 10}, {10, 0, 10}};
  const std::string above = "(0.0000 -20.0000 50.0000 c3)(0.0000 -20.0000 12.0000 c4)";
  EXPECT_EQ(lead(contour, {-2, -30, 0}, {2, -24, 30}, {0, 0, 10}), above);  // at the lead point
  EXPECT_EQ(lead(contour, {2, -21.8, 0}, {6, -21.2, 30}, {0, 0, 10}), above);  // beside the way there
}

std::string ramp(const std::vector<xyz>& points, double angle, double depth, fm_position& start) {
  std::unique_ptr<kez_profile> contour(make_profile(points));
  segment_holder s;
  build_ramp_entry(contour.get(), angle, depth, s.segment, start);
  return segment_text(*s.segment);
}

double degrees_of_slope(double slope) { return std::atan(slope) * 180 / std::numbers::pi; }

TEST(RampEntry, DescendsBackAndForthAlongTheFirstSegmentAndTheFirstCutEndsTheDescent) {
  const std::vector<xyz> stroke = {{0, 0, 10}, {10, 0, 10}, {10, 5, 10}};
  struct row {
    std::string name;
    double slope, depth;  // the ramp's run is depth / slope
    std::string points;
    fm_position start;
  } rows[] = {
      {"shorter than the segment (n 0): one slope from 2 after A down to A", 1.0, 2.0,
       "(2.0000 0.0000 12.0000 c4)(0.0000 0.0000 10.0000 c4)"
       "(0.0000 0.0000 10.0000 c0)(10.0000 0.0000 10.0000 c0)(10.0000 5.0000 10.0000 c0)",
       {2, 0, 10}},
      {"one and a half lengths (n 1): from 5 before B down to B, then the cut to A", 0.1, 1.5,
       "(5.0000 0.0000 11.5000 c4)(10.0000 0.0000 11.0000 c4)"
       "(0.0000 0.0000 10.0000 c0)(10.0000 0.0000 10.0000 c0)(10.0000 5.0000 10.0000 c0)",
       {5, 0, 10}},
      {"two and a half lengths (n 2): half a segment from A, down to A, to B, the cut to A", 0.1, 2.5,
       "(5.0000 0.0000 12.5000 c4)(0.0000 0.0000 12.0000 c4)(10.0000 0.0000 11.0000 c4)"
       "(0.0000 0.0000 10.0000 c0)(10.0000 0.0000 10.0000 c0)(10.0000 5.0000 10.0000 c0)",
       {5, 0, 10}},
      {"more than 100000 legs: no ramp, A one depth up", 1e-7, 2.0,
       "(0.0000 0.0000 12.0000 c4)"
       "(0.0000 0.0000 10.0000 c0)(10.0000 0.0000 10.0000 c0)(10.0000 5.0000 10.0000 c0)",
       {0, 0, 10}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fm_position start(-1, -1, -1);
    EXPECT_EQ(ramp(stroke, degrees_of_slope(r.slope), r.depth, start), r.points);
    EXPECT_TRUE(same_point(start, r.start));
  }
}

// A first segment of hardly more than 1e-6 (as written, millions of legs; none at all, a division
// by zero): no ramp. Fewer than two nodes: nothing.
TEST(RampEntry, AFirstSegmentWithoutLengthGetsNoRampAndFewerThanTwoNodesNothing) {
  fm_position start(-1, -1, -1);
  EXPECT_EQ(ramp({{0, 0, 10}, {1.2e-6, 0, 10}, {5, 0, 10}}, 5, 2, start),
            "(0.0000 0.0000 12.0000 c4)(0.0000 0.0000 10.0000 c0)(0.0000 0.0000 10.0000 c0)(5.0000 0.0000 10.0000 c0)");
  EXPECT_TRUE(same_point(start, fm_position(0, 0, 10)));
  EXPECT_EQ(ramp({{0, 0, 10}}, 5, 2, start), "");
}

}  // namespace
