// The orders done on regions: child regions along the parent's last contour, and the nearest-first
// order of a zig-zag region's strokes and closed profiles with its drill points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/drill_points.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

// Only the start point, in the same text form as the expected values, so that a failure prints
// readable coordinates.
std::string first_text(const kez_profile* p) { return point_list_text({{p->head->x, p->head->y, p->head->z}}); }

// The bridge is what order_children matches against the parent's key points. The one contour
// starts at the same spot but plays no part in the expected order. The child is handed over to the
// parent with add_child_region and is not deleted by the tests.
kez_spiral_toolpath_region* child_at(double x, double y) {
  auto* child = new kez_spiral_toolpath_region();
  child->bridge = fm_position(x, y, 0);
  child->add_contour(make_profile(square_points(x, y, 1)));
  return child;
}

// Children are sorted by how far along the parent's last contour their bridge lies. The first
// contour is a larger square that must not be measured: none of the key points that match a child
// lies on it.
TEST(RegionOrder, ChildrenFollowTheirKeyPointsAlongTheParentsLastContour) {
  kez_spiral_toolpath_region parent;
  parent.add_contour(make_profile(square_points(-5, -5, 30)));
  parent.add_contour(make_profile(square_points(0, 0, 10)));
  // The last contour runs (0,0) (10,0) (10,10) (0,10) (0,0).
  kez_spiral_toolpath_region* a = child_at(5, 10);   // length 25
  kez_spiral_toolpath_region* b = child_at(10, 5);   // 15
  kez_spiral_toolpath_region* c = child_at(0, 0);    // 0: the start
  kez_spiral_toolpath_region* d = child_at(10, 5);   // 15, as b: after b
  kez_spiral_toolpath_region* e = child_at(7, 7);    // no key point: dropped
  for (kez_spiral_toolpath_region* child : {a, b, c, d, e}) parent.add_child_region(child);
  // Key points on the contour's vertices, one inserted for each bridge, and one off the contour.
  parent.contour_at(1)->insert_point({5, 10, 0});
  // Lengths are read at vertices only. Without this insertion (10, 5) would fall inside a side and
  // measure the whole 40 instead of 10 + 5 = 15.
  parent.contour_at(1)->insert_point({10, 5, 0});
  for (const xyz& k : std::vector<xyz>{{5, 10}, {10, 5}, {0, 0}, {10, 5}, {3, 3}})
    parent.add_key_point(new kez_key_point(k.x, k.y, k.z));
  // Taken once all five children exist, so the one region returned to the pool by the ordering
  // shows up as exactly one more free entry.
  const int regions_before = named_pool_free_count(kez_spiral_toolpath_region::pool());
  parent.order_children();
  ASSERT_EQ(parent.child_count(), 4);
  EXPECT_EQ(parent.child_at(0), c);
  EXPECT_EQ(parent.child_at(1), b);
  EXPECT_EQ(parent.child_at(2), d);
  EXPECT_EQ(parent.child_at(3), a);
  EXPECT_EQ(named_pool_free_count(kez_spiral_toolpath_region::pool()), regions_before + 1);  // e deleted
  // The key points end up sorted as well, in step with the children. The fifth, (3, 3), has no
  // child and therefore stands last, beyond the four children that remain.
  const double lengths[] = {0, 15, 15, 25, 40};  // the point off the contour: the whole length
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parent.key_point_at(i)->length, lengths[i]) << i;
}

