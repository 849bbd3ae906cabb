/*
 * Checks convert_engine_toolpath, which turns engine segments in millimetres into a host list of
 * K_GOTO points in metres, and point_class_move, which gives a point class its move type and feed.
 * Most tests describe the engine path as an EnginePath, convert it into the fixture's host_path
 * and read the result through at(). Host points are chained by link(), which holds the position of
 * the next point, counted from 1, with 0 at the end. Some tests convert several times into the
 * same host_path, and the expected counts show that nothing of the earlier result remains.
 */
#include "frame/toolpath_conversion.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/toolpath.hpp"
#include "platform/host/host_session.hpp"

namespace {

struct Pt {
  double x, y, z;
  int point_class;
};

// An engine toolpath of one segment per entry of `segments`, with its pass number.
struct EnginePath {
  // Owned by this object alone and freed in the destructor, so an EnginePath must not be copied.
  fm_toolpath* path = new fm_toolpath;
  EnginePath(const std::vector<std::pair<int16_t, std::vector<Pt>>>& segments) {
    for (const auto& [pass, points] : segments) {
      auto* segment = new toolpath_seg;
      segment->pass_number = pass;
      for (const Pt& p : points) {
        auto* tip = new kez_cutter_tip(fm_position{p.x, p.y, p.z});
        tip->set_point_class(p.point_class);
        segment->append(tip);
      }
      path->add_segment(segment);
    }
  }
  // Segments are released through the path, so this must come before the path itself is deleted.
  ~EnginePath() {
    path->free_segments();
    delete path;
  }
};

// The clearance height is in metres, 50 mm in engine terms. The two feed rates are percentages of
// tool_feed: 60 gives 600 for point class 8, and 30 gives 300 for class 9. Passing false stands
// for a path without an operation, which gets no final rise.
ConversionSettings settings(bool retract = true) {
  ConversionSettings s;
  s.final_retract = retract;
  s.clearance_z = 0.05;
  s.tool_feed = 1000;
  s.feed_rate_1 = 60;
  s.feed_rate_2 = 30;
  return s;
}

const K_GOTO& at(const K_TOOLPATH& path, uint32_t p) { return *path.points->get(p); }

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_session(); }
  // GoogleTest builds a new fixture object for each test, so this starts empty every time.
  K_TOOLPATH host_path;
};

TEST_F(Conversion, PointClassesGiveMoveTypesAndFeeds) {
  struct Case {
    int point_class;
    uint8_t type;
    float feed;
  } cases[] = {{0, 0x01, 1000}, {1, 0x02, 0},    {2, 0x04, 0},    {3, 0x08, 0},   {4, 0x10, 1000},
               {5, 0x20, 1000}, {6, 0x01, 1000}, {7, 0x01, 1000}, {8, 0x01, 600}, {9, 0x01, 300}};
  for (const Case& c : cases) {
    // Neither start value occurs in the table, so an output that is left unwritten fails the
    // checks.
    uint8_t type = 0;
    float feed = -1;
    ASSERT_TRUE(point_class_move(c.point_class, settings(), type, feed)) << c.point_class;
    EXPECT_EQ(type, c.type) << c.point_class;
    EXPECT_EQ(feed, c.feed) << c.point_class;
  }
  uint8_t type;
  float feed;
  // Classes run from 0 to 9; anything above is refused, and the outputs are not read.
  for (int bad : {10, 15}) EXPECT_FALSE(point_class_move(bad, settings(), type, feed));
}

// A ball rolling over an edge: every location touches the edge at the same contact point while
// the cutter moves. The host points are the cutter positions, none folded into another.
TEST_F(Conversion, HostPointsAreTheCutterPositionsNotTheContactPoints) {
  fm_toolpath* path = new fm_toolpath;
  auto* segment = new toolpath_seg;
  const fm_position edge(20, 5, 20);
  const fm_position positions[] = {{23.008, 5, 10}, {22.5, 5, 13.2}, {21.5, 5, 15.9}, {20, 5, 17}};
  // All four locations share one contact point. If the conversion used it, they would count as
  // repeats and merge into a single host point.
  for (const fm_position& p : positions) segment->append(new cutter_location(p, edge, 3));
  path->add_segment(segment);
  ASSERT_EQ(convert_engine_toolpath(host_path, path, settings(false)), 1);
  ASSERT_EQ(host_path.points->positions(), 4u);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(at(host_path, k + 1).x, positions[k].x * 0.001) << k;
    EXPECT_DOUBLE_EQ(at(host_path, k + 1).y, positions[k].y * 0.001) << k;
    EXPECT_DOUBLE_EQ(at(host_path, k + 1).z, positions[k].z * 0.001) << k;
  }
  path->free_segments();
  delete path;
}

