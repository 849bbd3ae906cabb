#include <gtest/gtest.h>

#include <vector>

#include "pocket/pkt_front_end.hpp"
#include "pocket/pkt_params.hpp"
#include "support/chain_fixtures.hpp"

namespace {

using namespace pocket_test;

PktSegment* line(double x0, double y0, double x1, double y1, PktChain* chain) {
  auto* s = new PktSegment(new PktLine({x0, y0, 0}, {x1, y1, 0}), 0, 0);
  s->chain = chain;
  return s;
}

class LoopAssemblyTest : public testing::Test {
 protected:
  void SetUp() override {
    pkt_param_reset_defaults();
    saved_list = pkt_chain_list;
    saved_region = pkt_region;
    pkt_chain_list = &list;
    pkt_region = &region;
  }
  void TearDown() override {
    for (PktSegment* s : made) delete s;
    for (int i = 0; i < list.loops.count; ++i) delete lin_at<PktChain>(list.loops, i);
    pkt_chain_list = saved_list;
    pkt_region = saved_region;
    pkt_param_reset_defaults();
  }
  PktSegment* keep(PktSegment* s) {
    made.push_back(s);
    list.kept.lin_append(s);
    return s;
  }

  ChainList list;
  Region region;
  PktChain boundary{0, 1, 0}, island{1, 2, 0};
  std::vector<PktSegment*> made;
  ChainList* saved_list = nullptr;
  Region* saved_region = nullptr;
};

TEST_F(LoopAssemblyTest, NeighboursAcrossTheSeamBetweenChainsAreCandidates) {
  MFR_Lin_List combined;
  PktSegment* a = line(0, 0, 10, 0, &boundary);
  PktSegment* b = line(10, 0, 5, 5, &boundary);
  PktSegment* c = line(5, -5, 5, 5, &island);  // next in the list, other chain
  for (PktSegment* s : {a, b, c}) {
    made.push_back(s);
    combined.lin_append(s);
  }
  list.find_box_overlaps(combined);
  EXPECT_FALSE(a->candidates.lin_find(b));  // neighbours within one chain
  EXPECT_TRUE(b->candidates.lin_find(c));   // across the seam
  EXPECT_TRUE(a->candidates.lin_find(c));
  list.classify_crossings(combined);
  EXPECT_EQ(c->crossings.count, 2);
  while (list.crossings.count) delete static_cast<IntersectionPoint*>(list.crossings.lin_pop());
}

TEST_F(LoopAssemblyTest, TwoBoundariesNeverCrossButABoundaryAndAnIslandDo) {
  PktChain other_boundary(0, 3, 0);
  for (PktChain* second : {&other_boundary, &island}) {
    MFR_Lin_List combined;
    PktSegment* a = line(0, 0, 10, 0, &boundary);
    PktSegment* b = line(5, -5, 5, 5, second);
    made.push_back(a);
    made.push_back(b);
    combined.lin_append(a);
    combined.lin_append(b);
    list.find_box_overlaps(combined);
    list.classify_crossings(combined);
    EXPECT_EQ(list.crossings.count, second == &island ? 1 : 0);
    while (list.crossings.count) delete static_cast<IntersectionPoint*>(list.crossings.lin_pop());
  }
}

TEST_F(LoopAssemblyTest, TwoLinesNeverFormALoopButALineAndAnArcCan) {
  pkt_param_set_int("new_assembly_method", 0);
  keep(line(0, 0, 10, 0, &boundary))->source_segment = nullptr;
  keep(line(10, 0, 0, 0.00001, &boundary));
  list.close_loops();
  EXPECT_EQ(list.loops.count, 0);
  list.kept.lin_clear();
  keep(line(-5, 0, 5, 0, &boundary));
  auto* arc = new PktSegment(new PktArc({5, 0, 0}, {-5, 0, 0}, {0, 0, 0}, 2), 0, 0);
  arc->chain = &boundary;
  keep(arc);
  list.close_loops();
  EXPECT_EQ(list.loops.count, 1);
  EXPECT_EQ(region.loops.count, 1);
}

TEST_F(LoopAssemblyTest, OppositePairsAndZeroLengthLinesCancel) {
  pkt_param_set_int("new_assembly_method", 0);
  keep(line(20, 0, 30, 0, &boundary));
  keep(line(30, 0, 20, 0, &boundary));
  keep(line(3, 3, 3, 3, &boundary));
  keep(line(0, 0, 10, 0, &boundary));
  keep(line(10, 0, 10, 10, &boundary));
  keep(line(10, 10, 0, 0, &boundary));
  list.close_loops();
  // The pair and the dot dropped out; the remaining triangle closes.
  EXPECT_EQ(list.kept.count, 3);
  ASSERT_EQ(list.loops.count, 1);
  EXPECT_EQ(lin_at<PktChain>(list.loops, 0)->input.count, 3);
}

TEST_F(LoopAssemblyTest, EndsWithinTheLoopToleranceJoinAndTheToleranceIsRestored) {
  pkt_param_set_int("new_assembly_method", 0);
  keep(line(0, 0, 10, 0, &boundary));
  keep(line(10, 5e-5, 10, 10, &boundary));
  keep(line(10, 10, 0, 0, &boundary));
  list.close_loops();
  EXPECT_EQ(list.loops.count, 1);
  EXPECT_EQ(pkt_point_tol, 1e-6);
}

TEST_F(LoopAssemblyTest, AnIslandRingOnItsOwnIsRejected) {
  pkt_param_set_int("new_assembly_method", 0);
  keep(line(0, 0, 10, 0, &island));
  keep(line(10, 0, 10, 10, &island));
  keep(line(10, 10, 0, 0, &island));
  list.close_loops();
  EXPECT_EQ(list.loops.count, 0);
  EXPECT_EQ(list.discarded.count, 3);
}

TEST_F(LoopAssemblyTest, CountersChangeByOneAtASimpleCrossing) {
  // Piece P leaves a crossing with the other outline O; O's side and mark decide the step.
  struct {
    int o_side, o_mark, step;
  } cases[] = {{2, 0, 1}, {1, 0, -1}, {2, 1, -1}, {1, 1, 1}};
  for (const auto& c : cases) {
    PktSegment* o = line(5, -5, 5, 5, &island);  // travelling up
    o->side = static_cast<std::uint8_t>(c.o_side);
    o->mark = static_cast<std::uint8_t>(c.o_mark);
    PktSegment* p = line(5, 0, 10, 0, &boundary);  // leaving to the right: turn 1
    made.push_back(o);
    made.push_back(p);
    IntersectionPoint x(5, 0, 0);
    int v = 3;
    list.count_at_simple_node(p, o, &x, &v);
    EXPECT_EQ(v, 3 - c.step) << c.o_side << c.o_mark;
    EXPECT_EQ(p->counter, v);
    EXPECT_EQ(p->counter_set, 1);
  }
}

TEST_F(LoopAssemblyTest, BranchNodeCountsAroundTheNode) {
  // Four pieces meeting at the origin: two outlines crossing there.
  PktChain a(0, 1, 0), b(1, 2, 0);
  PktSegment* in_a = line(-5, 0, 0, 0, &a);
  PktSegment* out_a = line(0, 0, 5, 0, &a);
  PktSegment* in_b = line(0, -5, 0, 0, &b);
  PktSegment* out_b = line(0, 0, 0, 5, &b);
  for (PktSegment* s : {in_a, out_a, in_b, out_b}) {
    s->side = 2;
    made.push_back(s);
  }
  a.pieces.lin_append(in_a);
  a.pieces.lin_append(out_a);
  b.pieces.lin_append(in_b);
  b.pieces.lin_append(out_b);
  MFR_Lin_List chains;
  chains.lin_append(&a);
  chains.lin_append(&b);
  IntersectionPoint x(0, 0, 0);
  int v = 0;
  EXPECT_EQ(list.count_at_branch_node(out_a, chains, &x, &v), 1);
  for (PktSegment* s : {in_a, out_a, in_b, out_b}) EXPECT_EQ(s->counter_set, 1);
  EXPECT_EQ(v, out_a->counter);
  // Across outline b, a's two pieces differ by one.
  EXPECT_EQ(std::abs(out_a->counter - in_a->counter), 1);
}

}  // namespace