TEST(RegionOrder, EqualLengthsKeepTheirOrderAmongMany) {
  // Key points off the last contour all measure its whole length; with enough of them a sort
  // that is not stable would shuffle them.
  kez_spiral_toolpath_region parent;
  parent.add_contour(make_profile(square_points(0, 0, 10)));
  std::vector<kez_spiral_toolpath_region*> made;
  for (int k = 0; k < 40; ++k) {
    // Even k gives a point off the contour, at x 20 or more. Odd k gives a point on the right side
    // (k = 1: length 10 + 0.25 = 10.25) or on the left side (k = 3: length 30 + 9.25 = 39.25). No
    // odd k reaches 40, so a length of 40 picks out the even ones alone.
    const double x = k % 2 == 0 ? 20 + k : (k % 4 == 1 ? 10 : 0), y = k % 2 == 0 ? 5 : 0.25 * k;
    made.push_back(child_at(x, y));
    parent.add_child_region(made.back());
    parent.add_key_point(new kez_key_point(x, y, 0));
    // Only the points on the contour become vertices; the even ones must stay unfound to share the
    // whole length.
    if (k % 2 == 1) parent.contour_at(0)->insert_point({x, y, 0});
  }
  parent.order_children();
  ASSERT_EQ(parent.child_count(), 40);
  std::vector<kez_spiral_toolpath_region*> off_contour;
  for (int i = 0; i < 40; ++i)
    if (parent.key_point_at(i)->length == 40.0) off_contour.push_back(parent.child_at(i));
  std::vector<kez_spiral_toolpath_region*> expected;
  // The even children in the order they were added, which is the order equal lengths must keep.
  for (int k = 0; k < 40; k += 2) expected.push_back(made[k]);
  EXPECT_EQ(off_contour, expected);
  for (int i = 1; i < 40; ++i) EXPECT_LE(parent.key_point_at(i - 1)->length, parent.key_point_at(i)->length);
}

// The contour is open, with segments of 5, 6 and 3, so its whole length is 14. A key inside a
// segment is not interpolated: (3, 7) would be 5 + 3 = 8 along the path but gives 14, the same
// value as the last point.
TEST(RegionOrder, KeyPointLengthsAlongAContour) {
  kez_profile* contour = make_profile({{0, 0}, {3, 4}, {3, 10}, {0, 10}});
  struct row {
    std::string name;
    xyz key;
    double length;
  } rows[] = {
      {"the first point", {0, 0}, 0},
      {"within 1e-6 of the first point", {0.0000005, 0}, 0},
      {"the second point", {3, 4}, 5},
      {"the last point", {0, 10}, 14},
      {"inside a segment: the whole length", {3, 7}, 14},
  };
  for (const row& r : rows) EXPECT_DOUBLE_EQ(contour_length_to(kez_key_point(r.key.x, r.key.y, r.key.z), contour), r.length) << r.name;
  // A missing contour measures 0, unlike a point that is not found on an existing one.
  EXPECT_EQ(contour_length_to(kez_key_point(1, 1, 1), nullptr), 0.0);
  delete contour;
}

// A zig-zag region over a pocket at z -2, holding profiles made by the test.
class ZigzagOrder : public ::testing::Test {
 protected:
  void SetUp() override { pocket_ = make_profile(square_points(-50, -50, 100, -2)); }
  // The drill points are popped and deleted while the pocket still exists, because its list is
  // reached through it. That list can be null when no drill point was added.
  void TearDown() override {
    delete region_;
    if (pocket_->entries != nullptr)
      while (pocket_->entries->count > 0) delete static_cast<kez_drill_point*>(lin_pop(pocket_->entries));
    delete pocket_;
  }
  // The temporary list only carries the profiles across. Destroying it leaves them alive, and the
  // region's own strokes list holds them afterwards.
  void strokes(const std::vector<std::vector<xyz>>& all) {
    MCX_Lin_List* list = new MCX_Lin_List();
    for (const auto& s : all) lin_append(list, make_profile(s));
    region_->add_strokes(list);
    lin_destroy(list);
  }
  // The same hand-over as for strokes, but into the region's closed profiles, which are ordered by
  // other rules.
  void closed(const std::vector<std::vector<xyz>>& all) {
    MCX_Lin_List* list = new MCX_Lin_List();
    for (const auto& s : all) lin_append(list, make_profile(s));
    region_->add_closed_profiles(list);
    lin_destroy(list);
  }
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (int i = 0; i < region_->contour_count(); ++i) out.push_back(point_list_text(wire_points(*region_->contour_at(i))));
    return out;
  }
  // A pocket without a list of entries reads as having no drill points.
  std::vector<std::string> drills() const {
    std::vector<std::string> out;
    for (int i = 0; pocket_->entries != nullptr && i < pocket_->entries->count; ++i) {
      const auto* d = static_cast<kez_drill_point*>(lin_item_at(pocket_->entries, i));
      out.push_back(point_list_text({{d->x, d->y, d->z}}));
    }
    return out;
  }
  // Tests that run several cases delete this region and put a fresh one in its place, so contours
  // of one case do not count in the next; TearDown deletes whichever is current.
  kez_zigzag_toolpath_region* region_ = new kez_zigzag_toolpath_region();
  kez_profile* pocket_ = nullptr;
};

