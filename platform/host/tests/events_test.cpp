// The stand-in's modal-loop services: the event queue with its pauses and limits, the icon bar,
// dialog hooks, the frames a loop shows, and the drawing calls the toolpath editors use.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/host_api.hpp"
#include "platform/host/kemo_assert.hpp"
#include "platform/host/testing/host_script.hpp"

namespace {

using host::session;
using host::testing::log_has;
using host::testing::queue_answers;

// The calls under test share one global session, so each case resets it first; otherwise the
// script steps, queued events, frames and script errors of one case would show up in the next.
class Events : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_session(); }
};

// Sets only the kind and the code. The other fields keep what KUI_EVENT starts with, so a test
// should not rely on them for events made here.
KUI_EVENT event_of(int16_t kind, int16_t code = 0) {
  KUI_EVENT e;
  e.kind = kind;
  e.code = code;
  return e;
}

TEST_F(Events, EventsComeFromTheHostsQueueFirstThenFromTheScript) {
  // The button step fills the event in the order code, x, y, flag, window: 1, 10, 20, 1, 2. The
  // word after the command code becomes its modifier, here 1 for shift.
  queue_answers("event button 1 10 20 1 2\nevent command 51 shift\n");
  const KUI_EVENT posted = event_of(kui_event_icon, 460), back = event_of(kui_event_escape);
  kui_post_event(&posted);
  kui_put_back_event(&back);  // in front of the posted one
  KUI_EVENT e;
  kui_get_event(&e);
  EXPECT_EQ(e.kind, kui_event_escape);
  kui_get_event(&e);
  EXPECT_EQ(e.kind, kui_event_icon);
  EXPECT_EQ(e.code, 460);
  kui_get_event(&e);
  EXPECT_EQ(e.kind, kui_event_button);
  EXPECT_EQ(e.code, 1);
  EXPECT_DOUBLE_EQ(e.x, 10);
  EXPECT_DOUBLE_EQ(e.y, 20);
  EXPECT_EQ(e.flag, 1);
  EXPECT_EQ(e.window, 2);
  // A check answers 1 and fills the event when one is ready, and 0 when none is, while a wait has
  // to come back with something.
  ASSERT_EQ(kui_check_event(&e), 1);
  EXPECT_EQ(e.kind, kui_event_command);
  EXPECT_EQ(e.code, 51);
  EXPECT_EQ(e.modifier, 1);
  EXPECT_EQ(kui_check_event(&e), 0);  // nothing pending
  kui_get_event(&e);                  // nothing left: the user leaves
  EXPECT_EQ(e.kind, kui_event_escape);
  // Running out of script is a normal end: the escape handed out above leaves no script error.
  EXPECT_TRUE(session().script_errors.empty());
}

TEST_F(Events, APauseLetsChecksSeeNothingAndAWaitWaitsItOut) {
  // The pause of 3 uses up three checks and the fourth gets key 32. The wait for key 43 passes
  // over the pause of 2 in a single call.
  queue_answers("pause 3\nevent key 32\npause 2\nevent key 43\n");
  KUI_EVENT e;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kui_check_event(&e), 0) << i;
  ASSERT_EQ(kui_check_event(&e), 1);
  EXPECT_EQ(e.code, 32);
  kui_get_event(&e);
  EXPECT_EQ(e.code, 43);
  // A check does not take a step that is not an event: the user is not acting in the loop yet.
  queue_answers("answer yes\n");
  EXPECT_EQ(kui_check_event(&e), 0);
  // The answer stays queued for the call it is meant for; taking it here would put the script out
  // of step.
  EXPECT_EQ(session().steps.size(), 1u);
  EXPECT_TRUE(session().script_errors.empty());
  kui_get_event(&e);  // a wait for an event that finds an answer: a script error, the user leaves
  EXPECT_EQ(e.kind, kui_event_escape);
  EXPECT_EQ(session().steps.size(), 1u);
  EXPECT_EQ(session().script_errors.size(), 1u);
}

