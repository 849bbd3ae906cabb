// Menu command 14: the temporary project handed to the verification program's stand-in, read
// back from what the stand-in recorded; and the roads on which no program is started.
#include "frame/verifier_launch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/tests/support/scoped_variable.hpp"
#include "frame/frame_messages.hpp"
#include "frame/menu_dispatch.hpp"
#include "frame/project_export.hpp"
#include "frame/tests/frame_session.hpp"
#include "frame/tests/machining_database.hpp"
#include "frame/tests/project_reading.hpp"
#include "platform/host/testing/host_script.hpp"
#include "platform/host/testing/verifier_standin.hpp"
#include "platform/win32/automation_ptr.hpp"
#include "platform/win32/file_output.hpp"

extern "C" int16_t KcExtMenuExec(int cmd);

namespace {

using frame_test::decode_tp;
using frame_test::file_bytes;
using frame_test::read_project;
using frame_test::toolpath_point;
using host::session;
using host::testing::log_has;
using host::testing::queue_answers;
using host::testing::VerifierStandIn;
const auto code = host::testing::result_text;

std::string t(int number) { return frame_test::message_text(number); }

class VerifierLaunch : public frame_test::FrameSession {
 protected:
  VerifierLaunch() : FrameSession(nullptr) {}

  // One machining with a flat box (its minimum and maximum z are equal).
  void SetUp() override {
    FrameSession::SetUp();
    cad_cfg.modified = 0;
    session().temp_dir.clear();  // the host's private folder is made afresh in this test's TMPDIR
    auto* op = new K_PPLANEOP;
    op->clearance_z = 0.05;
    op->box_max = {0.04, 0.03, 0};
    const uint32_t tool = frame_test::add_tool(frame_test::tool_of_kind(tool_ball, 0.01));
    frame_test::add_machining(op, tool, {toolpath_point(0.01, 0.02, 0, goto_feed, 0)});
  }
  void TearDown() override {
    session().temp_dir.clear();
    FrameSession::TearDown();
  }
  static void run_command(const std::string& extra = "") {
    queue_answers("dialog \"Select machinings\"\nok\n" + extra);
    KcExtMenuExec(14);
    EXPECT_TRUE(session().steps.empty());
  }
  // The project path the stand-in was handed, from its record.
  static std::string handed_project(const std::vector<std::string>& record) {
    for (const std::string& line : record)
      if (line.rfind("project ", 0) == 0) return line.substr(8);
    return "";
  }
  ScratchFolder temporary;
  ScopedVariable tmpdir{"TMPDIR", temporary.path};
};

TEST_F(VerifierLaunch, TheTemporaryProjectIsHandedToTheProgram) {
  VerifierStandIn verifier(folder.path, verifier_class, verifier_interface);
  run_command();
  const std::string ok = code(platform::s_ok), unknown = platform::iid_unknown.text(), own = verifier_interface.text();
  const std::vector<std::string> record = verifier.recorded();
  const std::string project = handed_project(record);
  EXPECT_EQ(record, (std::vector<std::string>{
                        "started", "query " + unknown + " -> " + ok, "run -> " + ok, "query " + own + " -> " + ok,
                        "release " + unknown, "call 10 0 -> " + ok, "call 8 1 -> " + ok, "call 12 -> " + ok,
                        "call 11 \"" + project + "\" -> " + ok, "project " + project, "release " + own, "ended"}));
  // The project and its toolpath file lie in the host's private folder, named "~Cx...".
  EXPECT_EQ(project.rfind(session().temp_dir + "/~Cx", 0), 0u) << project;
  const auto sections = read_project(project);
  ASSERT_EQ(sections.size(), 5u);
  ASSERT_EQ(sections[2].keys.size(), 1u);
  EXPECT_EQ(sections[2].keys[0].values, std::vector<std::string>{project + ".tp"});
  const auto records = decode_tp(file_bytes(project + ".tp"));
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0], (frame_test::TpDecoded{20, 255, 0, 0, -0.1}));  // the flat box is given depth
  EXPECT_EQ(records[1], (frame_test::TpDecoded{20, 255, 40, 30, 0}));
  EXPECT_EQ(session().status_history[0].front(), frame_msg(msg_verify_select_machinings));
  EXPECT_EQ(session().wait_cursor, 0);
  EXPECT_FALSE(log_has("box"));
  // The command runs once and marks nothing modified.
  int selections = 0;
  for (const std::string& line : session().log) selections += line == "dialog 264 \"Select machinings\"";
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(cad_cfg.modified, 0);
}

TEST_F(VerifierLaunch, AProgramThatIsMissingIsReportedAfterTheExport) {
  struct Case {
    const char* what;
    bool registered;
    std::vector<std::string> options;
  } cases[] = {{"not registered", false, {}}, {"without the interface", true, {"--no-interface"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::reset_session();
    SetUp();
    ScratchFolder registry;
    ScopedVariable none(platform::classes_dir_variable, registry / "none");
    std::optional<VerifierStandIn> verifier;  // goes before `none`, which puts back the variable
    if (c.registered) verifier.emplace(registry.path, verifier_class, verifier_interface, c.options);
    run_command();
    EXPECT_TRUE(log_has("box 2 \"" + t(msg_computation_error) + "\": " + t(msg_verifier_missing)));
    EXPECT_EQ(session().wait_cursor, 1);  // left on, as after every failure of the launch
    // The project was written all the same.
    bool written = false;
    for (const auto& entry : std::filesystem::directory_iterator(session().temp_dir))
      written = written || entry.path().extension() == ".tp";
    EXPECT_TRUE(written);
  }
}

TEST_F(VerifierLaunch, AFailingCallEndsTheCommandThroughItsCatchAll) {
  VerifierStandIn verifier(folder.path, verifier_class, verifier_interface, {"--fail-slot", "12", "0x80004005"});
  run_command();
  EXPECT_TRUE(log_has("box 130 \"" + t(msg_box_title) + "\": " + t(msg_unexpected_error)));
  const std::vector<std::string> record = verifier.recorded();
  EXPECT_TRUE(handed_project(record).empty());  // the project was never handed over
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[record.size() - 2], "release " + verifier_interface.text());  // released on the way out
  EXPECT_EQ(session().wait_cursor, 1);
  // The error carries the code and the interface.
  try {
    open_in_verifier(u"/x.prj");
    FAIL() << "no automation error";
  } catch (const platform::AutomationError& e) {
    EXPECT_EQ(e.code(), platform::e_fail);
    EXPECT_EQ(e.iid(), verifier_interface);
  }
}

TEST_F(VerifierLaunch, AnExportThatFailsStartsNoProgram) {
  VerifierStandIn verifier(folder.path, verifier_class, verifier_interface);
  {
    ScopedVariable disk(platform::disk_space_variable, "0");
    run_command();
  }
  EXPECT_TRUE(log_has("box 386 \"" + t(msg_box_title) + "\": " + t(msg_save_failed)));
  EXPECT_TRUE(verifier.recorded().empty());
  // A cancelled selection exports nothing and starts nothing either.
  queue_answers("dialog \"Select machinings\"\ncancel\n");
  KcExtMenuExec(14);
  EXPECT_TRUE(verifier.recorded().empty());
}

}  // namespace
