/*
 * Checks how insert_clearance_moves completes a toolpath wherever cutting and clearance locations
 * meet, and how drop_trailing_points_xy shortens the end of a segment. Each test describes its
 * locations as spots, lets segment_of turn them into cutter locations and compares the class
 * sequence before and after. Going up, the last cutting location is reclassified and a retract is
 * inserted; coming down, the last clearance location is reclassified and a plunge is inserted.
 */
#include "engine/core/clearance_moves.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests write classes as plain numbers: 0 is cutting, 1 retract, 2 clearance, 3 over the
// start, 4 plunge and 5 the last point before a retract.
struct spot {
  int point_class;
  double x, y, z;
};

toolpath_seg* segment_of(const std::vector<spot>& spots) {
  auto* segment = new toolpath_seg();
  for (const spot& s : spots) {
    auto* location = new cutter_location(fm_position(s.x, s.y, s.z), fm_position(s.x, s.y, s.z));
    location->set_point_class(s.point_class);
    segment->append(location);
  }
  return segment;
}

std::vector<int> classes(const toolpath_seg* segment) {
  std::vector<int> out;
  for (int i = 0; i < segment->count(); ++i) out.push_back(segment->at(i)->point_class());
  return out;
}

// Segments added to the toolpath are released through free_segments, which has to run before the
// toolpath itself is deleted.
struct clearance_fixture : ::testing::Test {
  fm_toolpath* toolpath = new fm_toolpath();
  ~clearance_fixture() override {
    toolpath->free_segments();
    delete toolpath;
  }
};

using ClearanceMoves = clearance_fixture;

TEST_F(ClearanceMoves, RetractAndPlungeGoAroundAClearanceStretch) {
  toolpath->add_segment(segment_of({{0, 0, 0, 5}, {0, 1, 0, 6}, {2, 2, 0, 20}, {2, 3, 0, 20}, {0, 4, 0, 4}}));
  // Five locations become seven. The cut at z 6 turns into class 5 and is followed by a new
  // retract; the second clearance location turns into class 3 and is followed by a new plunge.
  ASSERT_EQ(insert_clearance_moves(toolpath, 2.0), 1);
  const toolpath_seg* s = toolpath->first_segment();
  EXPECT_EQ(classes(s), (std::vector<int>{0, 5, 1, 2, 3, 4, 0}));
  const auto* retract = static_cast<const cutter_location*>(s->at(2));
  EXPECT_EQ(retract->position.x, 2.0);  // at the first clearance location's XY
  EXPECT_EQ(retract->position.z, 8.0);  // the last cutting z + 2
  EXPECT_EQ(retract->second.z, 20.0);   // the clearance location's base point
  EXPECT_EQ(retract->face, -1);
  EXPECT_EQ(retract->positions->count, 0);
  const kez_cutter_tip* plunge = s->at(5);
  EXPECT_EQ(plunge->position.x, 4.0);
  EXPECT_EQ(plunge->position.z, 6.0);  // min(20, 4 + 2)
}

TEST_F(ClearanceMoves, PlungeStaysBelowTheClearanceHeight) {
  toolpath->add_segment(segment_of({{2, 0, 0, 5}, {0, 1, 0, 4}}));
  // The plunge would start at 4 + 3 = 7, above the clearance location at 5, so it is limited to 5.
  insert_clearance_moves(toolpath, 3.0);
  EXPECT_EQ(classes(toolpath->first_segment()), (std::vector<int>{3, 4, 0}));
  EXPECT_EQ(toolpath->first_segment()->at(1)->position.z, 5.0);
}

TEST_F(ClearanceMoves, TransitionAcrossSegmentsOpensTheLaterSegment) {
  toolpath->add_segment(segment_of({{0, 0, 0, 1}, {9, 1, 0, 1}}));
  toolpath->add_segment(segment_of({{2, 5, 5, 30}, {8, 6, 6, 1}}));
  // The last location of the first segment is the one reclassified, but the retract goes to the
  // front of the second, at the XY of its clearance location and at z 1 + 1 = 2. Classes 9 and 8
  // count as cutting here: the 9 becomes 5, while the 8 keeps its class behind the plunge.
  ASSERT_EQ(insert_clearance_moves(toolpath, 1.0), 1);
  EXPECT_EQ(classes(toolpath->segment_at(0)), (std::vector<int>{0, 5}));
  EXPECT_EQ(classes(toolpath->segment_at(1)), (std::vector<int>{1, 3, 4, 8}));
  EXPECT_EQ(toolpath->segment_at(1)->at(0)->position.x, 5.0);
  EXPECT_EQ(toolpath->segment_at(1)->at(0)->position.z, 2.0);
}

