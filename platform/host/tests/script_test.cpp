/*
 * Checks the scripts that play the user's part: how lines are parsed into steps and commands, and
 * how the host's dialog, pick and event calls consume them. Parsing tests call parse_step and
 * parse_script directly. The others put steps in the session's queue with queue_answers and then
 * make host calls, which take the steps in order. A step of the wrong kind is recorded in
 * session().script_errors and stays queued for a later call. Since the queue and the errors live
 * in the session, the fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "platform/host/host_api.hpp"
#include "platform/host/script_file.hpp"
#include "platform/host/testing/host_script.hpp"

namespace {

using host::session;
using host::testing::queue_answers;

class Script : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_session(); }
};

TEST_F(Script, ParsesEveryStepKind) {
  // One row per form of step: the line, then the expected kind, label, value and count of numbers.
  // A doubled quote inside a quoted word stands for one quote, so "Zig ""zag""" is read as Zig
  // "zag". The command event has two numbers with or without the word shift, so readers can rely
  // on the second one.
  struct Case {
    const char* line;
    host::StepKind kind;
    const char* label;
    const char* value;
    size_t numbers;
  } cases[] = {
      {"dialog \"Parallel planes\"", host::StepKind::dialog, "Parallel planes", "", 0},
      {"set \"Step over\" 1.5", host::StepKind::set, "Step over", "1.5", 0},
      {"check Boundary on", host::StepKind::check, "Boundary", "on", 0},
      {"radio \"Zig \"\"zag\"\"\"", host::StepKind::radio, "Zig \"zag\"", "", 0},
      {"press Advanced", host::StepKind::press, "Advanced", "", 0},
      {"select 1 3", host::StepKind::select, "", "", 2},
      {"node 4", host::StepKind::node, "", "", 1},
      {"cancel", host::StepKind::end, "", "cancel", 0},
      {"answer yes", host::StepKind::answer, "", "yes", 0},
      {"file /tmp/a.stl", host::StepKind::file, "", "/tmp/a.stl", 0},
      {"file", host::StepKind::file, "", "", 0},
      {"pick point 1 2 3", host::StepKind::pick, "", "point", 3},
      {"pick none", host::StepKind::pick, "", "none", 0},
      {"event button 1 10 20", host::StepKind::event, "", "button", 3},
      {"event key 27", host::StepKind::event, "", "key", 1},
      {"event button 2 -1.5 3 1 1", host::StepKind::event, "", "button", 5},
      {"event icon 473", host::StepKind::event, "", "icon", 1},
      {"event command 51 shift", host::StepKind::event, "", "command", 2},
      {"event command 52", host::StepKind::event, "", "command", 2},
      {"event escape", host::StepKind::event, "", "escape", 0},
      {"event close", host::StepKind::event, "", "close", 0},
      {"event menu", host::StepKind::event, "", "menu", 0},
      {"pause 12", host::StepKind::pause, "", "", 1},
      {"edit \"my edit.txt\"", host::StepKind::edit, "", "my edit.txt", 0},
      {"edit", host::StepKind::edit, "", "", 0},
  };
  for (const Case& c : cases) {
    host::ScriptStep step;
    std::string error;
    // The 7 is an arbitrary line number that must come back in step.line.
    ASSERT_TRUE(host::parse_step(c.line, 7, step, error)) << c.line << ": " << error;
    EXPECT_EQ(step.kind, c.kind) << c.line;
    EXPECT_EQ(step.label, host::from_utf8(c.label)) << c.line;
    EXPECT_EQ(step.value, c.value) << c.line;
    EXPECT_EQ(step.numbers.size(), c.numbers) << c.line;
    EXPECT_EQ(step.line, 7);
  }
}

TEST_F(Script, RefusesMalformedSteps) {
  // The first rows have missing, surplus or unknown words, or an unclosed quote. The later ones
  // hold numbers that are not finite, not whole where a whole one is needed, or out of range:
  // 4294967296 is one more than 32 unsigned bits can hold, and 40000 is above the 16-bit maximum
  // of 32767. They must be refused before any conversion, because converting an out-of-range
  // double to an integer is undefined in C++.
  for (const char* line : {"set \"Step over\"", "check Boundary maybe", "select 0", "select x", "answer perhaps",
                           "pick point 1 2", "pick wheel 1", "event key", "node 0", "node 1.5", "node 2 3",
                           "event icon", "event icon 99999", "event command 50 ctrl", "event menu now", "event wheel 1",
                           "event button 1 2", "event button 1 2 3 4 5 6", "pause", "pause 0", "pause 1.5", "dialog \"open", "jump 3", "ok now", "edit a b",
                           // Numbers the host would have to convert out of range, or no numbers at all.
                           "select 1e300", "select 2.5", "select nan", "select 1000001", "pick solid -1",
                           "pick solid 4294967296", "pick face 1 1e20", "pick curve 0.5", "pick point 1 inf 0",
                           "event key 40000", "event key nan", "event button 1 inf 0", "event button 1 2 3 1e300",
                           "event button 70000 0 0", "pause nan", "pause 1e300", "node 1e300", "node 2.5", "node 0",
                           "pick face 1 4294967295"}) {
    host::ScriptStep step;
    std::string error;
    EXPECT_FALSE(host::parse_step(line, 1, step, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

// Indented lines belong to the command above them. The bogus line is reported and skipped, and
// parsing goes on to the svg command after it.
TEST_F(Script, ScriptFileGroupsAnswersUnderCommands) {
  std::istringstream in(
      "# a comment\n"
      "unit mm\n"
      "menu 3\r\n"
      "  dialog \"Parallel planes\"\n"
      "  ok\n"
      "  escape 2 5\n"
      "menu 21\n"
      "bogus line\n"
      "svg out.svg\n");
  std::vector<std::string> errors;
  auto commands = host::parse_script(in, errors);
  // The four are unit, menu 3, menu 21 and svg, so index 1 is menu 3. Its argument must be a bare
  // 3 although that line ends in CR LF.
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[1].verb, "menu");
  EXPECT_EQ(commands[1].args, std::vector<std::string>{"3"});
  // Only dialog and ok count as steps; the escape line goes to escape_polls instead.
  EXPECT_EQ(commands[1].steps.size(), 2u);
  EXPECT_EQ(commands[1].escape_polls, (std::vector<int>{2, 5}));
  ASSERT_EQ(errors.size(), 1u);
  // Comment lines count too, which makes the bogus line number 8.
  EXPECT_NE(errors[0].find("line 8"), std::string::npos);
}

// The inform box must not use up an answer: if it took the yes, the first question would get the
// no and return 0 instead of 2. A question asked with nothing queued returns 0 and is not a script
// error.
TEST_F(Script, QuestionBoxesTakeAnswersInformBoxesDoNot) {
  queue_answers("answer yes\nanswer no\n");
  EXPECT_EQ(kui_message_box(u"T", 2, u"inform"), 1);
  EXPECT_EQ(kui_message_box(u"T", 388, u"sure?"), 2);
  EXPECT_EQ(kui_printf_box(u"T", 8, "%s", "again?"), 0);
  EXPECT_EQ(kui_message_box(u"T", 388, u"empty queue"), 0);
  EXPECT_TRUE(session().script_errors.empty());
  EXPECT_TRUE(host::testing::log_has("box 2 \"T\": inform"));
}

// A file step cannot answer a question, so the box returns 0 as if cancelled and one error names
// the script line. The step remains queued, and the file dialog that follows takes it.
TEST_F(Script, WrongStepIsErrorAndCancelsButStays) {
  queue_answers("file /tmp/x\n");
  EXPECT_EQ(kui_message_box(u"T", 388, u"q"), 0);
  ASSERT_EQ(session().script_errors.size(), 1u);
  EXPECT_NE(session().script_errors[0].find("line 1"), std::string::npos);
  char16_t name[32];
  EXPECT_EQ(kui_get_open_filename(u"Open", u"*.stl", u"", nullptr, 0, name, 32), 1);
  EXPECT_EQ(std::u16string(name), u"/tmp/x");
}

TEST_F(Script, FileNameThatDoesNotFitCancels) {
  queue_answers("file /a/very/long/name.stl\nfile\n");
  // The path has 21 characters and the buffer holds 8 with the terminator. The preset text shows
  // that a refused name empties the buffer instead of leaving the old or a cut name in it.
  char16_t name[8] = u"keep";
  EXPECT_EQ(kui_get_save_filename(u"Save", u"*", u"", nullptr, 0, name, 8), 0);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(kui_get_save_filename(u"Save", u"*", u"", nullptr, 0, name, 8), 0);  // "file" alone cancels
}

TEST_F(Script, PicksMatchTheirKind) {
  queue_answers("pick solid 4\npick point 1 2 3\npick none\npick curve 9\n");
  PICK_PAR pick;
  EXPECT_EQ(pick_solid(&pick, u"solid"), 1);
  EXPECT_EQ(pick.id, 4u);
  K_POINT p{};
  // With unit 0 the script's coordinates are divided by 1000 on their way to the caller, so the y
  // of 2 arrives as 0.002.
  cad_cfg.unit = 0;
  EXPECT_EQ(pick_point(&pick, u"point", &p), 1);
  EXPECT_DOUBLE_EQ(p.y, 0.002);
  EXPECT_EQ(pick_solid(&pick, u"solid"), 0);  // pick none
  EXPECT_EQ(pick_solid(&pick, u"solid"), 0);  // a curve step: error, stays
  EXPECT_EQ(session().script_errors.size(), 1u);
  // The curve step that pick_solid refused is still first in the queue, and this call accepts it.
  EXPECT_EQ(pick_element_ext(&pick, u"curve"), 1);
  EXPECT_EQ(pick.id, 9u);
  EXPECT_EQ(pick.kind, 10);
}

TEST_F(Script, EscapePollsAndEvents) {
  // The list holds the numbers of the polls that report an escape, counted from 1, so only the
  // second of the three calls returns 1.
  session().escape_polls = {2};
  EXPECT_EQ(kui_check_escape(), 0);
  EXPECT_EQ(kui_check_escape(), 1);
  EXPECT_EQ(kui_check_escape(), 0);
  queue_answers("event button 1 5 6 1\n");
  KUI_EVENT e;
  kui_get_event(&e);
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(e.flag, 1);
  // The third number of the step is y; the first is the button and the second is x.
  EXPECT_DOUBLE_EQ(e.y, 6);
  kui_get_event(&e);  // nothing left: the user leaves the loop
  EXPECT_EQ(e.kind, kui_event_escape);
}

TEST_F(Script, TemporaryNamesLiveInPrivateFolder) {
  char16_t name[256];
  ASSERT_EQ(kui_get_tmp_filename(u"~Cx", name, 256), 1);
  std::string path = host::to_utf8(name);
  // Cutting at the last slash leaves the folder, whose permissions are checked below.
  std::string dir = path.substr(0, path.rfind('/'));
  EXPECT_NE(path.find("/~Cx"), std::string::npos);
  struct stat info;
  ASSERT_EQ(stat(dir.c_str(), &info), 0);
  // The mask drops the file type bits. Mode 0700 lets only the owner list, enter or change the
  // folder.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  char16_t second[256];
  // The same prefix must give a new name on each call, so two temporary files cannot collide.
  ASSERT_EQ(kui_get_tmp_filename(u"~Cx", second, 256), 1);
  EXPECT_NE(std::u16string(name), std::u16string(second));
}

}  // namespace
