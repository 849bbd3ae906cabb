// The z toolpath nodes: nearest-next ordering, the pocket tree (claims, splits, weights), the
// output of a pass cut to the boundary in each milling style, and the links between the passes
// of a chain.
#include "engine/rough/z_toolpath_node.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/tests/support/z_output_bench.hpp"
#include "engine/rough/toolpath_wrapper.hpp"

namespace {

using pocket_node = kez_z_depth_first_pocket_toolpath_node;

fm_position head_of(const kez_toolpath_wrapper* w) { return w->contour->head->point(); }

double signed_area(const std::vector<fm_position>& points) { return signed_area_xy(points); }

std::vector<int> classes_of(const toolpath_seg* segment) {
  std::vector<int> out;
  for (int i = 0; i < segment->count(); ++i) out.push_back(segment->at(i)->point_class());
  return out;
}

// A contour whose range flag is set keeps its start and leaves the reference where it was; any
// other is restarted at its point nearest to the reference, which moves to the new start.
TEST(LevelFirstNode, OneContourRestartsNearTheReferenceUnlessItsRangeIsMarked) {
  for (int range : {0, 1}) {
    kez_z_level_first_toolpath_node node;
    kez_toolpath_wrapper* w = square_pass(0, 0, 10, 5, 0, 1, 0);
    w->contour->range_flag = range;
    node.take_wrapper(w);
    fm_position reference(12, 11, 40);
    node.order_passes(reference);
    const fm_position start = head_of(w);
    if (range) {
      EXPECT_DOUBLE_EQ(start.x, 0);
      EXPECT_DOUBLE_EQ(start.y, 0);
      EXPECT_DOUBLE_EQ(reference.z, 40);
      EXPECT_DOUBLE_EQ(reference.x, 12);
    } else {
      EXPECT_DOUBLE_EQ(start.x, 10);
      EXPECT_DOUBLE_EQ(start.y, 10);
      EXPECT_DOUBLE_EQ(reference.x, 10);
      EXPECT_DOUBLE_EQ(reference.z, 5) << "the reference takes the contour's height";
    }
  }
}

// Several contours: each next one is the one that starts nearest to where the last one started.
TEST(LevelFirstNode, SeveralContoursNearestNext) {
  kez_z_level_first_toolpath_node node;
  kez_toolpath_wrapper* far = square_pass(50, 50, 4, 5, 0, 1, 0);
  kez_toolpath_wrapper* near = square_pass(20, 0, 4, 5, 0, 1, 0);
  kez_toolpath_wrapper* middle = square_pass(30, 30, 4, 5, 0, 1, 0);
  for (kez_toolpath_wrapper* w : {far, near, middle}) node.take_wrapper(w);
  fm_position reference(0, 0, 30);
  node.order_passes(reference);
  ASSERT_EQ(node.wrapper_count(), 3);
  EXPECT_EQ(node.wrapper_at(0), near);
  EXPECT_EQ(node.wrapper_at(1), middle);
  EXPECT_EQ(node.wrapper_at(2), far);
  EXPECT_DOUBLE_EQ(head_of(near).x, 20);
  EXPECT_DOUBLE_EQ(head_of(near).y, 0);
  EXPECT_DOUBLE_EQ(head_of(middle).x, 30) << "restarted at its corner nearest to (20, 4)";
  EXPECT_DOUBLE_EQ(head_of(middle).y, 30);
  EXPECT_DOUBLE_EQ(reference.x, head_of(far).x);
}

// Two contours of one level that the same pocket chain holds split it into two children; the
// next level extends the child whose contour holds it.
TEST(PocketNode, SplitsIntoTwoChildrenAndExtendsTheOneThatHoldsTheNext) {
  pocket_node top;
  kez_toolpath_wrapper* a = square_pass(0, 0, 40, 10, 0, 1, 0);
  top.take_wrapper(a);
  kez_toolpath_wrapper* b1 = square_pass(2, 2, 16, 8, 0, 2, 0);
  kez_toolpath_wrapper* b2 = square_pass(22, 2, 16, 8, 0, 2, 0);
  ASSERT_TRUE(claims_wrapper(&top, b1));
  top.take_wrapper(b1);
  EXPECT_EQ(top.wrapper_count(), 2);
  ASSERT_TRUE(claims_wrapper(&top, b2));
  EXPECT_EQ(b2->contour->pass_parent, a->contour) << "measured against the level above b1's";
  top.take_wrapper(b2);
  ASSERT_EQ(top.child_count(), 2);
  EXPECT_EQ(top.wrapper_count(), 1);
  EXPECT_EQ(top.child_at(0)->last_wrapper(), b1);
  EXPECT_EQ(top.child_at(1)->last_wrapper(), b2);
  kez_toolpath_wrapper* c = square_pass(24, 4, 12, 6, 0, 3, 0);
  ASSERT_TRUE(claims_wrapper(&top, c));
  EXPECT_EQ(c->contour->pass_parent, b2->contour);
  top.take_wrapper(c);
  EXPECT_EQ(top.child_at(1)->wrapper_count(), 2);
  EXPECT_EQ(top.child_at(0)->wrapper_count(), 1);
  // A contour outside every chain is not claimed.
  kez_toolpath_wrapper* apart = square_pass(100, 100, 4, 6, 0, 3, 0);
  EXPECT_FALSE(claims_wrapper(&top, apart));
  delete_wrapper(apart);
}

// Weights are never reset: a leaf of two passes under a top node weighs 2 when the top node sorts
// its children, and 4 after its own ordering has weighed it again. Heavier children come first.
TEST(PocketNode, WeightsGrowWithEveryOrderingAndSortTheChildren) {
  pocket_node top;
  top.take_wrapper(square_pass(0, 0, 40, 10, 0, 1, 0));
  // Leaves built by plain appends (the pocket insert would follow the passes' claims).
  auto* light = new pocket_node();
  light->append_wrapper(square_pass(2, 2, 10, 8, 0, 2, 0));
  auto* heavy = new pocket_node();
  heavy->append_wrapper(square_pass(22, 2, 10, 8, 0, 2, 0));
  heavy->append_wrapper(square_pass(23, 3, 8, 6, 0, 3, 0));
  top.add_child(light);
  top.add_child(heavy);
  z_node_weight(&top);
  EXPECT_EQ(heavy->weight, 2);
  EXPECT_EQ(light->weight, 1);
  EXPECT_EQ(top.weight, 3) << "the heaviest child's weight and its own pass";
  EXPECT_EQ(top.child_at(0), heavy);
  fm_position reference(0, 0, 30);
  kez_z_depth_first_pocket_toolpath_node other_top;
  auto* leaf = new pocket_node();
  leaf->append_wrapper(square_pass(2, 2, 10, 8, 0, 2, 0));
  leaf->append_wrapper(square_pass(3, 3, 8, 6, 0, 3, 0));
  other_top.take_wrapper(square_pass(0, 0, 40, 10, 0, 1, 0));
  other_top.add_child(leaf);
  other_top.order_passes(reference);
  EXPECT_EQ(leaf->weight, 4);
}

// Milling style 1 reverses a whole contour and leaves a single piece as the cut gives it; style 0
// does the opposite. The cut leaves whole contours counter-clockwise.
TEST(PassOutput, StylesReverseWholeContoursOrSinglePieces) {
  std::vector<fm_position> whole[2], piece[2];
  for (int style : {0, 1}) {
    z_output_bench bench;
    bench.record().milling_style = static_cast<std::int16_t>(style);
    pass_output out;
    kez_toolpath_wrapper* inside = square_pass(5, 5, 10, 5, 0, 1, 0);
    ASSERT_EQ(output_wrapper(*inside, bench.output(), out), 1);
    ASSERT_EQ(out.count, 1);
    for (int i = 0; i < out.first->count(); ++i) whole[style].push_back(out.first->at(i)->position);
    free_z_segment(out.first);
    delete_wrapper(inside);
  }
  for (int style : {0, 1}) {
    z_output_bench bench(-100, -100, 10, 200);  // cuts the square below at x = 10: one piece
    bench.record().milling_style = static_cast<std::int16_t>(style);
    pass_output out;
    kez_toolpath_wrapper* across = square_pass(5, 5, 10, 5, 0, 1, 0);
    ASSERT_EQ(output_wrapper(*across, bench.output(), out), 1);
    ASSERT_EQ(out.count, 1);
    for (int i = 0; i < out.first->count(); ++i) piece[style].push_back(out.first->at(i)->position);
    free_z_segment(out.first);
    delete_wrapper(across);
  }
  EXPECT_GT(signed_area(whole[0]), 0);
  EXPECT_LT(signed_area(whole[1]), 0);
  ASSERT_EQ(piece[0].size(), piece[1].size());
  ASSERT_GE(piece[0].size(), 2u);
  for (std::size_t i = 0; i < piece[0].size(); ++i)
    EXPECT_EQ(fm_position::distance(piece[0][i], piece[1][piece[1].size() - 1 - i]), 0.0) << i;
  for (const fm_position& p : piece[1]) EXPECT_LE(p.x, 10 + 1e-9) << "the piece inside the boundary";
}

// A pass wholly outside the boundary gives nothing, whether their boxes meet or not (the cut then
// answers pieces, but none of them).
TEST(PassOutput, APassOutsideTheBoundaryGivesNothing) {
  const struct {
    const char* name;
    double x0, y0;
  } cases[] = {{"boxes apart", 100, 100}, {"in the notch of an L", 22, 22}};
  for (const auto& c : cases) {
    z_output_bench bench;
    kez_profile* boundary = bench.output().boundary;
    boundary->clear();
    fill_wire(*boundary, {{0, 0}, {40, 0}, {40, 20}, {20, 20}, {20, 40}, {0, 40}, {0, 0}});
    z_pass_output().continue_flag = 1;
    pass_output out;
    kez_toolpath_wrapper* w = square_pass(c.x0, c.y0, 10, 5, 0, 1, 0);
    EXPECT_EQ(output_wrapper(*w, bench.output(), out), 0) << c.name;
    EXPECT_EQ(out.count, 0) << c.name;
    EXPECT_EQ(out.first, nullptr) << c.name;
    EXPECT_EQ(z_pass_output().continue_flag, 0) << c.name;
    delete_wrapper(w);
  }
}

// Style 2: each single piece starts at its end nearer to where the piece before it ended.
TEST(PassOutput, StyleTwoStartsEachPieceNearWhereTheLastEnded) {
  z_output_bench bench(-100, -100, 10, 200);
  bench.record().milling_style = 2;
  kez_z_level_first_toolpath_node node;
  node.take_wrapper(square_pass(5, 5, 10, 5, 0, 1, 0));
  node.take_wrapper(square_pass(5, 30, 10, 5, 0, 1, 0));
  node.take_wrapper(square_pass(5, 60, 10, 5, 0, 1, 0));
  fm_toolpath* toolpath = nullptr;
  node.output_passes(bench.output(), &toolpath);
  ASSERT_NE(toolpath, nullptr);
  const auto pieces = cutting_segments(*toolpath);
  ASSERT_EQ(pieces.size(), 3u);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const fm_position& end = pieces[i - 1].back();
    EXPECT_LE(fm_position::distance(pieces[i].front(), end), fm_position::distance(pieces[i].back(), end)) << i;
  }
  free_z_toolpath(toolpath);
}

