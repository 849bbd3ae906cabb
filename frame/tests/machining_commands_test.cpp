#include "frame/machining_commands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame/common/new_msg.hpp"
#include "frame/tests/carvex_session.hpp"
#include "frame/tests/frame_session.hpp"
#include "frame/frame_messages.hpp"
#include "frame/menu_dispatch.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"

namespace {

using host::session;
using host::testing::log_has;
using host::testing::queue_answers;

constexpr int show = 15, hide = 16, remove = 17;

// A machining with its own ball tool and an operation whose toolpath is two feed moves.
uint32_t add_machining(bool shown = true) {
  K_MACH_ELEM tool(new K_TOOL{});
  uint32_t tool_id = 0, op_id = 0, id = 0;
  DB_append_mach_element(nullptr, &tool, 0, &tool_id);
  auto* op = new K_PPLANEOP;
  op->tool_id = tool_id;
  K_MACH_ELEM operation(op);
  K_TOOLPATH path;
  path.New(4);
  for (uint32_t p = 1; p <= 3; ++p) {
    K_GOTO g{0.01 * p, 0.02, 0.003, 0, 0.5f};
    g.set_type(goto_feed);
    g.set_link(p < 3 ? p + 1 : 0);
    path.AppendGoto(g);
  }
  DB_append_mach_element(&path, &operation, 0, &op_id);
  K_MACH_ELEM machining(new K_MACHINING{});
  DB_append_mach_element(nullptr, &machining, op_id, &id);
  DB_attribute_toolpath_set_visible_flag(id, shown ? 1 : 0);
  return id;
}

// Polylines of the machining display list that belong to `id`.
size_t drawn(uint32_t id) {
  const auto& lines = session().machining_list.polylines;
  return size_t(std::count_if(lines.begin(), lines.end(), [&](const KLST::Polyline& p) { return p.element == id; }));
}

// A drawing of no machining: only a rewind of the machining display list removes it.
constexpr uint32_t sentinel = 0;
void draw_sentinel() {
  KLST::Polyline line;
  line.points = {{0, 0, 0}, {1, 1, 0}};
  line.element = sentinel;
  session().machining_list.polylines.push_back(line);
}

void draw(uint32_t id) {
  K_TOOLPATH path;
  ASSERT_EQ(DB_get_toolpath(id, &path), 1);
  path.DrawInCl(id, 0);
}

bool exists(uint32_t id) { return session().db.find(id) != nullptr; }

// The shipped message table, so the commands' own texts are checked.
class MachiningCommands : public frame_test::FrameSession {
 protected:
  MachiningCommands() : FrameSession(nullptr) {}

