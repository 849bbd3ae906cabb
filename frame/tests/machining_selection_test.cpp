/*
 * Runs the machining selection dialog against a scripted host and checks which ids end up in the
 * caller's list. Each test stores machinings in the session's database, queues the dialog's
 * answers before the call that opens it, then reads the return value, the list and the session
 * log. The last test reaches the same dialog through menu command 21 and follows the chosen id to
 * the post-processor. Session and unit setting are global, so the fixture resets both before each
 * test.
 */
#include "frame/machining_selection.hpp"

#include <gtest/gtest.h>

#include "frame/common/new_msg.hpp"
#include "frame/menu_dispatch.hpp"
#include "frame/post_link.hpp"
#include "frame/tests/frame_session.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"

namespace {

using host::session;
using host::testing::queue_answers;

// Stores a machining with a tool of `diameter` metres; its id.
uint32_t add_machining(double diameter, uint32_t* tool_id_out = nullptr, uint8_t kind = tool_ball) {
  auto* tool = new K_TOOL;
  tool->diameter = diameter;
  tool->kind = kind;
  K_MACH_ELEM tool_element(tool);
  uint32_t tool_id = 0, op_id = 0, id = 0;
  // The order matters: the operation needs the tool's id, and the machining is stored under the
  // operation's id. A row's operation name, tool kind and diameter are found through this chain.
  DB_append_mach_element(nullptr, &tool_element, 0, &tool_id);
  auto* op = new K_PPLANEOP;
  op->tool_id = tool_id;
  std::u16string name = u"Parallel planes";
  std::copy(name.begin(), name.end(), op->name);
  K_MACH_ELEM operation(op);
  K_TOOLPATH path;
  path.New(4);
  DB_append_mach_element(&path, &operation, 0, &op_id);
  K_MACH_ELEM machining(new K_MACHINING{});
  DB_append_mach_element(nullptr, &machining, op_id, &id);
  if (tool_id_out) *tool_id_out = tool_id;
  return id;
}

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_session();
    cad_cfg.unit = 0;
  }
};

TEST_F(Selection, TickedRowsAreAppendedInRowOrder) {
  const uint32_t a = add_machining(0.01), b = add_machining(0.006), c = add_machining(0.003);
  // With b hidden, preselect_shown leaves rows 1 and 3 ticked. The answer names row 3 first, yet a
  // must come before c, after the 99 at position 1.
  DB_attribute_toolpath_set_visible_flag(b, 0);
  List<uint32_t> out(20);
  out.append(99);  // what the caller had stays
  queue_answers("dialog \"\"\nselect 3 1\nok\n");
  ASSERT_EQ(select_machinings(1, &out, preselect_shown), 1);
  ASSERT_EQ(out.positions(), 3u);
  EXPECT_EQ(*out.get(2), a);
  EXPECT_EQ(*out.get(3), c);
  (void)b;
}

TEST_F(Selection, PreselectionAndSingleChoice) {
  const uint32_t a = add_machining(0.01);
  add_machining(0.01);
  List<uint32_t> out(20);
  queue_answers("dialog \"\"\nok\n");
  ASSERT_EQ(select_machinings(1, &out, preselect_all), 1);  // both ticked beforehand
  EXPECT_EQ(out.positions(), 2u);
  List<uint32_t> one(20);
  queue_answers("dialog \"\"\nok\n");
  // OK with no row ticked returns 0, just as cancel does.
  EXPECT_EQ(select_machinings(0, &one, preselect_all), 0);  // no preselection with one choice
  queue_answers("dialog \"\"\nselect 1 2\nok\n");
  // Two rows are named, but a single choice keeps only the first, so the list holds a alone.
  ASSERT_EQ(select_machinings(0, &one, preselect_none), 1);
  ASSERT_EQ(one.positions(), 1u);
  EXPECT_EQ(*one.get(1), a);
}

TEST_F(Selection, FailuresReturnZeroAndLeaveTheListAlone) {
  List<uint32_t> out(20);
  queue_answers("dialog \"\"\nok\n");
  EXPECT_EQ(select_machinings(1, &out, preselect_all), 0);  // an empty database still asks
  EXPECT_TRUE(session().steps.empty());
  uint32_t tool_id = 0;
  add_machining(0.01, &tool_id);
  queue_answers("dialog \"\"\ncancel\n");
  EXPECT_EQ(select_machinings(1, &out, preselect_all), 0);
  // Erasing the element directly leaves the operation with a tool id that finds nothing, so
  // building the rows fails before the dialog opens.
  session().db.elements.erase(tool_id);  // a machining whose tool was deleted
  session().log.clear();
  EXPECT_EQ(select_machinings(1, &out, preselect_all), 0);
  EXPECT_FALSE(host::testing::log_has("dialog"));  // not shown at all
  host::fail_call("DB_attribute_get_machining_list");
  EXPECT_EQ(select_machinings(1, &out, preselect_all), 0);
  EXPECT_EQ(out.positions(), 0u);
}

TEST_F(Selection, RowsShowNumberOperationToolKindAndDiameter) {
  // The title and the kind text come from the message table, so it is loaded for this test and
  // released again before the checks.
  frame_test::load_shipped_messages();
  add_machining(0.01, nullptr, tool_bull);
  add_machining(0.006, nullptr, 9);  // a kind the list does not know has no kind text
  add_machining(0.003, nullptr, 14);
  List<uint32_t> out(20);
  queue_answers("dialog \"Select machinings\"\ncancel\n");
  EXPECT_EQ(select_machinings(1, &out, preselect_none), 0);
  msg_free(0);
  EXPECT_TRUE(host::testing::log_has("dialog 264 \"Select machinings\""));
  EXPECT_TRUE(host::testing::log_has("row 1: | 1 | Parallel planes | Bull nose | 10.00000"));
  EXPECT_TRUE(host::testing::log_has("row 2: | 2 | Parallel planes |  | 6.00000"));
  EXPECT_TRUE(host::testing::log_has("row 3: | 3 | Parallel planes |  | 3.00000"));
}

TEST_F(Selection, DiameterInTheUserUnit) {
  EXPECT_EQ(diameter_cell(0.01), u"10.00000");
  cad_cfg.unit = unit_inch;
  // Diameters are stored in metres: 0.0254 m is 25.4 mm, exactly one inch.
  EXPECT_EQ(diameter_cell(0.0254), u"1.00000");
  cad_cfg.unit = 0;
}

TEST_F(Selection, PostProcessSelectionHandsIdsOver) {
  const uint32_t id = add_machining(0.01);
  const std::u16string dir = host::from_utf8(std::string(CARVEX_BINARY_DIR) + "/test_pp/complete");
  ASSERT_EQ(post_link.load_post_processor(dir.c_str()), 1);
  // Text put in the status line beforehand makes the later empty check prove that the command
  // cleared it.
  sb_draw_text(0, u"before");
  queue_answers("dialog \"\"\nselect 1\nok\n");
  dispatch_menu_command(21);
  EXPECT_TRUE(host::testing::log_has("PPSetMachining " + std::to_string(id)));
  EXPECT_TRUE(host::testing::log_has("PPExecMenu 21"));
  EXPECT_TRUE(session().status[0].empty());
  // Nothing ticked: no call, and the dispatch ends early.
  session().log.clear();
  // Row 1 is ticked, but cancel discards the choice, so the post-processor's menu call is not
  // reached.
  queue_answers("dialog \"\"\nselect 1\ncancel\n");
  dispatch_menu_command(21);
  EXPECT_FALSE(host::testing::log_has("PPExecMenu"));
}

}  // namespace
