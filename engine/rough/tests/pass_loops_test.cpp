// A driven pass that crosses itself is split into its simple loops: those wound as the pass is
// and at least the tolerance wide stay, the others go.
#include "engine/rough/pass_loops.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/waterline_profiles.hpp"

namespace {

double signed_area(const kez_profile& p) {
  double twice = 0.0;
  for (const kez_coords* n = p.head; n != nullptr && n->next != nullptr; n = n->next)
    twice += n->x * n->next->y - n->next->x * n->y;
  return twice / 2.0;
}

struct loops_case {
  const char* name;
  std::vector<xyz> pass;
  std::vector<double> areas;  // of the loops kept, smallest first
};

}  // namespace

TEST(PassLoops, APassCrossingItselfKeepsTheLoopsWoundAsItIs) {
  const std::vector<loops_case> cases = {
      {"simple square", square_points(0, 0, 10, 2), {100}},
      // Along the bottom the pass runs on to x 6, back to (4, -1) and up across its own way at
      // (4, 0): the clockwise loop it winds there goes, the rest keeps its start.
      {"a loop wound the other way",
       {{0, 0, 2}, {6, 0, 2}, {4, -1, 2}, {4, 1, 2}, {10, 1, 2}, {10, 10, 2}, {0, 10, 2}, {0, 0, 2}},
       {94}},
      // The same crossing with a counter-clockwise loop of 1 x 1: both loops stay.
      {"a loop wound the same way",
       {{0, 0, 2}, {6, 0, 2}, {6, 1, 2}, {5, 1, 2}, {5, -0.5, 2}, {10, -0.5, 2}, {10, 10, 2}, {0, 10, 2}, {0, 0, 2}},
       {1, 102.5}},
      // As that, but the loop is 0.004 wide, under the tolerance: it goes.
      {"a loop under the tolerance wide",
       {{0, 0, 2}, {6, 0, 2}, {6, 0.004, 2}, {5, 0.004, 2}, {5, -0.5, 2}, {10, -0.5, 2}, {10, 10, 2}, {0, 10, 2},
        {0, 0, 2}},
       {102.5}},
  };
  for (const loops_case& c : cases) {
    SCOPED_TRACE(c.name);
    kez_profile pass;
    fill_wire(pass, c.pass);
    auto* out = new MCX_Lin_List();
    split_pass_loops(pass, 0.01, out);
    std::vector<double> areas;
    for (int i = 0; i < out->count; ++i) {
      const auto* loop = static_cast<const kez_profile*>(lin_item_at(out, i));
      areas.push_back(signed_area(*loop));
      for (const kez_coords* n = loop->head; n != nullptr; n = n->next) EXPECT_DOUBLE_EQ(n->z, 2.0);
      EXPECT_TRUE(loop->is_closed());
    }
    ASSERT_EQ(areas.size(), c.areas.size());
    std::vector<double> sorted = areas;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k = 0; k < sorted.size(); ++k) EXPECT_NEAR(sorted[k], c.areas[k], 1e-9);
    // The largest loop starts where the pass does.
    const auto* first = static_cast<const kez_profile*>(lin_item_at(out, 0));
    EXPECT_DOUBLE_EQ(first->head->x, c.pass.front().x);
    EXPECT_DOUBLE_EQ(first->head->y, c.pass.front().y);
    delete_profiles(out);
    lin_destroy(out);
  }
}

TEST(PassLoops, AnOpenPassIsCopiedAsItIs) {
  kez_profile pass;
  fill_wire(pass, {{0, 0, 1}, {6, 0, 1}, {4, -1, 1}, {4, 1, 1}});
  auto* out = new MCX_Lin_List();
  split_pass_loops(pass, 0.01, out);
  ASSERT_EQ(out->count, 1);
  const auto* copy = static_cast<const kez_profile*>(lin_item_at(out, 0));
  EXPECT_EQ(copy->count, 4);
  EXPECT_DOUBLE_EQ(copy->tail->y, 1.0);
  delete_profiles(out);
  lin_destroy(out);
}