TEST_F(Conversion, MillimetresBecomeMetresChainedByLinks) {
  // The last point lies at 50 mm, exactly the clearance height of 0.05 m. Class 8 on the second
  // point sets the reduced feed of 600.
  EnginePath engine({{0, {{10, 20, 30, 0}, {11, 20, 30, 8}, {12, 21, 50, 1}}}});
  ASSERT_EQ(convert_engine_toolpath(host_path, engine.path, settings()), 1);
  ASSERT_EQ(host_path.points->positions(), 3u);  // last point at clearance: no rise
  EXPECT_DOUBLE_EQ(at(host_path, 1).x, 0.010);
  EXPECT_DOUBLE_EQ(at(host_path, 1).y, 0.020);
  EXPECT_DOUBLE_EQ(at(host_path, 1).z, 0.030);
  EXPECT_EQ(at(host_path, 1).link(), 2u);
  EXPECT_EQ(at(host_path, 2).link(), 3u);
  EXPECT_EQ(at(host_path, 2).feed, 600.0f);
  EXPECT_EQ(at(host_path, 3).link(), 0u);
  EXPECT_EQ(at(host_path, 3).type(), goto_retract);
}

TEST_F(Conversion, FinalRiseToTheClearanceHeight) {
  // Ends at 40 mm, 10 mm below clearance, so a third point is added straight above the last one.
  EnginePath engine({{0, {{0, 0, 0, 0}, {5, 0, 40, 0}}}});
  ASSERT_EQ(convert_engine_toolpath(host_path, engine.path, settings()), 1);
  ASSERT_EQ(host_path.points->positions(), 3u);
  EXPECT_EQ(at(host_path, 2).link(), 3u);
  EXPECT_EQ(at(host_path, 2).type(), goto_feed);  // governs the rise
  const K_GOTO& rise = at(host_path, 3);
  EXPECT_DOUBLE_EQ(rise.x, 0.005);
  EXPECT_DOUBLE_EQ(rise.z, 0.05);
  EXPECT_EQ(rise.type(), goto_retract);
  EXPECT_EQ(rise.link(), 0u);
  EXPECT_EQ(rise.feed, 0.0f);

  // Within the host's tolerance of the clearance height: no rise.
  EnginePath close({{0, {{0, 0, 50 + 0.5 * toll_testp * 1000, 0}}}});
  // The tolerance is in metres, hence the factor 1000 in the engine height: the point is off by
  // half the tolerance, which counts as being at clearance.
  ASSERT_EQ(convert_engine_toolpath(host_path, close.path, settings()), 1);
  EXPECT_EQ(host_path.points->positions(), 1u);
  EXPECT_EQ(at(host_path, 1).link(), 0u);

  // Without an operation the path just ends.
  ASSERT_EQ(convert_engine_toolpath(host_path, engine.path, settings(false)), 1);
  EXPECT_EQ(host_path.points->positions(), 2u);
  EXPECT_EQ(at(host_path, 2).link(), 0u);
}

