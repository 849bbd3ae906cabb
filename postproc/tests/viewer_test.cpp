/*
 * Checks which program opens an NC file, how its name is passed on, and how a list of machinings
 * is copied into the library. The viewer tests use a launcher that records each start instead of
 * running anything, so the chosen program and its argument can be compared directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frame/common/new_msg_text.hpp"
#include "platform/win32/ipc_process.hpp"
#include "postproc/post_library.hpp"
#include "postproc/viewer.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

class Viewer : public PostFixture, public ::testing::Test {};

TEST_F(Viewer, TheEditorComesFromTheHeaderOrTheParameterFile) {
  const std::string editor = (dir / "ED").string();
  // The file only has to exist for the header's editor to be chosen; its content plays no part.
  std::ofstream(editor) << "editor\n";
  struct Case {
    std::string header_editor, par_editor, program;
    bool warned;
  } cases[] = {
      {editor, "WRITE.EXE", editor, false},               // the header's editor exists
      {"", "", "notepad.exe", false},                     // nothing configured
      {(dir / "MISSING").string(), "WRITE.EXE", "WRITE.EXE", true},
      {"", "WRITE.EXE", "WRITE.EXE", false},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / "NUVEX.PAR") << "#EDITOR=" << c.par_editor << "\n";
    // Boxes pile up in the fixture, so an earlier warning would spoil the count of this case.
    host.boxes.clear();
    platform::RecordingLauncher launcher;
    PPOpenInViewer(pp, &launcher, "/nc/JOB 1.NC", c.header_editor);
    ASSERT_EQ(launcher.starts.size(), 1u) << c.header_editor;
    EXPECT_EQ(launcher.starts[0].argv, (std::vector<std::string>{c.program, "/nc/JOB 1.NC"}));
    ASSERT_EQ(host.boxes.size(), c.warned ? 1u : 0u) << c.header_editor;
    if (c.warned) {
      EXPECT_EQ(msg_narrow(host.boxes[0].text), "m428 %d");
    }
  }
  platform::RecordingLauncher launcher;
  EXPECT_EQ(PPStartProgram(&launcher, "VIEW", "-n.NC"), 1);
  EXPECT_EQ(launcher.starts.at(0).argv, (std::vector<std::string>{"VIEW", "./-n.NC"}));
}

TEST(SetMachining, CopiesTheListWholeAndReturnsItsCapacity) {
  PostLibrary lib;
  List<uint32_t> ids(4);
  ids.set(1, 11);
  ids.set(3, 33);  // position 2 holds nothing
  EXPECT_EQ(set_machining(lib, &ids), 4);
  // Changes the source after the copy; the null at position 2 below shows that the library's list
  // keeps its own positions.
  ids.set(2, 22);
  EXPECT_EQ(lib.operations.len, 4u);
  EXPECT_EQ(lib.operations.grow, 4u);
  EXPECT_EQ(*lib.operations.get(1), 11u);
  EXPECT_EQ(lib.operations.get(2), nullptr);
  EXPECT_EQ(*lib.operations.get(3), 33u);

  // A length past the source's arrays names no position beyond them.
  ids.len = 99;
  EXPECT_EQ(set_machining(lib, &ids), 4);
  // The length is one past the last position, so 99 is cut to 5 for positions 1 to 4.
  EXPECT_EQ(lib.operations.len, 5u);
  ids.len = 4;
  EXPECT_EQ(set_machining(lib, nullptr), 0);
  // A null list leaves the library's list empty, which is length 1 because positions count from 1.
  EXPECT_EQ(lib.operations.len, 1u);
}

}  // namespace
}  // namespace post::test
