#include "frame/toolpath_display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frame/frame_messages.hpp"
#include "frame/tests/toolpath_fixture.hpp"
#include "frame/toolpath_icons.hpp"

namespace {

using host::session;
using host::testing::log_has;
using host::testing::queue_answers;
using toolpath_test::PathBuilder;

constexpr int show = 15;

// The frames of the event reads (those of the selection dialog's steps left out).
std::vector<host::Frame> event_frames() {
  std::vector<host::Frame> frames;
  for (const host::Frame& f : session().frames)
    if (f.dialog.empty()) frames.push_back(f);
  return frames;
}

// A drawn piece of a frame, in millimetres.
struct Piece {
  double x0, y0, z0, x1, y1, z1;
  int colour, style;
};

std::vector<Piece> pieces_of(const host::Frame& f) {
  std::vector<Piece> out;
  for (const KLST::Polyline& p : f.drawn)
    for (size_t i = 0; i + 1 < p.points.size(); ++i)
      out.push_back({p.points[i].x * 1000, p.points[i].y * 1000, p.points[i].z * 1000, p.points[i + 1].x * 1000,
                     p.points[i + 1].y * 1000, p.points[i + 1].z * 1000, p.colour, p.style});
  return out;
}

// Every piece the frames of an animation show (those with its icons), in order.
std::vector<Piece> animated_pieces() {
  std::vector<Piece> out;
  for (const host::Frame& f : event_frames())
    if (f.icons.find("472") != std::string::npos)
      for (const Piece& p : pieces_of(f)) out.push_back(p);
  return out;
}

// The tip of the outline a frame shows (the profiles start at the tip), in millimetres.
K_POINT tool_tip(const host::Frame& f) {
  if (f.tool.empty() || f.tool[0].points.empty()) return {NAN, NAN, NAN};
  const K_POINT& p = f.tool[0].points[0];
  return {p.x * 1000, p.y * 1000, p.z * 1000};
}

// Approach, a 12.5 mm feed move (2.5 steps of the 10 mm ball: two pieces), a feed move across a
// pass marker, and a retract.
List<K_GOTO> four_moves() {
  return PathBuilder()
      .point(0, 0, 10, goto_approach)
      .point(0, 0, 1, goto_feed, 1)
      .point(12.5, 0, 1, goto_feed, 1)
      .marker(1)
      .point(12.5, 4, 1, goto_retract)
      .point(12.5, 4, 10, goto_retract)
      .build();
}

class ToolpathDisplayTest : public toolpath_test::ToolpathSession {};

TEST_F(ToolpathDisplayTest, FramesFollowTheMovesInOrderWithTheStyleOfTheirStartPoint) {
  const uint32_t id = add_machining(four_moves());
  run_on(show, 1, "");
  expect_script_done();
  struct Expected {
    double x0, y0, z0, x1, y1, z1;
    int colour, style;
  } expected[] = {
      {0, 0, 10, 0, 0, 1, 3, 3},          // approach: shorter than 2 steps, one piece
      {0, 0, 1, 6.25, 0, 1, 7, 0},        // 2.5 steps: two pieces in the toolpath's colour
      {6.25, 0, 1, 12.5, 0, 1, 7, 0},
      {12.5, 0, 1, 12.5, 4, 1, 7, 0},     // across the marker: the type of the point before
      {12.5, 4, 1, 12.5, 4, 10, 1, 3},    // retract
  };
  const auto& frames = event_frames();
  ASSERT_EQ(frames.size(), std::size(expected));
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const auto pieces = pieces_of(frames[i]);
    ASSERT_EQ(pieces.size(), 1u);
    const Piece& p = pieces[0];
    const Expected& e = expected[i];
    EXPECT_NEAR(p.x0, e.x0, 1e-9);
    EXPECT_NEAR(p.z0, e.z0, 1e-9);
    EXPECT_NEAR(p.x1, e.x1, 1e-9);
    EXPECT_NEAR(p.y1, e.y1, 1e-9);
    EXPECT_NEAR(p.z1, e.z1, 1e-9);
    EXPECT_EQ(p.colour, e.colour);
    EXPECT_EQ(p.style, e.style);
    const K_POINT tip = tool_tip(frames[i]);  // the tool stands at the end of the piece
    EXPECT_NEAR(tip.x, e.x1, 1e-9);
    EXPECT_NEAR(tip.y, e.y1, 1e-9);
    EXPECT_NEAR(tip.z, e.z1, 1e-9);
    EXPECT_EQ(frames[i].icons, "472:off 473 474 475 476");
  }
  EXPECT_EQ(frames[2].status[1], u" X12.500000 Y0.000000 Z1.000000");
  EXPECT_TRUE(DB_attribute_is_toolpath_visible(id));
  EXPECT_TRUE(session().icons.empty());
  EXPECT_TRUE(session().xor_list.empty());
  EXPECT_TRUE(session().temporary_list.empty());
}

