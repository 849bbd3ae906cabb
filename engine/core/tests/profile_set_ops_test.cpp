/*
 * Checks union, overlap, splitting, container search and clipping of closed profiles, both for
 * pairs and for whole lists. The tests build squares and small polygons on whole-number
 * coordinates, run the operations and compare signed areas, nodes, counts and marks with values
 * worked out by hand. The SetOps fixture owns the lists it hands out and, through them, the heap
 * profiles. A test therefore deletes neither, and keeps stack profiles out of the lists.
 */
#include "engine/core/profile_set_ops.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/tests/support/wire_shapes.hpp"

namespace {

using points = std::vector<xyz>;

// Shoelace sum, halved: positive for a counterclockwise loop, negative for a clockwise one. No
// closing edge is added, so the last node must repeat the first; an empty or one-node wire gives
// 0.
double area(const kez_wire& w) {
  double a = 0.0;
  for (const kez_coords* n = w.head; n && n->next; n = n->next) a += n->x * n->next->y - n->next->x * n->y;
  return a / 2;
}

// Every node gets the given z, whatever z the points carried. The caller owns the profile until it
// goes into a fixture list.
kez_profile* profile(const points& p, double z = 0.0) {
  auto* r = new kez_profile();
  std::vector<xyz> q = p;
  for (xyz& v : q) v.z = z;
  fill_wire(*r, q);
  return r;
}

kez_profile* at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

// Lists made for one test and destroyed with their profiles.
class SetOps : public ::testing::Test {
 protected:
  std::vector<MCX_Lin_List*> lists;
  // The list stays registered until TearDown, so even one passed straight into a call as list()
  // gets destroyed.
  MCX_Lin_List* list(std::vector<kez_profile*> items = {}) {
    auto* l = new MCX_Lin_List();
    for (kez_profile* p : items) lin_append(l, p);
    lists.push_back(l);
    return l;
  }
  void TearDown() override {
    // The profiles go before their list, which is the way to reach them. A profile held by two
    // lists would be deleted twice here.
    for (MCX_Lin_List* l : lists) {
      while (l->count) delete static_cast<kez_profile*>(lin_pop(l));
      lin_destroy(l);
    }
  }
  static std::vector<double> areas(MCX_Lin_List* l) {
    std::vector<double> r;
    for (int i = 0; i < l->count; ++i) r.push_back(area(*at(l, i)));
    return r;
  }
};

TEST_F(SetOps, PairOperationsMarkOnlyTheirOwnResults) {
  kez_profile a, b;
  fill_wire(a, square_points(0, 0, 10));
  fill_wire(b, square_points(5, 5, 10));
  a.set_number(1), b.set_number(2);
  a.side = 1;
  // Side and attributes of a must show up on the new results and leave own, already in the list,
  // at 0.
  a.attributes[1] = 7.0;
  kez_profile* own = profile(square_points(50, 50, 1));
  MCX_Lin_List* out = list({own});
  EXPECT_EQ(a.unite_into(b, out, 1), 1);
  ASSERT_EQ(out->count, 2);
  EXPECT_EQ(own->side, 0);
  EXPECT_EQ(own->attributes[1], 0.0);
  EXPECT_EQ(at(out, 1)->side, 1);
  EXPECT_EQ(at(out, 1)->attributes[1], 7.0);
  // Two areas of 100 less the shared 5 by 5 corner.
  EXPECT_NEAR(area(*at(out, 1)), 175.0, 1e-9);

  EXPECT_EQ(a.common_area_into(b, out), 1);
  ASSERT_EQ(out->count, 3);
  EXPECT_NEAR(area(*at(out, 2)), 25.0, 1e-9);
  EXPECT_EQ(at(out, 2)->side, 1);

  kez_profile far;
  fill_wire(far, square_points(30, 30, 5));
  far.set_number(3);
  EXPECT_EQ(a.unite_into(far, out, 1), 0);
  EXPECT_EQ(a.common_area_into(far, out), 0);
  EXPECT_EQ(out->count, 3);
}

TEST_F(SetOps, FindContainerLooksBackFromTheProfile) {
  kez_profile* big = profile(square_points(0, 0, 100));
  kez_profile* mid = profile(square_points(10, 10, 30));
  kez_profile* apart = profile(square_points(60, 60, 20));
  kez_profile* inner = profile(square_points(15, 15, 5));
  kez_profile* outside = profile(square_points(200, 0, 5));
  // Larger profiles come first, because the search runs back from the profile's own place. From
  // inner at 15..20 it passes apart at 60..80 and stops at mid at 10..40, before it reaches big.
  MCX_Lin_List* sorted = list({big, mid, apart, inner, outside});
  kez_profile* found = nullptr;
  inner->find_container(sorted, &found);
  EXPECT_EQ(found, mid);
  mid->find_container(sorted, &found);
  EXPECT_EQ(found, big);
  // found still holds big from the call before, so nullptr here shows that a search without a
  // match overwrites it.
  outside->find_container(sorted, &found);
  EXPECT_EQ(found, nullptr);
  big->find_container(sorted, &found);
  EXPECT_EQ(found, nullptr);
}

// Sections of one level may touch at a vertex; a first node lying on the larger profile's outline
// says nothing about where the rest lies.
TEST_F(SetOps, FindContainerLooksPastAFirstNodeOnTheLargerOutline) {
  struct touching_case {
    const char* name;
    points smaller;  // starts on the square 0..20's outline
    bool inside;
  };
  const touching_case cases[] = {
      {"outside, touching at a corner", {{20, 20}, {25, 21}, {21, 25}, {20, 20}}, false},
      {"outside, touching at a node of its edge", {{20, 10}, {26, 8}, {26, 12}, {20, 10}}, false},
      {"outside, along part of its edge", {{20, 5}, {26, 5}, {26, 8}, {20, 8}, {20, 5}}, false},
      {"inside, touching at a corner", {{20, 20}, {15, 19}, {19, 15}, {20, 20}}, true},
      {"inside, along part of its edge", {{20, 5}, {20, 8}, {15, 8}, {15, 5}, {20, 5}}, true},
      {"the same outline", {{0, 0}, {20, 0}, {20, 10}, {20, 20}, {0, 20}, {0, 0}}, true},
  };
  for (const touching_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra node at (20, 10) lets a smaller profile touch a node that is not a corner.
    kez_profile* big = profile({{0, 0}, {20, 0}, {20, 10}, {20, 20}, {0, 20}, {0, 0}});
    kez_profile* small = profile(c.smaller);
    MCX_Lin_List* sorted = list({big, small});
    kez_profile* found = nullptr;
    small->find_container(sorted, &found);
    // An identical outline counts as inside, so the earlier of two equal profiles is the
    // container.
    EXPECT_EQ(found, c.inside ? big : nullptr);
  }
}

TEST_F(SetOps, SplitGivesThePartOfTheDifferenceAlongTheCutter) {
  struct row {
    points a, b;
    // In these rows 2 means the outlines cross, 1 that a lies inside b, and 0 that b lies inside a
    // or both are the same. Parts come with 2 alone.
    int code;
    // Open runs along a, walked against a's own direction because they bound b - a. In the first
    // row (10, 5), (5, 5), (5, 10) is the corner of a that lies in b.
    std::vector<points> parts;
  } rows[] = {
      {square_points(5, 5, 10), square_points(0, 0, 10), 2, {{{10, 5}, {5, 5}, {5, 10}}}},
      {square_points(0, 0, 10), square_points(0, 0, 10), 0, {}},   // the same
      {square_points(0, 0, 20), square_points(5, 5, 5), 0, {}},    // b inside a
      {square_points(5, 5, 5), square_points(0, 0, 20), 1, {}},    // a inside b
      // A U-shaped b whose notch crosses a: b - a is one loop that runs along a twice, and both
      // runs are parts (as written only the first was).
      {{{13, 11}, {47, 11}, {47, 29}, {13, 29}, {13, 11}},
       {{-5, -5}, {29, -5}, {29, 40}, {31, 40}, {31, -5}, {65, -5}, {65, 45}, {-5, 45}, {-5, -5}},
       2,
       {{{31, 29}, {47, 29}, {47, 11}, {31, 11}}, {{29, 11}, {13, 11}, {13, 29}, {29, 29}}}},
  };
  for (const row& r : rows) {
    kez_profile a, b;
    fill_wire(a, r.a);
    fill_wire(b, r.b);
    MCX_Lin_List* parts = list();
    // No row expects -1, so a call that leaves code unwritten fails.
    std::int16_t code = -1;
    kez_profile::split_profile_by_profile(a, b, parts, &code);
    EXPECT_EQ(code, r.code);
    ASSERT_EQ(parts->count, static_cast<int>(r.parts.size()));
    for (int i = 0; i < parts->count; ++i) {
      const points got = wire_points(*at(parts, i));
      ASSERT_EQ(got.size(), r.parts[i].size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].x, r.parts[i][k].x, 1e-9) << k;
        EXPECT_NEAR(got[k].y, r.parts[i][k].y, 1e-9) << k;
      }
    }
  }
}

