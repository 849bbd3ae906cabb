/*
 * Drives the tool dialogs with scripted answers and checks the tools that come out of them. A test
 * queues its answers first, then calls `select_tool` or `select_reference_tool`, which consume
 * them, and reads the returned record, the session's log and the remembered kind. Lengths are
 * typed in millimetres or inches but stored in metres. The tools, the kind choice, the
 * configuration and the unit are shared state, so the fixture or the test itself sets them before
 * use. The preview test replaces the host's calls with recorders and moves the cursor by calling
 * the hook directly.
 */
#include "frame/tool_dialog.hpp"

#include <cmath>
#include <memory>
#include <numbers>

#include "frame/tests/piece_test_support.hpp"
#include "frame/tool_preview.hpp"

namespace {

using host::session;
using host::testing::queue_answers;

// Gives each test the same defaults and no tools left from before. The tools are released after
// the base set-up and before the base tear-down, so both releases run while the piece session is
// up. Each kind has its own diameter and lengths, which lets a test tell from a value whose
// defaults were filled in.
class ToolDialogs : public piece_test::PieceSession {
 protected:
  void SetUp() override {
    PieceSession::SetUp();
    release_tools();
    // Reset here because an accepted tool dialog writes its kind back: 2 after flat end, 4 after
    // bull nose.
    tool_kind_choice() = 1;
    // All lengths are in metres, so 0.010 is 10 in a millimetre dialog; the angle is held in
    // radians.
    CamConfig& c = cam_config;
    c.ball_diameter = 0.010, c.ball_usable_length = 0.030, c.ball_length = 0.060;
    c.flat_diameter = 0.012, c.flat_usable_length = 0.025, c.flat_length = 0.070;
    c.taper_diameter = 0.004, c.taper_usable_length = 0.020, c.taper_length = 0.050;
    c.bull_diameter = 0.016, c.bull_usable_length = 0.040, c.bull_length = 0.080;
    c.taper_frustum_length = 0.015, c.taper_angle = 5 * degrees_to_radians, c.bull_corner_radius = 0.002;
    c.tool_feed_rate = 1.2, c.tool_spindle_speed = 8000, c.safety_distance = 0.005, c.tool_m_function = 6;
  }
  void TearDown() override {
    release_tools();
    PieceSession::TearDown();
  }
  // Steps left over mean that a dialog the script expected never came. Reading `front()` is no
  // risk with an empty list, since the message is only evaluated when the expectation fails.
  static void expect_script_clean() {
    EXPECT_TRUE(session().steps.empty());
    EXPECT_TRUE(session().script_errors.empty()) << session().script_errors.front();
  }
};

TEST_F(ToolDialogs, ToolIsDefinedThroughItsDialog) {
  // The radio comes before the fields because choosing another kind fills in that kind's defaults
  // over the old values. The first ok closes the inner dialog, the second the tool dialog.
  queue_answers(
      "dialog Tool\nradio \"Bull nose\"\nset \"Corner radius\" 1.5\nset Diameter 10\npress More...\n"
      "dialog \"More settings\"\nset \"Setting 1\" 3\nset \"Setting 2\" 12\nset \"Feed rate\" 900\nok\nok\n");
  ToolShape* tool = select_tool();
  expect_script_clean();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool, current_tool());
  EXPECT_EQ(tool->tool.kind, tool_bull);
  EXPECT_DOUBLE_EQ(tool->tool.corner_radius, 0.0015);
  EXPECT_DOUBLE_EQ(tool->tool.diameter, 0.010);
  EXPECT_DOUBLE_EQ(tool->tool.usable_length, 0.040);  // the bull-nose default, filled on choosing
  EXPECT_DOUBLE_EQ(tool->tool.length, 0.080);
  EXPECT_EQ(tool->tool.settings[0], 3);
  EXPECT_EQ(tool->tool.settings[1], 12);
  // Typed as 900 and stored as 0.9, a thousandth like the lengths; the spindle speed, safety
  // distance and M function were not typed and come from the configuration.
  EXPECT_EQ(tool->tool.feed, 0.9f);
  EXPECT_EQ(tool->tool.spindle_speed, 8000.0f);
  EXPECT_EQ(tool->tool.safety_distance, 0.005f);
  EXPECT_EQ(tool->tool.m_function, 6);
  EXPECT_EQ(session().status[0], u"Bull nose mill diameter 10");
  EXPECT_EQ(tool_kind_choice(), 4);
}

