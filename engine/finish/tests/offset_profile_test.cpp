/*
 * Offsets small outlines inwards and outwards and judges the results by geometry: signed area,
 * winding, node count and the distance of the nodes from the input. The fixture owns one list,
 * out, to which each offset() call adds its profiles, so a test has to empty it in between to
 * count a result afresh. offset() also checks the answer and that pkt_chain_list is null
 * afterwards. The pkt parameters are global and are reset before and after each test.
 */
#include "engine/finish/offset_profile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/point_in_profile.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "pocket/pkt_front_end.hpp"
#include "pocket/pkt_params.hpp"

namespace {

// Shoelace sum over the links, positive for a counter-clockwise wire. The edge from the last node
// back to the first is not added, so the wire has to repeat its first point; an empty wire gives
// 0.
double signed_area(const kez_wire& w) {
  double a = 0.0;
  for (const kez_coords* n = w.head; n && n->next; n = n->next) a += n->x * n->next->y - n->next->x * n->y;
  return a / 2;
}

// Projects p onto the line through a and b and clamps t to [0, 1], so beyond an end the distance
// is taken to that end. When a equals b, len2 is 0 and t stays 0, which gives the distance to a
// and avoids a division by zero.
double segment_distance(const kez_coords& p, const kez_coords& a, const kez_coords& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Smallest and largest distance of the result's nodes from the input outline.
void node_distances(const kez_wire& result, const kez_wire& input, double* lo, double* hi) {
  *lo = 1e300;
  *hi = 0.0;
  for (const kez_coords* p = result.head; p; p = p->next) {
    double best = 1e300;
    for (const kez_coords* a = input.head; a && a->next; a = a->next) best = std::min(best, segment_distance(*p, *a, *a->next));
    *lo = std::min(*lo, best);
    *hi = std::max(*hi, best);
  }
}

kez_profile* at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

class OffsetProfile : public ::testing::Test {
 protected:
  engine_parameters_guard parameters;
  MCX_Lin_List* out = nullptr;
  void SetUp() override {
    pkt_param_reset_defaults();
    out = new MCX_Lin_List();
  }
  // Profiles left in the list are deleted here, also those a test appended itself, so these must
  // come from new and must not be deleted by the test.
  void TearDown() override {
    while (out->count) delete static_cast<kez_profile*>(lin_pop(out));
    lin_destroy(out);
    pkt_param_reset_defaults();
  }
  // expected: the answer, 1 unless part of the offset closes no profile.
  void offset(const std::vector<xyz>& points, double d, short side, int expected = 1) {
    kez_wire w;
    fill_wire(w, points);
    EXPECT_EQ(offset_profile(w, d, side, out), expected);
    EXPECT_EQ(pkt_chain_list, nullptr);  // the library's state is freed
  }
  // Both the nearest and the farthest node must lie at d, which pins down the nodes between. An
  // empty out passes, so tests assert the count first.
  void expect_distance(const std::vector<xyz>& points, double d, double tol) {
    kez_wire w;
    fill_wire(w, points);
    for (int i = 0; i < out->count; ++i) {
      double lo = 0, hi = 0;
      node_distances(*at(out, i), w, &lo, &hi);
      EXPECT_NEAR(lo, d, tol) << "profile " << i;
      EXPECT_NEAR(hi, d, tol) << "profile " << i;
    }
  }
};

// A dumbbell: two 20 x 20 squares joined by a waist 4 wide and 10 long.
std::vector<xyz> dumbbell() {
  // The waist runs from y = 8 to 12, so an inward offset of 3 exceeds its half width of 2 and
  // closes it.
  return {{0, 0}, {20, 0}, {20, 8}, {30, 8}, {30, 0}, {50, 0}, {50, 20},
          {30, 20}, {30, 12}, {20, 12}, {20, 20}, {0, 20}, {0, 0}};
}

// A C whose mouth (2 wide) closes when offset outwards by more than 1, leaving a hole.
std::vector<xyz> c_shape() {
  return {{0, 0}, {40, 0}, {40, 19}, {30, 19}, {30, 10}, {10, 10}, {10, 30},
          {30, 30}, {30, 21}, {40, 21}, {40, 40}, {0, 40}, {0, 0}};
}

TEST_F(OffsetProfile, SquareInsideGivesCounterClockwiseSquareOfPlainNodes) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise input" : "counter-clockwise input");
    // Side 1 has to mean inwards for either winding. The side shrinks from 40 to 40 - 2 * 5 = 30,
    // hence the area of 900; the five nodes are the four corners and the repeated first one.
    offset(square_points(0, 0, 40, 0, clockwise), 5, 1);
    ASSERT_EQ(out->count, 1);
    kez_profile* p = at(out, 0);
    EXPECT_EQ(p->count, 5);
    EXPECT_TRUE(p->is_closed());
    EXPECT_NEAR(signed_area(*p), 900.0, 1e-6);
    for (int k : wire_kinds(*p)) EXPECT_EQ(k, kez_node_plain);
    expect_distance(square_points(0, 0, 40), 5, 1e-6);
    EXPECT_EQ(offset_result_list().count, 0);
    while (out->count) delete static_cast<kez_profile*>(lin_pop(out));
  }
}

