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

// Where the walk meets a crossing point: the walking piece leaves it after the previous piece,
// other elements meet there, and some pairs were found crossing there.
struct node_case {
  const char* name;
  std::vector<std::vector<double>> walk;    // previous piece, walking piece: x0 y0 x1 y1
  std::vector<std::vector<double>> others;  // elements of one other outline, in its order
  std::vector<std::pair<int, int>> pairs;   // meetings: walk index 0..1, other index (-1: walk
                                            // element with the other walk element)
  int step;                                 // change of the running count
};

const node_case node_cases[] = {
    // An outline going up crosses a walk that goes right: the walk passes it from its left
    // (side 2) to its right, one down.
    {"crossing at a straight joint of the walk", {{-5, 0, 0, 0}, {0, 0, 5, 0}}, {{0, -5, 0, 5}},
     {{1, 0}}, -1},
    {"crossing at a corner of the walk", {{-5, 0, 0, 0}, {0, 0, 5, 1}}, {{0, -5, 0, 5}},
     {{0, 0}, {1, 0}}, -1},
    {"touching at a corner of the walk", {{-5, -5, 0, 0}, {0, 0, 5, -5}}, {{-10, 0, 10, 0}},
     {{0, 0}, {1, 0}}, 0},
    {"crossing at a corner of the other outline", {{-5, 0, 0, 0}, {0, 0, 5, 0}},
     {{0, -5, 0, 0}, {0, 0, 1, 5}}, {{1, 0}, {1, 1}}, -1},
    {"touching at a corner of the other outline", {{-5, 0, 0, 0}, {0, 0, 5, 0}},
     {{-1, 5, 0, 0}, {0, 0, 1, 5}}, {{1, 0}, {1, 1}}, 0},
    // Two other elements pass the point; only the first was found crossing the walk there.
    {"passing near a crossing of others", {{-5, 0, 0, 0}, {0, 0, 5, 0}},
     {{0, -5, 0, 5}, {-5, -5, 5, 5}}, {{1, 0}}, -1},
};

void PrintTo(const node_case& c, std::ostream* os) { *os << c.name; }

class CountAtNode : public LoopAssemblyTest, public testing::WithParamInterface<node_case> {};

TEST_P(CountAtNode, CountsEachOutlineThatCrossesTheWalkThereOnce) {
  const node_case& c = GetParam();
  PktChain walk_chain(0, 1, 0);
  PktChain other_chain(1, 2, 0);
  auto element = [&](const std::vector<double>& e, PktChain* chain) {
    PktSegment* s = line(e[0], e[1], e[2], e[3], chain);
    s->side = 2;
    made.push_back(s);
    chain->offsets.lin_append(s);
    return s;
  };
  std::vector<PktSegment*> walk, other;
  for (const auto& e : c.walk) walk.push_back(element(e, &walk_chain));
  for (const auto& e : c.others) other.push_back(element(e, &other_chain));
  // The pieces are the whole elements.
  std::vector<PktSegment*> pieces;
  for (PktSegment* w : walk) {
    PktSegment* piece = line(0, 0, 0, 0, &walk_chain);
    delete piece->curve;
    piece->curve = pkt_copy_curve(*w->curve);
    PktSegment::inherit_links(piece, w);
    made.push_back(piece);
    pieces.push_back(piece);
  }
  IntersectionPoint x(0, 0, 0);
  for (PktSegment* s : walk) x.add_segment(s);
  for (PktSegment* s : other) x.add_segment(s);
  for (const auto& [w, o] : c.pairs) x.add_pair(walk[static_cast<std::size_t>(w)], other[static_cast<std::size_t>(o)]);
  list.around.clear();
  list.around.add_chain(walk_chain.offsets);
  list.around.add_chain(other_chain.offsets);
  int v = 3;
  list.count_at_node(pieces[1], pieces[0], &x, &v);
  EXPECT_EQ(v, 3 + c.step);
  EXPECT_EQ(pieces[1]->counter, v);
  walk_chain.offsets.lin_clear();
  other_chain.offsets.lin_clear();
}

INSTANTIATE_TEST_SUITE_P(Nodes, CountAtNode, testing::ValuesIn(node_cases));

}  // namespace