// Each case is run twice: once with a corrected second answer, which must make a tool, and once
// cancelled, which must leave none.
TEST_F(ToolDialogs, ValuesThatMakeNoToolAreRefusedAndAskedAgain) {
  struct Case {
    const char* field;
    const char* value;
    const char* box;
    bool inch = false;
  };
  // The upper limit is tried in both units: 1000.5 mm is 1.0005 m and 40 inches are 1.016 m, both
  // above the 1 m checked below. 40 without the inch flag would be only 0.04 m.
  const Case cases[] = {
      {"Diameter", "nan", "Diameter out of range"},        {"Diameter", "inf", "Diameter out of range"},
      {"Diameter", "1e308", "Diameter out of range"},      {"Diameter", "0", "Diameter out of range"},
      {"Diameter", "-6", "Diameter out of range"},         {"Diameter", "1000.5", "Diameter out of range"},
      {"Diameter", "40", "Diameter out of range", true},   {"Usable length", "nan", "Tool value out of range"},
      {"Length", "1e308", "Tool value out of range"},      {"Length", "-1", "Tool value out of range"},
      {"Feed rate", "1e300", "Tool value out of range"},   {"Setting 1", "inf", "Tool value out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    // With a tool still present, cancelling would return that tool instead of null. The log is
    // emptied so that the box found below belongs to this case.
    release_tools();
    session().log.clear();
    cad_cfg.unit = c.inch ? unit_inch : 0;
    // These two fields are in the inner dialog, so their script has to open and close it around
    // the value.
    const bool more = std::string(c.field) == "Feed rate" || std::string(c.field) == "Setting 1";
    const std::string typed = more ? "press More...\ndialog \"More settings\"\nset \"" + std::string(c.field) + "\" " +
                                         c.value + "\nok\n"
                                   : "set \"" + std::string(c.field) + "\" " + c.value + "\n";
    // Refused with a box, the dialog comes again; the second answer makes the tool.
    const std::string fixed = more ? "press More...\ndialog \"More settings\"\nset \"" + std::string(c.field) + "\" 5\nok\n"
                                   : "set \"" + std::string(c.field) + "\" 5\n";
    // If the bad value were accepted at once, the second dialog's steps would stay queued and
    // `expect_script_clean` would fail.
    queue_answers("dialog Tool\n" + typed + "ok\ndialog Tool\n" + fixed + "ok\n");
    ToolShape* tool = select_tool();
    expect_script_clean();
    EXPECT_TRUE(logged(std::string("box 2 \"Tool\": ") + c.box));
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(std::isfinite(tool->tool.diameter) && tool->tool.diameter > 0 && tool->tool.diameter <= 1.0);
    EXPECT_TRUE(std::isfinite(tool->tool.length) && std::isfinite(tool->tool.usable_length));
    EXPECT_TRUE(std::isfinite(tool->tool.feed));
    // Cancelled instead, the refused values leave no tool.
    release_tools();
    queue_answers("dialog Tool\n" + typed + "ok\ndialog Tool\ncancel\n");
    EXPECT_EQ(select_tool(), nullptr);
    expect_script_clean();
  }
  cad_cfg.unit = 0;
}

// Defaults are filled in when the radio changes, not when the dialog opens. Accepted untouched,
// the tool is therefore a flat end with 0.010 and 0.060, not the flat-end 0.012 and 0.070.
TEST_F(ToolDialogs, FirstDialogShowsBallDefaultsUntilTheKindChanges) {
  tool_kind_choice() = 2;  // the dialog opens on flat end, with the default record
  queue_answers("dialog Tool\nok\n");
  ToolShape* tool = select_tool();
  expect_script_clean();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->tool.kind, tool_flat);
  EXPECT_DOUBLE_EQ(tool->tool.diameter, 0.010);  // the ball-end default
  EXPECT_DOUBLE_EQ(tool->tool.length, 0.060);
}