TEST_F(OffsetProfile, SquareOutsideRoundsConvexCornersWithArcNodes) {
  kez_param_set_double(&kez_params().ftol, 0.01);
  offset(square_points(0, 0, 40), 5, 2);
  ASSERT_EQ(out->count, 1);
  kez_profile* p = at(out, 0);
  EXPECT_TRUE(p->is_closed());
  // The square, four side strips of 40 x 5 and four quarter circles that make one full circle of
  // radius 5: 1600 + 800 + 78.5 = 2478.5.
  EXPECT_NEAR(signed_area(*p), 1600 + 4 * 40 * 5 + std::numbers::pi * 25, 2.0);
  expect_distance(square_points(0, 0, 40), 5, 0.011);
  // Each corner arc: kind 1 at its first point, 2 inside, 3 at its last.
  std::vector<int> kinds = wire_kinds(*p);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kez_node_arc_end), 4);
  for (std::size_t i = 1; i < kinds.size(); ++i) {
    if (kinds[i] == kez_node_arc_inner || kinds[i] == kez_node_arc_end) {
      EXPECT_TRUE(kinds[i - 1] == kez_node_arc_start || kinds[i - 1] == kez_node_arc_inner) << i;
    }
  }
}

TEST_F(OffsetProfile, NarrowWaistSplitsIntoTwoLoops) {
  offset(dumbbell(), 3, 1);
  ASSERT_EQ(out->count, 2);
  // 14 x 14 each, with the rounding about the waist's inner corners.
  for (int i = 0; i < 2; ++i) {
    // The rounding bulges each loop towards the waist and adds about 0.96 to 196, within the
    // tolerance of 1.5.
    EXPECT_NEAR(signed_area(*at(out, i)), 14.0 * 14.0, 1.5);
    EXPECT_TRUE(at(out, i)->is_closed());
  }
  expect_distance(dumbbell(), 3, 0.011);
}

TEST_F(OffsetProfile, ClosedMouthLeavesAHoleNestedInTheOutline) {
  offset(c_shape(), 2, 2);
  ASSERT_EQ(out->count, 2);
  kez_profile* outer = at(out, 0);
  kez_profile* hole = at(out, 1);
  if (std::fabs(signed_area(*outer)) < std::fabs(signed_area(*hole))) std::swap(outer, hole);
  // Both run counter-clockwise; the hole lies inside the outline.
  EXPECT_GT(signed_area(*outer), 0);
  EXPECT_GT(signed_area(*hole), 0);
  EXPECT_EQ(point_in_profile(*outer, kez_vector(1, 0, 0), hole->head->point()), 1);
  // The 20 x 20 cavity loses 2 on each side. Between the two arcs about the mouth's corners a
  // sliver of about 0.17 is added to 256.
  EXPECT_NEAR(signed_area(*hole), 16.0 * 16.0, 1.0);
  expect_distance(c_shape(), 2, 0.011);
}

TEST_F(OffsetProfile, CollapseLeavesTheCallersListUnchanged) {
  auto* own = new kez_profile();
  lin_append(out, own);
  // At 20 the square of side 40 shrinks to a point, and beyond that nothing is left. The answer is
  // still 1, so only the unchanged list shows the collapse.
  for (double d : {20.0, 25.0, 100.0}) {
    offset(square_points(0, 0, 40), d, 1);
    ASSERT_EQ(out->count, 1) << d;
    EXPECT_EQ(at(out, 0), own);
  }
  // Below the library's threshold nothing is offset either.
  offset(square_points(0, 0, 40), 1e-7, 1);
  EXPECT_EQ(out->count, 1);
}

