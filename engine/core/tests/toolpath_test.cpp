/*
 * Exercises the toolpath, its segments and the two kinds of cutter points: list lookups, moving
 * segments between toolpaths, flag bits, copying, unscaling and freeing. The fixture owns one
 * toolpath and frees its segments after each test, so a segment handed to it needs no further
 * care. A segment that is removed or never added stays with the test, which frees the points first
 * and then deletes the segment.
 */
#include "engine/core/toolpath.hpp"

#include <gtest/gtest.h>

namespace {

// Makes one tip per value, at y 0 and z 0. The caller owns the segment until it is added to a
// toolpath.
toolpath_seg* segment_of(std::initializer_list<double> xs) {
  auto* segment = new toolpath_seg();
  for (double x : xs) segment->append(new kez_cutter_tip(fm_position(x, 0, 0)));
  return segment;
}

struct toolpath_fixture : ::testing::Test {
  fm_toolpath* toolpath = new fm_toolpath();
  ~toolpath_fixture() override {
    // Also runs after a test that has already freed the segments, which works because a repeated
    // call just answers 0.
    toolpath->free_segments();
    delete toolpath;
  }
};

using ToolpathRecords = toolpath_fixture;

TEST_F(ToolpathRecords, SegmentLookupsAnswerNullOutsideTheList) {
  EXPECT_EQ(toolpath->first_segment(), nullptr);
  EXPECT_EQ(toolpath->last_segment(), nullptr);
  EXPECT_EQ(toolpath->segment_at(0), nullptr);
  toolpath_seg* a = segment_of({1});
  toolpath_seg* b = segment_of({2});
  toolpath->add_segment(a);
  toolpath->add_segment(b);
  EXPECT_EQ(toolpath->first_segment(), a);
  EXPECT_EQ(toolpath->last_segment(), b);
  EXPECT_EQ(toolpath->segment_at(-1), nullptr);
  EXPECT_EQ(toolpath->segment_at(2), nullptr);
  // With two segments the valid indices are 0 and 1, so both of these calls must leave the list
  // alone.
  toolpath->remove_segment(2);
  toolpath->remove_segment(-1);
  EXPECT_EQ(toolpath->segment_count(), 2);
  toolpath->remove_segment(0);
  EXPECT_EQ(toolpath->first_segment(), b);
  // Removal only takes the segment out of the list; it is still alive here and has to be freed by
  // hand.
  a->free_points();
  delete a;
  EXPECT_EQ(b->pass_number, 0);
  EXPECT_EQ(b->reserved_a, 0);
  EXPECT_EQ(b->reserved_b, 0);
}

TEST_F(ToolpathRecords, TakeSegmentsMovesThemInOrder) {
  fm_toolpath* other = new fm_toolpath();
  toolpath_seg* segments[3] = {segment_of({1}), segment_of({2}), segment_of({3})};
  for (toolpath_seg* s : segments) other->add_segment(s);
  toolpath->add_segment(segment_of({0}));
  toolpath->take_segments(other);
  toolpath->take_segments(nullptr);
  EXPECT_EQ(other->segment_count(), 0);
  // The emptied source keeps its list object. That is why the first free_segments below answers 1
  // with nothing in the list, and the second answers 0.
  EXPECT_NE(other->segments, nullptr);
  ASSERT_EQ(toolpath->segment_count(), 4);
  // Offset by one because the toolpath already held a segment of its own, which must stay in
  // front.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(toolpath->segment_at(k + 1), segments[k]);
  EXPECT_EQ(other->free_segments(), 1);
  EXPECT_EQ(other->free_segments(), 0);
  delete other;
}

TEST_F(ToolpathRecords, PointClassSitsInTheHighNibbleOfTheFlags) {
  kez_cutter_tip tip(fm_position(1, 2, 3));
  EXPECT_EQ(tip.point_class(), 0);
  tip.flags = 0x05;
  tip.set_point_class(9);
  EXPECT_EQ(tip.flags, 0x95);
  EXPECT_EQ(tip.point_class(), 9);
  // The new class must replace the old one: merging 2 into 9 would give 0xB5. The low nibble 5
  // survives both calls.
  tip.set_point_class(2);
  EXPECT_EQ(tip.flags, 0x25);
}

TEST_F(ToolpathRecords, LocationAccessorsGiveTheSecondPointAndCopiesKeepTheFace) {
  // The face number 70000 does not fit in 16 bits, so storing it in a narrower field would show up
  // in the copy.
  auto* location = new cutter_location(fm_position(1, 2, 3), fm_position(4, 5, 6), 70000);
  location->set_point_class(8);
  lin_append(location->positions, new fm_position(7, 8, 9));
  // Read through the base type, the accessors must still answer the second point (4, 5, 6), while
  // the position field holds the first.
  const kez_cutter_tip& as_tip = *location;
  EXPECT_EQ(as_tip.x(), 4.0);
  EXPECT_EQ(as_tip.z(), 6.0);
  fm_position out;
  as_tip.get_position(out);
  EXPECT_EQ(out.y, 5.0);
  EXPECT_EQ(as_tip.position.x, 1.0);

  auto* copy = new cutter_location(*location);
  EXPECT_EQ(copy->face, 70000);
  EXPECT_EQ(copy->point_class(), 8);
  ASSERT_EQ(copy->positions->count, 1);
  // Different addresses with equal contents: the copy has its own extra positions, so both
  // locations can be deleted independently.
  EXPECT_NE(lin_item_at(copy->positions, 0), lin_item_at(location->positions, 0));
  EXPECT_EQ(static_cast<fm_position*>(lin_item_at(copy->positions, 0))->z, 9.0);
  auto* none = new cutter_location(fm_position(), fm_position());
  EXPECT_EQ(cutter_location(*none).face, -1);
  kez_cutter_tip* as_base = copy;
  delete as_base;  // the location's own pool and destructor
  delete none;
  delete location;
}

TEST_F(ToolpathRecords, UnscaleDividesBaseAndSecondPointsOfMixedSegments) {
  auto* segment = new toolpath_seg();
  auto* location = new cutter_location(fm_position(2, 4, 6), fm_position(8, 10, 12), 3);
  lin_append(location->positions, new fm_position(100, 100, 100));
  auto* tip = new kez_cutter_tip(fm_position(-2, 20, 40));
  tip->flags = 0x13;
  segment->append(tip);
  segment->append(location);
  toolpath->add_segment(segment);

  // Both points of a location are divided, 4 to 2 and 12 to 6, but the extra positions, the flags
  // and the face stay untouched.
  toolpath->unscale(2.0);
  EXPECT_DOUBLE_EQ(tip->position.x, -1.0);
  EXPECT_DOUBLE_EQ(tip->position.z, 20.0);
  EXPECT_EQ(tip->flags, 0x13);
  EXPECT_DOUBLE_EQ(location->position.y, 2.0);
  EXPECT_DOUBLE_EQ(location->second.z, 6.0);
  EXPECT_EQ(static_cast<fm_position*>(lin_item_at(location->positions, 0))->x, 100.0);
  EXPECT_EQ(location->face, 3);

  // Zero and tiny divisors are ignored, so the tip remains at -1. A negative one is applied: -1 /
  // -0.5 gives 2, and the second point's x goes from 8 to 4 to -8.
  toolpath->unscale(0.0);
  toolpath->unscale(5e-7);
  EXPECT_DOUBLE_EQ(tip->position.x, -1.0);
  toolpath->unscale(-0.5);
  EXPECT_DOUBLE_EQ(tip->position.x, 2.0);
  EXPECT_DOUBLE_EQ(location->second.x, -8.0);
}

TEST_F(ToolpathRecords, FreeingTwiceAnswersZero) {
  toolpath->add_segment(segment_of({1, 2, 3}));
  toolpath_seg* extra = segment_of({4});
  EXPECT_EQ(extra->free_points(), 1);
  EXPECT_EQ(extra->free_points(), 0);
  EXPECT_EQ(extra->count(), 0);
  delete extra;
  EXPECT_EQ(toolpath->free_segments(), 1);
  // The list pointer is cleared along with the list, and segment_count must cope with that and
  // answer 0.
  EXPECT_EQ(toolpath->segments, nullptr);
  EXPECT_EQ(toolpath->free_segments(), 0);
  EXPECT_EQ(toolpath->segment_count(), 0);
}

}  // namespace