TEST_F(ClearanceMoves, OnlyCuttingAndClearanceStartATransition) {
  // Classes 1, 4, 5, 6 and 7 before a clearance location, and before a cutting one, change
  // nothing; neither does clearance before them.
  for (int c : {1, 4, 5, 6, 7}) {
    toolpath_seg* s = segment_of({{c, 0, 0, 0}, {2, 1, 0, 9}, {c, 2, 0, 0}, {0, 3, 0, 0}});
    // This toolpath lives on the stack, so its segments are freed by hand at the end of each pass.
    fm_toolpath single;
    single.add_segment(s);
    insert_clearance_moves(&single, 1.0);
    EXPECT_EQ(classes(s), (std::vector<int>{c, 2, c, 0})) << c;
    single.free_segments();
  }
  // Over-start before clearance goes back to clearance.
  toolpath->add_segment(segment_of({{3, 0, 0, 9}, {2, 1, 0, 9}}));
  insert_clearance_moves(toolpath, 1.0);
  EXPECT_EQ(classes(toolpath->first_segment()), (std::vector<int>{2, 2}));
}

TEST_F(ClearanceMoves, StartsFromTheFirstLocationOfTheFirstNonEmptySegment) {
  EXPECT_EQ(insert_clearance_moves(nullptr, 1.0), 0);
  EXPECT_EQ(insert_clearance_moves(toolpath, 1.0), 0);
  toolpath->add_segment(new toolpath_seg());
  toolpath->add_segment(new toolpath_seg());
  EXPECT_EQ(insert_clearance_moves(toolpath, 1.0), 0);
  EXPECT_EQ(toolpath->segment_at(0)->count(), 0);
  toolpath->add_segment(segment_of({{0, 0, 0, 1}, {2, 1, 0, 5}}));
  // The two empty segments are passed over, and the first location found supplies the starting
  // class. Being a cutting one, it leads straight to a retract before the clearance location.
  EXPECT_EQ(insert_clearance_moves(toolpath, 1.0), 1);
  EXPECT_EQ(classes(toolpath->segment_at(2)), (std::vector<int>{5, 1, 2}));
}

TEST(DropTrailingPoints, RemovesTheTailWithinTheDistanceInXY) {
  struct drop_case {
    std::vector<spot> spots;
    double distance;
    int remaining;
  };
  // Distances are measured in XY near the segment's end. With 1.0 the points at x 0, 0.2 and 0.5
  // go and the one at 5 stays; with 0.1 only the end point goes. In the final row the distance is
  // the 3-4-5 diagonal, exactly 5, which is not below the limit.
  const drop_case cases[] = {
      {{{0, 5, 0, 0}, {0, 0.5, 0, 0}, {0, 0.2, 0, 0}, {0, 0, 0, 0}}, 1.0, 1},
      {{{0, 5, 0, 0}, {0, 0.5, 0, 0}, {0, 0.2, 0, 0}, {0, 0, 0, 0}}, 0.1, 3},
      {{{0, 0, 0, 50}, {0, 0, 0.3, 0}, {0, 0, 0, 0}}, 1.0, 0},  // z does not count
      {{{0, 0, 0, 0}}, 0.0, 0},                                 // the last always goes
      {{{0, 3, 4, 0}, {0, 0, 0, 0}}, 5.0, 1},                   // exactly the distance stays
  };
  for (const auto& c : cases) {
    toolpath_seg* s = segment_of(c.spots);
    drop_trailing_points_xy(s, c.distance);
    EXPECT_EQ(s->count(), c.remaining) << c.distance;
    s->free_points();
    delete s;
  }
  toolpath_seg empty;
  drop_trailing_points_xy(&empty, 1.0);
  EXPECT_EQ(empty.count(), 0);
  empty.free_points();
}

}  // namespace
