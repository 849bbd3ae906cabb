// Classed toolpath points, the drill point lists, the profile subtree walk and the scaling of
// point lists.
#include "engine/rough/rough_toolpath_points.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Owns both lists and the points in them. The destructor deletes the points of each list
// separately, so a point object may sit in only one of the two.
struct point_lists {
  MCX_Lin_List* level = new MCX_Lin_List();
  MCX_Lin_List* drill = new MCX_Lin_List();
  ~point_lists() {
    for (MCX_Lin_List* l : {level, drill}) {
      while (l->count > 0) delete static_cast<fm_position*>(lin_pop(l));
      lin_destroy(l);
    }
  }
};

std::vector<double> zs(MCX_Lin_List* list) {
  std::vector<double> out;
  for (int i = 0; i < list->count; ++i) out.push_back(static_cast<fm_position*>(lin_item_at(list, i))->z);
  return out;
}

TEST(RoughToolpathPoints, AppendedPointsCarryTheirClassInTheHighNibble) {
  toolpath_seg segment;
  // Only the low four bits of the class survive: 17 comes back as 1, so its flags are 16, while 15
  // still fits and gives 240.
  for (int point_class : {0, 1, 4, 9, 15, 17}) append_toolpath_point({1, 2, 3}, point_class, &segment);
  const int expected[] = {0, 1, 4, 9, 15, 1};
  ASSERT_EQ(segment.count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(segment.at(i)->flags, expected[i] << 4) << i;
    EXPECT_EQ(segment.at(i)->position.z, 3.0);
  }
  segment.free_points();
}

TEST(RoughToolpathPoints, DrillListsKeepOnePointPerPlaceAtTheLowestDepth) {
  struct row {
    std::string name;
    fm_position point;
    std::vector<double> level, drill;  // z of the lists' points afterwards
  } rows[] = {
      {"a new place", {20, 0, -4}, {0, -2}, {-2, -4}},
      {"the same place higher: nothing changes", {10, 0, 1}, {0}, {-2}},
      {"the same place lower, level entry at another height: the drill point only", {10, 0, -6}, {0}, {-6}},
  };
  for (const row& r : rows) {
    point_lists lists;
    // Every row starts from one place at x 10, with level entry 0 and drill depth -2. The heights
    // differ, so in the third row the drill point drops to -6 while the level entry stays at 0.
    merge_drill_point(lists.level, lists.drill, {10, 0, -2}, 0);
    merge_drill_point(lists.level, lists.drill, r.point, -2);
    EXPECT_EQ(zs(lists.level), r.level) << r.name;
    EXPECT_EQ(zs(lists.drill), r.drill) << r.name;
  }
  // The level entry follows when it equals the drill point in x, y and z.
  point_lists lists;
  merge_drill_point(lists.level, lists.drill, {10, 0, -2}, -2);
  // The y values differ by 0.0000005, which still counts as the same place, so both lists keep one
  // point.
  merge_drill_point(lists.level, lists.drill, {10, 0.0000005, -6}, -6);
  EXPECT_EQ(zs(lists.level), std::vector<double>{-6});
  EXPECT_EQ(zs(lists.drill), std::vector<double>{-6});
}

TEST(RoughToolpathPoints, SubtreesAreCollectedDepthFirst) {
  kez_profile root, a, b, a1, a2, b1;
  root.add_child(&a);
  root.add_child(&b);
  a.add_child(&a1);
  a.add_child(&a2);
  b.add_child(&b1);
  for (int include : {1, 0}) {
    MCX_Lin_List* out = new MCX_Lin_List();
    collect_profile_subtree(&root, out, include);
    // The children of a come before b, and without the root only the first entry goes.
    std::vector<kez_profile*> expected = {&root, &a, &a1, &a2, &b, &b1};
    if (include == 0) expected.erase(expected.begin());
    ASSERT_EQ(out->count, static_cast<int>(expected.size()));
    for (int i = 0; i < out->count; ++i) EXPECT_EQ(lin_item_at(out, i), expected[i]) << include << " " << i;
    lin_destroy(out);
  }
  // The profiles are locals, so the parents' child lists are emptied before the destructors run.
  for (kez_profile* p : {&root, &a, &b}) p->clear_children();
}

TEST(RoughToolpathPoints, PointListsAreDividedByTheScaleUnlessItIsOne) {
  // The second factor is close enough to one that the coordinates must stay exactly 2 and -6;
  // factor 2 gives 1 and -3.
  for (double factor : {2.0, 1.0000005}) {
    MCX_Lin_List* list = new MCX_Lin_List();
    lin_append(list, new fm_position(2, 4, -6));
    // A null entry must be passed over, not dereferenced.
    lin_append(list, nullptr);
    scale_point_list(list, factor);
    const auto* p = static_cast<fm_position*>(lin_item_at(list, 0));
    const double expected = factor == 2.0 ? 1.0 : 2.0;
    EXPECT_EQ(p->x, expected) << factor;
    EXPECT_EQ(p->z, -3 * expected) << factor;
    delete p;
    lin_destroy(list);
  }
}

}  // namespace