// A run of style 2 leaves the continue flag set; resetting the output state (as every waterline
// output does first) makes a style-0 output what it is alone.
TEST(PassOutput, ResetMakesAStyleZeroOutputIndependentOfAStyleTwoOneBefore) {
  const auto style0_points = [](bool after_style_2) {
    z_output_bench bench(-100, -100, 10, 200);
    if (after_style_2) {
      bench.record().milling_style = 2;
      kez_z_level_first_toolpath_node before;
      before.take_wrapper(square_pass(5, 5, 10, 5, 0, 1, 0));
      fm_toolpath* t = nullptr;
      before.output_passes(bench.output(), &t);
      free_z_toolpath(t);
      EXPECT_EQ(z_pass_output().continue_flag, 1);
      reset_z_pass_output();
    }
    bench.record().milling_style = 0;
    kez_z_level_first_toolpath_node node;
    node.take_wrapper(square_pass(5, 30, 10, 5, 0, 1, 0));
    fm_toolpath* t = nullptr;
    node.output_passes(bench.output(), &t);
    std::vector<fm_position> points = toolpath_points(*t);
    free_z_toolpath(t);
    return points;
  };
  const std::vector<fm_position> alone = style0_points(false), after = style0_points(true);
  ASSERT_EQ(alone.size(), after.size());
  for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(fm_position::distance(alone[i], after[i]), 0.0) << i;
}