// With no strokes and no closed profiles the end point is left as the caller set it, so it must
// hold a usable value before the call.
TEST_F(ZigzagOrder, NothingToOrder) {
  fm_position end(7, 7, 7);
  region_->order_region_profiles({0, 0, 0}, end, pocket_, 0);
  EXPECT_EQ(region_->contour_count(), 0);
  EXPECT_EQ(end.x, 7.0);
}

TEST_F(ZigzagOrder, OneStrokeTurnsOnlyWhenItsLastPointIsStrictlyNearer) {
  // From (5, 3) both ends are equally far and the stroke keeps its direction. From (9, 0) the last
  // point is 1 away and the first 9, so it is turned round.
  struct row {
    std::string name;
    fm_position s;
    bool reversed;
  } rows[] = {{"equally far", {5, 3, 0}, false}, {"last nearer", {9, 0, 0}, true}, {"first nearer", {1, 0, 0}, false}};
  for (const row& r : rows) {
    delete region_;
    region_ = new kez_zigzag_toolpath_region();
    strokes({{{0, 0}, {10, 0}}});
    fm_position end;
    region_->order_region_profiles(r.s, end, pocket_, 1);
    ASSERT_EQ(region_->contour_count(), 1) << r.name;
    EXPECT_EQ(region_->contour_at(0)->head->x, r.reversed ? 10.0 : 0.0) << r.name;
    // The end point reported is the last point of the stroke as it will be cut, after any turning.
    EXPECT_EQ(end.x, r.reversed ? 0.0 : 10.0) << r.name;
  }
}

TEST_F(ZigzagOrder, StrokesGoNearestEndFirstWithDrillPointsAtTheirStarts) {
  strokes({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}, {{10, 10}, {0, 10}}, {{0, 20}, {10, 20}}});
  // Marking has to come before the ordering, which empties the strokes list. The entered stroke is
  // still ordered but gets no drill point.
  mark_profile_entered(*static_cast<kez_profile*>(lin_item_at(region_->strokes, 3)));
  fm_position end;
  region_->order_region_profiles({-1, 0, 0}, end, pocket_, 0);
  // Each search starts where the last stroke ended: from (10, 0) the end (10, 5) is 5 away, from
  // (0, 5) the end (0, 10) is 5 away, and from (10, 10) the end (10, 20) is 10 away. The last
  // three strokes are therefore all turned.
  const std::vector<std::string> expected = {point_list_text({{0, 0}, {10, 0}}), point_list_text({{10, 5}, {0, 5}}),
                                             point_list_text({{0, 10}, {10, 10}}),
                                             point_list_text({{10, 20}, {0, 20}})};
  EXPECT_EQ(order(), expected);
  EXPECT_EQ(point_list_text({{end.x, end.y, end.z}}), point_list_text({{0, 20}}));
  // One drill point per stroke not entered, at its start and the pocket's height.
  const std::vector<std::string> drill = {point_list_text({{0, 0, -2}}), point_list_text({{10, 5, -2}}),
                                          point_list_text({{0, 10, -2}})};
  EXPECT_EQ(drills(), drill);
  EXPECT_EQ(region_->strokes->count, 0);
}

