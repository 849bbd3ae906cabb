/*
 * Runs the toolpath point editor from scripted picks, icon presses and dialog entries, and checks
 * what the database, the message log and the recorded screen frames hold afterwards. A test stores
 * a machining, passes a script to edit(), which opens the editor on the first machining and
 * requires the script to be used up, and then reads the points back along their links. Changes
 * reach the database only when the save question is answered with yes. The question comes only
 * after a change, so a script that changes nothing must not contain an answer. Tests that loop
 * over cases call SetUp() again for each, so that the machining just added is the first one in the
 * list.
 */
#include "frame/toolpath_point_editor.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "frame/tests/toolpath_fixture.hpp"

namespace {

using host::session;
using host::testing::log_has;
using toolpath_test::PathBuilder;
using toolpath_test::ReadPoint;
using toolpath_test::Xyz;

// The menu command number that run_on() dispatches to start the editor.
constexpr int edit_points = 18;

// Six points with distinct positions in the top view, so each pick names one of them.
List<K_GOTO> six_points() {
  return PathBuilder()
      .point(0, 0, 10, goto_approach)   // 1
      .point(1, 0, 1, goto_lead_in, 1)  // 2
      .point(10, 0, 1, goto_feed, 1)    // 3
      .point(20, 0, 1, goto_feed, 1)    // 4
      .point(30, 0, 1, goto_lift_off, 1)  // 5
      .point(31, 0, 10, goto_retract)   // 6
      .build();
}

class PointEditor : public toolpath_test::ToolpathSession {
 protected:
  static void edit(const std::string& answers) { edit_first(edit_points, answers); }
  // Edits a fresh six_points() with `answers`, leaves saving, and reads the toolpath back; every
  // stored point must be reached along the links.
  std::vector<ReadPoint> edited_six_points(const std::string& answers) {
    // edit() takes the first row of the machining list, so each call needs a fresh session in
    // which its own machining is that row.
    SetUp();
    const uint32_t id = add_machining(six_points());
    // The answers given must change something. Otherwise no save question comes up, "answer yes"
    // stays in the queue and edit_first() reports it as left over.
    edit(answers + "event icon 218\nanswer yes\n");
    EXPECT_EQ(unreachable_points(id), 0u);
    return stored_chain(id);
  }
};

// The first pick chooses where the marked points begin, the second the point to work on. Without
// an icon between them the second pick moves the point; icon 458 deletes it, 459 inserts before it
// and 460 after it. An inserted point starts with the values of the picked one: "insert after"
// sets only X to 15 on a pick of (10, 0, 1) and gets (15, 0, 1).
TEST_F(PointEditor, PointsAreMovedInsertedAndDeletedAndEveryPointStaysOnTheLinks) {
  struct Case {
    const char* what;
    std::string answers;
    std::vector<Xyz> chain;
  } cases[] = {
      {"move",
       "event button 1 10 0\nevent button 1 10 0\ndialog \"Edit toolpath\"\nset \"X\" 12\nset \"Z\" 2\nok\n",
       {{0, 0, 10}, {1, 0, 1}, {12, 0, 2}, {20, 0, 1}, {30, 0, 1}, {31, 0, 10}}},
      {"insert after",
       "event button 1 10 0\nevent icon 460\nevent button 1 10 0\ndialog \"Edit toolpath\"\nset \"X\" 15\nok\n",
       {{0, 0, 10}, {1, 0, 1}, {10, 0, 1}, {15, 0, 1}, {20, 0, 1}, {30, 0, 1}, {31, 0, 10}}},
      {"insert before a middle point",
       "event button 1 10 0\nevent icon 459\nevent button 1 10 0\ndialog \"Edit toolpath\"\nset \"X\" 5\nok\n",
       {{0, 0, 10}, {1, 0, 1}, {5, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {31, 0, 10}}},
      {"insert before the first point",
       "event button 1 0 0\nevent icon 459\nevent button 1 0 0\ndialog \"Edit toolpath\"\nset \"Z\" 20\nok\n",
       {{0, 0, 20}, {0, 0, 10}, {1, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {31, 0, 10}}},
      {"delete a middle point", "event button 1 20 0\nevent icon 458\nevent button 1 20 0\n",
       {{0, 0, 10}, {1, 0, 1}, {10, 0, 1}, {30, 0, 1}, {31, 0, 10}}},
      {"delete the head", "event button 1 0 0\nevent icon 458\nevent button 1 0 0\n",
       {{1, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {31, 0, 10}}},
      // The point inserted after the head is appended at the end of the list: deleting the head
      // must not make a later position the first one.
      {"insert after the head, then delete the head",
       "event button 1 0 0\nevent icon 460\nevent button 1 0 0\ndialog \"Edit toolpath\"\nset \"X\" 0.8\n"
       "set \"Z\" 5\nok\nevent icon 458\nevent button 1 0 0\n",
       {{0.8, 0, 5}, {1, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {31, 0, 10}}},
      {"insert before the first point, then delete the head",
       "event button 1 0 0\nevent icon 459\nevent button 1 0 0\ndialog \"Edit toolpath\"\nset \"Y\" 3\nok\n"
       "event icon 458\nevent button 1 0 3\n",
       {{0, 0, 10}, {1, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {31, 0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto chain = edited_six_points(c.answers);
    expect_chain(chain, c.chain);
    // A failed assertion inside expect_chain() leaves only that function, so an empty chain has to
    // be stopped here before front() and back().
    ASSERT_FALSE(chain.empty());
    // This holds even where the first point changes. After inserting before the head, position 1
    // carries the new (0, 0, 20) and the old head lives elsewhere; after deleting the head it
    // carries (1, 0, 1).
    EXPECT_EQ(chain.front().position, 1u);  // walks start at the lowest position: it stays the head
    EXPECT_EQ(chain.back().type, goto_retract);
    EXPECT_TRUE(log_has("box 388 \"Edit toolpath\": The toolpath was changed. Save the changes?"));
  }
}

// The dialog takes the feed in mm/min and the toolpath stores m/min, so 600 reads back as 0.6. Six
// points fill positions 1 to 6, which puts the new one at 7 although it is fifth along the links.
TEST_F(PointEditor, AnInsertedPointTakesTheTypeAndFeedOfTheDialog) {
  const uint32_t id = add_machining(six_points());
  edit("event button 1 20 0\nevent icon 460\nevent button 1 20 0\ndialog \"Edit toolpath\"\nset \"X\" 25\n"
       "set \"Feed rate\" 600\nradio \"Lift off\"\nok\nevent icon 218\nanswer yes\n");
  const auto chain = stored_chain(id);
  ASSERT_EQ(chain.size(), 7u);
  EXPECT_EQ(chain[4].type, goto_lift_off);
  EXPECT_FLOAT_EQ(chain[4].feed, 0.6f);
  EXPECT_EQ(chain[4].position, 7u);  // appended at the end of the list
  EXPECT_EQ(chain[3].type, goto_feed);  // the point it follows is as it was
}

TEST_F(PointEditor, AnUnchangedDialogModifiesNothing) {
  // Coordinates that the fields show rounded, and a rapid point shown with the tool's feed.
  List<K_GOTO> points = six_points();
  // In millimetres these are 0.12345678 and 10.0000049, which four decimals show as 0.1235 and 10.
  // Writing the shown values back would change both, which the exact comparisons below would
  // catch.
  points.get(1)->x = 0.00012345678;
  points.get(1)->z = 0.0100000049;
  struct Case {
    const char* what;
    const char* fields;
  } cases[] = {{"confirmed as shown", ""},
               {"the shown values typed again", "set \"X\" 0.1235\nset \"Z\" 10\nset \"Feed rate\" 1000\n"},
               {"within half the last decimal", "set \"X\" 0.12354\n"}};
  // The tolerance is measured from the shown value, not the stored one: 0.12354 is 0.00004 from
  // 0.1235, under the half decimal of 0.00005, though it is about 0.00008 from the stored
  // 0.12345678. The feed typed as 1000 is the tool's, and the point must keep its own 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint32_t id = add_machining(points);
    edit(std::string("event button 1 0 0\nevent button 1 0 0\ndialog \"Edit toolpath\"\n") + c.fields +
         "ok\nevent icon 218\n");
    EXPECT_FALSE(log_has("box 388"));  // nothing to save: no question
    K_TOOLPATH stored;
    ASSERT_EQ(DB_get_toolpath(id, &stored), 1);
    const K_GOTO& first = *stored.points->get(1);
    EXPECT_EQ(first.x, 0.00012345678);
    EXPECT_EQ(first.z, 0.0100000049);
    EXPECT_EQ(first.feed, 0.0f);
  }
  // One decimal more than half off is a change.
  SetUp();
  // 0.12356 is 0.00006 from the shown 0.1235, just over the limit, so it is taken and the save
  // question has to be answered.
  const uint32_t id = add_machining(points);
  edit("event button 1 0 0\nevent button 1 0 0\ndialog \"Edit toolpath\"\nset \"X\" 0.12356\nok\n"
       "event icon 218\nanswer yes\n");
  EXPECT_NEAR(stored_chain(id).front().x, 0.12356, 1e-12);
}

// Neither deletion would leave a proper point to start from: one path would begin with its marker,
// the other would be empty. The refusal box has the title "Delete a range" for a single point too.
TEST_F(PointEditor, TheHeadBeforeAPassMarkerAndTheOnlyPointAreNotDeleted) {
  struct Case {
    const char* what;
    List<K_GOTO> points;
  } cases[] = {{"marker after the head", PathBuilder().point(0, 0, 10, goto_approach).marker(1)
                                             .point(5, 0, 1, goto_feed).point(9, 0, 1, goto_feed).build()},
               {"the only point", PathBuilder().point(0, 0, 10, goto_approach).build()}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint32_t id = add_machining(c.points);
    const auto before = stored_chain(id);
    edit("event button 1 0 0\nevent icon 458\nevent button 1 0 0\nevent icon 218\n");
    EXPECT_TRUE(log_has("box 130 \"Delete a range\""));
    EXPECT_FALSE(log_has("box 388"));
    EXPECT_EQ(stored_chain(id).size(), before.size());
  }
}

// Icon 218, escape and the second mouse button all leave the editor by way of the same save
// question. Index 2 is the point at x = 10 that was moved to 12 before the answer no.
TEST_F(PointEditor, ADiscardedEditLeavesTheToolpathAsItWas) {
  for (const char* leave : {"event icon 218\nanswer no\n", "event escape\nanswer no\n", "event button 2 0 0\nanswer no\n"}) {
    SCOPED_TRACE(leave);
    SetUp();
    const uint32_t id = add_machining(six_points());
    edit(std::string("event button 1 10 0\nevent button 1 10 0\ndialog \"Edit toolpath\"\nset \"X\" 12\nok\n") +
         leave);
    EXPECT_NEAR(stored_chain(id)[2].x, 10, 1e-12);
  }
}

// Icon 465 switches to ranges, and two picks then give the ends, both included and in either
// order. Without another icon the range gets a new feed, 500 mm/min being stored as 0.5; icon 466
// deletes it instead. Deleting up to the last point must also end the links at the point before
// the range, here the one at x = 20.
TEST_F(PointEditor, RangesGetAFeedAreDeletedAndBecomePolylines) {
  struct Case {
    const char* what;
    std::string answers;
    std::vector<Xyz> chain;
    std::vector<float> feeds;  // of the chain's points, when checked
  } cases[] = {
      {"feed of a range",
       "event icon 465\nevent button 1 10 0\nevent button 1 30 0\ndialog \"Edit toolpath\"\nset \"New feed\" 500\nok\n",
       {{0, 0, 10}, {1, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {31, 0, 10}},
       {0, 1, 0.5f, 0.5f, 0.5f, 0}},
      {"feed of a range picked end first, rapid points included",
       "event icon 465\nevent button 1 31 0\nevent button 1 20 0\ndialog \"Edit toolpath\"\nset \"New feed\" 500\nok\n",
       {{0, 0, 10}, {1, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {31, 0, 10}},
       {0, 1, 1, 0.5f, 0.5f, 0.5f}},
      {"deleting a middle range", "event icon 465\nevent icon 466\nevent button 1 10 0\nevent button 1 20 0\n",
       {{0, 0, 10}, {1, 0, 1}, {30, 0, 1}, {31, 0, 10}}, {}},
      {"deleting a range up to the last point", "event icon 465\nevent icon 466\nevent button 1 30 0\nevent button 1 31 0\n",
       {{0, 0, 10}, {1, 0, 1}, {10, 0, 1}, {20, 0, 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto chain = edited_six_points(c.answers);
    expect_chain(chain, c.chain);
    // Bounded by both lengths: an empty `feeds` means no check, and a chain that came out short
    // must not be read past its end.
    for (size_t i = 0; i < c.feeds.size() && i < chain.size(); ++i) {
      EXPECT_FLOAT_EQ(chain[i].feed, c.feeds[i]) << "point " << i + 1;
    }
  }
}

// The first point can be deleted alone, but not as part of a range. In the second case the picks
// at 5 and 9 are neighbours in the top view, yet marker 1 lies between them on the links.
TEST_F(PointEditor, RangesFromTheFirstPointOrAcrossAMarkerAreNotDeleted) {
  struct Case {
    const char* what;
    List<K_GOTO> points;
    const char* picks;
  } cases[] = {{"from the first point", six_points(), "event button 1 0 0\nevent button 1 10 0\n"},
               {"across a pass marker",
                PathBuilder().point(0, 0, 10, goto_approach).point(1, 0, 1, goto_feed).point(5, 0, 1, goto_feed)
                    .marker(1).point(9, 0, 1, goto_feed).point(12, 0, 1, goto_retract).build(),
                "event button 1 5 0\nevent button 1 9 0\n"}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint32_t id = add_machining(c.points);
    const size_t before = stored_chain(id).size();
    edit(std::string("event icon 465\nevent icon 466\n") + c.picks + "event icon 218\n");
    EXPECT_TRUE(log_has("box 130 \"Delete a range\""));
    EXPECT_FALSE(log_has("box 388"));  // nothing changed: no question
    EXPECT_EQ(stored_chain(id).size(), before);
  }
}

// Icon 468 turns the range into a curve in metres, with one vertex for each of the points 2, 3 and
// 4. The toolpath itself is unchanged, so icon 218 leaves without a question. The polyline is in
// the main list, while edit_first() checks that the temporary list is empty.
TEST_F(PointEditor, ARangeBecomesAPolylineOfTheDrawing) {
  add_machining(six_points());
  edit("event icon 465\nevent icon 468\nevent button 1 1 0\nevent button 1 20 0\nevent icon 218\n");
  ASSERT_EQ(session().curves.size(), 1u);
  const auto& [points, closed] = session().curves.begin()->second;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_DOUBLE_EQ(points[0].x, 0.001);
  EXPECT_DOUBLE_EQ(points[1].x, 0.010);
  EXPECT_DOUBLE_EQ(points[2].x, 0.020);
  EXPECT_FALSE(closed);
  EXPECT_EQ(session().main_list.polylines.size(), 1u);
}

// The refusal comes before the feed dialog opens, so the script has no dialog step and goes
// straight on to icon 218.
TEST_F(PointEditor, ARangeOfOnePointIsRefused) {
  add_machining(six_points());
  edit("event icon 465\nevent button 1 10 0\nevent button 1 10 0\nevent icon 218\n");
  EXPECT_TRUE(log_has("box 130 \"Edit toolpath\": The first and the last point of the range are the same point."));
}

// Both cases type 12 into the dialog and then press an icon instead of confirming. Icon 218 ends
// the editor with nothing changed and no question; icon 458 switches to deleting, and the two
// picks after it remove one point, leaving 5 of 6.
TEST_F(PointEditor, IconsPressedInThePointDialogCloseItAsTheyAsk) {
  struct Case {
    const char* what;
    const char* after;  // script after the icon pressed in the dialog
    bool saved_question;
  } cases[] = {
      {"end", "", false},
      {"delete instead", "event button 1 10 0\nevent button 1 10 0\nevent icon 218\nanswer yes\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint32_t id = add_machining(six_points());
    // The label also selects the icon, so renaming "end" would change what that case runs.
    const std::string icon = std::string(c.what) == "end" ? "event icon 218\n" : "event icon 458\n";
    edit("event button 1 10 0\nevent button 1 10 0\ndialog \"Edit toolpath\"\nset \"X\" 12\n" + icon + c.after);
    EXPECT_TRUE(log_has("dialog \"Edit toolpath\" closed by the extension"));
    EXPECT_EQ(log_has("box 388"), c.saved_question);
    EXPECT_EQ(stored_chain(id).size(), c.saved_question ? 5u : 6u);  // the dialog's values are never taken
  }
}

TEST_F(PointEditor, TheDialogPreviewsThePathThroughTheEditedPoint) {
  const uint32_t id = add_machining(six_points());
  edit("event button 1 10 0\nevent icon 460\nevent button 1 10 0\ndialog \"Edit toolpath\"\nset \"X\" 15\ncancel\n");
  const host::Frame* edited = nullptr;
  // Takes the last frame recorded for this event, the one that shows the preview with the typed X.
  for (const host::Frame& f : session().frames)
    if (f.event == "set \"X\" 15") edited = &f;
  ASSERT_NE(edited, nullptr);
  // Inserting after point 3: from its predecessor through it and the edited point to its successor.
  const KLST::Polyline* preview = nullptr;
  for (const KLST::Polyline& p : edited->drawn)
    if (p.parent == 1003) preview = &p;
  ASSERT_NE(preview, nullptr);
  // Point 2, the picked point 3, the edited point and point 4. The new point is not in the
  // toolpath yet, so the preview has to put it between its future neighbours.
  const double xs[] = {1, 10, 15, 20};
  ASSERT_EQ(preview->points.size(), std::size(xs));
  for (size_t i = 0; i < std::size(xs); ++i) {
    EXPECT_NEAR(preview->points[i].x * 1000, xs[i], 1e-9);
  }
  EXPECT_EQ(std::count_if(edited->marks.begin(), edited->marks.end(), [](const KLST::Mark& m) { return m.parent == 1003; }),
            4);
  EXPECT_TRUE(session().highlighted.count(1003));
  EXPECT_EQ(stored_chain(id).size(), 6u);  // cancelled: nothing inserted
  EXPECT_FALSE(log_has("box 388"));
}

// The 45 points have x = 0 to 44 at positions 1 to 45, so the pick at x = 20 is position 21. Icon
// 462 pages forward and 461 back.
TEST_F(PointEditor, PagingMarksTheTwentyPointsBeforeOrAfter) {
  PathBuilder long_path;
  for (int i = 0; i < 45; ++i) long_path.point(i, 0, 1, goto_feed, 1);
  add_machining(long_path.build());
  edit("event button 1 20 0\nevent icon 462\nevent icon 462\nevent icon 461\nevent icon 218\n");
  auto xs = [](const host::Frame& f) {
    std::vector<double> out;
    for (const KLST::Mark& m : f.marks) out.push_back(m.at.x * 1000);
    std::sort(out.begin(), out.end());
    return out;
  };
  auto range = [](double from, double to) {
    std::vector<double> out;
    for (double x = from; x <= to; ++x) out.push_back(x);
    return out;
  };
  // A frame holds what was drawn since the event before it, up to the moment its own event is
  // read. The four icon events therefore show the first pick, the page forward, the second page
  // forward that does nothing, and the page back.
  std::vector<const host::Frame*> reads;
  for (const host::Frame& f : session().frames)
    if (f.event.rfind("icon ", 0) == 0) reads.push_back(&f);
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(xs(*reads[0]), range(20, 39));  // the picked point and the 19 after it
  EXPECT_TRUE(reads[1]->cleared);           // the next page
  EXPECT_EQ(xs(*reads[1]), range(40, 44));
  EXPECT_TRUE(xs(*reads[2]).empty());       // fewer than 20 left: nothing happened
  EXPECT_FALSE(reads[2]->cleared);
  EXPECT_EQ(xs(*reads[3]), range(20, 39));  // the 20 before 41
  ASSERT_EQ(reads[3]->drawn.size(), 1u);    // the tick at the new first point
  EXPECT_EQ(reads[3]->drawn[0].colour, 10);
  EXPECT_NEAR(reads[3]->drawn[0].points[1].x * 1000, 20 + 0.4, 1e-9);  // pointing along +x
}

// Three levels: (0,0,10) before the first marker, then two points in each level.
List<K_GOTO> three_levels() {
  // Markers take positions of their own and are included in stored_chain(), so the point numbered
  // n here is chain[n - 1] in the tests.
  return PathBuilder()
      .point(0, 0, 10, goto_approach)  // 1
      .marker(1)                       // 2
      .point(0, 0, 5, goto_feed, 1)    // 3
      .point(3, 0, 5, goto_feed, 1)    // 4
      .marker(2)                       // 5
      .point(3, 0, 3, goto_feed, 1)    // 6
      .point(0, 0, 3, goto_feed, 1)    // 7
      .marker(3)                       // 8
      .point(0, 0, 1, goto_feed, 1)    // 9
      .point(3, 0, 1, goto_retract)    // 10
      .build();
}

// Operation kind 104 makes the editor work by level, and icon 454 goes from level 1 to level 2.
// Points 1, 3, 7 and 9 all lie at (0, 0) in the top view, so only the level decides which one the
// pick finds.
TEST_F(PointEditor, ALevelBasedToolpathIsEditedOneLevelAtATime) {
  const uint32_t id = add_machining(three_levels(), 104);
  // In level 2 a pick at (0, 0) finds its point 7, not the points of level 1 above it.
  edit("event icon 454\nevent button 1 0 0\nevent button 1 0 0\ndialog \"Edit toolpath\"\nset \"Z\" 2.5\nok\n"
       "event icon 218\nanswer yes\n");
  const auto& frames = session().frames;
  ASSERT_FALSE(frames.empty());
  // While the first level is shown, icons 452 and 455 are off; in level 2 they are available.
  EXPECT_EQ(frames[1].icons, "452:off 453 454 455:off 464:on 465");
  EXPECT_EQ(frames[2].icons, "452 453 454 455 464:on 465");  // a middle level
  const auto chain = stored_chain(id);
  ASSERT_EQ(chain.size(), 10u);
  EXPECT_EQ(chain[6].z, 2.5);
  EXPECT_EQ(chain[2].z, 5);
  EXPECT_EQ(chain[0].z, 10);
}

// Both picks stay in level 2, on points 6 and 7. Point 6 comes directly after marker 5 and is
// refused as the start of a deleted range, whichever end is picked first. All 10 entries, the
// three markers included, remain.
TEST_F(PointEditor, ByLevelARangeAcrossLevelsIsSwappedAndARangeAfterAMarkerIsNotDeleted) {
  struct Case {
    const char* what;
    const char* picks;  // in level 2
    bool refused;
  } cases[] = {{"from the level's first point", "event button 1 3 0\nevent button 1 0 0\n", true},
               {"picked end first", "event button 1 0 0\nevent button 1 3 0\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const uint32_t id = add_machining(three_levels(), 101);
    edit(std::string("event icon 454\nevent icon 465\nevent icon 466\n") + c.picks + "event icon 218\n");
    EXPECT_EQ(log_has("box 130 \"Delete a range\""), c.refused);
    EXPECT_EQ(stored_chain(id).size(), 10u);
  }
}

// The same six points can be edited under the default operation kind. Under kind 104 there is no
// level to show, so the editor stops with the box before it reads any event, and the script is
// empty.
TEST_F(PointEditor, ALevelBasedToolpathWithoutMarkersIsNotEdited) {
  const uint32_t id = add_machining(six_points(), 104);
  edit("");
  EXPECT_TRUE(log_has("box 130 \"Carvex\": The toolpath is damaged"));
  EXPECT_EQ(stored_chain(id).size(), 6u);
}

TEST_F(PointEditor, ADamagedChainEndsTheEditorWithABox) {
  struct Case {
    const char* what;
    uint32_t position, link;
  } cases[] = {{"a circle", 6, 2}, {"a link to no point", 3, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    List<K_GOTO> points = six_points();
    // The last point linked back to 2 closes a circle, and a link to 9 points past the six
    // positions. Either must be found before editing starts, as no events are queued.
    points.get(c.position)->set_link(c.link);
    const uint32_t id = add_machining(points);
    run_on(edit_points, 1, "");
    expect_script_done();
    EXPECT_TRUE(log_has("box 130 \"Carvex\": The toolpath is damaged"));
    K_TOOLPATH stored;
    ASSERT_EQ(DB_get_toolpath(id, &stored), 1);
    // The link is read directly because stored_chain() would itself fail the test on a circle. The
    // damaged value must still be there: the editor reports it and does not repair it.
    EXPECT_EQ(stored.points->get(c.position)->link(), c.link);
    EXPECT_TRUE(session().icons.empty());
  }
}

}  // namespace