TEST_F(ToolpathDisplayTest, StatusCoordinatesAreInTheUsersUnitRoundedToTheDecimals) {
  cad_cfg.unit = unit_inch;
  cam_config.decimals = 2;
  add_machining(PathBuilder().point(0, 0, 0, goto_feed).point(25.4, 12.7, -3.9, goto_feed).build(), 100, 0.1);
  run_on(show, 1, "");
  ASSERT_EQ(event_frames().size(), 1u);
  EXPECT_EQ(event_frames()[0].status[1], u" X1.000000 Y0.500000 Z-0.150000");
  cad_cfg.unit = 0;
}

TEST_F(ToolpathDisplayTest, AStepOfZeroBecomesTheShortestStepAndTheDisplayEnds) {
  for (double configured : {0.0, -50.0, double(NAN)}) {
    SCOPED_TRACE(configured);
    SetUp();
    cam_config.simulation_step = configured;
    const uint32_t id = add_machining(PathBuilder().point(0, 0, 0, goto_feed).point(1.05, 0, 0, goto_feed).build());
    run_on(show, 1, "");
    EXPECT_EQ(event_frames().size(), 10u);  // 1.05 mm in steps of at least 0.1 mm
    EXPECT_TRUE(DB_attribute_is_toolpath_visible(id));
  }
}

TEST_F(ToolpathDisplayTest, FasterAndSlowerChangeTheStepWithinItsBounds) {
  struct Case {
    double diameter;  // the step is its radius
    const char* keys;
    double step;
  } cases[] = {
      {0.02, "event key 43", 0.011},         {0.02, "event icon 475", 0.011},
      {0.02, "event key 45", 0.009},         {0.02, "event icon 476", 0.009},
      {1.2, "event key 43", 0.6},            {0.0002, "event key 45", 0.0001},
      {0.02, "event key 43\nevent key 43", 0.0121},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    List<uint32_t> ids(1);
    ids.append(add_machining(four_moves(), 100, c.diameter));
    ToolpathDisplay display(ids);
    ASSERT_EQ(display.set_tool(1), 1);  // the machining's tool
    kui_put_icon(icon_faster, 4, 0, 133);
    kui_put_icon(icon_slower, 4, 1, 132);
    queue_answers(c.keys);
    while (!session().steps.empty()) EXPECT_EQ(display.poll_display_events(), 1);
    EXPECT_NEAR(display.step(), c.step, 1e-12);
    EXPECT_EQ(log_has("icon 475 flashed"), std::string(c.keys) == "event icon 475");
  }
}

TEST_F(ToolpathDisplayTest, PauseDrawsNothingUntilResumed) {
  add_machining(four_moves());
  run_on(show, 1, "pause 1\nevent icon 473\npause 3\nevent key 32\n");
  expect_script_done();
  const auto& frames = event_frames();
  // Frame 2 reads the pause; the next checks wait without drawing, then the space resumes.
  ASSERT_EQ(frames.size(), 5u + 4u);
  EXPECT_EQ(frames[1].event, "icon 473");
  for (int i = 2; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(frames[size_t(i)].drawn.empty());
    EXPECT_EQ(frames[size_t(i)].icons, "472 473:off 474 475 476");
  }
  EXPECT_EQ(frames[5].event, "key 32");
  EXPECT_EQ(animated_pieces().size(), 5u);  // the whole path after all
  EXPECT_EQ(frames[6].icons, "472:off 473 474 475 476");
}