  // Runs menu command `cmd` with the selection dialog answered by `answers` (before "ok").
  static void run(int cmd, const std::string& answers, const std::string& end = "ok") {
    queue_answers("dialog \"Select machinings\"\n" + answers + "\n" + end + "\n");
    dispatch_menu_command(unsigned(cmd));
    EXPECT_TRUE(session().steps.empty()) << "the selection dialog was not shown";
    EXPECT_TRUE(session().script_errors.empty());
  }
  static void expect_status_cleared() {
    EXPECT_TRUE(session().status[0].empty());
    EXPECT_TRUE(session().status[1].empty());
  }
  static std::u16string last_prompt(int line) {
    const auto& history = session().status_history[line];
    return history.empty() ? u"" : history.back();
  }
  static std::u16string first_prompt(int line) {
    const auto& history = session().status_history[line];
    return history.empty() ? u"" : history.front();
  }
};

TEST_F(MachiningCommands, ShowDrawsTheChosenToolpathsAndMarksThemShown) {
  const uint32_t a = add_machining(true), b = add_machining(false), c = add_machining(false);
  draw_sentinel();
  session().wait_cursor = 1;
  run(show, "select 2");  // row 1 was ticked beforehand as shown; the user ticks row 2 alone
  EXPECT_EQ(first_prompt(0), frame_msg(171));
  EXPECT_EQ(first_prompt(1), frame_msg(172));  // then the display's coordinates
  EXPECT_TRUE(DB_attribute_is_toolpath_visible(a));
  EXPECT_TRUE(DB_attribute_is_toolpath_visible(b));
  EXPECT_FALSE(DB_attribute_is_toolpath_visible(c));
  // The machining display list is cleared, then holds every shown toolpath.
  EXPECT_EQ(drawn(sentinel), 0u);
  EXPECT_GT(drawn(a), 0u);
  EXPECT_GT(drawn(b), 0u);
  EXPECT_EQ(drawn(c), 0u);
  EXPECT_TRUE(session().temporary_list.empty());
  EXPECT_EQ(session().wait_cursor, 1);  // off for the display, then as it was
  expect_status_cleared();
}

TEST_F(MachiningCommands, ShowEndsAtAnUnreadableToolpathAndStillRedraws) {
  const uint32_t a = add_machining(false), b = add_machining(false), c = add_machining(true);
  host::fail_call("DB_get_toolpath", 2);  // a is read, b is not
  run(show, "select 1 2");
  EXPECT_TRUE(DB_attribute_is_toolpath_visible(a));
  EXPECT_FALSE(DB_attribute_is_toolpath_visible(b));
  EXPECT_GT(drawn(a), 0u);
  EXPECT_GT(drawn(c), 0u);
  EXPECT_EQ(drawn(b), 0u);
  expect_status_cleared();
}

TEST_F(MachiningCommands, CancelOrNothingToSelectChangesNothing) {
  struct Case {
    int cmd;
    bool with_machining;
    const char* end;
  } cases[] = {{show, false, "ok"}, {hide, false, "ok"}, {remove, false, "ok"},
               {show, true, "cancel"}, {hide, true, "cancel"}, {remove, true, "cancel"}};
  for (const Case& k : cases) {
    SCOPED_TRACE("command " + std::to_string(k.cmd) + " " + k.end);
    SetUp();
    const uint32_t id = k.with_machining ? add_machining(false) : 0;
    draw_sentinel();
    const uint32_t hidden = machinings_hidden_count(), deleted = machinings_deleted_count();
    run(k.cmd, "", k.end);
    EXPECT_TRUE(log_has("dialog 264 \"Select machinings\""));  // an empty database still asks
    EXPECT_FALSE(log_has("redraw"));
    EXPECT_EQ(drawn(sentinel), 1u);
    EXPECT_EQ(machinings_hidden_count(), hidden);
    EXPECT_EQ(machinings_deleted_count(), deleted);
    if (id) {
      EXPECT_TRUE(exists(id));
    }
    expect_status_cleared();
  }
}

TEST_F(MachiningCommands, HideCountsEveryMachiningAndRewindsFromTheTenth) {
  const uint32_t a = add_machining(true), b = add_machining(true);
  draw(a);
  draw(b);
  const uint32_t before = machinings_hidden_count(), deleted = machinings_deleted_count();
  run(hide, "");  // both shown rows are ticked beforehand
  EXPECT_EQ(last_prompt(0), frame_msg(170));
  EXPECT_EQ(machinings_hidden_count(), before + 2);
  EXPECT_FALSE(DB_attribute_is_toolpath_visible(a));
  EXPECT_FALSE(DB_attribute_is_toolpath_visible(b));
  EXPECT_EQ(drawn(a) + drawn(b), 0u);
  EXPECT_TRUE(log_has("redraw temporary"));
  expect_status_cleared();
  // One at a time on: the rewind (which drops the sentinel) comes with every hide from the 10th.
  while (machinings_hidden_count() < 12) {
    draw_sentinel();
    session().log.clear();
    run(hide, "select 1");
    SCOPED_TRACE("hide number " + std::to_string(machinings_hidden_count()));
    EXPECT_EQ(drawn(sentinel), machinings_hidden_count() >= 10 ? 0u : 1u);
    EXPECT_TRUE(log_has("redraw"));
    session().machining_list.clear();
  }
  EXPECT_EQ(machinings_deleted_count(), deleted);  // hides and deletes count apart
}

TEST_F(MachiningCommands, DeleteAsksNothingAndRewindsFromTheTenth) {
  uint32_t ids[12];
  for (uint32_t& id : ids) {
    id = add_machining(true);
    draw(id);
  }
  const uint32_t hidden = machinings_hidden_count();
  run(remove, "select 1 2");
  EXPECT_EQ(last_prompt(0), frame_msg(175));
  EXPECT_FALSE(exists(ids[0]) || exists(ids[1]));
  EXPECT_TRUE(exists(ids[2]));
  EXPECT_EQ(drawn(ids[0]) + drawn(ids[1]), 0u);
  EXPECT_FALSE(log_has("box"));
  EXPECT_TRUE(cad_cfg.modified);
  expect_status_cleared();
  for (int i = 2; i < 12; ++i) {
    draw_sentinel();
    session().log.clear();
    run(remove, "select 1");
    SCOPED_TRACE("deletion number " + std::to_string(machinings_deleted_count()));
    EXPECT_FALSE(exists(ids[i]));
    EXPECT_EQ(drawn(sentinel), machinings_deleted_count() >= 10 ? 0u : 1u);
    EXPECT_FALSE(log_has("box"));
    session().machining_list.clear();
  }
  EXPECT_GE(machinings_deleted_count(), 10u);
  EXPECT_EQ(machinings_hidden_count(), hidden);
}

TEST_F(MachiningCommands, OnlyAShownToolpathIsTakenOffTheDisplayList) {
  // The host's delete fails and the second machining cannot be read (so no rewind follows): what
  // is no longer drawn, the command itself removed.
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    SetUp();
    const uint32_t id = add_machining(true);
    add_machining(false);
    draw(id);
    DB_attribute_toolpath_set_visible_flag(id, shown);
    const uint32_t deleted = machinings_deleted_count();
    host::fail_call("DB_attribute_delete_mach_element");
    host::fail_call("DB_attribute_get_mach_element", 8);  // six for the rows, then id, then the second
    run(remove, "select 1 2");
    EXPECT_EQ(drawn(id) > 0, !shown);
    EXPECT_TRUE(exists(id));
    EXPECT_EQ(machinings_deleted_count(), deleted);  // nothing was deleted
  }
}