// The link from a chain's pass to the next one below it, by transition, with inter_entry_exit
// off and on. P ends the first pass at (5, 5, 6); Q starts the next at (x, 5, 4).
struct link_case {
  const char* name;
  int transition, leads;
  double next_x;
  std::vector<int> classes;  // of the link's points
  double highest;            // how high the link goes (above P.z + feed: the clearance plane)
};

TEST(ChainLinks, LinkPointsByTransition) {
  const double p_z = 6, q_z = 4, feed = z_output_bench::feed, clearance = z_output_bench::clearance;
  const link_case cases[] = {
      {"retract", 0, 0, 10, {1, 2, 3, 4}, clearance},
      {"retract through the leads", 0, 1, 10, {1, 2, 3, 4}, clearance},
      {"over the model, straight below", 1, 0, 5, {6, 6}, p_z},
      {"lifted", 2, 0, 10, {2, 3, 4}, p_z + feed},
      {"lifted through the leads", 2, 1, 10, {1, 2, 3, 4}, p_z + feed},
      // The block across the plate (x 25..35, up to 10) stands above P.z + feed: over it.
      {"lifted across the block", 2, 0, 45, {1, 2, 3, 4}, clearance},
      {"lifted through the leads across the block", 2, 1, 45, {1, 2, 3, 4}, clearance},
  };
  for (const link_case& c : cases) {
    z_output_bench bench;
    bench.record().transition = c.transition;
    kez_param_set_int(&kez_params().inter_entry_exit, c.leads);
    kez_z_depth_first_pocket_toolpath_node node;
    auto* toolpath = new fm_toolpath();
    auto* last = new toolpath_seg();
    for (const fm_position& p : {fm_position(15, 5, p_z), fm_position(5, 5, p_z)}) last->append(new cutter_location(p, p, -1));
    last->pass_number = 3;
    toolpath->add_segment(last);
    auto* next = new toolpath_seg();
    for (const fm_position& p : {fm_position(c.next_x, 5, q_z), fm_position(c.next_x + 5, 5, q_z)})
      next->append(new cutter_location(p, p, -1));
    next->pass_number = 4;
    node.z_link_moves(bench.output(), toolpath, next);
    std::vector<int> classes;
    double highest = -1e9;
    for (int s = 1; s < toolpath->segment_count(); ++s)
      for (int i = 0; i < toolpath->segment_at(s)->count(); ++i) {
        classes.push_back(toolpath->segment_at(s)->at(i)->point_class());
        highest = std::fmax(highest, toolpath->segment_at(s)->at(i)->position.z);
      }
    EXPECT_EQ(classes, c.classes) << c.name;
    EXPECT_NEAR(highest, c.highest, 1e-9) << c.name;
    EXPECT_EQ(last->at(1)->point_class(), c.transition == 1 ? 0 : kez_class_before_retract) << c.name;
    EXPECT_EQ(toolpath->segment_at(1)->pass_number, 3) << c.name;
    EXPECT_EQ(bench.record().lead->clearance_height, bench.record().clearance_pln) << c.name << ": the lead as it was";
    free_z_segment(next);
    free_z_toolpath(toolpath);
  }
}

