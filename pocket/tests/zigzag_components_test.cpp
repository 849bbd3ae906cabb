/*
 * Exercises the zigzag steps one at a time, from scan line to linked path. Scan lines are cut with
 * lines, circles and arcs; the hits are merged and paired into the segments of a row; points are
 * tested against chains by casting rays; and segments are joined by boundary pieces or connecting
 * moves. Much of this works through global lists of chains and segments, so the fixtures build the
 * chain list first and empty the globals afterwards, and a test that leaves something behind would
 * disturb the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pocket/pkt_front_end.hpp"
#include "pocket/pkt_params.hpp"
#include "pocket/zz_pass_linking.hpp"
#include "pocket/zz_scan.hpp"
#include "support/chain_fixtures.hpp"
#include "support/front_end_fixtures.hpp"

namespace {

using namespace pocket_test;

// The library's decimal value, so the angles here are built from the same number as the library's
// own.
const double pi = pkt_pi;

// At angle 0 a positive offset moves the line towards +y, and the distance is signed from the line
// asked to the one given, so swapping the two flips it. The second point lies 100 along the line
// from the base.
TEST(ScanLineTest, OffsetAndSignedDistance) {
  const zzline a({0, 0, 0}, 0.0);
  const zzline b = a.offset(2);
  EXPECT_NEAR(b.base.x, 0, 1e-12);
  EXPECT_NEAR(b.base.y, 2, 1e-12);
  EXPECT_NEAR(a.signed_distance(b), 2, 1e-12);
  EXPECT_NEAR(b.signed_distance(a), -2, 1e-12);
  EXPECT_NEAR(a.second.x, 100, 1e-12);
}

// Status 0 is no hit, 1 a crossing and 3 an element lying along the scan line. Hit kind 1 leaves
// the material, 2 enters it and 3 is a contact; a kind of 0 in the table means it is not checked,
// and x and y count only when there is a hit.
struct line_hit_case {
  const char* name;
  double angle;
  mw_vector s, t;
  int side;
  int status, kind;
  double x, y;
};

// An upward element with side 1 is like the right wall of a counter-clockwise boundary: a scan
// towards +x leaves there, kind 1. Turning round either the element or the side makes it an entry,
// kind 2, and turning both restores the exit.
TEST(ScanLineTest, LineElementTable) {
  // An offset of 5e-7 still counts as on the line or as reaching it, while 1e-5 is apart, even far
  // from the origin. The slanted element from (-1, 1) to (1, 3) crosses x = 0 at y = 2. Both
  // spellings of a quarter turn occur, pi / 2 and the literal of pkt_half_pi, which differ in the
  // last digits.
  const line_hit_case cases[] = {
      {"up, side 1", 0, {5, -1, 0}, {5, 1, 0}, 1, 1, 1, 5, 0},
      {"up, side 2", 0, {5, -1, 0}, {5, 1, 0}, 2, 1, 2, 5, 0},
      {"down, side 1", 0, {5, 1, 0}, {5, -1, 0}, 1, 1, 2, 5, 0},
      {"down, side 2", 0, {5, 1, 0}, {5, -1, 0}, 2, 1, 1, 5, 0},
      {"on the line", 0, {1, 0, 0}, {4, 0, 0}, 1, 3, 3, 1, 0},
      {"parallel apart", 0, {1, 1, 0}, {4, 1, 0}, 1, 0, 0, 0, 0},
      {"parallel a hair apart, far out", 0, {64, 1e-5, 0}, {66, 1e-5, 0}, 1, 0, 0, 0, 0},
      {"on the line far out", 0, {64, 5e-7, 0}, {66, 5e-7, 0}, 1, 3, 3, 64, 5e-7},
      {"ends just short", 0, {5, 5e-7, 0}, {5, 1, 0}, 1, 1, 1, 5, 0},
      {"misses", 0, {5, 1, 0}, {5, 2, 0}, 1, 0, 0, 0, 0},
      {"vertical scan, slanted element", pi / 2, {-1, 1, 0}, {1, 3, 0}, 1, 1, 0, 0, 2},
      {"vertical scan, dot element", 1.5707963267949, {0, 1, 0}, {0, 1, 0}, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const zzline l({0, 0, 0}, c.angle);
    zz_hit_result r;
    EXPECT_EQ(zz_intersect_line(l, PktLine(c.s, c.t), c.side, &r), c.status);
    // Without a hit the result holds no point worth comparing.
    if (c.status == 0) continue;
    EXPECT_FALSE(std::isnan(r.first.x) || std::isnan(r.first.y));
    if (c.kind) {
      EXPECT_EQ(r.first_kind, c.kind);
    }
    EXPECT_NEAR(r.first.x, c.x, 1e-9);
    EXPECT_NEAR(r.first.y, c.y, 1e-9);
  }
}

TEST(ScanLineTest, CircleAndArcHits) {
  const zzline l({0, 0, 0}, 0.0);
  zz_hit_result r;
  // The circle dips just 1e-7 below the line. Exact arithmetic gives two crossings near x =
  // -0.00045 and 0.00045, but they must be reported as one contact, status 3 with both kinds 3.
  EXPECT_EQ(zz_intersect_circle(l, PktCircle({0, 0.9999999, 0}, 1, 2), 1, &r), 3);
  EXPECT_EQ(r.first_kind, 3);
  EXPECT_EQ(r.second_kind, 3);
  EXPECT_EQ(zz_intersect_circle(l, PktCircle({0, 0, 0}, 2, 2), 1, &r), 2);
  // The absolute value accepts either crossing, -2 or 2, as the first.
  EXPECT_NEAR(std::fabs(r.first.x), 2, 1e-9);
  // The upper half arc misses, the lower one is hit twice.
  EXPECT_EQ(zz_intersect_arc(zzline({0, -1, 0}, 0.0), PktArc({2, 0, 0}, {-2, 0, 0}, {0, 0, 0}, 2), 1, &r),
            0);
  EXPECT_EQ(zz_intersect_arc(zzline({0, -1, 0}, 0.0), PktArc({-2, 0, 0}, {2, 0, 0}, {0, 0, 0}, 2), 1, &r),
            2);
  // Vertical scan lines never use tan.
  EXPECT_EQ(zz_intersect_circle(zzline({1, 0, 0}, pi / 2), PktCircle({0, 0, 0}, 2, 1), 2, &r), 2);
  // The line x = 1 meets the circle of radius 2 where y squared is 4 - 1 = 3, and the upper point
  // comes first.
  EXPECT_NEAR(r.first.x, 1, 1e-12);
  EXPECT_NEAR(r.first.y, std::sqrt(3.0), 1e-12);
}

// The angle is passed by reference and may be turned to suit the corner: pi / 4 becomes 7 pi / 4
// for corner 1 and stays for corner 2. The flag is true for the first element and false for those
// that extend the box, so a turned angle must not be turned again.
TEST(ScanLineTest, ExtentTurnsTheAngleToTheCorner) {
  PktSegment e(new PktLine({0, 0, 0}, {10, 10, 0}), 0, 0);
  struct {
    double angle;
    int corner;
    double expected;
  } cases[] = {{pi / 4, 1, 7 * pi / 4}, {pi / 4, 2, pi / 4}, {0, 1, 0}, {7 * pi / 4, 1, 7 * pi / 4}};
  for (const auto& c : cases) {
    double a = c.angle, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    zz_element_extent(a, x1, y1, x2, y2, e, true, c.corner);
    EXPECT_NEAR(a, c.expected, 1e-12) << c.angle << " corner " << c.corner;
    zz_element_extent(a, x1, y1, x2, y2, e, false, c.corner);  // a second pass keeps it
    EXPECT_NEAR(a, c.expected, 1e-12);
  }
  // For angle 0 and corner 2 the two points returned are the top left (0, 10) and the bottom right
  // (10, 0) of the box, not its minimum and maximum.
  double a = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  zz_element_extent(a, x1, y1, x2, y2, e, true, 2);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 10);
  EXPECT_EQ(x2, 10);
  EXPECT_EQ(y2, 0);
}

// The advance is a quarter turn to one side of the scan angle, brought into 0 to 2 pi. The side
// depends on the angle as well as on the corner: corner 1 turns back from 0 to 3 pi / 2, but
// forward from pi / 4 to 3 pi / 4.
TEST(ScanSegmentTest, AdvanceAngleTable) {
  struct {
    double t;
    int corner;
    double p;
  } cases[] = {{0, 1, 3 * pi / 2}, {pi / 2, 1, pi},        {pi / 2, 2, 0},
               {pi / 4, 3, 7 * pi / 4}, {pi / 4, 1, 3 * pi / 4}, {0, 3, pi / 2}};
  for (const auto& c : cases)
    EXPECT_NEAR(zz_advance_angle(c.t, c.corner), c.p, 1e-9) << c.t << " corner " << c.corner;
}

// Feeds hand-made hits to the row builder and reads the result from the global segment list, which
// TearDown empties so that the next test can count from position 0.
class RowTest : public testing::Test {
 protected:
  void TearDown() override { pkt_free_zigzag_lists(); }
  // Hits on the x axis of the scan line through the origin at angle 0.
  void hits(MFR_Lin_List& list, const std::vector<std::pair<double, int>>& at) {
    const zzline l({0, 0, 0}, 0.0);
    // Hits are allocated here, and a test that does not hand them to zz_build_row_segments deletes
    // them itself, as CoincidentHitsMerge does.
    for (auto [x, kind] : at) list.lin_append(new zzIntrPoint(x, 0, l, kind, nullptr));
  }
  // Returns just the segments added since the last call, because rows pile up in one list; first
  // remembers where the next row starts.
  std::vector<std::pair<double, double>> row() {
    std::vector<std::pair<double, double>> out;
    MFR_Lin_List& all = zz_all_segments();
    for (int i = first; i < all.count; ++i) {
      auto* s = lin_at<zzSegment>(all, i);
      out.emplace_back(s->start->x(), s->end->x());
    }
    first = all.count;
    return out;
  }
  int first = 0;
};

TEST_F(RowTest, SortingAndReversalFollowTheScanDirection) {
  MFR_Lin_List h;
  hits(h, {{2, 1}, {-3, 2}, {-5, 2}});
  zz_merge_hits(h);
  ASSERT_EQ(h.count, 3);
  EXPECT_EQ(lin_at<zzIntrPoint>(h, 0)->x(), 2);
  // The distance runs against x on this line, so sorting by it puts the hit at x = 2 in front, and
  // the builder has to turn the order round to follow the scan.
  EXPECT_EQ(lin_at<zzIntrPoint>(h, 0)->distance, -2);
  zz_build_row_segments(&h, 0.0, 2);
  // Reversed to -5, -3, 2: the entry at -5 opens, -3 opens again, 2 closes.
  const auto r = row();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, -3);
  EXPECT_EQ(r[0].second, 2);
}

TEST_F(RowTest, CoincidentHitsMerge) {
  MFR_Lin_List a;
  // An entry and an exit 5e-7 apart cancel out, two entries at 4 become one, and a contact at 6
  // outlasts the exit beside it, which leaves two of the six hits.
  hits(a, {{1, 2}, {1 + 5e-7, 1}, {4, 2}, {4, 2}, {6, 3}, {6, 1}});
  zz_merge_hits(a);
  // Sorted by distance (x = 6 first); the contact took the exit's place.
  ASSERT_EQ(a.count, 2);
  EXPECT_EQ(lin_at<zzIntrPoint>(a, 0)->kind, 3);
  EXPECT_EQ(lin_at<zzIntrPoint>(a, 1)->kind, 2);
  EXPECT_EQ(lin_at<zzIntrPoint>(a, 1)->x(), 4);
  while (a.count) delete static_cast<zzIntrPoint*>(a.lin_pop());
}

// An entry stays open for later exits: with exits at 1 and 3 after the entry at 0, the second
// segment runs from 0 again. An entry without an exit, or exits without an entry, give no segment.
TEST_F(RowTest, PairingTable) {
  struct {
    std::vector<std::pair<double, int>> hits;
    std::vector<std::pair<double, double>> segments;
  } cases[] = {
      {{{0, 2}, {1, 1}, {2, 2}, {3, 1}}, {{0, 1}, {2, 3}}},
      {{{0, 2}, {1, 1}, {3, 1}}, {{0, 1}, {0, 3}}},
      {{{0, 2}}, {}},
      {{{0, 1}, {1, 1}}, {}},
  };
  for (auto& c : cases) {
    MFR_Lin_List h;
    hits(h, c.hits);
    zz_build_row_segments(&h, 0.0, 2);
    EXPECT_EQ(row(), c.segments);
  }
  // Two segments of one row: the first knows the second.
  MFR_Lin_List h;
  hits(h, {{0, 2}, {1, 1}, {2, 2}, {3, 1}});
  zz_build_row_segments(&h, 0.0, 2);
  MFR_Lin_List& all = zz_all_segments();
  EXPECT_EQ(lin_at<zzSegment>(all, all.count - 2)->next_in_row, lin_at<zzSegment>(all, all.count - 1));
}

TEST(ScanTest, NoChainsGiveTwoEmptyLinesAndBadStepsNone) {
  // The global chain list is set aside for the test and put back at the end, so the checks between
  // must not return early.
  ChainList* saved = pkt_chain_list;
  pkt_chain_list = nullptr;
  // Zero, negative, NaN and infinite steps have to end the scan rather than loop, and leave the
  // segment list empty.
  for (double step : {1.0, 0.0, -1.0, std::nan(""), HUGE_VAL}) {
    double a = 0;
    zz_scan_region(a, step, 2);
    EXPECT_EQ(zz_all_segments().count, 0);
  }
  pkt_chain_list = saved;
}

// A 10 by 10 square with a 2 by 2 island in its middle. The clock is pinned to 42 so that the
// rays, which are seeded from it, are the same in each run.
class PointInsideTest : public testing::Test {
 protected:
  void SetUp() override {
    pkt_param_reset_defaults();
    pkt_new_chain_list(1);
    boundary = polygon_chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 1);
    island = polygon_chain({{4, 4}, {6, 4}, {6, 6}, {4, 6}}, 1, 2);
    pkt_chain_list->working.lin_append(boundary);
    pkt_chain_list->working.lin_append(island);
    zz_set_clock([] { return 42L; });
  }
  void TearDown() override {
    // The chains belong to the fixture, so they leave the working list before they are deleted;
    // otherwise pkt_free_all would find pointers to freed chains.
    pkt_chain_list->working.lin_clear();
    delete_chain(boundary);
    delete_chain(island);
    pkt_free_all(0);
    zz_set_clock(nullptr);
    // The tests install ray sources that live on their own stack, so the pointer has to be dropped
    // before the next test.
    zz_set_ray_source(nullptr);
  }
  PktChain* boundary = nullptr;
  PktChain* island = nullptr;
};

// The result reads the other way round from the name: 0 is inside and 1 is outside or in an
// island. A point on an element counts as inside.
TEST_F(PointInsideTest, InsideOnBoundaryAndInIsland) {
  EXPECT_EQ(zz_point_inside({2, 2, 0}), 0);
  EXPECT_EQ(zz_point_inside({5, 0, 0}), 0);  // on an element
  EXPECT_EQ(zz_point_inside({5, 5, 0}), 1);  // in the island
  EXPECT_EQ(zz_point_inside({20, 5, 0}), 1);
}

TEST_F(PointInsideTest, SameClockGivesSameRaysAndTheProcessRandIsLeftAlone) {
  zz_ray_source source;
  zz_set_ray_source(&source);
  // The next value after srand(7) is noted and the generator seeded again, so any draw the point
  // test made from std::rand would shift the final comparison.
  std::srand(7);
  const int expected = std::rand();
  std::srand(7);
  zz_point_inside({2, 2, 0});
  // The equality below would also hold for a source nobody touched, so the state is first required
  // to differ from 1.
  EXPECT_NE(source.state, 1u);
  const std::uint32_t after_first = source.state;
  zz_point_inside({2, 2, 0});
  EXPECT_EQ(source.state, after_first);  // reseeded from the same second
  EXPECT_EQ(std::rand(), expected);
}

TEST_F(PointInsideTest, UndecidedPointsUseEveryRayAndDecidedOnesStopEarly) {
  struct counting_source : zz_ray_source {
    int draws = 0;
    std::uint32_t seeded = 0;
    void seed(std::uint32_t s) override {
      seeded = s;
      // Seeding resets the count, and each point test seeds once, so draws belongs to the latest
      // call alone.
      draws = 0;
    }
    int next() override {
      ++draws;
      // A fixed sequence within 0 to 32767: the first draw gives 1237, and the 27th wraps from
      // 33399 to 631.
      return (draws * 1237) % 32768;
    }
  };
  counting_source source;
  zz_set_ray_source(&source);
  EXPECT_EQ(zz_point_inside({20, 5, 0}), 1);
  // No ray can show an outside point to be inside, so the whole allowance of 327 draws is used up;
  // a change to the number of rays must change this value too.
  EXPECT_EQ(source.draws, 327);
  EXPECT_EQ(source.seeded, 42u);
  EXPECT_EQ(zz_point_inside({2, 2, 0}), 0);
  EXPECT_LT(source.draws, 5);
}

TEST(PointTest, EqualityAndEnds) {
  // Equality looks at x and y alone, so a z of 5 makes no difference, and a difference of exactly
  // 1e-6 is already too much.
  EXPECT_EQ(zz_points_equal({0, 0, 0}, {0.0000009, 0, 5}), 1);
  EXPECT_EQ(zz_points_equal({0, 0, 0}, {0.000001, 0, 0}), 0);
  PktLine l({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(zz_at_element_end(l, {1, 0, 0}), 1);
  // A full circle has no ends, so even a point on it is not at one.
  EXPECT_EQ(zz_at_element_end(PktCircle({0, 0, 0}, 1, 2), {1, 0, 0}), 0);
}

// The answer is 0 for coinciding points, 1 for clockwise and 2 for counter-clockwise.
TEST(BoundaryLinkTest, ArcDirectionAndWrap) {
  PktSegment circle(new PktCircle({0, 0, 0}, 1, 2), 0, 0);
  EXPECT_EQ(zz_arc_direction({1, 0, 0}, {1, 0, 0}, {0, 0, 0}, &circle), 0);
  EXPECT_EQ(zz_arc_direction({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, &circle), 2);  // the shorter way
  EXPECT_EQ(zz_arc_direction({1, 0, 0}, {0, -1, 0}, {0, 0, 0}, &circle), 1);
  // A 300 degree counter-clockwise arc keeps to its own span.
  auto polar = [](double deg) {
    return mw_vector(std::cos(deg * pi / 180), std::sin(deg * pi / 180), 0);
  };
  PktSegment arc(new PktArc(polar(0), polar(300), {0, 0, 0}, 2), 0, 0);
  // The short way from 290 to 10 degrees would cross the gap between 300 and 360 where the arc
  // does not exist, so the link goes back 280 degrees clockwise.
  EXPECT_EQ(zz_arc_direction(polar(290), polar(10), {0, 0, 0}, &arc), 1);
  // The second argument is subtracted: 0 - 1 wraps to 4, and 4 + 1 wraps to 0.
  EXPECT_EQ(zz_wrap_index(0, 1, 5), 4);
  EXPECT_EQ(zz_wrap_index(4, -1, 5), 0);
}

class OctagonLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    pkt_new_chain_list(1);
    std::vector<xy> p;
    // Corner k lies at k times 45 degrees on a circle of radius 10, so element k runs
    // counter-clockwise from corner k to corner k + 1.
    for (int k = 0; k < 8; ++k) p.push_back({10 * std::cos(k * pi / 4), 10 * std::sin(k * pi / 4)});
    chain = polygon_chain(p, 0, 1);
    pkt_chain_list->working.lin_append(chain);
  }
  void TearDown() override {
    pkt_chain_list->working.lin_clear();
    delete_chain(chain);
    pkt_free_all(0);
  }
  PktSegment* element(int k) { return lin_at<PktSegment>(chain->input, k); }
  // Makes a new point at the middle of element k, which the caller must delete.
  zzIntrPoint* mid(int k) {
    const mw_vector m = (element(k)->start() + element(k)->end()) / 2;
    return new zzIntrPoint(m.x, m.y);
  }
  PktChain* chain = nullptr;
};

TEST_F(OctagonLinkTest, WalksBothWaysAndSameElement) {
  zzSegment P(mid(2), mid(2), element(2), element(2));
  zzSegment S(mid(4), mid(4), element(4), element(4));
  // The slots start out null because the count below stops at the first empty one.
  PktSegment* pieces[zz_piece_slots] = {};
  ASSERT_EQ(zz_walk_forward_start(pieces, &P, &S, 0, 2), 1);
  int n = 0;
  while (n < zz_piece_slots && pieces[n]) ++n;
  // The rest of element 2, the whole of 3 and the first half of 4.
  EXPECT_EQ(n, 3);
  zz_free_pieces(pieces);
  ASSERT_EQ(zz_walk_back_start(pieces, &P, &S, 0, 2), 1);
  n = 0;
  while (n < zz_piece_slots && pieces[n]) ++n;
  EXPECT_EQ(n, 7);  // element 2 back, 1, 0, 7, 6, 5 whole, element 4 from its end
  zz_free_pieces(pieces);
  // Same element: one straight piece.
  zzSegment Q(mid(2), mid(2), element(2), element(2));
  PktSegment *first = nullptr, *second = nullptr;
  zz_boundary_link(&P, &Q, &first, &second, pieces, 0.0, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(first->curve->kind(), 0);
  delete first;
  for (zzSegment* z : {&P, &S, &Q}) {
    delete z->start;
    // The segments leave their points to the test; the comparison keeps a point used for both ends
    // from being deleted twice.
    if (z->end != z->start) delete z->end;
  }
}

TEST_F(OctagonLinkTest, AWalkThatNeverMeetsTheTargetFails) {
  PktChain other(0, 2, 0);
  // The stray element is in no chain, so walking round the octagon cannot reach it; the walk must
  // give up, return 0 and leave no piece behind.
  PktSegment stray(new PktLine({50, 0, 0}, {60, 0, 0}), 0, 0);
  zzSegment P(mid(2), mid(2), element(2), element(2));
  zzIntrPoint* h = new zzIntrPoint(55, 0);
  zzSegment S(h, h, &stray, &stray);
  PktSegment* pieces[zz_piece_slots] = {};
  EXPECT_EQ(zz_walk_forward_start(pieces, &P, &S, 0, 2), 0);
  EXPECT_EQ(pieces[0], nullptr);
  // Different chains: the link falls back to a connecting move.
  zz_tool_position = mw_vector(1, 1, 0);
  PktSegment *first = nullptr, *second = nullptr;
  zz_boundary_link(&P, &S, &first, &second, pieces, 0.0, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->link_kind, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->link_kind, 2);
  delete first;
  delete second;
  delete P.start;
  delete h;
}

class LinkingTest : public testing::Test {
 protected:
  void SetUp() override { pkt_param_reset_defaults(); }
  void TearDown() override { pkt_free_all(0); }
};

TEST_F(LinkingTest, SingleSegmentIsApproachedThenCut) {
  for (int mode : {2, 3}) {
    pkt_new_chain_list(1);
    auto* a = new zzIntrPoint(0, 0);
    auto* b = new zzIntrPoint(5, 0);
    zz_all_segments().lin_append(new zzSegment(a, b, nullptr, nullptr));
    // The segment was put into the global list by hand, and a start without scan lines must leave
    // it there for the linking below.
    pkt_start_zigzag(0.0, -1.0, 2, 0);  // no scan lines, no linking
    EXPECT_EQ(pkt_chain_list->results.count, 0);
    if (mode == 2) zz_link_passes(0.0, 2);
    else zz_link_passes_alternating(0.0, 2);
    MFR_Lin_List& r = pkt_chain_list->results;
    ASSERT_EQ(r.count, 3) << mode;
    EXPECT_EQ(lin_at<PktSegment>(r, 0)->link_kind, 1);
    EXPECT_EQ(lin_at<PktSegment>(r, 1)->link_kind, 2);
    EXPECT_EQ(lin_at<PktSegment>(r, 2)->link_kind, 0);
    EXPECT_NEAR(lin_at<PktSegment>(r, 2)->curve->length(), 5, 1e-12);
    // Each mode needs fresh lists. TearDown calls pkt_free_all again after the last round, so a
    // repeated call has to be harmless.
    pkt_free_all(0);
  }
}

TEST_F(LinkingTest, ZigzagRestoresTheAssemblyMethodAndFreesOnce) {
  // Trying 0, 1 and 2 shows that the old value is put back rather than one fixed value written,
  // and both ways of freeing must release each record once.
  for (int before : {0, 1, 2}) {
    for (short free_pieces : {short(0), short(1)}) {
      pkt_pool_set_tracking(true);
      pkt_param_set_int("new_assembly_method", before);
      pkt_new_chain_list(0);
      feed_pocket({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {});
      pkt_free_zigzag_lists();
      pkt_zigzag_pocket(0, 0, 1, 1, 1, 0, 2, 3);
      EXPECT_EQ(pkt_param_get_int("new_assembly_method"), before);
      EXPECT_GT(pkt_chain_list->results.count, 0);
      pkt_free_all(free_pieces);
      EXPECT_EQ(pkt_pool_double_frees(), 0) << before << " " << free_pieces;
      pkt_pool_set_tracking(false);
    }
  }
}

TEST_F(LinkingTest, TwoRowsOnTheSameElementsInBothModes) {
  for (int mode : {2, 3}) {
    pkt_new_chain_list(1);
    PktChain* chain = polygon_chain({{0, 0}, {10, 0}, {10, 2}, {0, 2}});
    pkt_chain_list->working.lin_append(chain);
    PktSegment* right = lin_at<PktSegment>(chain->input, 1);
    PktSegment* left = lin_at<PktSegment>(chain->input, 3);
    // Rows at y = 1.5 and 0.5 of a 10 by 2 rectangle, each running from the left wall to the right
    // one; next_linked is what leads from the first to the second.
    auto* s1 = new zzSegment(new zzIntrPoint(0, 1.5), new zzIntrPoint(10, 1.5), left, right);
    auto* s2 = new zzSegment(new zzIntrPoint(0, 0.5), new zzIntrPoint(10, 0.5), left, right);
    s1->next_linked = s2;
    zz_all_segments().lin_append(s1);
    zz_all_segments().lin_append(s2);
    if (mode == 2) zz_link_passes(0.0, 2);
    else zz_link_passes_alternating(0.0, 2);
    MFR_Lin_List& r = pkt_chain_list->results;
    std::vector<int> kinds_seen;
    for (int i = 0; i < r.count; ++i) kinds_seen.push_back(lin_at<PktSegment>(r, i)->link_kind);
    // Both start with an approach (1, 2) and a cut (0). One way then needs a move back (1) before
    // the boundary piece and the second cut; alternating goes down the right wall at once and
    // saves that move.
    const std::vector<int> expected =
        mode == 2 ? std::vector<int>{1, 2, 0, 1, 0, 0} : std::vector<int>{1, 2, 0, 0, 0};
    EXPECT_EQ(kinds_seen, expected) << mode;
    // The boundary piece runs along the left edge (one way) or the right edge (alternating),
    // and the second pass runs back in alternating mode.
    PktSegment* boundary = lin_at<PktSegment>(r, r.count - 2);
    EXPECT_NEAR(boundary->start().x, mode == 2 ? 0 : 10, 1e-12);
    EXPECT_NEAR(boundary->end().y, 0.5, 1e-12);
    PktSegment* pass2 = lin_at<PktSegment>(r, r.count - 1);
    EXPECT_NEAR(pass2->start().x, mode == 2 ? 0 : 10, 1e-12);
    pkt_chain_list->working.lin_clear();
    delete_chain(chain);
    pkt_free_all(0);
  }
}

TEST_F(LinkingTest, SlotNarrowerThanTheToolGivesNoPass) {
  for (int mode : {2, 3}) {
    pkt_new_chain_list(1);
    // A tool of radius 2 needs a width of 4 and the slot has 3, so no position of its centre
    // clears both walls.
    feed_pocket({{0, 0}, {40, 0}, {40, 3}, {0, 3}}, {});
    pkt_free_zigzag_lists();
    pkt_zigzag_pocket(0, 0, 2, 1, 0.5, 0, 2, mode);
    EXPECT_EQ(pkt_chain_list->results.count, 0) << mode;
    EXPECT_EQ(zz_all_segments().count, 0) << mode;
    pkt_free_all(0);
  }
}

TEST_F(LinkingTest, OtherModesLeaveThePassesUnlinked) {
  pkt_new_chain_list(1);
  feed_pocket({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {});
  // Mode 1 stops after the scan: the passes stay in the segment list and the result list stays
  // empty.
  pkt_zigzag_pocket(0, 0, 1, 1, 1, 0, 7, 1);  // corner 7 scans from corner 2
  EXPECT_EQ(pkt_chain_list->results.count, 0);
  EXPECT_GT(zz_all_segments().count, 0);
}

}  // namespace
