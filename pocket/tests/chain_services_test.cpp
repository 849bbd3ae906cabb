/*
 * Exercises the chain's helper steps one by one: removing reversed arcs, finding the travel
 * direction, dividing arcs and calibrating counters. The removal tests fill the piece list by
 * hand, so marks and positions are known exactly. Parameters and the current chain list are
 * global; tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pocket/chain_list.hpp"
#include "pocket/pkt_params.hpp"
#include "support/chain_fixtures.hpp"

namespace {

using namespace pocket_test;

PktSegment* line(double x0, double y0, double x1, double y1, int mark = 0) {
  return new PktSegment(new PktLine({x0, y0, 0}, {x1, y1, 0}), mark, 0);
}
PktSegment* marked_arc(double x0, double y0, double x1, double y1, double cx, double cy) {
  return new PktSegment(new PktArc({x0, y0, 0}, {x1, y1, 0}, {cx, cy, 0}, 2), 1, 0);
}

// The chain is a plain member, while its pieces are made with new by each test.
class ReversedArcTest : public testing::Test {
 protected:
  // Runs even when an ASSERT has left the test early, so neither parameters nor pieces leak into
  // the next one.
  void TearDown() override {
    pkt_param_reset_defaults();
    while (chain.pieces.count) delete static_cast<PktSegment*>(chain.pieces.lin_pop());
  }
  PktChain chain{0, 1, 0};
};

TEST_F(ReversedArcTest, MarkedArcIsDroppedAndItsNeighboursBridged) {
  // X, A, R, B, Y with only R marked.
  for (PktSegment* s : {line(-10, 0, -5, 0), line(-5, 0, -1, 0), marked_arc(-1, 0, 1, 0, 0, 0),
                        line(1, 0, 5, 0), line(5, 0, 10, 0)})
    chain.pieces.lin_append(s);
  chain.remove_reversed_arcs();
  ASSERT_EQ(chain.pieces.count, 5);
  EXPECT_EQ(kinds(chain.pieces), "LLLLL");
  // The bridge takes the arc's place in the list and spans the same gap, from x = -1 to 1. It is
  // marked like the arc and belongs to the chain.
  PktSegment* bridge = lin_at<PktSegment>(chain.pieces, 2);
  EXPECT_EQ(bridge->mark, 1);
  EXPECT_EQ(bridge->chain, &chain);
  EXPECT_NEAR(bridge->start().x, -1, 1e-12);
  EXPECT_NEAR(bridge->end().x, 1, 1e-12);
}

// The arc and its two neighbours are the whole list, so nothing remains that a bridge could join.
TEST_F(ReversedArcTest, ThreeFlaggedPiecesVanishWithoutABridge) {
  for (PktSegment* s : {line(-5, 0, -1, 0), marked_arc(-1, 0, 1, 0, 0, 0), line(1, 0, -5, 0)})
    chain.pieces.lin_append(s);
  chain.remove_reversed_arcs();
  EXPECT_EQ(chain.pieces.count, 0);
}

TEST_F(ReversedArcTest, SwitchedOffOrNotOneLeavesThePieces) {
  // Only the value 1 turns the removal on; 2 acts like 0.
  for (int value : {0, 2}) {
    pkt_param_set_int("remove_rev_arc", value);
    for (PktSegment* s : {line(-5, 0, -1, 0), marked_arc(-1, 0, 1, 0, 0, 0), line(1, 0, -5, 0)})
      chain.pieces.lin_append(s);
    chain.remove_reversed_arcs();
    EXPECT_EQ(chain.pieces.count, 3) << value;
    while (chain.pieces.count) delete static_cast<PktSegment*>(chain.pieces.lin_pop());
  }
}

TEST_F(ReversedArcTest, FlaggedPiecesThatMeetStillGetAZeroLengthBridge) {
  // The marked arc is a full loop: its neighbours meet where it started.
  for (PktSegment* s : {line(-5, 0, 1, 0), marked_arc(1, 0, 1, 0, 0, 0), line(1, 0, 5, 0),
                        line(5, 0, 5, 5), line(5, 5, -5, 0)})
    chain.pieces.lin_append(s);
  chain.remove_reversed_arcs();
  ASSERT_EQ(chain.pieces.count, 5);
  PktSegment* bridge = lin_at<PktSegment>(chain.pieces, 1);
  EXPECT_EQ(bridge->mark, 1);
  // The neighbours already touch at (1,0), yet a bridge is inserted, so the count stays 5. Later
  // steps must cope with a piece whose ends are equal.
  EXPECT_TRUE(mw_vector::equals(bridge->start(), bridge->end()));
}

// 1 stands for clockwise, 2 for counter-clockwise. The L has an inward corner at (10,10) that
// turns the other way, so judging by an arbitrary corner would fail.
TEST(OrientationTest, ExtremeVertexTurnDecides) {
  struct {
    std::vector<xy> points;
    int expected;
  } cases[] = {
      {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1},
      {{{10, 0}, {10, 10}, {0, 10}, {0, 0}}, 2},
      {{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 2},
  };
  for (auto& c : cases) {
    PktChain* chain = polygon_chain(c.points);
    int o = 0;
    EXPECT_EQ(chain->orientation(&o), 1);
    EXPECT_EQ(o, c.expected);
    delete_chain(chain);
  }
}

TEST(OrientationTest, LoneElementsAndEmptyChains) {
  PktChain circle(0, 1, 0);
  circle.input.lin_append(new PktSegment(new PktCircle({0, 0, 0}, 1, 2), 0, 0));
  int o = 0;
  // A lone circle has no corners; its own direction is the answer.
  EXPECT_EQ(circle.orientation(&o), 1);
  EXPECT_EQ(o, 2);
  delete static_cast<PktSegment*>(circle.input.lin_pop());
  PktChain* one = element_chain({0, 0}, {{{1, 0}}});
  // A value that is no valid direction shows that a failed call leaves the output alone.
  o = 7;
  EXPECT_EQ(one->orientation(&o), 0);
  EXPECT_EQ(o, 7);
  delete_chain(one);
  PktChain empty(0, 1, 0);
  EXPECT_EQ(empty.orientation(&o), 0);
  EXPECT_EQ(o, 7);
}

TEST(OrientationTest, ArcsCountThroughTheirChordsAndChordsAreFreed) {
  // A half disc whose rightmost point lies inside the arc.
  PktChain* chain =
      element_chain({0, 5}, {{{0, -5}}, {{0, 5}, true, {0, 0}, 2}});
  // Counted after the chain is built, so the later comparison sees only the temporary chords.
  const long before = pkt_pool_live("PktSegment");
  int o = 0;
  EXPECT_EQ(chain->orientation(&o), 1);
  EXPECT_EQ(o, 2);
  EXPECT_EQ(pkt_pool_live("PktSegment"), before);
  delete_chain(chain);
}

TEST(ArcInteriorPointsTest, FifthsOfAQuarterArc) {
  PktArc arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 2);
  mw_vector* p = nullptr;
  // One part has no interior point, so the call fails; n parts give n - 1 points.
  EXPECT_EQ(arc_interior_points(arc, 1, &p), 0);
  ASSERT_EQ(arc_interior_points(arc, 5, &p), 1);
  for (int k = 0; k < 4; ++k) {
    // A quarter arc in five parts steps by 18 degrees: 18, 36, 54 and 72. The array is the
    // caller's to free with delete[].
    const double a = (k + 1) * 18 * pkt_pi / 180;
    EXPECT_NEAR(p[k].x, std::cos(a), 1e-9);
    EXPECT_NEAR(p[k].y, std::sin(a), 1e-9);
  }
  delete[] p;
  PktArc cw({0, 1, 0}, {1, 0, 0}, {0, 0, 0}, 1);
  ASSERT_EQ(arc_interior_points(cw, 2, &p), 1);
  EXPECT_NEAR(p[0].x, std::cos(pkt_pi / 4), 1e-9);
  delete[] p;
}

TEST(CalibrateTest, ReferencePieceEndsAtTheCountOfCloseInputElements) {
  // A square boundary offset inwards by 2: its pieces lie 2 from their own edges (touching
  // only), so the reference piece is shifted to 0.
  ChainList list;
  ChainList* saved = pkt_chain_list;
  // Calibration reads the chains through this global, so the local list stands in for it until the
  // end of the test.
  pkt_chain_list = &list;
  PktChain* chain = polygon_chain({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  list.working.lin_append(chain);
  ASSERT_EQ(chain->offset(2, 1), 1);
  chain->split_all();
  // The reference piece has 3, and all counters shift by the same amount: 5, 3, 3, 4 become 2, 0,
  // 0, 1.
  const int raw[] = {5, 3, 3, 4};
  for (int i = 0; i < 4; ++i) lin_at<PktSegment>(chain->pieces, i)->counter = raw[i];
  chain->calibrate_counters();
  const int expected[] = {2, 0, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lin_at<PktSegment>(chain->pieces, i)->counter, expected[i]);
  // A piece that lies closer than the distance to two edges counts them.
  PktChain* close = polygon_chain({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  list.working.lin_append(close);
  close->offset_distance = 6;  // a boundary's radius is its offset distance
  chain->calibrate_counters();
  // This piece stood at 0 after the first calibration, so a positive value has to come from the
  // second chain.
  EXPECT_GT(lin_at<PktSegment>(chain->pieces, 1)->counter, 0);
  pkt_chain_list = saved;
  delete_chain(chain);
  delete_chain(close);
}

}  // namespace
