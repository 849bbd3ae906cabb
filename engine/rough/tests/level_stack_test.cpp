// The level stack: levels by position and by number, the drill points gathered over all levels,
// and the release of everything the levels hold.
#include "engine/rough/level_stack.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

// Builds small trees of nested rectangles, stacks them as levels in a kez_stack and checks lookup,
// the gathering of drill points and the clean-up. A level has a position, counted from 1 in the
// order of adding, and a number chosen by the caller, and the two need not agree. Entries hung on
// the pocket contours are what the collecting calls turn into drill points, using them up on the
// way. The stack owns the trees, regions and final points given to it, which the tests confirm by
// comparing pool counts before and after.
kez_profile* rectangle(double x0, double y0, double x1, double y1, double z, int side) {
  kez_profile* p = make_profile({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}});
  p->side = side;
  return p;
}

// A pocket 0..40 around an island 10..30 around a pocket 15..25, at z; the pockets are returned.
struct pocket_tree {
  // Nothing here frees the tree: each test passes it to add_level, and from then on the stack owns
  // it. The two pockets are borrowed pointers into the tree, valid as long as it is.
  kez_profile_tree* tree = new kez_profile_tree();
  kez_profile* outer;
  kez_profile* inner;
  explicit pocket_tree(double z) : outer(rectangle(0, 0, 40, 40, z, 1)), inner(rectangle(15, 15, 25, 25, z, 1)) {
    auto* list = new MCX_Lin_List();
    for (kez_profile* p : {outer, rectangle(10, 10, 30, 30, z, 0), inner}) lin_append(list, p);
    build_profile_tree(tree, list);
    lin_destroy(list);
  }
};

// An entry contour starting at (x, y, z).
kez_profile* entry_at(double x, double y, double z, bool entered = false) {
  // Only the start corner matters to the drill points, which take its x, y and z; the size of 2
  // just makes a proper closed contour.
  kez_profile* e = rectangle(x, y, x + 2, y + 2, z, 1);
  if (entered) mark_profile_entered(*e);
  return e;
}

// Coordinates are cut to whole numbers, so the tests use whole ones; 5.9 would read as 5. A null
// list gives no lines, the same as an empty one.
std::vector<std::string> points_text(MCX_Lin_List* list) {
  std::vector<std::string> out;
  for (int i = 0; list != nullptr && i < list->count; ++i) {
    const auto* p = static_cast<const fm_position*>(lin_item_at(list, i));
    out.push_back(std::to_string(int(p->x)) + " " + std::to_string(int(p->y)) + " " + std::to_string(int(p->z)));
  }
  return out;
}

MCX_Lin_List* point_list(const std::vector<fm_position>& points) {
  auto* list = new MCX_Lin_List();
  for (const fm_position& p : points) lin_append(list, new fm_position(p));
  return list;
}

// lin_destroy frees the list but not what it holds, so the points are popped and deleted first.
void delete_points(MCX_Lin_List* list) {
  while (list->count) delete static_cast<fm_position*>(lin_pop(list));
  lin_destroy(list);
}

TEST(LevelStack, LevelsAreFoundByPositionAndByNumberAndANullTreeIsNeverStacked) {
  kez_stack stack;
  EXPECT_EQ(stack.levels, nullptr);
  EXPECT_EQ(stack.level_tree(1), nullptr);
  EXPECT_EQ(stack.add_level(1, 30.0, nullptr), 0);
  EXPECT_EQ(stack.level_count, 0);
  EXPECT_EQ(stack.levels, nullptr);
  pocket_tree a(30), b(20);
  // Numbers 2 and 4 land at positions 1 and 2. The null tree offered as number 3 in between is
  // refused with 0 and leaves no gap in the positions.
  EXPECT_EQ(stack.add_level(2, 30.0, a.tree), 1);
  EXPECT_EQ(stack.add_level(3, 20.0, nullptr), 0);
  EXPECT_EQ(stack.add_level(4, 20.0, b.tree), 1);
  EXPECT_EQ(stack.level_count, 2);
  EXPECT_EQ(stack.level_tree(1), a.tree);
  EXPECT_EQ(stack.level_tree(2), b.tree);
  EXPECT_EQ(stack.level_tree(3), nullptr);
  EXPECT_EQ(stack.level_tree(0), nullptr);
  EXPECT_EQ(stack.level_z(2), 20.0);
  // A position that does not exist reads as height 0, which a caller cannot tell from a real level
  // at z 0.
  EXPECT_EQ(stack.level_z(3), 0.0);
  EXPECT_EQ(stack.find_level(4), stack.level_at(2));
  EXPECT_EQ(stack.find_level(1), nullptr);
  EXPECT_EQ(stack.level_at(1)->regions, nullptr);

  const int trees = pool_in_use<kez_profile_tree>();
  stack.free_level_tree(1);
  // Position 7 does not exist, so the two calls together free exactly one tree. The level whose
  // tree is gone keeps its place: the count stays 2 and its tree reads as null.
  stack.free_level_tree(7);
  EXPECT_EQ(pool_in_use<kez_profile_tree>(), trees - 1);
  EXPECT_EQ(stack.level_tree(1), nullptr);
  EXPECT_EQ(stack.level_count, 2);
}