TEST_F(Conversion, PassMarkersChainThePasses) {
  // Pass 0 gets no marker, and a marker appears where the pass number changes to 5 and then to 7.
  EnginePath engine({{0, {{0, 0, 0, 0}}}, {0, {{1, 0, 0, 0}}}, {5, {{2, 0, 0, 0}}}, {7, {{3, 0, 0, 0}}}});
  ASSERT_EQ(convert_engine_toolpath(host_path, engine.path, settings(false)), 1);
  // 1, 2 points; 3 marker of pass 5; 4 point; 5 marker of pass 7; 6 point.
  ASSERT_EQ(host_path.points->positions(), 6u);
  // A marker stores navigation data in its coordinates: x is the position of the next marker, y
  // that of the previous one (0 for none), z the pass number, and feed the position of the last
  // point before it. For the first marker x and z are both 5, by coincidence: the next marker
  // stands at position 5 and the pass is number 5.
  const K_GOTO& first = at(host_path, 3);
  const K_GOTO& second = at(host_path, 5);
  EXPECT_EQ(first.type(), goto_pass_marker);
  EXPECT_EQ(first.x, 5.0);
  EXPECT_EQ(first.y, 0.0);
  EXPECT_EQ(first.z, 5.0);
  EXPECT_EQ(first.link(), 4u);
  EXPECT_EQ(first.feed, 2.0f);
  EXPECT_EQ(second.type(), goto_pass_marker);
  EXPECT_EQ(second.x, 0.0);
  EXPECT_EQ(second.y, 3.0);
  EXPECT_EQ(second.z, 7.0);
  EXPECT_EQ(second.link(), 6u);
  EXPECT_EQ(second.feed, 4.0f);
  EXPECT_EQ(at(host_path, 2).link(), 3u);  // the chain runs through the markers

  // The same pass twice: one marker, before the first point.
  EnginePath same({{3, {{0, 0, 0, 0}}}, {3, {{1, 0, 0, 0}}}});
  ASSERT_EQ(convert_engine_toolpath(host_path, same.path, settings(false)), 1);
  // One marker and two points: the second segment continues pass 3 and adds no marker.
  ASSERT_EQ(host_path.points->positions(), 3u);
  EXPECT_EQ(at(host_path, 1).type(), goto_pass_marker);
  EXPECT_EQ(at(host_path, 3).type(), goto_feed);

  // A pass whose first segment is empty still gets its marker.
  EnginePath empty_first({{int16_t(4), std::vector<Pt>{}}, {4, {{1, 0, 0, 0}}}});
  ASSERT_EQ(convert_engine_toolpath(host_path, empty_first.path, settings(false)), 1);
  ASSERT_EQ(host_path.points->positions(), 2u);
  EXPECT_EQ(at(host_path, 1).type(), goto_pass_marker);
  EXPECT_EQ(at(host_path, 1).z, 4.0);
}

TEST_F(Conversion, RepeatedPointsMergeButNeverIntoAMarker) {
  EnginePath engine({{0, {{1, 2, 3, 0}, {1, 2, 3, 1}, {1, 2, 3, 1}}}});
  // Each repeat is folded into the point already there, which takes over the later type, here the
  // retract of class 1.
  ASSERT_EQ(convert_engine_toolpath(host_path, engine.path, settings(false)), 1);
  ASSERT_EQ(host_path.points->positions(), 1u);
  EXPECT_EQ(at(host_path, 1).type(), goto_retract);
  EXPECT_EQ(at(host_path, 1).feed, 1000.0f);  // the merged point keeps its feed

  // A marker of pass 2 for position 2 holds x 0, y 0, z 2: a point there follows the marker.
  EnginePath marker_like({{0, {{0, 0, 2, 0}}}, {2, {{0, 0, 2000, 0}}}, {3, {{0, 0, 3, 0}}}});
  ASSERT_EQ(convert_engine_toolpath(host_path, marker_like.path, settings(false)), 1);
  // The point at 2000 mm becomes z 2.0 m, equal to the coordinates the marker at position 2 has
  // while it is still the last one. It must remain a point of its own, giving point, marker,
  // point, marker, point.
  ASSERT_EQ(host_path.points->positions(), 5u);
  EXPECT_EQ(at(host_path, 2).type(), goto_pass_marker);
  EXPECT_EQ(at(host_path, 3).z, 2.0);
  EXPECT_EQ(at(host_path, 4).type(), goto_pass_marker);
}

TEST_F(Conversion, FailuresAnswerZero) {
  EXPECT_EQ(convert_engine_toolpath(host_path, nullptr, settings()), 0);
  EnginePath nothing({{int16_t(0), std::vector<Pt>{}}});
  EXPECT_EQ(convert_engine_toolpath(host_path, nothing.path, settings()), 0);  // no point to end at
  // Class 10 is invalid, so the conversion stops at the second point and does not reach the third.
  EnginePath bad({{0, {{0, 0, 0, 0}, {1, 0, 0, 10}, {2, 0, 0, 0}}}});
  EXPECT_EQ(convert_engine_toolpath(host_path, bad.path, settings()), 0);
  EXPECT_EQ(host_path.points->positions(), 1u);  // what was converted stays
  host::fail_call("K_TOOLPATH::New");
  EnginePath good({{0, {{0, 0, 0, 0}}}});
  EXPECT_EQ(convert_engine_toolpath(host_path, good.path, settings()), 0);
  // Makes the second append fail, so the path below needs two points: the first is added and the
  // failure strikes midway.
  host::fail_call("K_TOOLPATH::AppendGoto", 2);
  EnginePath two({{0, {{0, 0, 0, 0}, {1, 0, 0, 0}}}});
  EXPECT_EQ(convert_engine_toolpath(host_path, two.path, settings()), 0);
}

}  // namespace
