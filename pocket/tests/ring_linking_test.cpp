/*
 * Checks how the separate rings of a region are strung into one continuous path, and that touching
 * neighbours in an offset chain are not taken for crossings. link_region_rings writes its elements
 * to the global pkt_chain_list, so the tests point that at a list of their own and restore it
 * afterwards. It returns the number of rings, and the results list then shows the order of
 * lead-in, rings and links.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pocket/pkt_front_end.hpp"
#include "pocket/pkt_params.hpp"
#include "support/chain_fixtures.hpp"

namespace {

using namespace pocket_test;

// Two square rings in one Region, and optionally an island between them.
class RingLinkingTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = pkt_chain_list;
    pkt_chain_list = &list;
  }
  // The ring elements also stand in the results list, so the rings are emptied without deleting
  // them and the results loop frees each element once. Deleting them in both places would free
  // them twice. The island's elements are not in the results and go with its chain.
  void TearDown() override {
    for (PktChain* c : {ring0, ring1}) {
      while (c->input.count) c->input.lin_pop();
      delete c;
    }
    while (list.results.count) delete static_cast<PktSegment*>(list.results.lin_pop());
    while (list.link_points.count) delete static_cast<mw_position*>(list.link_points.lin_pop());
    if (island) delete_chain(island);
    list.inputs.lin_clear();
    pkt_chain_list = saved;
  }
  // The rings lie 10 apart, from x = 10 to x = 20, and the island fills x = 14 to 16 over a height
  // of 100, so a straight link has to cross it.
  void build(bool with_island) {
    ring0 = polygon_chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ring1 = polygon_chain({{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    region.loops.lin_append(ring0);
    region.loops.lin_append(ring1);
    if (with_island) {
      island = polygon_chain({{14, -50}, {16, -50}, {16, 50}, {14, 50}}, 1, 2);
      list.inputs.lin_append(island);
    }
  }
  ChainList list;
  ChainList* saved = nullptr;
  Region region;
  PktChain *ring0 = nullptr, *ring1 = nullptr, *island = nullptr;
};

TEST_F(RingLinkingTest, TwoRingsGetALinkAndALeadIn) {
  build(false);
  PktSegment* last = nullptr;
  EXPECT_EQ(link_region_rings(&region, &last), 2);
  // Lead-in, ring 0 (4), link, ring 1 (4).
  ASSERT_EQ(list.results.count, 10);
  PktSegment* lead = lin_at<PktSegment>(list.results, 0);
  PktSegment* link = lin_at<PktSegment>(list.results, 5);
  EXPECT_EQ(ring0->input.first(), lead);  // the lead-in is part of the ring in the tree
  EXPECT_EQ(link->link_kind, 0);
  EXPECT_NEAR(lead->end().x, link->start().x, 1e-12);
  // The lead-in starts at the middle of the link and runs back to its start: for a link from x =
  // 10 to x = 20 it goes from 15 to 10.
  EXPECT_NEAR(lead->start().x, (link->start().x + link->end().x) / 2, 1e-12);
  for (int i = 1; i < list.results.count; ++i) {
    const mw_vector e = lin_at<PktSegment>(list.results, i - 1)->end();
    const mw_vector s = lin_at<PktSegment>(list.results, i)->start();
    EXPECT_NEAR(e.x, s.x, 1e-12) << i;
    EXPECT_NEAR(e.y, s.y, 1e-12) << i;
  }
  // Ring 0 ends at the vertex nearest to ring 1's start.
  EXPECT_LT(link->curve->length(), 10.0 + 1e-9);
  EXPECT_EQ(last, static_cast<PktSegment*>(ring1->input.last()));
}

TEST_F(RingLinkingTest, ALinkAcrossAnIslandIsMarkedAndGetsNoLeadIn) {
  build(true);
  PktSegment* last = nullptr;
  EXPECT_EQ(link_region_rings(&region, &last), 2);
  // Without a lead-in there are 4 + 1 + 4 elements, which puts the link at index 4 instead of 5.
  ASSERT_EQ(list.results.count, 9);
  PktSegment* link = lin_at<PktSegment>(list.results, 4);
  EXPECT_EQ(link->link_kind, 1);
  ASSERT_EQ(list.link_points.count, 1);
  EXPECT_EQ(island->offsets.count, 0);  // the zero-distance copy is gone again
}

TEST_F(RingLinkingTest, SingleRingHasNoLeadInAndALooplessRegionStops) {
  ring0 = polygon_chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // An empty chain that is never put in the region; TearDown walks and deletes both rings.
  ring1 = new PktChain(0, 1, 0);
  region.loops.lin_append(ring0);
  PktSegment* last = nullptr;
  EXPECT_EQ(link_region_rings(&region, &last), 1);
  EXPECT_EQ(list.results.count, 4);
  Region empty;
  EXPECT_EQ(link_region_rings(&empty, &last), 0);
}

TEST(CrossingTest, ClosingVertexOfOneChainIsNoCrossing) {
  ChainList list;
  ChainList* saved = pkt_chain_list;
  pkt_chain_list = &list;
  PktChain* chain = polygon_chain({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  list.working.lin_append(chain);
  ASSERT_EQ(chain->offset(1, 1), 1);
  list.intersect_chains();
  // The last offset piece ends where the first one starts. That shared point must not count as a
  // crossing, or the closed chain would be cut there.
  EXPECT_EQ(list.crossings.count, 0);
  EXPECT_EQ(chain->pieces.count, 4);
  pkt_chain_list = saved;
  delete_chain(chain);
}

}  // namespace