TEST_F(Events, OnlyIconsShownAndEnabledCanBePressed) {
  // Icon 473 is shown and enabled, 472 is shown but disabled, and 999 was never put on the bar, so
  // only the first may be pressed.
  kui_put_icon(472, 4, 0, 94);
  kui_put_icon(473, 4, 1, 171);
  kui_enable_icon(472, 0);
  struct Case {
    const char* step;
    bool pressed;
  } cases[] = {{"event icon 473", true}, {"event icon 472", false}, {"event icon 999", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // A refused step stays at the front of the queue, so without this clearing the next case would
    // meet the old step and its error.
    session().script_errors.clear();
    session().steps.clear();
    queue_answers(c.step);
    KUI_EVENT e;
    kui_get_event(&e);
    EXPECT_EQ(e.kind, c.pressed ? kui_event_icon : kui_event_escape);
    EXPECT_EQ(session().script_errors.empty(), c.pressed);
    EXPECT_EQ(session().steps.empty(), c.pressed);  // a refused step stays
  }
  kui_press_icon(473, 1);
  kui_remove_icon(472);
  // A null event is accepted. The wait is made for the frame it adds, whose icon text must show
  // 473 pressed and 472 gone.
  kui_get_event(nullptr);
  ASSERT_FALSE(session().frames.empty());
  EXPECT_EQ(session().frames.back().icons, "473:on");
}

TEST_F(Events, LoopsThatNeverEndAreStopped) {
  KUI_EVENT e;
  // Nineteen waits on an empty script each return; the limit strikes at the twentieth.
  for (int i = 1; i < 20; ++i) kui_get_event(&e);
  EXPECT_THROW(kui_get_event(&e), HostAssertion);  // the 20th wait with nothing left
  host::reset_session();
  int checks = 0;
  try {
    while (checks < 1000000 && !kui_check_event(&e)) ++checks;
  } catch (const HostAssertion&) {
  }
  // The bound of 1000000 ends the test even if the host never stops the loop. Staying below it,
  // together with a recorded script error, shows that the host stepped in.
  EXPECT_LT(checks, 1000000);
  EXPECT_FALSE(session().script_errors.empty());
  // Drawing between the checks is a loop at work, not one that hangs.
  host::reset_session();
  const K_POINT a{0, 0, 0};
  // The 150000 checks find nothing, yet none may throw, because each follows a drawing call.
  for (int i = 0; i < 150000; ++i) {
    cl_draw_mark(cad_cfg.xor_list, &a, 1, 1, 0);
    ASSERT_EQ(kui_check_event(&e), 0);
    // Empties the list every 1000 turns, so the marks do not pile up.
    if (i % 1000 == 0) cl_delete_clist(cad_cfg.xor_list);
  }
}

// What the hooks of one dialog saw, in call order. It is passed to them as their data pointer, so
// it must live until they are removed.
struct HookRecord {
  std::vector<int> hooks;
  int icon = 0;
  KuiWidget* dialog = nullptr;
  bool close_on_icon = false;
};

void record_hook(int hook, KuiWidget* widget, const KUI_EVENT* event, void* data) {
  auto* r = static_cast<HookRecord*>(data);
  r->hooks.push_back(hook);
  if (hook == kui_hook_created) r->dialog = widget;
  if (hook == kui_hook_icon && event) r->icon = event->code;
  if (hook == kui_hook_icon && r->close_on_icon) {
    // The order matters: the dialog takes the close event first and ends, which leaves the icon
    // event in the queue for the loop that runs after it.
    const KUI_EVENT close = event_of(kui_event_close), again = event_of(kui_event_icon, event->code);
    kui_post_event(&close);
    kui_post_event(&again);
  }
}

TEST_F(Events, DialogHooksTakeIconsPicksAndEditsAndMayCloseTheDialog) {
  // The icon has to be on the bar, or the script's press of 463 would be refused before it reached
  // a hook.
  kui_put_icon(463, 5, 1, 167);
  for (bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed by the hook" : "confirmed");
    session().steps.clear();
    session().queued_events.clear();
    HookRecord record;
    record.close_on_icon = close;
    // The hooks are installed in another order than the one expected below, so the recorded order
    // must come from the dialog's own progress.
    for (int hook : {kui_hook_mouse, kui_hook_icon, kui_hook_field, kui_hook_created})
      kui_install_dialog_hook(hook, record_hook, &record);
    double value = 1;
    KuiWidget* root = kui_create_column(nullptr, 0);
    kui_create_double_field(root, u"Value", &value, 10);
    // After the created hook, each step reaches one hook: set calls the field hook, the button
    // event the mouse hook, and the icon event the icon hook. The ok is reached only if the dialog
    // is still open.
    queue_answers("dialog Edit\nset Value 2\nevent button 1 3 4\nevent icon 463\nok\n");
    const int16_t answer = kui_manage_dialog(root, 264, u"Edit");
    EXPECT_EQ(answer, close ? 0 : 1);
    EXPECT_EQ(value, close ? 1 : 2);  // a closed dialog writes nothing back
    const std::vector<int> expected = {kui_hook_created, kui_hook_field, kui_hook_mouse, kui_hook_icon};
    EXPECT_EQ(record.hooks, expected);
    EXPECT_EQ(record.icon, 463);
    EXPECT_EQ(record.dialog, root);
    // The closing event went to the dialog; the icon posted again waits for the loop.
    EXPECT_EQ(session().steps.size(), close ? 1u : 0u);  // the "ok" the closed dialog never took
    EXPECT_EQ(session().queued_events.size(), close ? 1u : 0u);
    // The hooks point at the record of this turn, which is about to go out of scope, and the last
    // part of the test needs a dialog without hooks.
    for (int hook : {kui_hook_mouse, kui_hook_icon, kui_hook_field, kui_hook_created}) kui_remove_dialog_hook(hook);
  }
  EXPECT_TRUE(session().script_errors.empty());
  // Without a hook, such a step is a mistake of the script.
  session().steps.clear();
  double value = 1;
  KuiWidget* root = kui_create_column(nullptr, 0);
  kui_create_double_field(root, u"Value", &value, 10);
  queue_answers("dialog Edit\nevent icon 463\nok\n");
  kui_manage_dialog(root, 264, u"Edit");
  ASSERT_EQ(session().script_errors.size(), 1u);
  // The refusal is found by part of its text, so the rest of the message may change.
  EXPECT_NE(session().script_errors[0].find("takes no such event"), std::string::npos);
}

TEST_F(Events, FramesShowWhatWasDrawnSinceTheFrameBeforeAndTheToolAsItStands) {
  KLST* drawing = cad_cfg.temporary_list;
  KLST* tool = cad_cfg.xor_list;
  const K_POINT a{0, 0, 0}, b{0.001, 0, 0}, c{0.002, 0, 0};
  K_ELEMENT line;
  line.kind = 2;
  K_ATTRIBUTE dashed;
  dashed.colour = 3;
  dashed.style = 3;
  // The pause gives the first two checks nothing and the third gets the key. Each of the three
  // checks makes one frame.
  queue_answers("pause 2\nevent key 32\n");
  cl_draw_line(drawing, &line, &dashed, &a, &b);
  const K_CIRCLE at_a{a, 0.001, {0, 0, 1}}, at_b{b, 0.001, {0, 0, 1}};
  cl_draw_circle(tool, &at_a, 20);
  cl_xor_clist(tool);
  KUI_EVENT e;
  kui_check_event(&e);
  cl_draw_line(drawing, &line, &dashed, &b, &c);
  cl_draw_circle(tool, &at_b, 20);
  cl_xor_clist(tool);  // the circle at a goes
  kui_check_event(&e);
  cl_delete_clist(drawing);
  cl_draw_line(drawing, &line, &dashed, &a, &c);
  kui_check_event(&e);
  const auto& frames = session().frames;
  ASSERT_EQ(frames.size(), 3u);
  ASSERT_EQ(frames[1].drawn.size(), 1u);
  // The end at 0.002 belongs to the line from b to c. As it is the only line in this frame, the
  // one from a to b was not repeated.
  EXPECT_DOUBLE_EQ(frames[1].drawn[0].points[1].x, 0.002);
  EXPECT_EQ(frames[1].drawn[0].style, 3);
  // The tool is shown as it stands, not as a history: one circle, now at b.
  ASSERT_EQ(frames[1].tool_circles.size(), 1u);
  EXPECT_DOUBLE_EQ(frames[1].tool_circles[0].circle.centre.x, 0.001);
  EXPECT_FALSE(frames[1].cleared);
  EXPECT_TRUE(frames[2].cleared);
  EXPECT_EQ(frames[2].event, "key 32");
  ASSERT_EQ(frames[2].drawn.size(), 1u);
  const std::string svg = host::svg_picture();
  // The picture numbers frames from 1, so frames[2] appears as frame-3, carrying its event and its
  // cleared mark.
  EXPECT_NE(svg.find("<g id=\"frame-3\" class=\"frame\" data-event=\"key 32\" data-cleared=\"1\""), std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
}

TEST_F(Events, DrawingCallsOfTheEditors) {
  KLST* list = cad_cfg.temporary_list;
  const K_POINT at{0.01, 0.02, 0}, towards{0.01, 0.03, 0.5};
  // The two points differ by 0.01 in y and 0.5 in z. The top view drops z, so the arrow runs along
  // +y and its length is 4 pixels turned into world units.
  ASSERT_EQ(cl_draw_direction(list, &at, &towards, 4, 10, 1001), 1);
  ASSERT_EQ(list->polylines.size(), 1u);
  EXPECT_NEAR(list->polylines[0].points[1].y, 0.02 + 4 * cl_pixels_to_world(0, 1), 1e-12);  // the tip, along +y
  EXPECT_EQ(cl_draw_direction(list, &at, &at, 4, 10, 1001), 0);  // no direction in the top view
  cl_draw_mark(list, &at, 8, 1, 1001);
  cl_draw_point(list, &at, 1, 1002, 7);
  // Deleting by parent takes the arrow and the mark, both drawn under 1001, and leaves the point
  // drawn under 1002.
  cl_delete_parent_element(list, 1001);
  EXPECT_TRUE(list->polylines.empty());
  EXPECT_TRUE(list->marks.empty());
  EXPECT_EQ(list->points.size(), 1u);
  EXPECT_EQ(cl_win_to_viewport(0), 0);
  EXPECT_EQ(cl_win_to_viewport(3), -1);
  const K_POINT p{3, 4, 10}, o{0, 0, 0}, down{0, 0, -2};
  // The line runs along z through the origin, so the distance is the root of 9 + 16, which is 5.
  // The height 10 and the direction's length 2 must not matter.
  EXPECT_DOUBLE_EQ(dist_PL(&p, &o, &down), 5);
  K_POINT v{1, -2, 3};
  vector_mul(&v, -1);
  EXPECT_EQ(v.y, 2);
}

TEST_F(Events, MarkedPointsFollowTheLinksPastMarkersAndStopAtACircle) {
  K_TOOLPATH path;
  ASSERT_EQ(path.New(8), 1);
  for (uint32_t p = 1; p <= 5; ++p) {
    K_GOTO g{0.001 * p, 0, 0, 0, 0};
    g.set_type(p == 3 ? goto_pass_marker : goto_feed);
    // Points 1 to 5 form a chain, each linked to the next; the link 0 on point 5 ends it.
    g.set_link(p < 5 ? p + 1 : 0);
    path.AppendGoto(g);
  }
  ASSERT_EQ(path.DrawGotoNPoints(2, 3), 1);  // 2, (marker 3), 4, 5
  const KLST& list = session().temporary_list;
  ASSERT_EQ(list.points.size(), 3u);
  // Position 4 comes straight after 2: the marker is passed over and does not use up one of the
  // three points asked for.
  EXPECT_EQ(list.points[1].id, 4u);
  EXPECT_EQ(list.marks.size(), 3u);
  EXPECT_EQ(path.DrawGotoNPoints(3, 1), 1);  // from a marker: the next point
  EXPECT_EQ(path.DrawGotoNPoints(9, 1), 0);
  path.points->get(5)->set_link(2);  // a circle
  // With 5 linked back to 2 the walk would never end by itself, so asking for 100 points must give
  // 0 instead of hanging.
  EXPECT_EQ(path.DrawGotoNPoints(1, 100), 0);
  EXPECT_EQ(path.DrawGotoMark(4, 1), 1);
  EXPECT_EQ(path.DrawGotoMark(6, 1), 0);
}

}  // namespace
