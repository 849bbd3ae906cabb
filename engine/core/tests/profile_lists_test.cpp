/*
 * Checks the operations that treat a list of profiles as a whole: sorting by box area, numbering,
 * moving to one z and joining end to end. Most tests build a profile_list from point lists, run an
 * operation on its list and read the profiles back by index. Sorting and joining change the order
 * or the number of entries, so an index may mean another profile after the call. Concatenation is
 * tested on two separate profiles and hands back a third, which the test deletes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/profile_lists.hpp"
#include "support/wire_shapes.hpp"

namespace {

// A list of new profiles; destroying it destroys them.
struct profile_list {
  MCX_Lin_List list;
  explicit profile_list(const std::vector<std::vector<xyz>>& shapes) {
    for (const auto& s : shapes) {
      auto* p = new kez_profile();
      fill_wire(*p, s);
      lin_append(&list, p);
    }
  }
  // Deletes what the list holds at the end, not what was first put in, so a profile that
  // join_profiles takes off the list is no longer deleted here. The profiles go before lin_clear
  // because at() still needs the list's entries.
  ~profile_list() {
    for (int i = 0; i < list.count; ++i) delete at(i);
    lin_clear(&list);
  }
  kez_profile* at(int i) { return static_cast<kez_profile*>(lin_item_at(&list, i)); }
};

TEST(ProfileLists, SortByAreaLargestFirst) {
  profile_list l({square_points(0, 0, 2), square_points(0, 0, 5), square_points(0, 0, 1), square_points(9, 9, 3)});
  sort_profiles_by_area(&l.list);
  std::vector<double> areas;
  for (int i = 0; i < l.list.count; ++i) areas.push_back(l.at(i)->box_xy().area_xy());
  EXPECT_EQ(areas, (std::vector<double>{25, 9, 4, 1}));
}

TEST(ProfileLists, SortsMoreProfilesThanAFixedScratchWould) {
  std::vector<std::vector<xyz>> shapes;
  // 7919 and 6000 share no factor, so the sides are 1 to 6000 in scattered order, each once: i = 1
  // gives 1920, i = 2 gives 3839.
  for (int i = 0; i < 6000; ++i) shapes.push_back(square_points(0, 0, 1 + (i * 7919) % 6000));
  profile_list l(shapes);
  sort_profiles_by_area(&l.list);
  ASSERT_EQ(l.list.count, 6000);
  for (int i = 1; i < l.list.count; ++i)
    ASSERT_GE(l.at(i - 1)->box_xy().area_xy(), l.at(i)->box_xy().area_xy()) << i;
}

TEST(ProfileLists, NumberingOrientsAndContinuesAcrossCalls) {
  profile_list first({square_points(0, 0, 1, 0, true), square_points(0, 0, 4)});
  profile_list second({{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}});
  // The counter runs on through the whole process, so the expected numbers are relative to its
  // present value.
  const int start = kez_next_profile_number();
  // With 1 the list is sorted before it is numbered, so the larger square, given second, takes the
  // first number.
  number_profiles(&first.list, 1);
  EXPECT_EQ(first.at(0)->box_xy().area_xy(), 16.0);  // sorted
  EXPECT_EQ(first.at(0)->number, start);
  EXPECT_EQ(first.at(1)->number, start + 1);
  EXPECT_EQ(first.at(1)->head->owner, start + 1);
  for (int i = 0; i < 2; ++i) EXPECT_GT(first.at(i)->plane_normal().z, 0.0) << i;  // counter-clockwise
  number_profiles(&second.list, 0);
  EXPECT_EQ(second.at(0)->number, start + 2);
  // An open profile is reversed on every call.
  EXPECT_EQ(second.at(0)->head->x, 2.0);
  number_profiles(&second.list, 0);
  EXPECT_EQ(second.at(0)->head->x, 0.0);
  // Numbering the same profile again uses up a new number: two for the first list and one for each
  // call on the second.
  EXPECT_EQ(kez_next_profile_number(), start + 4);
}

TEST(ProfileLists, SetZ) {
  profile_list l({square_points(0, 0, 1, 2), square_points(0, 0, 1, 5)});
  set_profiles_z(&l.list, 5.0);
  for (int i = 0; i < 2; ++i)
    for (const auto& p : wire_points(*l.at(i))) EXPECT_EQ(p.z, 5.0);
}

TEST(ProfileLists, ConcatenateTakesBOnlyWhereAEnds) {
  struct concat_case {
    std::vector<xyz> a, b;
    std::vector<xyz> expected;
  };
  const concat_case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {2, 1, 0}}, {{0, 0, 0}, {1, 0, 0}}},
      {{}, {{2, 0, 0}, {2, 1, 0}}, {{2, 0, 0}, {2, 1, 0}}},
  };
  // The second case leaves a gap from x = 1 to x = 2, so b is ignored without an error; an empty a
  // yields b alone.
  for (const auto& c : cases) {
    kez_profile a, b;
    fill_wire(a, c.a);
    fill_wire(b, c.b);
    kez_profile* out = nullptr;
    concatenate_profiles(a, b, &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(point_list_text(wire_points(*out)), point_list_text(c.expected));
    delete out;
  }
}

TEST(ProfileLists, JoinProfilesEndToEnd) {
  const xyz A{0, 0, 0}, B{1, 0, 0}, C{-1, 0, 0}, D{2, 0, 0}, E{5, 5, 0}, F{6, 5, 0};
  struct join_case {
    const char* name;
    std::vector<std::vector<xyz>> shapes;
    std::vector<std::vector<xyz>> expected;
  };
  const join_case cases[] = {
      {"A-B, C-A, B-D", {{A, B}, {C, A}, {B, D}}, {{C, A, B, D}}},
      // A later profile that starts where P ends is taken before an earlier one that ends where P
      // starts: A-B-C-A, not C-A-B-C.
      {"a start match before an end match", {{A, B}, {C, A}, {B, C}, {E, F}}, {{A, B, C, A}, {E, F}}},
      {"nothing meets", {{A, B}, {E, F}}, {{A, B}, {E, F}}},
      {"only later profiles are searched", {{B, D}, {A, B}}, {{A, B, D}}},
      {"empty list", {}, {}},
  };
  for (const auto& c : cases) {
    profile_list l(c.shapes);
    join_profiles(&l.list);
    // Stops on a wrong count, because the loop below indexes the expected shapes by list position.
    ASSERT_EQ(l.list.count, static_cast<int>(c.expected.size())) << c.name;
    for (int i = 0; i < l.list.count; ++i)
      EXPECT_EQ(point_list_text(wire_points(*l.at(i))), point_list_text(c.expected[i])) << c.name;
  }
}

}  // namespace