// Accepting the same kind edits the existing object, so pointers to it stay good and see the new
// diameter. Cancelling drops what was typed: 99 never reaches the tool, which keeps 0.006. Another
// kind replaces the tool, and `first` is not read after that.
TEST_F(ToolDialogs, SameKindKeepsTheToolOtherKindReplacesIt) {
  queue_answers("dialog Tool\nset Diameter 8\nok\n");
  ToolShape* first = select_tool();
  ASSERT_NE(first, nullptr);
  EXPECT_DOUBLE_EQ(first->tool.diameter, 0.008);
  queue_answers("dialog Tool\nset Diameter 6\nok\n");
  EXPECT_EQ(select_tool(), first);
  EXPECT_DOUBLE_EQ(first->tool.diameter, 0.006);
  queue_answers("dialog Tool\nset Diameter 99\ncancel\n");
  EXPECT_EQ(select_tool(), first);
  EXPECT_DOUBLE_EQ(first->tool.diameter, 0.006);
  queue_answers("dialog Tool\nradio \"Taper mill\"\nset \"Taper angle\" 10\nok\n");
  ToolShape* taper = select_tool();
  expect_script_clean();
  ASSERT_NE(taper, nullptr);
  EXPECT_EQ(taper, current_tool());
  EXPECT_EQ(taper->tool.kind, tool_taper);
  // The taper default has replaced the 0.006 of the earlier tool.
  EXPECT_DOUBLE_EQ(taper->tool.diameter, 0.004);
  EXPECT_DOUBLE_EQ(taper->tool.frustum_length, 0.015);
  EXPECT_NEAR(taper->tool.taper_angle, 10 * degrees_to_radians, 1e-12);
}

// Setting a disabled field is recorded as a script error, so an empty error list stands for an
// enabled field. Cancelling keeps any case from leaving a tool to the next.
TEST_F(ToolDialogs, FieldsFollowTheKind) {
  struct Case {
    const char* radio;
    const char* field;
    bool enabled;
  };
  const Case cases[] = {{"Ball end", "Corner radius", false},   {"Ball end", "Taper angle", false},
                        {"Flat end", "Frustum length", false},  {"Taper mill", "Frustum length", true},
                        {"Taper mill", "Corner radius", false}, {"Bull nose", "Corner radius", true},
                        {"Bull nose", "Taper angle", false},    {"Flat end", "Usable length", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.radio) + " / " + c.field);
    // Errors of an earlier disabled field would otherwise make an enabled one look disabled.
    session().script_errors.clear();
    queue_answers(std::string("dialog Tool\nradio \"") + c.radio + "\"\nset \"" + c.field + "\" 1\ncancel\n");
    select_tool();
    EXPECT_EQ(session().script_errors.empty(), c.enabled);
  }
}

TEST_F(ToolDialogs, InchUnitsInTheDialog) {
  cad_cfg.unit = unit_inch;
  queue_answers("dialog Tool\nset Diameter 0.5\nok\n");
  ToolShape* tool = select_tool();
  ASSERT_NE(tool, nullptr);
  // 0.5 inch times 0.0254 is 0.0127 m. The length was not typed and keeps its default of 0.060 m,
  // up to rounding.
  EXPECT_DOUBLE_EQ(tool->tool.diameter, 0.0127);
  EXPECT_NEAR(tool->tool.length, 0.060, 1e-15);
}

