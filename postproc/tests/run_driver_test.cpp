/*
 * Runs PPGenerate over operations placed in the host's session and judges each run by the lines of
 * the NC file that it leaves. The machine file consists of trace events that print the values set
 * by the run, so one text shows both the order of the events and the state at each of them. Tools
 * and points go into the session, their operation ids into `operations`, and run_lines brings the
 * result back. A test that runs several cases resets the session and clears the list before each
 * one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "postproc/address_format.hpp"
#include "postproc/run_driver.hpp"
#include "postproc/tests/support/host_machinings.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

// Each event writes a line that names it and the values the run gave it.
constexpr const char* trace_events =
    "$STARTPP\n\"START\"\n"
    "$STARTTOOL\n\"TOOL\" #10 @10T\n\"NEXT\" M=NEXTT #11 @11M\n"
    "$OPERATION_BEGIN\n\"BEGIN\" X=D Y=R Z=TLTS S=TYPM #5 #6 #7 #9 @5X @6Y @7Z @9S\n"
    "$GOTO_XYZAB_RAP\n\"RAP\" S=TYPG #5 #6 #7 #9 @5X @6Y @7Z @9S\n"
    "$GOTO_XYZAB_WRK\n\"WRK\" #5 #6 #7 #8 @5X @6Y @7Z @8F\n"
    "$OPERATION_END\n\"END\"\n"
    "$ENDTOOL\n\"ENDTOOL\"\n"
    "$ENDPP\n\"ENDPP\"\n";

class RunDriver : public PostFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_session();
    cad_cfg.unit = 0;
    MachineFile mf = standard_machine(trace_events);
    // With this flag a zero coordinate is written as 0, so the expected lines can hold values such
    // as Y0. Addresses 5 to 9 are entries 4 to 8.
    for (int n = 5; n <= 9; ++n) mf.formats[0][n - 1].flags |= flag::zero_as_0;
    ASSERT_EQ(load(mf), 0);
    // The output that is open so far is closed before the path changes, so that the run opens
    // RUN.NC itself.
    pp.nc.close();
    pp.nc_path = (dir / "RUN.NC").string();
  }
  void select(const std::vector<uint32_t>& ids) {
    for (uint32_t id : ids) operations.append(id);
  }
  // The lines of the run's NC file, blanks dropped.
  std::vector<std::string> run_lines(bool expect_success = true) {
    EXPECT_EQ(PPGenerate(pp, operations), expect_success);
    std::string text = read_file(pp.nc_path), line;
    std::vector<std::string> out;
    for (char c : text) {
      if (c == '\n') out.push_back(line), line.clear();
      else if (c != ' ' && c != '\r') line.push_back(c);
    }
    return out;
  }
  // The 20 puts no operation into the list: a run on the untouched list writes the start and
  // nothing more.
  List<uint32_t> operations{20};
};

TEST_F(RunDriver, ToolChangesFollowTheOrderOfFirstUse) {
  // Tools are numbered by first use, and a tool change is written only when the tool differs from
  // the one before, while ENDTOOL follows each operation. NEXT is the number after the current
  // one, with the last going back to 1, and not the tool that really comes next: for {0, 0, 1, 0,
  // 2} the change to T2 announces 3 although T1 follows.
  struct Case {
    std::vector<int> tools;  // tool of each operation, by index
    std::vector<std::string> changes;
    int end_tools;
  } cases[] = {
      {{0, 0, 1}, {"TOOLT1", "NEXTM2", "TOOLT2", "NEXTM1"}, 3},
      {{0, 1, 0}, {"TOOLT1", "NEXTM2", "TOOLT2", "NEXTM1", "TOOLT1", "NEXTM2"}, 3},
      {{0, 0, 1, 0, 2}, {"TOOLT1", "NEXTM2", "TOOLT2", "NEXTM3", "TOOLT1", "NEXTM2", "TOOLT3", "NEXTM1"}, 5},
  };
  for (const Case& c : cases) {
    host::reset_session();
    operations.clear();
    const uint32_t tools[] = {add_tool(tool(tool_ball, 0.006, 1000, 0.3)), add_tool(tool(tool_flat, 0.01, 2000, 0.5)),
                              add_tool(tool(tool_bull, 0.008, 3000, 0.4))};
    for (int t : c.tools) select({add_machining(tools[t], {})});
    std::vector<std::string> lines = run_lines(), changes;
    int end_tools = 0;
    for (const std::string& l : lines) {
      if (l.rfind("TOOL", 0) == 0 || l.rfind("NEXT", 0) == 0) changes.push_back(l);
      // The comparison counts as 1 or 0, so this adds up the ENDTOOL lines.
      end_tools += l == "ENDTOOL";
    }
    EXPECT_EQ(changes, c.changes) << c.tools.size();
    EXPECT_EQ(end_tools, c.end_tools);
    EXPECT_EQ(lines.front(), "START");
    EXPECT_EQ(lines.back(), "ENDPP");
  }
  EXPECT_EQ(PPToolOrdinal(operations, 1), 1);
}

TEST_F(RunDriver, ToolKindsSetDiameterRadiusAndShape) {
  K_TOOL other = tool(tool_ball, 0.006, 1000, 0.3);
  // The copy keeps the ball tool's sizes and changes the kind alone, so what differs in its line
  // comes from the kind.
  other.kind = 14;
  select({add_machining(add_tool(tool(tool_ball, 0.006, 1000, 0.3)), {}, 101),
          add_machining(add_tool(tool(tool_taper, 0.004, 1000, 0.3)), {}, 105),
          add_machining(add_tool(tool(tool_bull, 0.008, 1000, 0.3)), {}, 105),
          add_machining(add_tool(other), {}, 100)});
  // X and Y print diameter and radius in millimetres: the ball tool of 0.006 m gives X6 and Y3,
  // half of it, while the taper gives Y0.
  std::vector<std::string> begins, tools;
  for (const std::string& l : run_lines()) {
    if (l.rfind("BEGIN", 0) == 0) begins.push_back(l);
    if (l.rfind("TOOL", 0) == 0) tools.push_back(l);
  }
  // TYPM becomes 2 with kind 101 and stays for kind 105; the fourth tool changes D but fires no
  // tool change, so R and the shape stay from the third.
  EXPECT_EQ(begins, (std::vector<std::string>{"BEGINX6Y3Z8S2", "BEGINX4Y0Z2S2", "BEGINX8Y1Z9S2", "BEGINX6Y1Z9S2"}));
  EXPECT_EQ(tools, (std::vector<std::string>{"TOOLT1", "TOOLT2", "TOOLT3"}));
}

// The event for a move is chosen by the type of the point that the tool leaves, and the first
// point uses its own. In the first case the feed point is therefore reached by RAP and the retract
// point after it by WRK. The feed value, however, comes from the point being visited: 0.5 on the
// second point gives F500 there and F300 again on the third.
TEST_F(RunDriver, PointsTakeTheMoveTypeOfThePointBefore) {
  // Points are in metres and the NC file is in millimetres, so 1 * mm is written as X1.
  const double mm = 0.001;
  // With a combined type, neither that point nor the one after it writes a move, since both take
  // the type 3; the third follows a feed point and is written. A pass marker is left out
  // altogether: the point behind it takes the type of the last real point, so a retract before the
  // marker still gives RAP.
  struct Case {
    const char* name;
    std::vector<K_GOTO> points;
    std::vector<std::string> moves;
  } cases[] = {
      {"rapid, feed, rapid",
       chain({point(1 * mm, 2 * mm, 3 * mm, goto_retract), point(4 * mm, 5 * mm, 6 * mm, goto_feed),
              point(7 * mm, 8 * mm, 9 * mm, goto_retract)}),
       {"RAPX1Y2Z3S14", "RAPX4Y5Z6S14", "WRKX7Y8Z9F300"}},
      {"feeds of the visited point",
       chain({point(1 * mm, 1 * mm, 1 * mm, goto_feed), point(2 * mm, 2 * mm, 2 * mm, goto_feed, 0.5f),
              point(3 * mm, 3 * mm, 3 * mm, goto_lead_in)}),
       {"WRKX1Y1Z1F300", "WRKX2Y2Z2F500", "WRKX3Y3Z3F300"}},
      {"clearance and approach",
       chain({point(1 * mm, 1 * mm, 1 * mm, goto_clearance), point(2 * mm, 2 * mm, 2 * mm, goto_approach),
              point(3 * mm, 3 * mm, 3 * mm, goto_lift_off), point(4 * mm, 4 * mm, 4 * mm, goto_feed)}),
       {"RAPX1Y1Z1S1", "RAPX2Y2Z2S1", "RAPX3Y3Z3S1", "WRKX4Y4Z4F300"}},
      {"combined type: coordinates only",
       chain({point(1 * mm, 1 * mm, 1 * mm, 3), point(2 * mm, 2 * mm, 2 * mm, goto_feed),
              point(3 * mm, 3 * mm, 3 * mm, goto_feed)}),
       {"WRKX3Y3Z3F300"}},
      {"pass markers are skipped",
       chain({point(9, 9, 9, goto_pass_marker), point(1 * mm, 1 * mm, 1 * mm, goto_retract),
              point(9, 9, 9, goto_pass_marker), point(2 * mm, 2 * mm, 2 * mm, goto_feed)}),
       {"RAPX1Y1Z1S14", "RAPX2Y2Z2S14"}},
      {"a single point", chain({point(1 * mm, 2 * mm, 3 * mm, goto_feed)}), {"WRKX1Y2Z3F300"}},
      {"no point in use", {}, {}},
  };
  for (const Case& c : cases) {
    host::reset_session();
    operations.clear();
    select({add_machining(add_tool(tool(tool_ball, 0.006, 1000, 0.3)), c.points)});
    std::vector<std::string> moves;
    for (const std::string& l : run_lines())
      if (l.rfind("RAP", 0) == 0 || l.rfind("WRK", 0) == 0) moves.push_back(l);
    EXPECT_EQ(moves, c.moves) << c.name;
  }
}

TEST_F(RunDriver, ALinkCycleEndsTheWalk) {
  const double mm = 0.001;
  std::vector<K_GOTO> points = chain({point(1 * mm, 1 * mm, 1 * mm, goto_feed), point(2 * mm, 2 * mm, 2 * mm, goto_feed),
                                      point(3 * mm, 3 * mm, 3 * mm, goto_feed)});
  // Links count from 1. Without a stop at a point already visited, the walk would go round from
  // the second to the third point for ever.
  points[2].set_link(2);  // back to the second point
  std::vector<K_GOTO> markers = chain({point(0, 0, 0, goto_pass_marker), point(0, 0, 0, goto_pass_marker)});
  // No move is written for markers, so the walk has to notice this cycle without counting written
  // points.
  markers[1].set_link(1);  // markers that only name each other
  select({add_machining(add_tool(tool(tool_ball, 0.006, 1000, 0.3)), points),
          add_machining(add_tool(tool(tool_ball, 0.006, 1000, 0.3)), markers)});
  std::vector<std::string> lines = run_lines(), moves;
  for (const std::string& l : lines)
    if (l.rfind("WRK", 0) == 0) moves.push_back(l);
  EXPECT_EQ(moves, (std::vector<std::string>{"WRKX1Y1Z1F300", "WRKX2Y2Z2F300", "WRKX3Y3Z3F300"}));
  EXPECT_EQ(lines.back(), "ENDPP");
}

TEST_F(RunDriver, AFailedLookupStopsTheRunWithoutTheEnd) {
  // `n` picks which call of that name fails, counted over the run. Building the tool list already
  // reads both operations, so the third read belongs to the first operation and the fourth to the
  // second. By then the first operation is complete, with its END and ENDTOOL, but no case reaches
  // ENDPP. NEXT is 1 because both operations share one tool.
  struct Case {
    const char* call;
    int n;
    std::vector<std::string> lines;
  } cases[] = {
      {"DB_attribute_get_mach_element", 1, {"START"}},             // building the tool list
      {"DB_get_machining_operation", 3, {"START"}},                // the first operation
      {"DB_attribute_get_mach_element", 4, {"START"}},             // the first tool
      {"DB_get_machining_operation", 4, {"START", "TOOLT1", "NEXTM1", "BEGINX6Y3Z8S2", "END", "ENDTOOL"}},
  };
  for (const Case& c : cases) {
    host::reset_session();
    operations.clear();
    host.boxes.clear();
    const uint32_t t = add_tool(tool(tool_ball, 0.006, 1000, 0.3));
    select({add_machining(t, {}), add_machining(t, {})});
    // Set last, when tools and operations are in place, so that the count starts with the run.
    host::fail_call(c.call, c.n);
    EXPECT_EQ(run_lines(false), c.lines) << c.call << " " << c.n;
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].kind, box_info);
    EXPECT_NE(host.boxes[0].text.find(u"The run stopped"), std::u16string::npos);
  }
}

// A machine file whose tool change fans out into 2^25 user-event calls: the run stops at the work
// limit, shows why, and the NC file is not taken for done.
TEST_F(RunDriver, ARunawayTemplateStopsTheRunIncomplete) {
  std::string events = std::string(trace_events) + "$QA\nQB QB\n";
  // Each event from QA to QY calls the next one twice. That is 25 levels, so a single call of QA
  // would reach QZ 2^25 times.
  for (char c = 'B'; c < 'Z'; ++c) events += std::string("$Q") + c + "\nQ" + char(c + 1) + " Q" + char(c + 1) + "\n";
  events += "$QZ\nVC=VC+1\n";
  // The searched text is 10 characters long, quotes and blank included, and the call of QA goes in
  // between the word and the tool number.
  events.replace(events.find("\"TOOL\" #10"), 10, "\"TOOL\" QA #10");
  ASSERT_EQ(load(standard_machine(events)), 0);
  pp.nc.close();
  const double mm = 0.001;
  select({add_machining(add_tool(tool(tool_ball, 0.006, 1000, 0.3)), chain({point(1 * mm, 1 * mm, 1 * mm, goto_feed)}))});
  // The tool line itself never appears: the error line stands in its place, and neither the
  // operation nor the end of the program follows.
  EXPECT_EQ(run_lines(false), (std::vector<std::string>{"START", "FORMATERROR"}));
  ASSERT_EQ(host.boxes.size(), 2u);  // the error, then why the run stopped
  EXPECT_EQ(error_codes().front(), 6);
  EXPECT_EQ(host.boxes[1].kind, box_info);
  EXPECT_NE(host.boxes[1].text.find(u"The run stopped"), std::u16string::npos);
  EXPECT_NE(host.boxes[1].text.find(u"incomplete"), std::u16string::npos);
}

TEST_F(RunDriver, NoSelectionWritesOnlyTheStart) {
  // An empty selection counts as a success, yet ENDPP is not written.
  EXPECT_EQ(run_lines(), std::vector<std::string>{"START"});
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(RunDriver, LoadAndCreateFailuresEndTheRunBeforeAnyEvent) {
  select({add_machining(add_tool(tool(tool_ball, 0.006, 1000, 0.3)), {})});
  const std::string good_machine = pp.machine_path;
  pp.machine_path = (dir / "NONE.CFG").string();
  EXPECT_FALSE(PPGenerate(pp, operations));
  // The machine file is loaded before the NC file is created, so a failed load leaves no file at
  // all.
  EXPECT_FALSE(std::filesystem::exists(pp.nc_path));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find(u"cannot be read"), std::u16string::npos);

  host.boxes.clear();
  pp.machine_path = good_machine;
  pp.nc_path = (dir / "no such folder" / "RUN.NC").string();
  EXPECT_FALSE(PPGenerate(pp, operations));
  EXPECT_EQ(error_codes(), std::vector<int>{2});  // once, however many blocks the run had
}

TEST(ToolOrdinal, CountsToolsInOrderOfFirstUse) {
  List<uint32_t> tools(8);
  // 7 is used first, 9 second and 4 third, whatever their values. Positions count from 1, and a
  // repeated id keeps its first number: position 4 holds 7 again and gives 1. The count takes each
  // id once, so six entries give 3.
  for (uint32_t id : {7u, 7u, 9u, 7u, 4u, 9u}) tools.append(id);
  std::vector<int> ordinals;
  for (uint32_t k = 1; k <= 6; ++k) ordinals.push_back(PPToolOrdinal(tools, k));
  EXPECT_EQ(ordinals, (std::vector<int>{1, 1, 2, 1, 3, 2}));
  EXPECT_EQ(PPCountTools(tools), 3);
}

}  // namespace
}  // namespace post::test
