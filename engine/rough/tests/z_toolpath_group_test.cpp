// The z toolpath groups: how the level-first and depth-first groups put passes into nodes, the
// order of the top nodes, and the toolpath they make of them: the start point and leads around
// it, leads between nodes, nothing for a node that makes nothing, null when nothing is left.
#include "engine/rough/z_toolpath_group.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/tests/support/z_output_bench.hpp"
#include "engine/rough/toolpath_wrapper.hpp"
#include "engine/rough/z_toolpath_node.hpp"

namespace {

using depth_node = kez_z_depth_first_toolpath_node;

std::vector<int> node_sizes(const kez_z_toolpath_group& group) {
  std::vector<int> sizes;
  for (int i = 0; i < group.node_count(); ++i) sizes.push_back(group.node_at(i)->wrapper_count());
  return sizes;
}

void release(fm_toolpath* toolpath) { free_z_toolpath(toolpath); }

TEST(LevelFirstGroup, OneNodePerLevelInTheOrderTheLevelsCome) {
  kez_z_level_first_toolpath_group group;
  for (int level : {1, 1, 2, 3, 3}) group.add_wrapper(square_pass(5 * level, 5, 4, 10 - level, 0, level, 0));
  EXPECT_EQ(node_sizes(group), (std::vector<int>{2, 1, 2}));
  // A pass of a level not below the last node's joins that node.
  group.add_wrapper(square_pass(40, 40, 4, 9, 0, 2, 0));
  EXPECT_EQ(node_sizes(group), (std::vector<int>{2, 1, 3}));
}

// The common output: the start point at class 2 and the lead-in of the first pass in front, the
// lead-out and lead-in between the levels, the lead-out of the last pass at the end.
TEST(LevelFirstGroup, StartPointAndLeadsFrameThePasses) {
  z_output_bench bench;
  bench.record().start_x = -10, bench.record().start_y = -10, bench.record().start_z = 30;
  kez_z_level_first_toolpath_group group;
  group.add_wrapper(square_pass(5, 5, 10, 12, 0, 1, 0));
  group.add_wrapper(square_pass(5, 40, 10, 10, 0, 2, 0));
  fm_toolpath* toolpath = group.output_toolpaths(bench.output());
  ASSERT_NE(toolpath, nullptr);
  // start + lead-in, pass, lead-out, lead-in, pass, lead-out
  ASSERT_EQ(toolpath->segment_count(), 6);
  const std::vector<int> classes_expected[] = {{2, 3, 4}, {0, 0, 0, 0, 5}, {1, 2}, {3, 4}, {0, 0, 0, 0, 5}, {1, 2}};
  for (int s = 0; s < 6; ++s) {
    std::vector<int> classes;
    for (int i = 0; i < toolpath->segment_at(s)->count(); ++i) classes.push_back(toolpath->segment_at(s)->at(i)->point_class());
    EXPECT_EQ(classes, classes_expected[s]) << "segment " << s;
  }
  EXPECT_EQ(toolpath->segment_at(0)->at(0)->position.z, 30);
  const std::vector<short> pass_numbers_expected = {1, 1, 1, 2, 2, 2};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(toolpath->segment_at(s)->pass_number, pass_numbers_expected[s]) << s;
  EXPECT_EQ(group.node_count(), 0) << "the nodes are consumed";
  release(toolpath);
}

// A group whose passes all lie outside the boundary makes nothing: null, not an empty toolpath.
TEST(LevelFirstGroup, PassesAllOutsideTheBoundaryGiveNull) {
  z_output_bench bench(100, 100, 150, 150);
  kez_z_level_first_toolpath_group group;
  group.add_wrapper(square_pass(5, 5, 10, 12, 0, 1, 0));
  group.add_wrapper(square_pass(5, 40, 10, 10, 0, 2, 0));
  const int before = pool_in_use<fm_toolpath>();
  EXPECT_EQ(group.output_toolpaths(bench.output()), nullptr);
  EXPECT_EQ(pool_in_use<fm_toolpath>(), before);
  kez_z_level_first_toolpath_group empty;
  EXPECT_EQ(empty.output_toolpaths(bench.output()), nullptr);
}

// A node that makes no toolpath at all adds nothing, no leads either, and is deleted.
TEST(LevelFirstGroup, ANodeWithoutAToolpathIsPassedOver) {
  z_output_bench bench;
  const auto make = [](kez_z_toolpath_group& g, bool with_empty) {
    g.add_wrapper(square_pass(5, 5, 10, 12, 0, 1, 0));
    if (with_empty) g.append_node(new kez_z_level_first_toolpath_node());
    g.add_wrapper(square_pass(5, 40, 10, 10, 0, 2, 0));
  };
  kez_z_level_first_toolpath_group plain, with_empty;
  make(plain, false);
  make(with_empty, true);
  ASSERT_EQ(with_empty.node_count(), 3);
  const int nodes_before = pool_in_use<kez_z_level_first_toolpath_node>();
  fm_toolpath* a = plain.output_toolpaths(bench.output());
  fm_toolpath* b = with_empty.output_toolpaths(bench.output());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->segment_count(), a->segment_count());
  const std::vector<fm_position> pa = toolpath_points(*a), pb = toolpath_points(*b);
  ASSERT_EQ(pa.size(), pb.size());
  for (std::size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(fm_position::distance(pa[i], pb[i]), 0.0) << i;
  EXPECT_EQ(pool_in_use<kez_z_level_first_toolpath_node>(), nodes_before - 5);
  release(a);
  release(b);
}

// Pocket passes of one order number chain down the levels when the pass above holds them; one
// that no chain of its order holds starts a top node, machined after the nodes of smaller keys.
TEST(DepthFirstGroup, UnclaimedPocketPassStartsANodeMachinedAfterSmallerKeys) {
  z_output_bench bench;
  kez_z_depth_first_toolpath_group group;
  group.add_wrapper(square_pass(40, 40, 12, 12, 2, 1, 0));  // key 2
  kez_toolpath_wrapper* above = square_pass(5, 5, 12, 12, 0, 1, 0);
  group.add_wrapper(above);                                 // key 0
  kez_toolpath_wrapper* below = square_pass(6, 6, 10, 10, 0, 2, 0);
  group.add_wrapper(below);                                 // inside the key-0 pass above: claimed
  group.add_wrapper(square_pass(41, 5, 10, 10, 2, 2, 0));   // order 2, but under no chain of its order
  EXPECT_EQ(node_sizes(group), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(below->contour->pass_parent, above->contour);
  fm_toolpath* toolpath = group.output_toolpaths(bench.output());
  ASSERT_NE(toolpath, nullptr);
  const auto passes = cutting_segments(*toolpath);
  ASSERT_EQ(passes.size(), 4u);
  const double starts[4][3] = {{5, 5, 12}, {6, 6, 10}, {40, 40, 12}, {41, 5, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(passes[i].front().z, starts[i][2]) << "pass " << i;
    EXPECT_NEAR(passes[i].front().x, starts[i][0], 12) << "pass " << i;
  }
  EXPECT_LT(passes[1].front().x, 20) << "the key-0 chain first, down through its levels";
  EXPECT_GT(passes[2].front().x, 30) << "then the key-2 nodes";
  release(toolpath);
}

// Three island chains that merge into one island below become the children of a new island
// node; the merged island's chain goes on in that node.
TEST(DepthFirstGroup, IslandChainsMergingBelowBecomeChildrenOfOneIslandNode) {
  z_output_bench bench;
  kez_z_depth_first_toolpath_group group;
  for (const auto& [x, y] : {std::pair{5.0, 5.0}, {20.0, 5.0}, {12.0, 20.0}}) group.add_wrapper(square_pass(x, y, 4, 12, 1, 1, 1));
  ASSERT_EQ(group.node_count(), 3);
  group.add_wrapper(square_pass(2, 2, 28, 10, 1, 2, 1));
  ASSERT_EQ(group.node_count(), 1);
  auto* merged = static_cast<depth_node*>(group.node_at(0));
  EXPECT_EQ(merged->child_count(), 3);
  EXPECT_EQ(merged->wrapper_count(), 1);
  group.add_wrapper(square_pass(1, 1, 30, 8, 1, 3, 1));
  EXPECT_EQ(group.node_count(), 1);
  EXPECT_EQ(merged->wrapper_count(), 2);
  // The small islands first, one after another, then the merged island down its levels.
  fm_toolpath* toolpath = group.output_toolpaths(bench.output());
  ASSERT_NE(toolpath, nullptr);
  const auto passes = cutting_segments(*toolpath);
  ASSERT_EQ(passes.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(passes[i].front().z, 12) << i;
  EXPECT_DOUBLE_EQ(passes[3].front().z, 10);
  EXPECT_DOUBLE_EQ(passes[4].front().z, 8);
  release(toolpath);
}

// A node's key is its first pass's order number, or its first child's key.
TEST(DepthFirstGroup, KeysOfNodesWithAndWithoutPasses) {
  kez_z_depth_first_island_toolpath_node parent;
  auto* child = new kez_z_depth_first_island_toolpath_node();
  child->take_wrapper(square_pass(0, 0, 4, 5, 3, 1, 1));
  parent.add_child(child);
  EXPECT_EQ(z_node_key(&parent), 3);
  parent.take_wrapper(square_pass(0, 0, 8, 4, 5, 2, 1));
  EXPECT_EQ(z_node_key(&parent), 5);
  kez_z_depth_first_pocket_toolpath_node empty;
  EXPECT_EQ(z_node_key(&empty), 0);
}

}  // namespace