TEST_F(OffsetProfile, TheCallersProfilesKeepTheirOrientation) {
  auto* own = new kez_profile();
  // A clockwise square with area -100. New profiles come out counter-clockwise, and this entry
  // shows that earlier ones in the list are not turned with them.
  fill_wire(*own, square_points(100, 100, 10, 0, true));
  lin_append(out, own);
  offset(square_points(0, 0, 40), 5, 1);
  ASSERT_EQ(out->count, 2);
  EXPECT_LT(signed_area(*own), 0);
  EXPECT_GT(signed_area(*at(out, 1)), 0);
}

TEST_F(OffsetProfile, LoopsAssembledByTheLibraryGiveTheSameProfiles) {
  pkt_param_set_int("new_assembly_method", 0);
  offset(dumbbell(), 3, 1);
  ASSERT_EQ(out->count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(at(out, i)->is_closed());
    EXPECT_NEAR(std::fabs(signed_area(*at(out, i))), 14.0 * 14.0, 1.5);
  }
  EXPECT_EQ(offset_result_list().count, 0);
  while (out->count) delete static_cast<kez_profile*>(lin_pop(out));
  offset(square_points(0, 0, 40), 5, 2);
  ASSERT_EQ(out->count, 1);
  EXPECT_NEAR(std::fabs(signed_area(*at(out, 0))), 1600 + 4 * 40 * 5 + std::numbers::pi * 25, 2.0);
}

// An outline whose ends miss each other by a little: closed below 0.001, dropped above, and the
// dropping said.
TEST_F(OffsetProfile, NearlyClosedOutlines) {
  // The second value serves as both the answer and the number of profiles, since a dropped outline
  // gives 0 for each.
  for (const auto& [gap, expected] : {std::pair{0.0005, 1}, std::pair{0.002, 0}, std::pair{5.0, 0}}) {
    SCOPED_TRACE(gap);
    offset({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, gap}}, 5, 1, expected);
    ASSERT_EQ(out->count, expected);
    for (int i = 0; i < out->count; ++i) EXPECT_TRUE(at(out, i)->is_closed());
    while (out->count) delete static_cast<kez_profile*>(lin_pop(out));
  }
}

TEST_F(OffsetProfile, AnOutlineThatDoesNotCloseIsSaidOnTheStatusLine) {
  recording_frame frame;
  offset({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 5}}, 5, 1, 0);
  EXPECT_EQ(frame.lines, std::vector<std::string>{"Offset outline does not close"});
  frame.lines.clear();
  offset(square_points(0, 0, 40), 5, 1);
  EXPECT_TRUE(frame.lines.empty());
}

// A bump 1e-4 high on a square's side: the offset crosses the bump's corner arcs with chords of
// hundredths where the line nearly touches them, and must still close round the square.
TEST_F(OffsetProfile, ABumpOfATenthOfAMicronStillGivesTheSquaresOffset) {
  for (double d : {0.5, 1.0, 2.0, 10.0}) {
    SCOPED_TRACE(d);
    // For d = 10 an arc about a bump corner rises 1e-4 above the offset line and meets it about
    // sqrt(2 * 10 * 1e-4) = 0.045 beside the corner.
    offset({{0, 0}, {50, 0}, {50, 1e-4}, {50.0001, 1e-4}, {50.0001, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, d, 1);
    ASSERT_EQ(out->count, 1);
    EXPECT_NEAR(std::fabs(signed_area(*at(out, 0))), (100 - 2 * d) * (100 - 2 * d), 1e-2 * d);
    while (out->count) delete static_cast<kez_profile*>(lin_pop(out));
  }
}

TEST_F(OffsetProfile, ZeroChordToleranceStaysBounded) {
  kez_param_set_double(&kez_params().ftol, 0.0);
  offset(square_points(0, 0, 40), 5, 2);
  ASSERT_EQ(out->count, 1);
  // At 1e-6 a quarter circle of radius 5 takes about 900 points.
  EXPECT_LT(at(out, 0)->count, 4 * 2000);
  // The lower bound shows that a tolerance of zero still gives a fine arc and is not answered with
  // a coarse one.
  EXPECT_GT(at(out, 0)->count, 4 * 100);
}

}  // namespace
