/*
 * Checks the list work that prepares chains for machining: grouping them into stages by level,
 * rotating a list in place, and turning each ring to start near the next one. The lists hold plain
 * pointers, so the tests delete the stages, chains and segments themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pocket/region.hpp"

namespace {

struct stage_case {
  const char* name;
  double boundary_z;
  std::vector<double> island_z;
  std::vector<double> stage_z, lower_z;
  std::vector<int> chain_counts;
};

// Chain counts add up from level to level. With the boundary at 10 and islands at 5, 5 and 2, the
// stages hold 1, 3 and 4 chains. Each lower_z is the z of the next stage, and the last one wraps
// round to the first, here 10.
TEST(StagesTest, GroupingByLevelTable) {
  const stage_case cases[] = {
      {"within tolerance", 0, {0, 0.0000005, -0.0000005}, {0}, {0}, {4}},
      {"two deeper levels", 10, {5, 5, 2}, {10, 5, 2}, {5, 2, 10}, {1, 3, 4}},
      {"shared deepest level", 10, {5, 2, 2}, {10, 5, 2}, {5, 2, 10}, {1, 2, 4}},
      {"island above the boundary", 0, {3}, {0}, {0}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PktChain*> chains;
    MFR_Lin_List list, stages;
    for (double z : c.island_z) chains.push_back(new PktChain(1, 2, z));
    // The boundary is added last, so finding it first in every stage shows that the grouping moves
    // it there.
    chains.push_back(new PktChain(0, 1, c.boundary_z));
    for (PktChain* ch : chains) list.lin_append(ch);
    EXPECT_EQ(group_chains_into_stages(list, stages), 1);
    ASSERT_EQ(stages.count, static_cast<int>(c.stage_z.size()));
    for (int i = 0; i < stages.count; ++i) {
      auto* s = lin_at<ToolpathStage>(stages, i);
      EXPECT_EQ(s->z, c.stage_z[i]) << i;
      EXPECT_EQ(s->lower_z, c.lower_z[i]) << i;
      EXPECT_EQ(s->chains.count, c.chain_counts[i]) << i;
      EXPECT_EQ(lin_at<PktChain>(s->chains, 0)->kind, 0);
    }
    while (stages.count) delete static_cast<ToolpathStage*>(stages.lin_pop());
    for (PktChain* ch : chains) delete ch;
  }
}

TEST(StagesTest, RotateList) {
  int items[5];
  MFR_Lin_List list;
  for (int& i : items) list.lin_append(&i);
  rotate_lin_list(list, 0);
  EXPECT_EQ(list.lin_item(0), &items[0]);
  // Rotating by 2 moves the first two items to the end and keeps the order otherwise.
  rotate_lin_list(list, 2);
  const int order[] = {2, 3, 4, 0, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.lin_item(i), &items[order[i]]);
}

TEST(StagesTest, OrderRingsStartsEachRingNearTheNext) {
  // Ring 1 ends at (20, 0); ring 0 has two vertices equally near it and one nearer.
  auto square = [](PktChain& c, double x0, double x1) {
    const double p[4][2] = {{x0, 0}, {x1, 0}, {x1, x1 - x0}, {x0, x1 - x0}};
    for (int i = 0; i < 4; ++i)
      c.input.lin_append(new PktSegment(
          new PktLine({p[i][0], p[i][1], 0}, {p[(i + 1) % 4][0], p[(i + 1) % 4][1], 0}), 0, 0));
  };
  PktChain ring0(0, 1, 0), ring1(0, 1, 0);
  square(ring0, 0, 10);
  square(ring1, 20, 30);
  MFR_Lin_List rings;
  rings.lin_append(&ring0);
  rings.lin_append(&ring1);
  // The corners of ring 0 lie 20, 10, about 14.1 and about 22.4 from (20, 0), so the ring is
  // turned by one element.
  order_rings(rings);
  // Nearest start to (20, 0) is (10, 0), the second element.
  EXPECT_NEAR(lin_at<PktSegment>(ring0.input, 0)->start().x, 10, 1e-12);
  for (PktChain* c : {&ring0, &ring1})
    while (c->input.count) delete static_cast<PktSegment*>(c->input.lin_pop());
}

}  // namespace