TEST_F(MachiningCommands, DeleteStopsAtTheFirstUnreadableMachining) {
  const uint32_t a = add_machining(), b = add_machining(), c = add_machining();
  // The list reads three elements per row (nine calls); the tenth reads a, the eleventh b.
  host::fail_call("DB_attribute_get_mach_element", 11);
  const uint32_t deleted = machinings_deleted_count();
  run(remove, "select 1 2 3");
  EXPECT_FALSE(exists(a));
  EXPECT_TRUE(exists(b));
  EXPECT_TRUE(exists(c));
  EXPECT_EQ(machinings_deleted_count(), deleted + 1);
  EXPECT_FALSE(log_has("redraw"));
  expect_status_cleared();
}

TEST_F(MachiningCommands, RedrawEndsAtTheFirstUnreadableToolpath) {
  const uint32_t a = add_machining(), b = add_machining(false), c = add_machining(), d = add_machining();
  host::fail_call("DB_get_toolpath", 2);  // a is read, c is not
  redraw_shown_toolpaths();
  EXPECT_GT(drawn(a), 0u);
  EXPECT_EQ(drawn(b) + drawn(c) + drawn(d), 0u);
  redraw_shown_toolpaths();
  EXPECT_GT(drawn(c), 0u);
  EXPECT_GT(drawn(d), 0u);
  EXPECT_EQ(drawn(b), 0u);
}

// The library as the host loads it: with nothing to choose, each command prompts, shows the empty
// list, and ends with its status lines cleared.
TEST(MachiningMenu, CommandsRunInTheHostWithNothingToSelect) {
  carvex_test::CarvexHome home;
  home.configure("complete");
  home.install_messages();
  std::string log;
  const std::string answers = "  dialog \"Select machinings\"\n  ok\n";
  ASSERT_EQ(home.run("menu 15\n" + answers + "menu 16\n" + answers + "menu 17\n" + answers, log), 0) << log;
  EXPECT_TRUE(carvex_test::in_order(
      log, {"menu 15", "status 0: Show toolpaths", "dialog 264 \"Select machinings\"", "menu 16", "status 0: Hide machinings",
            "dialog 264 \"Select machinings\"", "menu 17", "status 0: Delete machinings", "dialog 264 \"Select machinings\""}))
      << log;
  EXPECT_EQ(carvex_test::count_of(log, "not available"), 0) << log;
  EXPECT_EQ(carvex_test::count_of(log, "script error"), 0) << log;
}

}  // namespace
