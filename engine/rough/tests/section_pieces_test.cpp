// The pieces of a slice one by one: where an edge is cut, how a cluster is cleaned and started,
// which ends chain at which tolerance, and how a chain becomes a profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/cluster.hpp"
#include "engine/rough/cluster_chaining.hpp"
#include "engine/rough/section_marks.hpp"
#include "engine/rough/section_trace.hpp"
#include "engine/rough/tests/support/section_checks.hpp"

namespace {

// Builds edges, facets and clusters by hand and passes them straight to the section functions, so
// no grid or sliced model takes part. Tests that need many cases loop over a table of rows and
// stream the row's name into a failure. Clusters are built by make_cluster, changed in place or
// chained, read back through cluster_points and compared as text. Facets belong to the test that
// makes them and are deleted after the clusters pointing at them.
const infinite_plane z0(kez_unit_vector(0, 0, 1), fm_position(0, 0, 0));

// The caller gives the cluster back with cluster_destroy. The facet pointers are only stored, so
// one facet can serve several clusters.
cluster* make_cluster(const std::vector<xyz>& points, PFACET* start = nullptr, PFACET* end = nullptr) {
  auto* c = new cluster();
  for (const xyz& p : points) cluster_append_copy(c, fm_position(p.x, p.y, p.z));
  c->start_facet = start;
  c->end_facet = end;
  return c;
}

std::vector<xyz> cluster_points(const cluster* c) {
  std::vector<xyz> out;
  for (int i = 0; i < c->count(); ++i) out.push_back({c->point_at(i)->x, c->point_at(i)->y, c->point_at(i)->z});
  return out;
}

// A cut needs one corner above the plane and the other on or below it, so an edge lying in the
// plane has none. Crossing down from z 1 to z -3 spends 1/4 of the drop above the plane, which
// puts the cut at x = 4 / 4 = 1.
TEST(SectionPieces, EdgeCutsCountACornerOnThePlaneAsBelowIt) {
  struct row {
    std::string name;
    double za, zb;
    bool cut;
    double x;  // of the cut point; the edge runs from x 0 to x 4
  } rows[] = {
      {"crossing up", -1, 1, true, 2},
      {"crossing down", 1, -3, true, 1},
      {"corner a on the plane, running up", 0, 1, true, 0},
      {"corner a on the plane, running down", 0, -1, false, 0},
      {"corner b on the plane, a above", 1, 0, true, 4},
      {"corner b on the plane, a below", -1, 0, false, 0},
      {"lying in the plane", 0, 0, false, 0},
      {"corner a within 1e-6 of the plane", 0.5e-6, 1, true, 0},
      {"above", 1, 2, false, 0},
      {"below", -2, -1, false, 0},
  };
  for (const row& r : rows) {
    auto* a = new PVERTEX(fm_position(0, 0, r.za), -1);
    auto* b = new PVERTEX(fm_position(4, 0, r.zb), -1);
    auto* edge = new PEDGE();
    edge->first = a;
    edge->second = b;
    // Starts off the edge, so a cut reported without a point written fails the check on x.
    fm_position out(-9, -9, -9);
    EXPECT_EQ(edge_plane_crossing(z0, edge, out), r.cut ? 1 : 0) << r.name;
    EXPECT_EQ(edge_cut(edge), r.cut) << r.name;
    if (r.cut) {
      EXPECT_NEAR(out.x, r.x, 1e-9) << r.name;
      // The first call left its mark on the edge, which edge_cut reads, so the same edge yields no
      // second point.
      EXPECT_EQ(edge_plane_crossing(z0, edge, out), 0) << r.name << ": cut twice";
    }
    delete edge;
    delete a;
    delete b;
  }
}

// A repeat is measured against the last point kept, not the one just dropped: 0.6e-6 goes as a
// repeat of 0, while 1.2e-6 is compared with 0 as well and stays. A cluster of two points is left
// alone even when both coincide.
TEST(SectionPieces, CleaningDropsRepeatsAndStraightMiddlePoints) {
  struct row {
    std::string name;
    std::vector<xyz> in, out;
  } rows[] = {
      {"two points stay", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
      {"repeat", {{0, 0}, {1, 0}, {1, 0.0000005}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
      {"run of repeats against one predecessor", {{0, 0}, {0, 0.6e-6}, {0, 1.2e-6}, {2, 2}}, {{0, 0}, {0, 1.2e-6}, {2, 2}}},
      {"straight middle points", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}, {{0, 0}, {3, 0}, {3, 1}}},
      {"a corner stays", {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
  };
  for (const row& r : rows) {
    cluster* c = make_cluster(r.in);
    cluster_clean_points(c);
    EXPECT_EQ(point_list_text(cluster_points(c)), point_list_text(r.out)) << r.name;
    cluster_destroy(c);
  }
}

// The third point tells which seed the trace left from. At (-0.5, 0.5) it is about 0.71 from the
// first seed and 1.58 from the second, so the seeds swap to put the nearer one next to it. With
// only two points nothing can decide, and the order stays.
TEST(SectionPieces, FixStartSwapsTheSeedPointsWhenTheTraceLeavesFromTheFirst) {
  struct row {
    std::string name;
    std::vector<xyz> in;
    bool swapped;
  } rows[] = {
      {"third nearer the second", {{0, 0}, {1, 0}, {1.5, 0.5}}, false},
      {"third nearer the first", {{0, 0}, {1, 0}, {-0.5, 0.5}}, true},
      {"third on the first: the fourth decides", {{0, 0}, {1, 0}, {0, 0}, {-0.5, 0.5}}, true},
      {"two points", {{0, 0}, {1, 0}}, false},
  };
  for (const row& r : rows) {
    cluster* c = make_cluster(r.in);
    cluster_fix_start(c);
    // The seeds lie at x 0 and x 1, so the first point's x alone shows a swap.
    EXPECT_EQ(c->first()->x, r.swapped ? 1.0 : 0.0) << r.name;
    cluster_destroy(c);
  }
}

TEST(SectionPieces, SideVectorCrossesTheStartFacetNormalWithTheFirstStep) {
  auto* facet = new PFACET(0);
  facet->normal = kez_vector(0, -1, 0);  // a wall facing -y
  // The second point lies within 1e-6 of the first and must be skipped. A step to it would run
  // along z, and its cross product with the normal would have no z part.
  cluster* c = make_cluster({{0, 0}, {0, 0, 0.5e-6}, {2, 0}}, facet);
  cluster_side_vector(c);
  // (0, -1, 0) x (1, 0, 0) = (0, 0, 1); the step is 2 long, so the result is of unit length.
  EXPECT_NEAR(c->side.z, 1.0, 1e-12);  // running +x with the material on the left: up
  cluster_reverse(c);
  cluster_side_vector(c);
  EXPECT_NEAR(c->side.z, -1.0, 1e-12);
  cluster_destroy(c);
  delete facet;
}

TEST(SectionPieces, ChainingJoinsAtTheEndsWithinTheToleranceItsTestsAllow) {
  // Tolerance 0.5 and gaps of exactly 0.5: the chain's last point joins within it, its first
  // point only strictly within it.
  struct row {
    std::string name;
    std::vector<xyz> other;
    std::vector<xyz> chain;  // after the join (or as it was)
    // A piece joined in reverse ends on the facet it started from, so its start and end facets
    // change places in the chain.
    bool end_facet_is_other_start, start_facet_is_other_end;
  } rows[] = {
      {"first after last, at the tolerance", {{1.5, 0}, {2, 1}}, {{0, 0}, {1.5, 0}, {2, 1}}, false, false},
      {"last after last, reversed", {{2, 1}, {1.5, 0}}, {{0, 0}, {1.5, 0}, {2, 1}}, true, false},
      {"last before first, at the tolerance", {{-1, 1}, {-0.5, 0}}, {{0, 0}, {1, 0}}, false, false},
      {"last before first, within it", {{-1, 1}, {-0.25, 0}}, {{-1, 1}, {-0.25, 0}, {1, 0}}, false, false},
      {"first before first, at the tolerance", {{-0.5, 0}, {-1, 1}}, {{0, 0}, {1, 0}}, false, false},
      {"first before first, within it, reversed", {{-0.25, 0}, {-1, 1}}, {{-1, 1}, {-0.25, 0}, {1, 0}}, false, true},
  };
  auto* chain_start = new PFACET(0);
  auto* chain_end = new PFACET(1);
  auto* other_start = new PFACET(2);
  auto* other_end = new PFACET(3);
  for (const row& r : rows) {
    MCX_Lin_List* list = new MCX_Lin_List();
    lin_append(list, make_cluster({{0, 0}, {1, 0}}, chain_start, chain_end));
    lin_append(list, make_cluster(r.other, other_start, other_end));
    cluster* chain = nullptr;
    // The result is 1 even in the rows where nothing joins, since the chain still has two points.
    // In a join the chain's own end point gives way to the other piece's: (1, 0) is replaced by
    // (1.5, 0).
    EXPECT_EQ(chain_clusters(list, 0.5, &chain), 1) << r.name;
    EXPECT_EQ(point_list_text(cluster_points(chain)), point_list_text(r.chain)) << r.name;
    EXPECT_EQ(chain->end_facet == other_start, r.end_facet_is_other_start) << r.name;
    EXPECT_EQ(chain->start_facet == other_end, r.start_facet_is_other_end) << r.name;
    while (list->count > 0) cluster_destroy(static_cast<cluster*>(lin_pop(list)));
    lin_destroy(list);
    // The chain was taken off the list, so emptying the list does not free it.
    cluster_destroy(chain);
  }
  for (PFACET* f : {chain_start, chain_end, other_start, other_end}) delete f;
}

// A result of 0 covers two cases: a chain of one point, which is handed out and must be destroyed,
// and an empty list, which hands out nothing. The one-point chain is not joined even though the
// other piece starts exactly on it.
TEST(SectionPieces, ChainingHandsOutAShortChainUnjoined) {
  MCX_Lin_List* list = new MCX_Lin_List();
  lin_append(list, make_cluster({{0, 0}}));
  lin_append(list, make_cluster({{0, 0}, {1, 0}}));
  cluster* chain = nullptr;
  EXPECT_EQ(chain_clusters(list, 0.5, &chain), 0);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->count(), 1);
  EXPECT_EQ(list->count, 1);
  cluster_destroy(chain);
  cluster_destroy(static_cast<cluster*>(lin_pop(list)));
  lin_destroy(list);
  chain = nullptr;
  MCX_Lin_List* empty = new MCX_Lin_List();
  EXPECT_EQ(chain_clusters(empty, 0.5, &chain), 0);
  EXPECT_EQ(chain, nullptr);
  lin_destroy(empty);
}

// Reversing a chain also flips its side vector, and side is 0 when the vector then points along
// up. The clockwise square starts at -1, is reversed to +1 and gets 0; the open chain starts at
// +1, is reversed to -1 and gets 1.
TEST(SectionPieces, ChainsBecomeProfilesRunningCounterClockwiseWithTheirSide) {
  const kez_unit_vector up(0, 0, 1);
  struct row {
    std::string name;
    std::vector<xyz> points;
    double side_z;
    bool reversed;
    int side;
  } rows[] = {
      {"counter-clockwise around material", square_points(0, 0, 4), 1, false, 0},
      {"clockwise around material", square_points(0, 0, 4, 0, true), -1, true, 0},
      {"counter-clockwise around a hole", square_points(0, 0, 4), -1, false, 1},
      {"open profiles are always reversed", {{0, 0}, {4, 0}, {4, 4}}, 1, true, 1},
  };
  for (const row& r : rows) {
    cluster* c = make_cluster(r.points);
    c->side = kez_vector(0, 0, r.side_z);
    kez_profile* p = chain_to_profile(c, up);
    ASSERT_NE(p, nullptr) << r.name;
    EXPECT_EQ(p->side, r.side) << r.name;
    const xyz first = wire_points(*p).front();
    // A closed loop can begin at the same corner in either direction, so the second point is
    // compared too.
    const bool reversed = first.x != r.points.front().x || first.y != r.points.front().y ||
                          wire_points(*p)[1].x != r.points[1].x;
    EXPECT_EQ(reversed, r.reversed) << r.name;
    delete p;
    // The conversion leaves the cluster with the caller, who destroys it whether or not a profile
    // came out.
    cluster_destroy(c);
  }
  // Two points 0.5e-6 apart count as one, which leaves no segment to build a profile from.
  cluster* dot = make_cluster({{1, 1}, {1, 1, 0.5e-6}});
  EXPECT_EQ(chain_to_profile(dot, up), nullptr);
  cluster_destroy(dot);
}

}  // namespace