// A level without regions assembles into no toolpath.
TEST(LevelStack, ClearingALevelThatIsNotThereOrWithoutItsSettingsDoesNothing) {
  kez_stack stack;
  stack.cut_level_spiral(1, nullptr, nullptr, nullptr, nullptr);
  stack.cut_level_zigzag(1, nullptr, nullptr, nullptr, nullptr);
  pocket_tree a(30);
  stack.add_level(5, 30.0, a.tree);
  // The level has position 1 and number 5; both values are tried, and without settings neither may
  // create regions.
  stack.cut_level_spiral(1, nullptr, nullptr, nullptr, nullptr);
  stack.cut_level_spiral(5, nullptr, nullptr, nullptr, nullptr);
  stack.cut_level_zigzag(5, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(stack.level_at(1)->regions, nullptr);
  // A non-null address that is never read through, so finding null afterwards shows that the call
  // wrote the result. It is set again before the second call for the same reason.
  auto* made = reinterpret_cast<fm_toolpath*>(&stack);
  stack.assemble_spiral_toolpath(nullptr, nullptr, &made);
  EXPECT_EQ(made, nullptr);
  made = reinterpret_cast<fm_toolpath*>(&stack);
  stack.assemble_zigzag_toolpath(nullptr, nullptr, nullptr, &made);
  EXPECT_EQ(made, nullptr);
}

TEST(LevelStack, DrillPointsAreMergedAndLoweredNeverDuplicated) {
  const auto before = pools_in_use<kez_profile, kez_coords, MCX_Lin_List, fm_position>();
  {
    kez_stack stack;
    pocket_tree top(30), middle(20), bottom(10);
    // Every pocket level is read: the outer pocket (tree level 1) and the inner one (level 3).
    top.outer->add_entry(entry_at(5, 5, 30));
    top.inner->add_entry(entry_at(16, 16, 30));
    top.inner->add_entry(entry_at(18, 18, 30, true));  // entered from outside: no drilling
    middle.outer->add_entry(entry_at(5, 5, 20));        // deeper at the same x, y
    middle.outer->add_entry(entry_at(35, 35, 20));
    bottom.inner->add_entry(entry_at(16, 16, 10));
    stack.add_level(1, 30, top.tree);
    stack.add_level(2, 20, middle.tree);
    stack.add_level(3, 10, bottom.tree);
    // The caller's list already holds a point higher up at (35, 35).
    MCX_Lin_List* drills = point_list({{35, 35, 25}});
    // At (5, 5) the heights 30 and 20 merge to 20, at (16, 16) the heights 30 and 10 merge to 10,
    // and the caller's own point at (35, 35) drops from 25 to 20. The entered contour at (18, 18)
    // gives no point.
    stack.collect_drill_points(drills);
    EXPECT_EQ(points_text(drills), (std::vector<std::string>{"35 35 20", "5 5 20", "16 16 10"}));
    // Holds just the points that were new to the caller's list; (35, 35) was there already and was
    // only lowered.
    EXPECT_EQ(points_text(stack.final_drill_points), (std::vector<std::string>{"5 5 20", "16 16 10"}));
    for (kez_profile* p : {top.outer, top.inner, middle.outer, bottom.inner}) EXPECT_EQ(p->entries, nullptr);
    // The caller's points are deleted while the stack still holds its final list, so the two lists
    // must not share points.
    delete_points(drills);
  }
  EXPECT_EQ((pools_in_use<kez_profile, kez_coords, MCX_Lin_List, fm_position>()), before);
}

TEST(LevelStack, ZigzagDrillPointsLeaveOutTheUsedOnesAndAllGoBackToTheirPool) {
  const int drill_records = pool_in_use<kez_drill_point>();
  kez_stack stack;
  pocket_tree top(30), bottom(10);
  top.outer->add_entry(new kez_drill_point(5, 5, 30));
  auto* used = new kez_drill_point(6, 6, 30);
  used->used = 1;
  top.outer->add_entry(used);
  bottom.outer->add_entry(new kez_drill_point(5, 5, 10));
  stack.add_level(1, 30, top.tree);
  stack.add_level(2, 10, bottom.tree);
  MCX_Lin_List* drills = new MCX_Lin_List();
  stack.collect_zigzag_drill_points(drills);
  EXPECT_EQ(points_text(drills), (std::vector<std::string>{"5 5 10"}));
  // Checked while the stack is still alive, so it is the collecting call that gives the records
  // back, the used one at (6, 6) included.
  EXPECT_EQ(pool_in_use<kez_drill_point>(), drill_records);
  EXPECT_EQ(top.outer->entries, nullptr);
  delete_points(drills);
}

TEST(LevelStack, FinalDrillPointsReachTheCallerUnlessBothListsAreAsLong) {
  struct update_case {
    std::string name;
    std::vector<fm_position> final_points, caller;
    std::vector<std::string> after;
  };
  // In the last row (1, 1, 0) counts as present because x and y match, and the caller's point
  // keeps its height of 1 instead of being lowered. In the second row the lengths are equal, so
  // nothing is copied although (5, 5, 5) is missing.
  const update_case cases[] = {
      {"none", {}, {{1, 1, 1}}, {"1 1 1"}},
      {"as many, whatever they hold", {{5, 5, 5}}, {{1, 1, 1}}, {"1 1 1"}},
      {"the missing ones added", {{5, 5, 5}, {1, 1, 0}, {7, 7, 7}}, {{1, 1, 1}}, {"1 1 1", "5 5 5", "7 7 7"}},
  };
  for (const update_case& c : cases) {
    SCOPED_TRACE(c.name);
    kez_stack stack;
    if (!c.final_points.empty()) stack.final_drill_points = point_list(c.final_points);
    MCX_Lin_List* drills = point_list(c.caller);
    stack.update_final_drill_points(drills);
    EXPECT_EQ(points_text(drills), c.after);
    delete_points(drills);
  }
}

TEST(LevelStack, DestroyGivesEveryRecordBackToItsPool) {
  const auto before = pools_in_use<kez_stack, kez_stack_level, kez_profile_tree, kez_profile, kez_coords, MCX_Lin_List,
                                   MCX_Lin_Node, fm_position, kez_spiral_toolpath_region, kez_zigzag_toolpath_region,
                                   kez_key_point, kez_box>();
  auto* stack = new kez_stack();
  for (int n = 1; n <= 3; ++n) {
    pocket_tree level(40.0 - 10 * n);
    stack->add_level(n, 40.0 - 10 * n, level.tree);
    // Looking up by position with the level's number works here because the numbers run 1, 2, 3 in
    // the order of adding.
    kez_stack_level* l = stack->level_at(n);
    l->regions = new MCX_Lin_List();
    auto* spiral = new kez_spiral_toolpath_region();
    spiral->add_contour(rectangle(1, 1, 39, 39, l->z, 1));
    auto* child = new kez_spiral_toolpath_region();
    child->add_contour(rectangle(16, 16, 24, 24, l->z, 1));
    // The child hangs on its parent and is not put into the level's list, so it can return to its
    // pool only through the parent.
    spiral->add_child_region(child);
    spiral->add_key_point(new kez_key_point(16, 16, l->z));
    lin_append(l->regions, spiral);
    auto* zigzag = new kez_zigzag_toolpath_region();
    zigzag->add_contour(rectangle(2, 2, 38, 38, l->z, 1));
    // One list holds regions of both kinds, and each kind is counted in its own pool, so the
    // clean-up has to free each as what it is.
    lin_append(l->regions, zigzag);
  }
  stack->final_drill_points = point_list({{1, 2, 3}, {4, 5, 6}});
  delete stack;
  EXPECT_EQ((pools_in_use<kez_stack, kez_stack_level, kez_profile_tree, kez_profile, kez_coords, MCX_Lin_List,
                          MCX_Lin_Node, fm_position, kez_spiral_toolpath_region, kez_zigzag_toolpath_region,
                          kez_key_point, kez_box>()),
            before);
}

}  // namespace