// The reference tool is an object of its own: copying without a current tool makes none, and
// copying with one gives equal values at another address. Its dialog may then change size or kind
// without touching the current tool's remembered choice, and it outlives the release of the
// current tool.
TEST_F(ToolDialogs, ReferenceToolFollowsOrIsChosen) {
  copy_tool_to_reference();
  EXPECT_EQ(reference_tool(), nullptr);
  queue_answers("dialog Tool\nradio \"Flat end\"\nok\n");
  ToolShape* tool = select_tool();
  ASSERT_NE(tool, nullptr);
  copy_tool_to_reference();
  ASSERT_NE(reference_tool(), nullptr);
  EXPECT_NE(reference_tool(), tool);
  EXPECT_EQ(reference_tool()->tool.kind, tool_flat);
  EXPECT_TRUE(same_tool(reference_tool()->tool, tool->tool));
  // The reference dialog opens on the reference tool's kind and has no more-settings button.
  queue_answers("dialog Tool\nset Diameter 20\npress More...\nok\n");
  // The missing button only records an error; the script goes on to ok, so the diameter of 20 is
  // still taken.
  ToolShape* reference = select_reference_tool();
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->tool.kind, tool_flat);
  EXPECT_DOUBLE_EQ(reference->tool.diameter, 0.020);
  EXPECT_FALSE(session().script_errors.empty());  // no such button
  EXPECT_EQ(tool_kind_choice(), 2);
  queue_answers("dialog Tool\nradio \"Bull nose\"\nok\n");
  reference = select_reference_tool();
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->tool.kind, tool_bull);
  EXPECT_EQ(tool_kind_choice(), 2);  // the reference dialog's choice is its own
  release_current_tool();
  EXPECT_EQ(current_tool(), nullptr);
  EXPECT_NE(reference_tool(), nullptr);
}

// The preview's host calls, recorded.
struct PreviewCalls {
  // The host table takes plain functions without an object, so what they record has to be static
  // and is set back at the start of the test.
  static inline ToolPreviewHost::MoveHook hook = nullptr;
  static inline int viewport = 0, erased = 0, shown = 0;
  static void install(ToolPreviewHost::MoveHook h) { hook = h; }
  static void remove() { hook = nullptr; }
  static int viewport_at(const KUI_EVENT*) { return viewport; }
  // Passes the cursor's x and y straight through at height 0.5, which makes the expected
  // coordinates easy to work out.
  static bool world(int, const KUI_EVENT* e, K_POINT* out) {
    *out = {e->x, e->y, 0.5};
    return true;
  }
  // Really empties the list, so what remains in it is the image still on screen; `show` only
  // counts.
  static void erase(KLST* list) {
    ++erased;
    cl_delete_clist(list);
  }
  static void show(KLST*) { ++shown; }
};

