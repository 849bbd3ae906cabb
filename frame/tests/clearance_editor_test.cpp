#include "frame/clearance_editor.hpp"

#include <gtest/gtest.h>

#include "frame/tests/toolpath_fixture.hpp"

namespace {

using host::session;
using host::testing::log_has;
using toolpath_test::PathBuilder;

constexpr int edit_clearance = 19;

// Two passes at the clearance height 10 mm: approach, cut, lift-off, travel, approach, cut,
// retract. The first feed point is 2, the last 6; 4 and 5 are the rapid moves in between.
PathBuilder two_passes() {
  return PathBuilder()
      .point(0, 0, 10, goto_approach)    // 1
      .point(0, 0, 1, goto_feed, 1)      // 2
      .point(10, 0, 1, goto_lift_off, 1)  // 3
      .point(10, 0, 10, goto_clearance)  // 4
      .point(20, 0, 10, goto_approach)   // 5
      .point(20, 0, 1, goto_feed, 1)     // 6
      .point(30, 0, 1, goto_retract)     // 7
      .point(30, 0, 10, goto_retract);   // 8
}

// The z of each point along the links, in millimetres.
std::vector<double> heights(const std::vector<toolpath_test::ReadPoint>& chain) {
  std::vector<double> z;
  for (const auto& p : chain) z.push_back(p.z);
  return z;
}

class ClearanceEditorTest : public toolpath_test::ToolpathSession {
 protected:
  static void edit(const std::string& answers) { edit_first(edit_clearance, answers); }
};

TEST_F(ClearanceEditorTest, TheSwitchesChooseWhichPointsMove) {
  struct Case {
    const char* what;
    const char* icons;  // pressed in the dialog
    std::vector<double> z;
  } cases[] = {
      {"approach and departure", "", {15, 1, 1, 10, 10, 1, 1, 15}},
      {"both", "event icon 471\n", {15, 1, 1, 15, 15, 1, 1, 15}},
      {"in between only", "event icon 471\nevent icon 469\n", {10, 1, 1, 15, 15, 1, 1, 10}},
      {"one always stays on", "event icon 469\n", {15, 1, 1, 10, 10, 1, 1, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint32_t id = add_machining(two_passes().build());
    edit(std::string("dialog \"Clearance moves\"\n") + c.icons + "set \"New height\" 15\nok\nanswer yes\n");
    EXPECT_EQ(heights(stored_chain(id)), c.z);
  }
}

TEST_F(ClearanceEditorTest, TheIconsShowTheSwitchesAndTheStatusLineNamesThem) {
  add_machining(two_passes().build());
  edit("dialog \"Clearance moves\"\nevent icon 471\nevent icon 469\nevent icon 469\ncancel\n");
  std::vector<std::string> shown;
  for (const host::Frame& f : session().frames)
    if (f.dialog == "Clearance moves") shown.push_back(f.icons + " / " + host::to_utf8(f.status[1]));
  const std::vector<std::string> expected = {
      "469:on 471:on / Approach, departure and rapid moves in between",
      "469 471:on / Rapid moves in between",
      "469:on 471:on / Approach, departure and rapid moves in between",
  };
  EXPECT_EQ(shown, expected);
}

TEST_F(ClearanceEditorTest, AnIncrementMovesThePointsUpFromTheOldHeight) {
  const uint32_t id = add_machining(two_passes().build());
  edit("dialog \"Clearance moves\"\nevent icon 471\nset \"New height\" 5\nradio \"Increment\"\nok\nanswer yes\n");
  EXPECT_EQ(heights(stored_chain(id)), (std::vector<double>{15, 1, 1, 15, 15, 1, 1, 15}));
}

TEST_F(ClearanceEditorTest, TheSameHeightChangesNothingAndAsksNothing) {
  const uint32_t id = add_machining(two_passes().build());
  edit("dialog \"Clearance moves\"\nset \"New height\" 10\nok\n");
  EXPECT_FALSE(log_has("box 388"));
  EXPECT_EQ(heights(stored_chain(id)), (std::vector<double>{10, 1, 1, 10, 10, 1, 1, 10}));
}

// The edit is saved only when the user says so: the question is asked because the points moved.
TEST_F(ClearanceEditorTest, AnEditIsSavedOrDiscardedAsTheUserAnswers) {
  for (const char* answer : {"yes", "no"}) {
    SCOPED_TRACE(answer);
    SetUp();
    const uint32_t id = add_machining(two_passes().build());
    edit(std::string("dialog \"Clearance moves\"\nset \"New height\" 20\nok\nanswer ") + answer + "\n");
    EXPECT_TRUE(log_has("box 388 \"Edit toolpath\": The toolpath was changed. Save the changes?"));
    EXPECT_EQ(stored_chain(id).front().z, std::string(answer) == "yes" ? 20 : 10);
  }
}

TEST_F(ClearanceEditorTest, HeightsInOrNearTheMachiningBoxAreAsked) {
  // The box top is 5 mm and the safety distance 2 mm.
  struct Case {
    const char* height;
    const char* question;
    const char* answer;
    double first_z;
  } cases[] = {{"4", "is not above the top of the machining box", "no", 10},
               {"6", "less than the safety distance above", "no", 10},
               {"6", "less than the safety distance above", "yes", 6},
               {"8", nullptr, nullptr, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    SetUp();
    const uint32_t id = add_machining(two_passes().build());
    std::string answers = std::string("dialog \"Clearance moves\"\nset \"New height\" ") + c.height + "\nok\n";
    if (c.answer) answers += std::string("answer ") + c.answer + "\n";
    if (c.first_z != 10) answers += "answer yes\n";  // save
    edit(answers);
    EXPECT_EQ(c.question ? log_has(c.question) : !log_has("Move the points all the same?"), true);
    EXPECT_EQ(stored_chain(id).front().z, c.first_z);
  }
}

TEST_F(ClearanceEditorTest, WithoutFeedMovesTheSwitchesTakeTheWholePath) {
  const List<K_GOTO> rapid_only = PathBuilder()
                                      .point(0, 0, 10, goto_approach)
                                      .point(0, 0, 10, goto_lead_in)
                                      .point(5, 0, 10, goto_lift_off)
                                      .point(5, 0, 10, goto_retract)
                                      .build();
  struct Case {
    const char* what;
    const char* icons;
    std::vector<double> z;
  } cases[] = {{"approach and departure", "", {12, 12, 12, 12}},
               {"in between only", "event icon 471\nevent icon 469\n", {12, 10, 10, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint32_t id = add_machining(rapid_only);
    edit(std::string("dialog \"Clearance moves\"\n") + c.icons + "set \"New height\" 12\nok\nanswer yes\n");
    EXPECT_EQ(heights(stored_chain(id)), c.z);
  }
}

// After the point editor inserted a feed point (appended at the end of the list) in the middle
// of the path, the departure still starts after the last feed move along the links: the rapid
// moves in between are not touched when only approach and departure are chosen.
TEST_F(ClearanceEditorTest, TheDepartureStartsAfterTheLastFeedPointAlongTheLinks) {
  List<K_GOTO> points = two_passes().build();
  K_GOTO inserted{0.005, 0, 0.001, 0, 1};
  inserted.set_type(goto_feed);
  inserted.set_link(3);
  points.get(2)->set_link(9);
  points.append(inserted);  // 2 -> 9 -> 3
  const uint32_t id = add_machining(points);
  edit("dialog \"Clearance moves\"\nset \"New height\" 15\nok\nanswer yes\n");
  EXPECT_EQ(heights(stored_chain(id)), (std::vector<double>{15, 1, 1, 1, 10, 10, 1, 1, 15}));
}

// A marker's z holds its pass number: an old height that equals it moves no marker.
TEST_F(ClearanceEditorTest, PassMarkersAreNeverMoved) {
  const List<K_GOTO> points = PathBuilder()
                                  .point(0, 0, 1000, goto_approach)
                                  .marker(1)  // z 1 m
                                  .point(0, 0, 1, goto_feed, 1)
                                  .point(9, 0, 1000, goto_retract)
                                  .build();
  const uint32_t id = add_machining(points);
  edit("dialog \"Clearance moves\"\nset \"Old height\" 1000\nset \"New height\" 1100\nok\nanswer yes\n");
  const auto chain = stored_chain(id);
  ASSERT_EQ(chain.size(), 4u);
  EXPECT_EQ(chain[0].z, 1100);
  EXPECT_EQ(chain[1].type, goto_pass_marker);
  EXPECT_EQ(chain[1].z, 1000);  // its pass number, 1
  EXPECT_EQ(chain[3].z, 1100);
}

TEST_F(ClearanceEditorTest, NoPointAtTheOldHeightIsSaid) {
  const uint32_t id = add_machining(two_passes().build());
  edit("dialog \"Clearance moves\"\nset \"Old height\" 50\nset \"New height\" 60\nok\n");
  EXPECT_TRUE(log_has("box 130 \"Clearance moves\": No point lies at the old height."));
  EXPECT_FALSE(log_has("box 388"));
  EXPECT_EQ(stored_chain(id).front().z, 10);
}

TEST_F(ClearanceEditorTest, APickInTheDrawingTakesTheOldHeightFromThePoint) {
  List<K_GOTO> points = two_passes().build();
  points.get(4)->x = 0.012;  // the travel point apart from the others in the top view
  points.get(4)->z = 0.0123456789;
  const uint32_t id = add_machining(points);
  edit("dialog \"Clearance moves\"\nevent icon 471\nevent button 1 12.1 0.2\nset \"New height\" 13\nok\nanswer yes\n");
  const host::Frame* picked = nullptr;
  for (const host::Frame& f : session().frames)
    if (f.event.rfind("button 1", 0) == 0) picked = &f;
  ASSERT_NE(picked, nullptr);
  ASSERT_EQ(picked->marks.size(), 1u);  // the picked point is marked
  EXPECT_NEAR(picked->marks[0].at.x, 0.012, 1e-12);
  const auto chain = stored_chain(id);
  EXPECT_NEAR(chain[3].z, 13, 1e-9);  // at the old height 12.34568 typed by the pick
  EXPECT_NEAR(chain[0].z, 10, 1e-9);  // the clearance height is no longer the old height
  EXPECT_NEAR(chain[4].z, 10, 1e-9);
}

TEST_F(ClearanceEditorTest, ADamagedChainEndsTheEditorWithABox) {
  List<K_GOTO> points = two_passes().build();
  points.get(8)->set_link(3);
  const uint32_t id = add_machining(points);
  edit("");
  EXPECT_TRUE(log_has("box 130 \"Carvex\": The toolpath is damaged"));
  K_TOOLPATH stored;
  ASSERT_EQ(DB_get_toolpath(id, &stored), 1);
  EXPECT_EQ(stored.points->get(8)->link(), 3u);
}

}  // namespace