TEST_F(SetOps, UniteListsMergesUntilNothingOverlaps) {
  // The square at 8..18 in the other list bridges 0..10 and 16..26, so three squares become one 26
  // by 10 block of area 260, while 40..45 stays alone with 25.
  MCX_Lin_List* a = list({profile(square_points(0, 0, 10)), profile(square_points(16, 0, 10))});
  MCX_Lin_List* b = list({profile(square_points(8, 0, 10)), profile(square_points(40, 0, 5))});
  MCX_Lin_List* out = list();
  unite_profile_lists(a, b, out, 3.0, 0);
  ASSERT_EQ(out->count, 2);
  std::vector<double> got = areas(out);
  std::sort(got.begin(), got.end());
  EXPECT_NEAR(got[0], 25.0, 1e-9);
  EXPECT_NEAR(got[1], 260.0, 1e-9);
  for (int i = 0; i < out->count; ++i) EXPECT_NEAR(at(out, i)->head->z, 3.0, 1e-12);
  EXPECT_EQ(a->count, 2);  // the inputs stay
  EXPECT_EQ(b->count, 2);

  MCX_Lin_List* copies = list();
  // With nothing to unite, the profiles of a are copied. They must be new objects, as TearDown
  // deletes the contents of both lists.
  unite_profile_lists(a, list(), copies, 1.0, 1);
  ASSERT_EQ(copies->count, 2);
  EXPECT_NEAR(at(copies, 0)->head->z, 1.0, 1e-12);
  unite_profile_lists(list(), list(), copies, 1.0, 1);
  EXPECT_EQ(copies->count, 2);
}

