// The level stack's waterline operations: the passes of a level's pocket levels wrapped into the
// stack's z toolpath group (made on first use, of the kind toolpath_reorder_type asks for), and
// the group's toolpath.
#include "engine/rough/level_stack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"
#include "engine/rough/tests/support/z_output_bench.hpp"
#include "engine/rough/toolpath_wrapper.hpp"
#include "engine/rough/z_toolpath_group.hpp"
#include "engine/rough/z_toolpath_node.hpp"

namespace {

kez_profile* square(double x0, double y0, double side, int side_flag) {
  kez_profile* p = make_profile(square_points(x0, y0, side, 6));
  p->side = side_flag;
  return p;
}

// The stock contour on top of an island 10..90, holding a pocket 30..70 with an island 45..55.
kez_profile_tree* four_level_tree() {
  auto* list = new MCX_Lin_List();
  lin_append(list, square(10, 10, 80, 0));
  lin_append(list, square(30, 30, 40, 1));
  lin_append(list, square(45, 45, 10, 0));
  auto* tree = new kez_profile_tree();
  build_profile_tree(tree, list);
  lin_destroy(list);
  tree->wrap_with_stock(square(0, 0, 100, 1));
  return tree;
}

const kez_box tree_box(fm_position(100, 100, 10), fm_position(0, 0, 0));

struct pass_seen {
  int order, level, island;
  bool operator==(const pass_seen&) const = default;
};

std::vector<pass_seen> passes_in(const kez_z_toolpath_group& group) {
  std::vector<pass_seen> out;
  for (int n = 0; n < group.node_count(); ++n)
    for (int i = 0; i < group.node_at(n)->wrapper_count(); ++i) {
      const kez_toolpath_wrapper* w = group.node_at(n)->wrapper_at(i);
      out.push_back({w->order_number, w->level_number, w->island});
      EXPECT_EQ(w->contour->side, w->island ? 0 : 1);
    }
  return out;
}

// Tree levels 1 and 3 are the pocket levels, indices 0 and 2: the stock contour is not machined,
// its island is (order 1); the pocket (order 2) and its island (order 3) are.
TEST(StackWaterline, PocketLevelsGiveOrderedPassesToTheGroup) {
  for (int reorder : {0, 1}) {
    waterline_tools in(tree_box, finish_cutter::flat, 20);
    kez_param_set_int(&kez_params().toolpath_reorder_type, reorder);
    kez_stack stack;
    ASSERT_EQ(stack.add_level(1, 6, four_level_tree()), 1);
    double step = 1;
    const int level_first_groups = pool_in_use<kez_z_level_first_toolpath_group>();
    stack.group_waterline_level(1, in.cutter, nullptr, in.record, step);
    ASSERT_NE(stack.z_group, nullptr);
    EXPECT_EQ(pool_in_use<kez_z_level_first_toolpath_group>() - level_first_groups, reorder == 0 ? 1 : 0);
    std::vector<pass_seen> seen = passes_in(*stack.z_group);
    std::sort(seen.begin(), seen.end(), [](const pass_seen& a, const pass_seen& b) { return a.order < b.order; });
    EXPECT_EQ(seen, (std::vector<pass_seen>{{1, 1, 1}, {2, 1, 0}, {3, 1, 1}})) << "reorder " << reorder;
    // Level 2 is not there: nothing changes.
    stack.group_waterline_level(2, in.cutter, nullptr, in.record, step);
    EXPECT_EQ(passes_in(*stack.z_group).size(), 3u);
    stack.release_z_group();
    EXPECT_EQ(stack.z_group, nullptr);
  }
}

TEST(StackWaterline, NoGroupNoToolpath) {
  z_output_bench bench;
  kez_stack stack;
  EXPECT_EQ(stack.output_waterline_toolpath(bench.output().cutter, &bench.record(), bench.output().grid,
                                            bench.output().boundary),
            nullptr);
}

// Every output starts the pass output afresh: what an earlier run left (a continue flag and a
// last piece end on either side) changes nothing.
TEST(StackWaterline, OutputStartsThePassOutputAfresh) {
  const auto output = [](const fm_position* stale_end) {
    z_output_bench bench(-100, -100, 10, 200);  // cuts each square at x = 10: single pieces
    kez_stack stack;
    stack.z_group = new kez_z_level_first_toolpath_group();
    stack.z_group->add_wrapper(square_pass(5, 5, 10, 5, 0, 1, 0));
    stack.z_group->add_wrapper(square_pass(5, 30, 10, 5, 0, 1, 0));
    if (stale_end != nullptr) {
      z_pass_output().continue_flag = 1;
      z_pass_output().last_piece_end = *stale_end;
    }
    const z_output c = bench.output();
    fm_toolpath* toolpath = stack.output_waterline_toolpath(c.cutter, c.record, c.grid, c.boundary);
    std::vector<fm_position> points = toolpath_points(*toolpath);
    free_z_toolpath(toolpath);
    stack.release_z_group();
    return points;
  };
  const std::vector<fm_position> fresh = output(nullptr);
  for (const fm_position& end : {fm_position(10, 40, 5), fm_position(10, -40, 5)}) {
    const std::vector<fm_position> after = output(&end);
    ASSERT_EQ(fresh.size(), after.size());
    for (std::size_t i = 0; i < fresh.size(); ++i)
      EXPECT_EQ(fm_position::distance(fresh[i], after[i]), 0.0) << "stale end y " << end.y << ", point " << i;
  }
}

}  // namespace