TEST_F(ZigzagOrder, OfStrokesEquallyNearTheEarlierWinsAndRampEntryDrillsNothing) {
  strokes({{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}, {{15, 5}, {15, 10}}});
  fm_position end;
  // A last argument of 1 leaves the pocket without drill points, where 0 adds them for strokes.
  // The winning stroke is turned, since its last point is 5 away and its first 15.
  region_->order_region_profiles({15, 0, 0}, end, pocket_, 1);  // 5 from an end of each
  ASSERT_EQ(region_->contour_count(), 3);
  EXPECT_EQ(point_list_text(wire_points(*region_->contour_at(0))), point_list_text({{10, 0}, {0, 0}}));
  EXPECT_TRUE(drills().empty());
}

TEST_F(ZigzagOrder, OneClosedProfileStartsAtItsPointNearestTheStart) {
  closed({square_points(0, 0, 10)});
  fm_position end;
  region_->order_region_profiles({5, -3, 0}, end, pocket_, 0);
  ASSERT_EQ(region_->contour_count(), 1);
  // The nearest point lies inside the bottom side, not on a corner, so the profile is restarted at
  // a new point there. Being closed, it also ends there.
  EXPECT_EQ(first_text(region_->contour_at(0)), point_list_text({{5, 0}}));
  EXPECT_EQ(point_list_text({{end.x, end.y, end.z}}), point_list_text({{5, 0}}));
  EXPECT_EQ(region_->profile_count(), 0);
}

TEST_F(ZigzagOrder, ClosedProfilesArePickedFromTheFixedStartAndRestartedWhereTheLastEnded) {
  // Listed farthest first, so the expected order can only come from the distances.
  closed({square_points(0, 0, 2), square_points(10, 0, 2), square_points(20, 0, 2)});
  fm_position end;
  region_->order_region_profiles({21, 5, 0}, end, pocket_, 0);
  ASSERT_EQ(region_->contour_count(), 3);
  EXPECT_EQ(first_text(region_->contour_at(0)), point_list_text({{21, 2}}));  // foot nearest to the start
  EXPECT_EQ(first_text(region_->contour_at(1)), point_list_text({{12, 2}}));  // nearest to (21, 2)
  EXPECT_EQ(first_text(region_->contour_at(2)), point_list_text({{2, 2}}));
  // Closed profiles add no drill points here, even with a last argument of 0.
  EXPECT_TRUE(drills().empty());
}

TEST_F(ZigzagOrder, OfClosedProfilesEquallyNearTheEarlierWins) {
  // Both first points lie 5 from the start: (6, 20), once the first profile left is turned to
  // its vertex nearest the start, and (16, 20).
  const std::vector<xyz> left = {{2, 16}, {6, 16}, {6, 20}, {2, 20}, {2, 16}};
  // This one already begins at its vertex nearest the start, while the other begins at (2, 16),
  // nearly 10 away, and ties only after being turned.
  const std::vector<xyz> right = {{16, 20}, {20, 20}, {20, 24}, {16, 24}, {16, 20}};
  for (bool left_first : {true, false}) {
    delete region_;
    region_ = new kez_zigzag_toolpath_region();
    // Swapping the list order must swap the winner, which shows that position in the list decides
    // and not the side.
    closed(left_first ? std::vector<std::vector<xyz>>{left, right} : std::vector<std::vector<xyz>>{right, left});
    fm_position end;
    region_->order_region_profiles({11, 20, 0}, end, pocket_, 0);
    ASSERT_EQ(region_->contour_count(), 2);
    EXPECT_EQ(first_text(region_->contour_at(0)), point_list_text({{left_first ? 6.0 : 16.0, 20}})) << left_first;
  }
}

