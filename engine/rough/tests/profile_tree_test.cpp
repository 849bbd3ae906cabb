// The nesting tree of a level's profiles: containment by the first node, levels smallest first,
// the stock contour put on top, release with and without the profiles, and the walk of a tree's
// profiles for the link checks.
#include "engine/rough/profile_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/rough_toolpath_points.hpp"
#include "engine/rough/tests/support/region_checks.hpp"

namespace {

// A closed rectangle from (x0, y0), counter-clockwise, its first node at (x0, y0).
kez_profile* rectangle(double x0, double y0, double x1, double y1, int side = 0) {
  // The first corner is repeated as a fifth node, which closes the loop.
  kez_profile* p = make_profile({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
  p->side = side;
  return p;
}

// The list stores untyped items, so this holds only for lists filled with profiles.
kez_profile* at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

// Each level's profiles by their XY box area, in list order.
std::vector<std::vector<double>> level_areas(const kez_profile_tree& tree) {
  std::vector<std::vector<double>> levels;
  // Levels count from 1, the outermost, up to and including level_count.
  for (int j = 1; j <= tree.level_count; ++j) {
    levels.emplace_back();
    // This is the area of the bounding box and not of the outline: a slanted profile spanning x
    // -1..18 and y 5..8 counts as 19 x 3 = 57.
    for (int i = 0; i < tree.level_list(j)->count; ++i) levels.back().push_back(at(tree.level_list(j), i)->box_xy().area_xy());
  }
  return levels;
}

// Building empties the list, and from then on the tree owns the profiles: deleting it frees them,
// unless release_structure was called before. The list itself stays with the caller, so it is
// destroyed here.
kez_profile_tree* tree_of(const std::vector<kez_profile*>& profiles) {
  auto* list = new MCX_Lin_List();
  for (kez_profile* p : profiles) lin_append(list, p);
  auto* tree = new kez_profile_tree();
  build_profile_tree(tree, list);
  EXPECT_EQ(list->count, 0);
  lin_destroy(list);
  return tree;
}

struct nesting_case {
  std::string name;
  // A function and not a ready list, so the profiles are made when the case runs and each tree
  // gets fresh records to own.
  std::vector<kez_profile*> (*profiles)();
  // Outermost level first, and the smallest area first within a level.
  std::vector<std::vector<double>> levels;
};

const nesting_case nesting_cases[] = {
    {"one profile", [] { return std::vector<kez_profile*>{rectangle(0, 0, 10, 10)}; }, {{100}}},
    {"three nested, given inside out",
     [] { return std::vector<kez_profile*>{rectangle(15, 15, 25, 25), rectangle(10, 10, 30, 30), rectangle(0, 0, 40, 40)}; },
     {{1600}, {400}, {100}}},
    {"two islands in a pocket, smallest first",
     [] { return std::vector<kez_profile*>{rectangle(2, 2, 12, 12), rectangle(0, 0, 40, 40), rectangle(20, 20, 28, 28)}; },
     {{1600}, {64, 100}}},
    {"two apart",
     [] { return std::vector<kez_profile*>{rectangle(0, 0, 20, 20), rectangle(30, 0, 40, 10)}; }, {{100, 400}}},
    {"first node inside, the rest outside: a child",
     [] { return std::vector<kez_profile*>{rectangle(0, 0, 20, 20), rectangle(19, 5, 25, 8)}; }, {{400}, {18}}},
    {"first node outside, the rest inside: no child",
     [] {
       // The second profile starts at x -1, outside the square, so it becomes a neighbour on level
       // 1 although most of it lies inside. Its box of 57 puts it before the 400.
       return std::vector<kez_profile*>{rectangle(0, 0, 20, 20),
                                        make_profile({{-1, 5}, {18, 5}, {18, 8}, {2, 8}, {-1, 5}})};
     },
     {{57, 400}}},
    {"island inside a pocket inside an island",
     [] {
       // The last square starts at (12, 12), which only the island at 10..20 contains among the
       // two of level 3, so it hangs below that one on level 4.
       return std::vector<kez_profile*>{rectangle(0, 0, 50, 50), rectangle(5, 5, 45, 45), rectangle(10, 10, 20, 20),
                                        rectangle(30, 30, 40, 40), rectangle(12, 12, 14, 14)};
     },
     {{2500}, {1600}, {100, 100}, {4}}},
};

TEST(ProfileTree, NestsByTheFirstNodeAndListsEveryLevelSmallestFirst) {
  for (const nesting_case& c : nesting_cases) {
    SCOPED_TRACE(c.name);
    const std::vector<kez_profile*> profiles = c.profiles();
    kez_profile_tree* tree = tree_of(profiles);
    EXPECT_EQ(level_areas(*tree), c.levels);
    EXPECT_EQ(tree->profiles->count, static_cast<int>(profiles.size()));
    EXPECT_EQ(tree->top_from_slice, 0);
    // Every child lists its container as its parent, every profile of level j + 1 is a child of
    // a profile of level j.
    for (int j = 1; j < tree->level_count; ++j) {
      // Summed over all parents of level j, so a profile listed on level j + 1 without being a
      // child of any of them would show as a difference.
      int children = 0;
      for (int i = 0; i < tree->level_list(j)->count; ++i) {
        kez_profile* parent = at(tree->level_list(j), i);
        children += parent->child_count;
        for (int k = 0; k < parent->child_count; ++k) EXPECT_EQ(at(parent->children, k)->container, parent);
      }
      EXPECT_EQ(children, tree->level_list(j + 1)->count);
    }
    delete tree;
  }
}

// Valid levels are 1 to level_count. A tree not yet built has none, so even level 1 gives null
// there.
TEST(ProfileTree, LevelListsOutsideTheTreeAreNull) {
  kez_profile_tree empty;
  EXPECT_EQ(empty.level_list(1), nullptr);
  EXPECT_EQ(empty.first_at_level(1), nullptr);
  kez_profile_tree* tree = tree_of({rectangle(0, 0, 40, 40), rectangle(10, 10, 20, 20)});
  EXPECT_EQ(tree->level_list(0), nullptr);
  EXPECT_NE(tree->level_list(2), nullptr);
  EXPECT_EQ(tree->level_list(3), nullptr);
  delete tree;
}

TEST(ProfileTree, FindsTheLevelOfASameShapedProfile) {
  kez_profile_tree* tree = tree_of({rectangle(0, 0, 40, 40), rectangle(10, 10, 20, 20)});
  // The same square from another corner, and one a little off.
  kez_profile* same = make_profile({{20, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 20}});
  // 10 x 11 where the tree holds 10 x 10. The search goes by shape, neither by pointer nor by
  // starting corner, so this one must be missed while the square above is found.
  kez_profile* other = rectangle(10, 10, 20, 21);
  int level = -1;
  EXPECT_EQ(tree->find_profile_level(*same, &level), 1);
  EXPECT_EQ(level, 2);
  // Set back to -1 to show that a failed search leaves the caller's level untouched.
  level = -1;
  EXPECT_EQ(tree->find_profile_level(*other, &level), 0);
  EXPECT_EQ(level, -1);
  delete same;
  delete other;
  delete tree;
}

TEST(ProfileTree, CollectedProfilesLoseTheirChildListsAndBuildTheTreeAgain) {
  kez_profile_tree* tree = tree_of({rectangle(0, 0, 40, 40), rectangle(5, 5, 35, 35), rectangle(10, 10, 20, 20)});
  auto* all = new MCX_Lin_List();
  // Collect before releasing the structure: afterwards the levels are gone, and this list is what
  // the tree is rebuilt from.
  tree->collect_profiles(all);
  ASSERT_EQ(all->count, 3);
  for (int i = 0; i < all->count; ++i) {
    EXPECT_EQ(at(all, i)->children, nullptr);
    EXPECT_EQ(at(all, i)->child_count, 0);
  }
  tree->release_structure();
  EXPECT_EQ(tree->level_count, 0);
  EXPECT_EQ(tree->levels, nullptr);
  build_profile_tree(tree, all);
  EXPECT_EQ(level_areas(*tree), (std::vector<std::vector<double>>{{1600}, {900}, {100}}));
  // Destroying the list leaves the profiles alone; the rebuilt tree frees them below.
  lin_destroy(all);
  delete tree;
}

TEST(ProfileTree, TheStockOnTopHoldsTheOldTopLevelAndIsNotListed) {
  kez_profile* a = rectangle(10, 10, 20, 20);
  kez_profile* b = rectangle(30, 10, 35, 20);
  kez_profile_tree* tree = tree_of({a, b, rectangle(12, 12, 14, 14)});
  kez_profile* stock = rectangle(0, 0, 50, 50);
  // The stock becomes level 1 and the old levels move down by one, from two levels to three.
  tree->wrap_with_stock(stock);
  EXPECT_EQ(tree->level_count, 3);
  EXPECT_EQ(tree_text(tree), "S | 0 0 | 0");
  EXPECT_EQ(stock->child_count, 2);
  // The children follow the order of the old top level, smallest first: b has 5 x 10 = 50, a has
  // 100.
  EXPECT_EQ(at(stock->children, 0), b);
  EXPECT_EQ(at(stock->children, 1), a);
  // The old top profiles keep their containers (none).
  EXPECT_EQ(a->container, nullptr);
  // The stock is missing from the tree's own profile list, yet a search finds it on level 1. Code
  // that needs the stock has to go through the levels.
  EXPECT_EQ(tree->profiles->count, 3);
  int level = 0;
  EXPECT_EQ(tree->find_profile_level(*stock, &level), 1);
  EXPECT_EQ(level, 1);
  delete tree;
}

TEST(ProfileTree, ReleaseGivesEveryRecordBackAndReleasingTheStructureKeepsTheProfiles) {
  const auto before = pools_in_use<kez_profile, kez_coords, MCX_Lin_List, MCX_Lin_Node, kez_profile_tree, kez_box>();
  kez_profile_tree* tree = tree_of({rectangle(0, 0, 40, 40), rectangle(10, 10, 20, 20), rectangle(25, 25, 30, 30)});
  // Nothing else deletes this stock, so the counts can only match if the tree frees it with its
  // own profiles.
  tree->wrap_with_stock(rectangle(-5, -5, 45, 45));
  delete tree;
  // The outer parentheses keep the commas of the template list from splitting the macro's
  // arguments.
  EXPECT_EQ((pools_in_use<kez_profile, kez_coords, MCX_Lin_List, MCX_Lin_Node, kez_profile_tree, kez_box>()), before);

  std::vector<kez_profile*> profiles = {rectangle(0, 0, 40, 40), rectangle(10, 10, 20, 20)};
  // Counted after the two profiles are made, so an equal count later means that the tree was
  // deleted without them.
  const int profiles_before = pool_in_use<kez_profile>();
  tree = tree_of(profiles);
  tree->release_structure();
  delete tree;
  EXPECT_EQ(pool_in_use<kez_profile>(), profiles_before);
  for (kez_profile* p : profiles) {
    EXPECT_GE(p->count, 5);  // still whole
    // Once the structure is released the profiles belong to the caller again and have to be
    // deleted one by one.
    delete p;
  }
  EXPECT_EQ((pools_in_use<kez_profile, kez_coords, MCX_Lin_List, MCX_Lin_Node, kez_profile_tree, kez_box>()), before);
}

TEST(ProfileTree, CollectedTreeProfilesLeaveOutTheStockOnTop) {
  kez_profile* pocket = rectangle(0, 0, 40, 40, 1);
  kez_profile* island = rectangle(10, 10, 30, 30);
  kez_profile* inner = rectangle(15, 15, 20, 20, 1);
  kez_profile* apart = rectangle(50, 0, 60, 10, 1);
  kez_profile_tree* tree = tree_of({pocket, island, inner, apart});
  // With this set, level 1 is taken as profiles of the slice and collected too; with 0, as further
  // down, level 1 is the stock and is left out.
  tree->top_from_slice = 1;
  auto* out = new MCX_Lin_List();
  collect_tree_profiles(tree, out);
  // Level 1 smallest first, each followed by what it holds, depth first.
  ASSERT_EQ(out->count, 4);
  // The profile standing apart has 100 against the pocket's 1600, so it comes first; the island
  // and the inner profile follow the pocket that holds them.
  EXPECT_EQ(at(out, 0), apart);
  EXPECT_EQ(at(out, 1), pocket);
  EXPECT_EQ(at(out, 2), island);
  EXPECT_EQ(at(out, 3), inner);
  // Emptied so that the next count of 4 comes from the second collection alone. The profiles stay
  // with the tree.
  lin_clear(out);

  kez_profile* stock = rectangle(-10, -10, 70, 50);
  tree->wrap_with_stock(stock);
  tree->top_from_slice = 0;
  collect_tree_profiles(tree, out);
  ASSERT_EQ(out->count, 4);
  EXPECT_EQ(lin_find(out, stock, nullptr), 0);
  // A null tree adds nothing and leaves the list as it was.
  collect_tree_profiles(nullptr, out);
  EXPECT_EQ(out->count, 4);
  lin_destroy(out);
  delete tree;
}

}  // namespace