// Over the model the link follows the cutter's drops, never below Q, its points model links.
TEST(ChainLinks, OverTheModelTheLinkRidesTheBlock) {
  z_output_bench bench;
  bench.record().transition = 1;
  kez_z_depth_first_pocket_toolpath_node node;
  auto* toolpath = new fm_toolpath();
  auto* last = new toolpath_seg();
  last->append(new cutter_location(fm_position(15, 30, 1), fm_position(15, 30, 1), -1));
  toolpath->add_segment(last);
  auto* next = new toolpath_seg();
  next->append(new cutter_location(fm_position(45, 30, 1), fm_position(45, 30, 1), -1));
  node.z_link_moves(bench.output(), toolpath, next);
  ASSERT_EQ(toolpath->segment_count(), 2);
  const toolpath_seg* link = toolpath->segment_at(1);
  ASSERT_GE(link->count(), 4);
  double highest = -1e9;
  for (int i = 0; i < link->count(); ++i) {
    EXPECT_EQ(link->at(i)->point_class(), kez_class_model_link) << i;
    EXPECT_GE(link->at(i)->position.z, 1 - 1e-9) << i;
    highest = std::fmax(highest, link->at(i)->position.z);
  }
  EXPECT_NEAR(highest, 10, 1e-6) << "over the block's top";
  free_z_segment(next);
  free_z_toolpath(toolpath);
}

// A child that makes nothing adds no lead-in and nothing to take over (the lead-out before it
// stays); a pocket node goes on with its next child.
TEST(PocketNode, AChildWithoutAToolpathCountsAsEmpty) {
  z_output_bench bench;
  pocket_node top;
  top.take_wrapper(square_pass(0, 0, 20, 10, 0, 1, 0));
  top.add_child(new kez_z_depth_first_toolpath_node());  // its output makes nothing
  auto* real = new pocket_node();
  real->take_wrapper(square_pass(2, 2, 6, 8, 0, 2, 0));
  top.add_child(real);
  fm_toolpath* toolpath = nullptr;
  top.output_passes(bench.output(), &toolpath);
  ASSERT_NE(toolpath, nullptr);
  std::vector<std::vector<int>> classes;
  for (int s = 0; s < toolpath->segment_count(); ++s) classes.push_back(classes_of(toolpath->segment_at(s)));
  // pass, lead-out (before the empty child), lead-out again, lead-in, the child's pass
  const std::vector<std::vector<int>> expected = {{0, 0, 0, 0, 5}, {5, 2}, {1, 2}, {3, 4}, {0, 0, 0, 0, 0}};
  ASSERT_EQ(classes.size(), expected.size());
  EXPECT_EQ(classes[0], expected[0]);
  EXPECT_EQ(classes[3], expected[3]);
  EXPECT_EQ(classes[4], expected[4]);
  free_z_toolpath(toolpath);
}

}  // namespace