TEST_F(ZigzagOrder, StrokesFirstThenTheClosedProfileTheyEndOn) {
  strokes({{{1, 1}, {9, 1}}, {{9, 3}, {3, 3}}});
  closed({square_points(20, 0, 4), square_points(0, 0, 10), square_points(30, 0, 4)});
  fm_position end;
  region_->order_region_profiles({0, 1, 0}, end, pocket_, 1);
  ASSERT_EQ(region_->contour_count(), 5);
  // The strokes end at (3, 3), on no profile; the closed profiles follow nearest first from there.
  EXPECT_EQ(point_list_text(wire_points(*region_->contour_at(1))), point_list_text({{9, 3}, {3, 3}}));
  // The point (3, 3) is 3 from both the bottom and the left side; the bottom side, which comes
  // first in the square, is taken.
  EXPECT_EQ(first_text(region_->contour_at(2)), point_list_text({{3, 0}}));
  EXPECT_EQ(first_text(region_->contour_at(3)), point_list_text({{20, 0}}));
  EXPECT_EQ(first_text(region_->contour_at(4)), point_list_text({{30, 0}}));

  delete region_;
  region_ = new kez_zigzag_toolpath_region();
  strokes({{{1, 1}, {9, 1}}, {{9, 3}, {0, 3}}});  // ends on the square's left side
  closed({square_points(20, 0, 4), square_points(0, 0, 10)});
  region_->order_region_profiles({0, 1, 0}, end, pocket_, 1);
  ASSERT_EQ(region_->contour_count(), 4);
  EXPECT_EQ(first_text(region_->contour_at(2)), point_list_text({{0, 3}}));  // entered where the strokes end
  // The four corners plus the new start, which appears at both ends of the closed profile: 4 + 2 =
  // 6.
  EXPECT_EQ(region_->contour_at(2)->count, 6);
  EXPECT_EQ(first_text(region_->contour_at(3)), point_list_text({{20, 3}}));  // then the other, nearest (0, 3)
}

TEST(DrillPoints, APlungeFromTheLevelAboveGivesWayToTheOneBelowIt) {
  kez_profile above, pocket;
  fill_wire(above, square_points(0, 0, 10, 5));
  fill_wire(pocket, square_points(0, 0, 10, 0));
  // The first two are deliberately the same, to show how many of them one match uses up.
  for (const xyz& p : std::vector<xyz>{{1, 1, 5}, {1, 1, 5}, {5, 5, 5}}) above.add_entry(new kez_drill_point(p.x, p.y, p.z));
  kez_profile stroke, other;
  // The start is off by 0.0000005 in y and 5 in height from the point above, yet still counts as
  // the same place.
  fill_wire(stroke, {{1, 1.0000005, 0}, {4, 1, 0}});
  add_drill_point(&pocket, &stroke);
  fill_wire(other, {{9, 9, 0}, {4, 1, 0}});
  add_drill_point(&pocket, &other);
  ASSERT_EQ(pocket.entries->count, 2);
  EXPECT_EQ(static_cast<kez_drill_point*>(lin_item_at(pocket.entries, 0))->z, 0.0);
  reuse_drill_points(&pocket);  // no source yet: nothing
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<kez_drill_point*>(lin_item_at(above.entries, i))->used, 0);
  pocket.source = &above;
  reuse_drill_points(&pocket);
  // One match marks one drill point: the second copy at (1, 1) stays unused, and so does (5, 5),
  // under which no stroke starts.
  const int used[] = {1, 0, 0};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<kez_drill_point*>(lin_item_at(above.entries, i))->used, used[i]) << i;
  for (kez_profile* p : {&above, &pocket})
    while (p->entries != nullptr && p->entries->count > 0) {
      auto* d = static_cast<kez_drill_point*>(lin_item_at(p->entries, 0));
      // Each point leaves the list before it is deleted, so the list never holds a dangling
      // pointer.
      p->remove_entry(d);
      delete d;
    }
}

TEST(RegionDisplay, ShowDrawsEveryContourOfTheRegionAndItsChildren) {
  recording_frame frame;
  kez_spiral_toolpath_region region;
  region.add_contour(make_profile(square_points(0, 0, 10)));
  region.add_contour(make_profile(square_points(1, 1, 8)));
  kez_spiral_toolpath_region* child = child_at(3, 3);
  child->add_child_region(child_at(3.2, 3.2));
  region.add_child_region(child);
  region.show(1.0);
  // The last polyline may still be pending rather than finished, so it is counted separately. The
  // total is two contours of the region, one of the child and one of the grandchild.
  const std::size_t drawn = frame.polylines.size() + (frame.pending.empty() ? 0 : 1);
  EXPECT_EQ(drawn, 4u);
}

}  // namespace
