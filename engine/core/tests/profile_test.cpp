/*
 * Checks the state a profile carries besides its nodes, and the conversions between profiles and
 * toolpath segments. The Profile tests follow links, entries, sub-profiles and flags through
 * adding segments, copying, cloning and releasing. The conversion tests run tables of cases, edge
 * inputs included, and print the case name on failure. Stack objects serve as containers and
 * children, which works because a profile links to them without owning them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/profile.hpp"
#include "engine/core/profile_conversions.hpp"
#include "engine/core/toolpath.hpp"
#include "support/wire_shapes.hpp"

namespace {

// The points are freed through the segment first, since it is gone after the delete. unique_ptr
// skips the deleter for null, so a null result of profile_to_toolpath_seg can be wrapped too.
struct seg_deleter {
  void operator()(toolpath_seg* s) const {
    s->free_points();
    delete s;
  }
};
using seg_ptr = std::unique_ptr<toolpath_seg, seg_deleter>;

seg_ptr segment_of(const std::vector<xyz>& points) {
  seg_ptr seg(new toolpath_seg());
  for (const xyz& p : points) seg->append(new kez_cutter_tip(fm_position(p.x, p.y, p.z)));
  return seg;
}

kez_profile* profile_of(const std::vector<xyz>& points) {
  auto* p = new kez_profile();
  fill_wire(*p, points);
  return p;
}

TEST(Profile, SegmentOperationsDropNestingLinksOnlyWhileEmpty) {
  kez_profile parent, other;
  // Each way of adding a segment gets a fresh profile that has links but no nodes yet.
  for (int op = 0; op < 4; ++op) {
    kez_profile p;
    p.container = &parent;
    p.add_child(&other);
    const fm_position a(0, 0, 0), b(1, 0, 0);
    const kez_coords na(a), nb(b);
    if (op == 0) p.add_segment(a, b);
    if (op == 1) p.add_segment_gap(a, b);
    if (op == 2) p.add_segment_nodes(na, nb);
    if (op == 3) p.add_segment_gap_nodes(na, nb);
    EXPECT_EQ(p.container, nullptr) << op;
    EXPECT_EQ(p.children, nullptr) << op;
    EXPECT_EQ(p.child_count, 0) << op;
    p.clear_children();  // nothing left to free
    EXPECT_EQ(p.count, 2) << op;

    // The profile now holds two nodes, so the same links must survive the next segment.
    p.container = &parent;
    p.add_child(&other);
    p.add_segment(b, fm_position(2, 0, 0));
    EXPECT_EQ(p.container, &parent) << op;
    EXPECT_EQ(p.child_count, 1) << op;
  }
}

TEST(Profile, SegmentOperationsReachTheWireThroughItsVirtualSlots) {
  // Deleting a profile through a kez_wire pointer relies on a virtual destructor in kez_wire.
  std::unique_ptr<kez_wire> wire(new kez_profile());
  wire->add_segment(fm_position(0, 0, 0), fm_position(1, 0, 0));
  wire->add_segment_gap(fm_position(2, 0, 0), fm_position(3, 0, 0));
  EXPECT_EQ(wire->count, 4);
}

TEST(Profile, CopyCloneAndRelease) {
  kez_profile parent;
  std::unique_ptr<kez_profile> p(profile_of(square_points(0, 0, 4)));
  p->container = &parent;
  p->side = 1;
  p->attributes[0] = 2.5;
  p->processed = 1;
  p->extra = 1;
  p->range_flag = 1;
  p->source = &parent;
  p->add_entry(&parent);
  auto* island = profile_of(square_points(1, 1, 1));
  island->side = 1;
  // A second level of nesting, needed below to see how deep clone goes.
  island->add_sub_profile(profile_of(square_points(1.2, 1.2, 0.1)));
  p->add_sub_profile(island);
  p->points = new MCX_Lin_List();
  lin_append(p->points, new fm_position(1, 2, 3));

  // The copy constructor takes the nodes and range_flag; the links, side and processed start
  // afresh.
  const std::unique_ptr<kez_profile> plain(new kez_profile(*p));
  EXPECT_EQ(plain->count, 5);
  EXPECT_EQ(plain->range_flag, 1);
  EXPECT_EQ(plain->container, nullptr);
  EXPECT_EQ(plain->side, 0);
  EXPECT_EQ(plain->processed, 0);
  EXPECT_EQ(plain->sub_profiles, nullptr);
  EXPECT_EQ(plain->entries, nullptr);

  // clone keeps more than the copy constructor: container, processed and extra carry over and the
  // sub-profiles are copied as new objects. Side, attributes, source, entries and points stay
  // behind. The caller owns the result.
  const std::unique_ptr<kez_profile> clone(p->clone());
  EXPECT_TRUE(loop_difference(wire_points(*clone), square_points(0, 0, 4)).empty());
  EXPECT_EQ(clone->container, &parent);
  EXPECT_EQ(clone->processed, 1);
  EXPECT_EQ(clone->extra, 1);
  EXPECT_EQ(clone->side, 0);
  EXPECT_EQ(clone->attributes[0], 0.0);
  EXPECT_EQ(clone->source, nullptr);
  EXPECT_EQ(clone->entries, nullptr);
  EXPECT_EQ(clone->points, nullptr);
  ASSERT_EQ(clone->sub_profile_count(), 1);
  EXPECT_NE(clone->sub_profile_at(0), island);
  EXPECT_EQ(clone->sub_profile_at(0)->count, 5);
  EXPECT_EQ(clone->sub_profile_at(0)->side, 0);
  // Cloning stops after one level, so the island arrives without its own sub-profile.
  EXPECT_EQ(clone->sub_profile_at(0)->sub_profile_count(), 0);

  p->release();
  EXPECT_EQ(p->sub_profiles, nullptr);
  EXPECT_EQ(p->points, nullptr);
  EXPECT_EQ(p->entries, nullptr);
  EXPECT_EQ(p->container, nullptr);
  EXPECT_EQ(p->processed, 0);
  EXPECT_EQ(p->count, 5);  // the points are the wire's
}

TEST(Profile, ChildrenEntriesAndSubProfiles) {
  kez_profile p, a, b;
  p.add_child(&a);
  p.add_child(&b);
  EXPECT_EQ(p.child_count, 2);
  EXPECT_EQ(p.children->count, 2);
  // a and b live on the stack, so clearing may only unlink them.
  p.clear_children();
  EXPECT_EQ(p.children, nullptr);
  EXPECT_EQ(p.child_count, 0);

  int item1 = 0, item2 = 0;
  p.remove_entry(&item1);  // no list yet
  p.add_entry(&item1);
  p.add_entry(&item2);
  p.remove_entry(&a);      // not there
  EXPECT_EQ(p.entries->count, 2);
  p.remove_entry(&item1);
  EXPECT_EQ(p.entries->count, 1);
  // Removing the last entry drops the list as well, so entries returns to null and not to an empty
  // list.
  p.remove_entry(&item2);
  EXPECT_EQ(p.entries, nullptr);

  p.add_sub_profile(profile_of(square_points(0, 0, 1)));
  p.add_sub_profile(profile_of(square_points(5, 0, 1)));
  // One below the first index and one past the last: both are ignored.
  for (int bad : {-1, 2}) {
    p.delete_sub_profile(bad);
    EXPECT_EQ(p.sub_profile_count(), 2) << bad;
  }
  // The later sub-profile moves down to index 0, so an index taken before a deletion no longer
  // fits.
  p.delete_sub_profile(0);
  ASSERT_EQ(p.sub_profile_count(), 1);
  EXPECT_EQ(p.sub_profile_at(0)->head->x, 5.0);
}

TEST(ProfileConversions, ProfileFromToolpathClosesWhenNeeded) {
  struct from_case {
    const char* name;
    std::vector<xyz> points;
    // The first point is repeated at the end when it is missing, so two points give three nodes,
    // there and back. A single point gives no node, two equal points give one.
    std::vector<xyz> expected;
  };
  const from_case cases[] = {
      {"four corners", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, square_points(0, 0, 4)},
      {"already closed", square_points(0, 0, 4), square_points(0, 0, 4)},
      {"one point", {{1, 1, 1}}, {}},
      {"no point", {}, {}},
      {"two equal points", {{1, 1, 1}, {1, 1, 1}}, {{1, 1, 1}}},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
  };
  for (const auto& c : cases) {
    const seg_ptr seg = segment_of(c.points);
    kez_profile* out = nullptr;
    // Even a segment without points succeeds and yields an empty profile; a null segment returns 0
    // and leaves out null.
    ASSERT_EQ(profile_from_toolpath(seg.get(), &out), 1) << c.name;
    const std::unique_ptr<kez_profile> profile(out);
    const auto actual = wire_points(*profile);
    ASSERT_EQ(actual.size(), c.expected.size()) << c.name << " " << point_list_text(actual);
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_EQ(actual[i].x, c.expected[i].x) << c.name;
      EXPECT_EQ(actual[i].y, c.expected[i].y) << c.name;
    }
  }
  kez_profile* out = nullptr;
  EXPECT_EQ(profile_from_toolpath(nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
}

TEST(ProfileConversions, ProfileToToolpathTakesTheWholeOrTheMarkedRange) {
  struct to_case {
    const char* name;
    int range_flag;
    // Node k sits at x = k, so expected_x tells which nodes are kept. With range_flag 0 the marks
    // are ignored; with 1 both marked nodes belong to the range, so marks at 1 and 3 give 1, 2, 3.
    std::vector<int> kinds;  // per node of 0,1,2,3,4 along x
    std::vector<double> expected_x;
    // A missing mark, or an end mark before the start mark, gives null and not a partial range.
    bool null_result;
  };
  const to_case cases[] = {
      {"whole profile", 0, {0, 11, 0, 22, 0}, {0, 1, 2, 3, 4}, false},
      {"range 11 to 22", 1, {0, 11, 0, 22, 0}, {1, 2, 3}, false},
      {"range 33 to 44", 1, {33, 0, 0, 0, 44}, {0, 1, 2, 3, 4}, false},
      {"a start mark alone", 1, {0, 0, 33, 0, 0}, {}, true},
      {"no start mark", 1, {0, 0, 0, 22, 0}, {}, true},
      {"no end mark", 1, {0, 11, 0, 0, 0}, {}, true},
      {"end before start", 1, {0, 22, 0, 11, 0}, {}, true},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<kez_profile> p(profile_of({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}}));
    p->range_flag = c.range_flag;
    int i = 0;
    for (kez_coords* n = p->head; n != nullptr; n = n->next) n->kind = static_cast<std::uint8_t>(c.kinds[i++]);
    const seg_ptr seg(profile_to_toolpath_seg(p.get()));
    if (c.null_result) {
      EXPECT_EQ(seg, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(seg, nullptr) << c.name;
    std::vector<double> xs;
    for (int k = 0; k < seg->count(); ++k) {
      auto* loc = static_cast<cutter_location*>(seg->at(k));
      xs.push_back(loc->position.x);
      EXPECT_EQ(loc->second.x, loc->position.x);
      EXPECT_EQ(loc->position.z, 1.0);
      EXPECT_EQ(loc->point_class(), 0);
      EXPECT_EQ(loc->face, -1);
      EXPECT_EQ(loc->positions->count, 0);
    }
    EXPECT_EQ(xs, c.expected_x) << c.name;
  }
  EXPECT_EQ(profile_to_toolpath_seg(nullptr), nullptr);
}

TEST(ProfileConversions, ArcCentreDirection) {
  struct centre_case {
    const char* name;
    double r;
    int flag;
    xyz expected;
  };
  // The table measures from (1, 0), the middle of a chord of length 2, so the centre lies sqrt(r *
  // r - 1) away: 1 for root2, 0 for r = 1. A smaller r has no real root. Where there is no
  // direction to give, the zero vector is expected, not NaN.
  const double root2 = std::sqrt(2.0);
  const centre_case cases[] = {
      {"left centre", root2, 0, {0, 1, 0}},
      {"right centre", root2, 1, {0, -1, 0}},
      {"centre on the chord", 1.0, 0, {0, 0, 0}},
      {"radius below half the chord", 0.5, 0, {0, 0, 0}},
      {"zero radius", 0.0, 1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // No case expects 9, so a component left unwritten shows up.
    kez_unit_vector out(9, 9, 9);
    const kez_unit_vector& result =
        arc_centre_direction(out, fm_position(0, 0, 0), fm_position(2, 0, 0), 1, 0, c.r, c.flag);
    EXPECT_EQ(&result, &out);
    EXPECT_FALSE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z)) << c.name;
    EXPECT_NEAR(out.x, c.expected.x, 1e-12) << c.name;
    EXPECT_NEAR(out.y, c.expected.y, 1e-12) << c.name;
    EXPECT_NEAR(out.z, c.expected.z, 1e-12) << c.name;
  }
  // From a point away from the chord the vector aims at the centre (1, 1) in the plane of p1.
  kez_unit_vector out;
  // From (4, 5) to the centre is (-3, -4), of length 5, hence -0.6 and -0.8.
  arc_centre_direction(out, fm_position(0, 0, 3), fm_position(2, 0, 3), 4, 5, root2, 0);
  EXPECT_NEAR(out.x, -0.6, 1e-12);
  EXPECT_NEAR(out.y, -0.8, 1e-12);
  EXPECT_EQ(out.z, 0.0);
}

}  // namespace