TEST_F(ToolDialogs, PreviewFollowsTheCursorAndTurns) {
  // The table is shared by the whole program, so it is saved here and put back as the last step.
  const ToolPreviewHost saved = tool_preview_host();
  ToolPreviewHost& h = tool_preview_host();
  h.install_move_hook = PreviewCalls::install;
  h.remove_move_hook = PreviewCalls::remove;
  h.viewport_at = PreviewCalls::viewport_at;
  h.world_point = PreviewCalls::world;
  h.erase_image = PreviewCalls::erase;
  h.show_image = PreviewCalls::show;
  PreviewCalls::erased = PreviewCalls::shown = 0;
  PreviewCalls::viewport = 0;

  queue_answers("dialog Tool\nok\n");
  ToolShape* tool = select_tool();
  ASSERT_NE(tool, nullptr);
  // The test owns the outline and the preview is handed a bare pointer, so the outline must
  // outlive its use there.
  std::unique_ptr<ToolOutline> outline(tool->profile_points());
  // Stale values on purpose: starting the preview has to reset both the angle and the drawn mark.
  outline->turning = 3;
  outline->drawn = 1;
  start_tool_preview(outline.get());
  EXPECT_EQ(outline->turning, 0.0);
  EXPECT_EQ(outline->drawn, 0);
  ASSERT_EQ(PreviewCalls::hook, &tool_preview_hook);
  KUI_EVENT move;
  move.x = 1, move.y = 2;
  PreviewCalls::hook(&move);
  const KLST& list = session().xor_list;
  ASSERT_EQ(list.polylines.size(), 4u);
  ASSERT_EQ(list.circles.size(), 4u);
  EXPECT_EQ(PreviewCalls::erased, 0);  // nothing drawn before
  EXPECT_DOUBLE_EQ(list.circles[0].circle.centre.x, 1.0);
  // The first circle is centred 5 mm above the tip, the radius of the default 10 mm ball.
  EXPECT_DOUBLE_EQ(list.circles[0].circle.centre.z, 0.5 + 0.005);
  // The angle advances before drawing, so even the first image is already turned by one step.
  EXPECT_DOUBLE_EQ(outline->turning, preview_turning_step);
  // The second profile is turned a quarter further: its top point lies at angle step + pi/2.
  const K_POINT top = list.polylines[1].points.back();
  // The cursor at (1, 2) is subtracted first, because the angle is measured about the tool's axis.
  EXPECT_NEAR(std::atan2(top.y - 2, top.x - 1), preview_turning_step + std::numbers::pi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(list.polylines[0].points.front().z, 0.5);  // the tip at the cursor
  // The second move erases the old image before drawing, so there are still four profiles and not
  // eight.
  PreviewCalls::hook(&move);
  EXPECT_EQ(PreviewCalls::erased, 1);
  EXPECT_EQ(list.polylines.size(), 4u);
  // However many moves follow, the angle has to stay within one turn, from 0 up to but not
  // including two pi.
  for (int k = 0; k < 40; ++k) PreviewCalls::hook(&move);
  EXPECT_GE(outline->turning, 0.0);
  EXPECT_LT(outline->turning, 2 * std::numbers::pi);
  PreviewCalls::viewport = -1;  // outside every viewport
  // The old image is erased and no new one drawn, which leaves the list empty.
  PreviewCalls::hook(&move);
  EXPECT_TRUE(list.empty());
  // Drawing at a given point works even with the viewport at -1, and it is the first call to reach
  // `show`: moves through the hook did not.
  draw_tool_preview_at({0, 0, 0});
  EXPECT_EQ(PreviewCalls::shown, 1);
  stop_tool_preview();
  EXPECT_EQ(PreviewCalls::hook, nullptr);
  EXPECT_EQ(current_tool_preview(), nullptr);
  EXPECT_TRUE(list.empty());

  // A cleared preview leaves the hook: it and the point drawing then do nothing.
  set_tool_preview(outline.get());
  // Cleared before the outline is destroyed, since the two calls after the reset would otherwise
  // reach a dead object.
  clear_tool_preview();
  outline.reset();
  tool_preview_hook(&move);
  draw_tool_preview_at({0, 0, 0});
  EXPECT_TRUE(list.empty());
  // A null outline is accepted and leaves no preview set.
  start_tool_preview(nullptr);
  EXPECT_EQ(current_tool_preview(), nullptr);
  tool_preview_host() = saved;
}

}  // namespace

namespace {

// Resetting the piece releases the current tool but not the reference tool, which survives as a
// separate copy.
TEST_F(ToolDialogs, ANewPieceDropsTheCurrentTool) {
  queue_answers("dialog Tool\nok\n");
  ASSERT_NE(select_tool(), nullptr);
  copy_tool_to_reference();
  reset_piece_and_model();
  EXPECT_EQ(current_tool(), nullptr);
  EXPECT_NE(reference_tool(), nullptr);
}

}  // namespace
