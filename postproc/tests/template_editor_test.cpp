// The event templates edited in the outside editor: the editor stand-in, started by the host on
// the file the library writes, applies a scripted edit that the library reads back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"
#include "postproc/event_text_file.hpp"
#include "postproc/tests/support/host_machinings.hpp"
#include "postproc/tests/support/loaded_post.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using host::testing::log_has;
using host::testing::queue_answers;

// The templates run from this byte to the end of the machine file; the tests compare what lies
// before it separately.
constexpr size_t text_offset = 13000;
// Closes the address-format dialog unchanged; the menu command opens it once the outside editor
// has started.
const std::string leave_formats = "dialog \"Address formats\"\ncancel\n";

// Each test works on its own copy of the library under dir, with TMPDIR pointing into that folder.
// A test calls start() once, then edit(), and compares the machine file with the bytes kept in
// original.
class TemplateEditor : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The library's private folder goes where the test can look.
    temp = dir / "tmp";
    fs::create_directories(temp);
    const char* old = std::getenv("TMPDIR");
    // An unset TMPDIR and an empty one are both kept as "", and TearDown unsets the variable for
    // either.
    old_tmpdir = old ? old : "";
    setenv("TMPDIR", temp.c_str(), 1);
  }
  void TearDown() override {
    // The library goes first, while its TMPDIR and its folder are still in place.
    post.reset();
    if (old_tmpdir.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", old_tmpdir.c_str(), 1);
    LibraryTest::TearDown();
  }
  // The library with `editor` as the NUVEX.PAR editor (copied into the header's empty field).
  void start(const std::string& editor = (bin_folder() / "morlan-edit").string()) {
    post = std::make_unique<LoadedPost>(dir / "lib", true, true, "#EDITOR=" + editor + "\n");
    ASSERT_TRUE(post->loaded());
    post->start();
    // Read after the library has started, so later differences come from the edit alone. The log
    // is emptied for the same reason: the checks then see only what the menu command caused.
    original = read(machine());
    host::session().log.clear();
  }
  fs::path machine() const { return dir / "lib" / "FANUC0M.CFG"; }
  fs::path edit_script(const std::string& steps) {
    std::ofstream(dir / "edit.txt") << steps;
    return dir / "edit.txt";
  }
  // Menu 8 with the editor working by `steps`, then `answers` for the address-format editor.
  void edit(const std::string& steps, const std::string& answers = leave_formats) {
    queue_answers("edit " + edit_script(steps).string() + "\n" + answers);
    post->exec_menu(29);
    // A step left over means that an expected editor start or dialog never came.
    EXPECT_TRUE(host::session().steps.empty()) << log_text();
    EXPECT_TRUE(host::session().script_errors.empty()) << log_text();
  }
  std::string stored_text() { return read(machine()).substr(text_offset); }
  // Counts what is directly in the temporary folder: 0 when the private folder was removed, 1 when
  // it was kept.
  size_t temp_entries() const { return size_t(std::distance(fs::directory_iterator(temp), fs::directory_iterator())); }

  fs::path temp;
  std::string old_tmpdir, original;
  std::unique_ptr<LoadedPost> post;
};

TEST_F(TemplateEditor, TheEditorGetsCrLfLinesAndItsEditComesBackNulTerminated) {
  start();
  edit("keep " + (dir / "given").string() + "\nreplace \"(FANUC 0M PROGRAM \" \"(EDITED PROGRAM \"\n");
  const std::string before = original.substr(text_offset);
  EXPECT_EQ(read(dir / "given"), editor_text(before));
  std::string expected = before;
  // The old text has 18 characters and the new one 16, so the stored templates shrink by two bytes
  // and must leave no stale tail.
  expected.replace(expected.find("(FANUC 0M PROGRAM "), 18, "(EDITED PROGRAM ");
  EXPECT_EQ(stored_text(), expected);  // the file ends after the last line
  EXPECT_EQ(read(machine()).substr(0, text_offset), original.substr(0, text_offset));
  // The editor was started on "POST." in a private folder, which is gone after the read-back.
  const std::string start_line = "start \"" + (bin_folder() / "morlan-edit").string() + "\" \"" + temp.string() + "/post-";
  EXPECT_TRUE(log_has(start_line)) << log_text();
  EXPECT_NE(log_text().find("/POST.\"\nended 0\n"), std::string::npos) << log_text();
  EXPECT_EQ(temp_entries(), 0u);

  // The next run reads the new text.
  post->select({add_machining(add_tool(tool(tool_ball, 0.006, 1200, 0.3f)), chain({point(0.001, 0.002, 0.003, goto_feed)}))});
  queue_answers(file((dir / "PART.NC").string()) + "answer no\n");
  post->exec_menu(21);
  // rfind with position 0 tests for a prefix: the third line of the program has to begin with the
  // edited text.
  EXPECT_EQ(crlf_lines(read(dir / "PART.NC")).at(2).rfind("(EDITED PROGRAM ", 0), 0u) << read(dir / "PART.NC");
}

