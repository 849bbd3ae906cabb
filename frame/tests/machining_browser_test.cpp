// Menu command 20 over a database of every tool kind and operation kind: the tree, the list of
// the chosen node, and the roads on which nothing is shown.
#include "frame/machining_browser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/frame_messages.hpp"
#include "frame/menu_dispatch.hpp"
#include "frame/tests/frame_session.hpp"
#include "frame/tests/machining_database.hpp"
#include "platform/host/testing/host_script.hpp"

namespace {

using frame_test::add_machining;
using frame_test::add_tool;
using frame_test::tool_of_kind;
using host::session;
using host::testing::log_has;
using host::testing::queue_answers;

std::string t(int number) { return frame_test::message_text(number); }

// The log lines from the first that starts with `from` on, up to the next that starts with none
// of the prefixes.
std::vector<std::string> lines_from(const std::string& from, const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : session().log) {
    bool matches = false;
    for (const std::string& p : prefixes) matches = matches || line.rfind(p, 0) == 0;
    if (!in && line.rfind(from, 0) == 0)
      in = true;
    else if (in && !matches)
      break;
    if (in) out.push_back(line);
  }
  return out;
}

int count_logged(const std::string& text) {
  int n = 0;
  for (const std::string& line : session().log) n += line.find(text) != std::string::npos;
  return n;
}

class Browser : public frame_test::FrameSession {
 protected:
  Browser() : FrameSession(nullptr) {}

  // Four tools, one of each kind; the bull nose is used by no operation. Operations of all
  // eight kinds, the 3D roughing in both patterns.
  void SetUp() override {
    FrameSession::SetUp();
    cad_cfg.modified = 0;
    ball = add_tool(tool_of_kind(tool_ball, 0.010));
    flat = add_tool(tool_of_kind(tool_flat, 0.006));
    taper = add_tool(tool_of_kind(tool_taper, 0.008));
    bull = add_tool(tool_of_kind(tool_bull, 0.012));
    auto* planes = new K_PPLANEOP;
    planes->transition = 4;
    add_machining(planes, ball);
    add_machining(new K_CONSTANTZOP, flat);
    add_machining(new K_RADIALOP, ball);
    add_machining(new K_SPIRALOP, taper);
    auto* zig_zag = new K_3DROUGHOP;
    zig_zag->rough_pattern = 1;
    add_machining(zig_zag, flat);
    add_machining(new K_3DROUGHOP, flat);
    add_machining(new K_SINGLEDRIVEOP, taper);
    add_machining(new K_SINGLESURFOP, ball);
    add_machining(new K_REMACHININGOP, taper);
  }
  static void browse(const std::string& answers) {
    queue_answers("dialog \"" + t(msg_machining_browser) + "\"\n" + answers + "ok\n");
    dispatch_menu_command(20);
    EXPECT_TRUE(session().steps.empty()) << "the browser was not shown";
    EXPECT_TRUE(session().script_errors.empty()) << session().script_errors.front();
  }
  static std::vector<std::string> rows_shown_last() {
    std::vector<std::string> rows;
    for (const std::string& line : session().log) {
      if (line == "  list view redrawn") rows.clear();
      if (line.rfind("  row ", 0) == 0) rows.push_back(line);
    }
    return rows;
  }

  uint32_t ball = 0, flat = 0, taper = 0, bull = 0;
};

TEST_F(Browser, TreeHoldsEveryToolWithTheOperationsThatUseIt) {
  browse("");
  const std::vector<std::string> tree = lines_from("  node 1:", {"  node "});
  const std::vector<std::string> expected = {
      "  node 1: " + t(143),      "  node 2:   " + t(164) + " (current)",
      "  node 3:     " + t(38),   "  node 4:     " + t(68),
      "  node 5:     " + t(207),  "  node 6:   " + t(165),
      "  node 7:     " + t(52),   "  node 8:     " + t(218),
      "  node 9:     " + t(217),  "  node 10:   " + t(166),
      "  node 11:     " + t(89),  "  node 12:     " + t(27),
      "  node 13:     " + t(230),
      "  node 14:   " + t(167),  // no operation uses it
  };
  EXPECT_EQ(tree, expected);
  EXPECT_TRUE(log_has("dialog 258 \"" + t(msg_machining_browser) + "\""));
  EXPECT_EQ(cad_cfg.modified, 0);  // the browser changes nothing
  // The first tool's parameters are listed when the dialog opens: labels beside values.
  const std::vector<std::string> rows = lines_from("  row 1:", {"  row "});
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], "  row 1: | " + t(168) + " | " + t(212));
  EXPECT_EQ(rows[1], "  row 2: | " + t(213) + " | " + t(3));
  EXPECT_EQ(rows[2], "  row 3: | " + t(8) + " | 10.00000");
  EXPECT_EQ(rows[3], "  row 4: | " + t(9) + " | 30.00000");   // the usable length
  EXPECT_EQ(rows[4], "  row 5: | " + t(12) + " | 50.00000");  // the length
}

