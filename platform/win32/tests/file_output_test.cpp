// Files replaced whole or appended to: what a failure leaves behind, on a folder that cannot be
// written and on the stand-in's full disk.
#include "platform/win32/file_output.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/support/file_permissions.hpp"
#include "common/tests/support/scoped_variable.hpp"
#include "common/tests/support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" as stored. A file that cannot be opened reads as "".
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Directory order is unspecified, hence the sort. The tests compare the whole list to catch
// temporary files left beside the target.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The results of the single writes are ignored on purpose: commit alone must report that an
// earlier one failed.
bool replace(const std::string& path, const std::vector<std::string>& pieces) {
  platform::ReplacingFile file(path);
  for (const std::string& piece : pieces) file.write(piece);
  return file.commit();
}

TEST(ReplacingFile, TheTargetHoldsExactlyTheBytesWrittenAndKeepsItsMode) {
  ScratchFolder folder;
  // The earlier text is longer than the new one, so a target that was overwritten but not
  // shortened would show its old tail.
  const std::string target = folder.file("project.prj", "an earlier and longer text");
  chmod(target.c_str(), 0640);
  // The explicit length carries the string past its NUL, where the plain literal would end after
  // one byte.
  const std::string bytes("\x01\x00\xff line\r\n", 9);
  EXPECT_TRUE(replace(target, {bytes, "end"}));
  EXPECT_EQ(read(target), bytes + "end");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"project.prj"});
  // A link keeps naming the file it named, which now holds the new bytes.
  const std::string link = folder / "link.prj";
  fs::create_symlink(target, link);
  EXPECT_TRUE(replace(link, {"through the link"}));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(target), "through the link");
}

TEST(ReplacingFile, AFileThatIsNotCommittedLeavesTheEarlierOne) {
  ScratchFolder folder;
  const std::string target = folder.file("a.tp", "earlier");
  {
    // The file goes out of scope without a commit, and its destructor must then discard the
    // half-written text.
    platform::ReplacingFile file(target);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(file.write("half of it"));
  }
  EXPECT_EQ(read(target), "earlier");
  EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"a.tp"});
}

TEST(ReplacingFile, AFullDiskFailsTheWriteAndKeepsTheEarlierFile) {
  ScratchFolder folder;
  const std::string target = folder.file("a.tp", "earlier");
  // Each case gives the value of the disk space variable, the pieces to write and whether the
  // target should change. In the third the first two pieces fill the 10 bytes and "!" is one too
  // many; a value that is not a number sets no limit.
  struct Case {
    const char* space;
    std::vector<std::string> pieces;
    bool stored;
  } cases[] = {
      {"0", {"x"}, false},
      {"10", {"0123456789"}, true},  // exactly what fits
      {"10", {"01234", "56789", "!"}, false},
      {"not a number", {"no limit"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    // The case before may have replaced the text, so it is put back, and this happens before the
    // limit applies.
    folder.file("a.tp", "earlier");
    ScopedVariable disk(platform::disk_space_variable, c.space);
    EXPECT_EQ(replace(target, c.pieces), c.stored);
    std::string all;
    for (const std::string& piece : c.pieces) all += piece;
    EXPECT_EQ(read(target), c.stored ? all : "earlier");
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"a.tp"});
  }
}

TEST(ReplacingFile, AFolderThatCannotBeWrittenGetsNoFile) {
  ScratchFolder folder;
  const std::string locked = folder / "locked";
  fs::create_directory(locked);
  std::ofstream(locked + "/a.prj") << "earlier";
  // Mode 0500 still allows the folder to be read and entered, but no name can be added to it.
  chmod(locked.c_str(), 0500);
  {
    FilePermissionsChecked checked;
    platform::ReplacingFile file(locked + "/a.prj");
    // After a failed start the object stays usable: write and commit report false.
    EXPECT_FALSE(file.ok());
    EXPECT_FALSE(file.write("new"));
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(platform::append_to_file(locked + "/b.prj", "new"));
  }
  // Write permission comes back so that the entries of the folder can be deleted again.
  chmod(locked.c_str(), 0700);
  EXPECT_EQ(read(locked + "/a.prj"), "earlier");
  EXPECT_EQ(names_in(locked), std::vector<std::string>{"a.prj"});
  // Missing parent folders are an error and are not created.
  EXPECT_FALSE(platform::ReplacingFile(folder / "no/such/folder/a.prj").ok());
}

TEST(AppendToFile, AddsToTheEndOrMakesTheFileAndStopsAtAFullDisk) {
  ScratchFolder folder;
  const std::string path = folder / "a.prj";
  EXPECT_TRUE(platform::append_to_file(path, "\r\n[TOOLS]\r\n"));
  EXPECT_TRUE(platform::append_to_file(path, "more"));
  EXPECT_EQ(read(path), "\r\n[TOOLS]\r\nmore");
  // The file holds 11 + 4 = 15 bytes, so a limit of 16 leaves room for one more.
  ScopedVariable disk(platform::disk_space_variable, "16");
  // Unlike a replacement, an append works on the file itself: the call fails, yet the one byte
  // that fitted stays.
  EXPECT_FALSE(platform::append_to_file(path, "\r\n[X]\r\n"));
  EXPECT_EQ(read(path), "\r\n[TOOLS]\r\nmore\r");  // what fitted, as a full disk stores it
}

}  // namespace
