// Outside programs started inside the stand-in host: without a shell, and with a script's `edit`
// answer run to their end by the editor stand-in.
#include "platform/host/outside_programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/tests/support/scratch_folder.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"

namespace {

namespace fs = std::filesystem;
using host::session;
using host::testing::log_has;
using host::testing::queue_answers;

const std::string editor = std::string(CARVEX_BINARY_DIR) + "/bin/morlan-edit";

class OutsideProgram : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_session(); }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  ScratchFolder folder;
  fs::path dir = folder.path;
};

TEST_F(OutsideProgram, AnEditAnswerRunsTheEditorOnTheFileToItsEnd) {
  // Blanks and shell characters in the name stay one argument.
  const fs::path file = write("POST; rm -rf x $(y).", "G0 X1\r\nG0 Y2\r\n");
  const fs::path script = write("edit.txt", "keep " + (dir / "given").string() + "\nreplace G0 G00\n");
  queue_answers("edit " + script.string());
  EXPECT_EQ(host::start_outside_program(editor, file.string()), 1);
  EXPECT_EQ(read(file), "G00 X1\r\nG00 Y2\r\n");  // done when the call returns
  EXPECT_EQ(read(dir / "given"), "G0 X1\r\nG0 Y2\r\n");
  EXPECT_TRUE(log_has("start \"" + editor + "\" \"" + file.string() + "\""));
  EXPECT_TRUE(log_has("ended 0"));
  EXPECT_TRUE(session().steps.empty());
  EXPECT_TRUE(session().script_errors.empty());

  // Without a script the editor is closed at once and the file stays.
  queue_answers("edit");
  EXPECT_EQ(host::start_outside_program(editor, file.string()), 1);
  EXPECT_EQ(read(file), "G00 X1\r\nG00 Y2\r\n");
}

TEST_F(OutsideProgram, AFailedEditIsAScriptErrorAndLeavesTheFile) {
  const fs::path file = write("POST.", "G0\r\n");
  struct Case {
    std::string program, script;
    int started;
  } cases[] = {
      {editor, write("bad.txt", "replace G0 G1\nbogus\n").string(), 1},
      {editor, (dir / "missing.txt").string(), 1},
      {(dir / "no-such-editor").string(), "", 0},
  };
  for (const Case& c : cases) {
    host::reset_session();
    queue_answers(c.script.empty() ? "edit" : "edit " + c.script);
    EXPECT_EQ(host::start_outside_program(c.program, file.string()), c.started) << c.script;
    EXPECT_EQ(session().script_errors.size(), 1u) << c.script;
    EXPECT_EQ(read(file), "G0\r\n") << c.script;
  }
}

TEST_F(OutsideProgram, WithoutAnEditAnswerTheProgramRunsOnByItself) {
  queue_answers("dialog Next\nok\n");  // a step of another call stays where it is
  EXPECT_EQ(host::start_outside_program("true", "some file"), 1);
  EXPECT_EQ(session().steps.size(), 2u);
  EXPECT_EQ(host::start_outside_program((dir / "missing").string(), "f"), 0);
  EXPECT_TRUE(log_has("the program could not be started"));
  EXPECT_TRUE(session().script_errors.empty());
}

}  // namespace