TEST_F(Browser, ChoosingANodeListsItOnceAndTheTopNodeListsAllTools) {
  browse("node 3\nnode 3\nnode 2\nnode 1\n");
  EXPECT_EQ(count_logged("list view redrawn"), 3);  // node 3 again is not listed again
  const std::vector<std::string> all = rows_shown_last();
  const std::string each = t(212) + " - ";
  EXPECT_EQ(all, (std::vector<std::string>{
                     "  row 1: | " + t(168) + " | " + each + t(3), "  row 2: | " + t(168) + " | " + each + t(4),
                     "  row 3: | " + t(168) + " | " + each + t(5), "  row 4: | " + t(168) + " | " + each + t(6)}));
  // The parallel-planes operation (node 3) was listed with its transition 4.
  const std::vector<std::string> operation = lines_from("  list view redrawn", {"  row "});
  ASSERT_GE(operation.size(), 7u);
  EXPECT_EQ(operation[1], "  row 1: | " + t(219) + " | " + t(38));
  EXPECT_EQ(operation[6], "  row 6: | " + t(28) + " | " + t(116));
}

TEST_F(Browser, TheFirstToolIsShownWhenTheDialogOpensInEveryRun) {
  // Choosing the first tool's node is no change: its list is up already.
  browse("node 2\n");
  EXPECT_EQ(count_logged("list view redrawn"), 0);
  // Each run starts afresh: the same nodes of a new tree are listed again.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    session().log.clear();
    browse("node 4\n");
    EXPECT_EQ(count_logged("list view redrawn"), 1);
    EXPECT_EQ(rows_shown_last().front(), "  row 1: | " + t(219) + " | " + t(68));
  }
}

TEST_F(Browser, ListingAllToolsHasARowForEachOfMoreThanSixtyFourTools) {
  for (int i = 0; i < 70; ++i) add_tool(tool_of_kind(tool_flat, 0.001 * (i + 1)));
  browse("node 1\n");
  const std::vector<std::string> rows = rows_shown_last();
  ASSERT_EQ(rows.size(), 74u);
  EXPECT_EQ(rows.back(), "  row 74: | " + t(168) + " | " + t(212) + " - " + t(4));
}

TEST_F(Browser, AToolOfNoKnownKindHasAnEmptyNodeText) {
  K_TOOL odd = tool_of_kind(tool_ball, 0.004);
  odd.kind = 20;
  add_tool(odd);
  browse("");
  EXPECT_TRUE(log_has("  node 15:   "));
  EXPECT_FALSE(log_has("  node 16:"));
}

TEST_F(Browser, AFailedReadOrAppendWhileBuildingShowsNoDialog) {
  const std::pair<const char*, int> failures[] = {{"DB_get_tools", 1},
                                                  {"DB_attribute_get_machining_list", 1},
                                                  {"DB_attribute_get_mach_element", 1},
                                                  {"DB_attribute_get_mach_element", 4},
                                                  {"DB_get_machining_operation", 3},
                                                  {"kui_tree_append", 1},
                                                  {"kui_tree_append", 6}};
  for (auto [call, n] : failures) {
    SCOPED_TRACE(std::string(call) + " " + std::to_string(n));
    host::reset_session();
    SetUp();
    host::fail_call(call, n);
    EXPECT_EQ(browse_machinings(), 1);
    EXPECT_FALSE(log_has("dialog 258"));
    EXPECT_FALSE(log_has("box"));
  }
}

TEST_F(Browser, AFailedReadWhileListingLeavesTheListAsItWas) {
  queue_answers("dialog \"" + t(msg_machining_browser) + "\"\nnode 3\nnode 3\nok\n");
  MachiningBrowser browser;
  ASSERT_EQ(browser.fill_tree(), 1);
  host::fail_call("DB_attribute_get_mach_element");
  browser.run_dialog();
  // The first choice found no operation and listed nothing; the second listed it.
  EXPECT_EQ(count_logged("list view redrawn"), 1);
  EXPECT_EQ(rows_shown_last().front(), "  row 1: | " + t(219) + " | " + t(38));
}

}  // namespace