TEST_F(SetOps, IntersectListsUsesMarkedProfilesOfTheSecondList) {
  kez_profile* marked = profile(square_points(5, 5, 10));
  marked->extra = 1;
  // This one overlaps the square of a by 25 as well, so using it without a mark would put a third
  // item in out.
  kez_profile* unmarked = profile(square_points(-5, -5, 10));
  kez_profile* own = profile(square_points(90, 90, 1, 0, true));
  MCX_Lin_List* a = list({profile(square_points(0, 0, 10))});
  MCX_Lin_List* b = list({marked, unmarked});
  MCX_Lin_List* out = list({own});
  intersect_profile_lists(a, b, out, 0.0);
  ASSERT_EQ(out->count, 2);
  EXPECT_EQ(at(out, 0), own);
  EXPECT_LT(area(*own), 0);  // the caller's profile keeps its orientation
  EXPECT_NEAR(area(*at(out, 1)), 25.0, 1e-9);
  // The call uses up the mark, so a profile has to be marked again before it takes part in another
  // intersection.
  EXPECT_EQ(marked->extra, 0);
  EXPECT_EQ(unmarked->extra, 0);

  // A nested area keeps its node count, so its source is found.
  kez_profile* inner = profile(square_points(5, 5, 5));
  inner->extra = 1;
  MCX_Lin_List* big = list({profile(square_points(0, 0, 20))});
  MCX_Lin_List* nested = list();
  intersect_profile_lists(big, list({inner}), nested, 0.0);
  ASSERT_EQ(nested->count, 1);
  // source is the address of the input profile itself, so it is good only as long as that profile
  // lives.
  EXPECT_EQ(at(nested, 0)->source, at(big, 0));
  EXPECT_EQ(inner->extra, 0);

  intersect_profile_lists(list(), b, out, 0.0);
  EXPECT_EQ(out->count, 2);
}

TEST_F(SetOps, ClipListsCutsRemovesAndKeepsIslands) {
  struct row {
    points profile, cutter;
    std::vector<double> out_areas;
    // A cutter wholly inside is not subtracted: the area stays 400 and the cutter counts as an
    // island.
    int islands;
  } rows[] = {
      {square_points(0, 0, 10), square_points(5, 5, 10), {75.0}, 0},   // cut apart
      {square_points(0, 0, 20), square_points(5, 5, 5), {400.0}, 1},   // cutter inside: island
      {square_points(5, 5, 5), square_points(0, 0, 20), {}, 0},        // nothing remains
      {square_points(0, 0, 10), square_points(30, 0, 5), {100.0}, 0},  // apart
  };
  for (const row& r : rows) {
    MCX_Lin_List* profiles = list({profile(r.profile)});
    MCX_Lin_List* cutters = list({profile(r.cutter)});
    MCX_Lin_List* out = list();
    MCX_Lin_List* islands = list();
    clip_profile_lists(profiles, cutters, out, islands);
    EXPECT_EQ(areas(out), r.out_areas);
    EXPECT_EQ(islands->count, r.islands);
    // Unlike unite_profile_lists, this call empties both input lists, so they cannot serve a
    // second run.
    EXPECT_EQ(profiles->count, 0);
    EXPECT_EQ(cutters->count, 0);
  }
  // Two cutters bite two corners off one square.
  MCX_Lin_List* profiles = list({profile(square_points(0, 0, 10))});
  // Each cutter covers a 2 by 2 corner, 8..10 and 0..2. One profile of area 92 remains only if the
  // second cuts what the first left.
  MCX_Lin_List* cutters = list({profile(square_points(8, 8, 5)), profile(square_points(-3, -3, 5))});
  MCX_Lin_List* out = list();
  clip_profile_lists(profiles, cutters, out, list());
  ASSERT_EQ(out->count, 1);
  EXPECT_NEAR(area(*at(out, 0)), 100.0 - 4.0 - 4.0, 1e-9);
}

}  // namespace