TEST_F(ToolpathDisplayTest, EndingEventsLeaveEveryMachiningUnshownAfterItsFirstStep) {
  const uint32_t a = add_machining(four_moves()), b = add_machining(four_moves());
  queue_answers("dialog \"Select machinings\"\nselect 1 2\nok\npause 2\nevent escape\n");
  dispatch_menu_command(show);
  expect_script_done();
  // a stops at its third piece; b stops at its first, on the event put back.
  EXPECT_EQ(event_frames().size(), 4u);
  EXPECT_EQ(event_frames()[2].event, "escape");
  EXPECT_EQ(event_frames()[3].event, "escape");
  EXPECT_EQ(pieces_of(event_frames()[3]).size(), 1u);
  EXPECT_FALSE(DB_attribute_is_toolpath_visible(a));
  EXPECT_FALSE(DB_attribute_is_toolpath_visible(b));
  ASSERT_EQ(session().queued_events.size(), 1u);  // left for the host
  EXPECT_EQ(session().queued_events.front().kind, kui_event_escape);
}

TEST_F(ToolpathDisplayTest, NextMachiningEndAndTheRightButtonMarkTheMachiningShown) {
  for (const char* stop : {"event icon 474", "event button 2 0 0", "event command 52"}) {
    SCOPED_TRACE(stop);
    SetUp();
    const uint32_t a = add_machining(four_moves()), b = add_machining(four_moves());
    queue_answers(std::string("dialog \"Select machinings\"\nselect 1 2\nok\n") + stop + "\n");
    dispatch_menu_command(show);
    expect_script_done();
    EXPECT_EQ(event_frames().size(), 1u + 5u);  // a stops at once, b is drawn whole
    EXPECT_TRUE(DB_attribute_is_toolpath_visible(a));
    EXPECT_TRUE(DB_attribute_is_toolpath_visible(b));
  }
}