TEST_F(TemplateEditor, LinesComeBackWhateverTheirEnds) {
  start();
  const std::string before = original.substr(text_offset);
  struct Case {
    const char* steps;
    std::string stored;
  } cases[] = {
      {"ends lf\n", before},
      {"ends cr\n", before},
      {"open-end\n", before},  // the last line gets its NUL without a line end
      {"clear\nappend A\nappend \"\"\nappend B\nends lf\nopen-end\n", "A\0\0B\0"s},
      {"clear\n", ""},
  };
  for (const Case& c : cases) {
    // Each case starts from the untouched file, as the clearing cases would otherwise empty the
    // templates for the next one.
    std::ofstream(machine(), std::ios::binary | std::ios::trunc) << original;
    edit(c.steps);
    EXPECT_EQ(stored_text(), c.stored) << c.steps;
    EXPECT_EQ(fs::file_size(machine()), text_offset + c.stored.size()) << c.steps;
    EXPECT_EQ(temp_entries(), 0u) << c.steps;
  }
  EXPECT_EQ(count_lines("box"), 0) << log_text();
}

TEST_F(TemplateEditor, ATextThatWouldNotFitIsRefusedAndBothFilesStay) {
  start();
  // 7000 lines of 5 characters and a NUL come to 42000 bytes, past the limit of 32000 even before
  // the original text is counted.
  edit("append \"G1 X1\" 7000\n");
  EXPECT_TRUE(log_has("The edited event templates take more than 32000 bytes; the machine file is unchanged and "
                      "the edit stays in " + temp.string() + "/post-")) << log_text();
  EXPECT_EQ(read(machine()), original);
  ASSERT_EQ(temp_entries(), 1u);
  const fs::path folder = fs::directory_iterator(temp)->path();
  struct stat folder_mode {}, file_mode {};
  // lstat does not follow links, so a symbolic link in place of the folder or the file would not
  // pass the checks below.
  ASSERT_EQ(lstat(folder.c_str(), &folder_mode), 0);
  ASSERT_EQ(lstat((folder / "POST.").c_str(), &file_mode), 0);
  EXPECT_EQ(folder_mode.st_mode & 0777, 0700u);
  EXPECT_TRUE(S_ISREG(file_mode.st_mode));
  EXPECT_EQ(file_mode.st_mode & 0777, 0600u);
  // The refused edit must survive whole: the original lines as the editor got them, then the 7000
  // appended ones with CR LF ends.
  EXPECT_EQ(read(folder / "POST."), editor_text(original.substr(text_offset)) + [] {
    std::string lines;
    for (int i = 0; i < 7000; ++i) lines += "G1 X1\r\n";
    return lines;
  }());
}

TEST_F(TemplateEditor, TheAddressFormatsAreEditedWhileTheEditorIsOpen) {
  start();
  // In the script a doubled quote inside a quoted text stands for one quote, so the last line
  // added is @1N " M2".
  edit("replace \"$ENDPP\" \"$ENDPP\"\"\"\nappend \"@1N \"\" M2\"\"\"\n",
       "dialog \"Address formats\"\nselect 1\nok\n"
       "dialog \"Address formats     Address page 0 :  N  O   X  Y  Z  F  S\"\nselect 4\nok\n"
       "dialog \"4 - Address\"\nset Name Q\nok\n"
       "dialog \"Address formats     Address page 0 :  N  O Q  X  Y  Z  F  S\"\ncancel\n" + leave_formats);
  const std::string after = read(machine());
  // Entry 4 of the dialog is index 3; with records of 10 bytes from offset 1000 and the name 2
  // bytes in, that is offset 1032.
  EXPECT_EQ(after.substr(1000 + 3 * 10 + 2, 2), "Q\0"s);
  const std::string stored = after.substr(text_offset);
  EXPECT_NE(stored.find("$ENDPP\"\0"s), std::string::npos);
  // The last line has 9 characters and its NUL makes 10.
  EXPECT_EQ(stored.substr(stored.size() - 10), "@1N \" M2\"\0"s);
}

TEST_F(TemplateEditor, AnEditorThatCannotStartLeavesNothingBehind) {
  start((dir / "missing-editor").string());
  // Queued directly rather than through edit(), since no editor runs and no dialog opens to use up
  // any steps.
  queue_answers("");
  post->exec_menu(29);
  EXPECT_TRUE(log_has("The editor of the machine file was not found")) << log_text();
  EXPECT_TRUE(log_has("The editor could not be started: " + (dir / "missing-editor").string())) << log_text();
  // The address formats are not offered either when the editor fails to start.
  EXPECT_FALSE(log_has("dialog"));
  EXPECT_EQ(temp_entries(), 0u);
  EXPECT_EQ(read(machine()), original);
}

TEST_F(TemplateEditor, AMachineFileThatCannotBeReadIsShown) {
  start();
  // Removed only after start(), because the library has to load the file first.
  fs::remove(machine());
  queue_answers("");
  post->exec_menu(29);
  EXPECT_TRUE(log_has("The event templates cannot be read from " + machine().string())) << log_text();
  // The read fails before an editor is started or a private folder is left behind.
  EXPECT_FALSE(log_has("start "));
  EXPECT_EQ(temp_entries(), 0u);
}

}  // namespace
}  // namespace post::test