TEST_F(ToolpathDisplayTest, DamagedLinksEndTheCommandWithoutHanging) {
  struct Case {
    const char* what;
    uint32_t position, link;
  } cases[] = {{"a circle", 5, 2}, {"a removed point", 3, 9}, {"a circle through the first", 6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    List<K_GOTO> points = four_moves();
    points.get(c.position)->set_link(c.link);
    const uint32_t a = add_machining(points), b = add_machining(four_moves());
    queue_answers("dialog \"Select machinings\"\nselect 1 2\nok\n");
    dispatch_menu_command(show);
    expect_script_done();
    EXPECT_FALSE(DB_attribute_is_toolpath_visible(a));
    EXPECT_FALSE(DB_attribute_is_toolpath_visible(b));  // the command ended at a
    EXPECT_LE(event_frames().size(), 16u);
    EXPECT_TRUE(session().temporary_list.empty());
    EXPECT_TRUE(session().icons.empty());
  }
}

// Three levels of one point pair each, after a first point before the first marker.
List<K_GOTO> three_levels() {
  return PathBuilder()
      .point(0, 0, 10, goto_approach)  // 1
      .marker(1)                       // 2
      .point(0, 0, 5, goto_feed)       // 3
      .point(3, 0, 5, goto_feed)       // 4
      .marker(2)                       // 5
      .point(3, 0, 3, goto_feed)       // 6
      .point(0, 0, 3, goto_feed)       // 7
      .marker(3)                       // 8
      .point(0, 0, 1, goto_feed)       // 9
      .point(3, 0, 1, goto_retract)    // 10
      .point(3, 0, 10, goto_retract)   // 11
      .build();
}

TEST_F(ToolpathDisplayTest, LevelsAreBrowsedAndOneLevelIsAnimated) {
  const uint32_t id = add_machining(three_levels(), 104);
  run_on(show, 1,
         "event icon 454\n"   // level 2
         "event icon 456\n"   // animate it: two moves
         "pause 2\n"
         "event icon 453\n"   // last level
         "event command 50\n"  // previous: level 2
         "event icon 451\n"   // all levels
         "event command 51\n"  // ignored while all are shown
         "event icon 218\n");
  expect_script_done();
  const auto& frames = event_frames();
  EXPECT_EQ(frames[0].status[1], u"Level 1 of 3");
  EXPECT_EQ(frames[0].icons, "218 451 452:off 453 454 455:off 456");
  EXPECT_EQ(frames[1].status[1], u"Level 2 of 3");
  EXPECT_EQ(frames[1].icons, "218 451 452 453 454 455 456");
  // The animation of level 2: from the last point of level 1 down to its first point, then
  // its one move.
  const std::vector<Piece> animated = animated_pieces();
  ASSERT_EQ(animated.size(), 2u);
  EXPECT_NEAR(animated[0].x0, 3, 1e-9);
  EXPECT_NEAR(animated[0].z0, 5, 1e-9);
  EXPECT_NEAR(animated[0].z1, 3, 1e-9);
  EXPECT_NEAR(animated[1].x1, 0, 1e-9);
  EXPECT_NEAR(animated[1].z1, 3, 1e-9);
  EXPECT_TRUE(log_has("status 1: Level 3 of 3"));
  EXPECT_TRUE(log_has("status 1: All levels"));
  EXPECT_EQ(std::count(session().log.begin(), session().log.end(), "status 1: Level 2 of 3"), 3);
  EXPECT_TRUE(DB_attribute_is_toolpath_visible(id));
  EXPECT_TRUE(session().icons.empty());
}

TEST_F(ToolpathDisplayTest, ALevelStartsFromThePointLinkingToItsMarker) {
  // The point a marker's feed names (4) was deleted by a point edit: 3 now links to the marker.
  List<K_GOTO> points = three_levels();
  points.get(3)->set_link(5);
  points.used[4 - 1] = 0;
  add_machining(points, 101);
  run_on(show, 1, "event icon 454\nevent icon 456\npause 2\nevent icon 218\n");
  expect_script_done();
  // The first move animated runs from point 3 (0, 0, 5), not from the removed point 4.
  const auto pieces = animated_pieces();
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(pieces[0].x0, 0, 1e-9);
  EXPECT_NEAR(pieces[0].z0, 5, 1e-9);
  EXPECT_NEAR(pieces[0].x1, 3, 1e-9);
  EXPECT_NEAR(pieces[0].z1, 3, 1e-9);
}

TEST_F(ToolpathDisplayTest, ALevelWithoutPointBeforeItsMarkerStartsAtItsSuccessor) {
  List<K_GOTO> points = three_levels();
  points.used[1 - 1] = 0;  // the path now starts at the first marker
  add_machining(points, 101);
  run_on(show, 1, "event icon 456\npause 5\nevent icon 218\n");
  expect_script_done();
  const auto pieces = animated_pieces();
  ASSERT_EQ(pieces.size(), 1u);  // level 1: its own move only
  EXPECT_NEAR(pieces[0].x0, 0, 1e-9);
  EXPECT_NEAR(pieces[0].x1, 3, 1e-9);
  EXPECT_NEAR(pieces[0].z1, 5, 1e-9);
}

TEST_F(ToolpathDisplayTest, LevelToolpathsWithoutMarkersOrWithCyclicMarkersEndTheCommand) {
  struct Case {
    const char* what;
    bool markers;
    double second_x;  // x of the first marker
  } cases[] = {{"no marker", false, 0}, {"markers in a circle", true, 2}, {"x names a point", true, 3},
               {"x beyond the list", true, 1e9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    List<K_GOTO> points =
        c.markers ? three_levels() : PathBuilder().point(0, 0, 0, goto_feed).point(5, 0, 0, goto_feed).build();
    if (c.markers) points.get(2)->x = c.second_x;
    const uint32_t id = add_machining(points, 104);
    run_on(show, 1, "");
    expect_script_done();
    EXPECT_FALSE(DB_attribute_is_toolpath_visible(id));
    EXPECT_TRUE(session().icons.empty());
    EXPECT_TRUE(session().temporary_list.empty());
  }
}

TEST_F(ToolpathDisplayTest, ALevelToolpathChosenWithAnotherIsAnimatedLikeAnyOther) {
  const uint32_t a = add_machining(three_levels(), 104), b = add_machining(four_moves());
  queue_answers("dialog \"Select machinings\"\nselect 1 2\nok\n");
  dispatch_menu_command(show);
  expect_script_done();
  EXPECT_EQ(animated_pieces().size(), 7u + 5u);
  EXPECT_TRUE(DB_attribute_is_toolpath_visible(a));
  EXPECT_TRUE(DB_attribute_is_toolpath_visible(b));
}

}  // namespace
