/*
 * Checks the conversion of backslash paths to native ones and the joining of a folder with a name.
 */
#include "platform/win32/native_path.hpp"

#include <gtest/gtest.h>

namespace {

struct JoinCase {
  const char* dir;
  const char* name;
  const char* expected;
};

TEST(NativePath, BackslashesBecomeNativeSeparators) {
  EXPECT_EQ(platform::native_path("a\\b\\c.txt"), "a/b/c.txt");
  EXPECT_EQ(platform::native_path("plain"), "plain");
  EXPECT_EQ(platform::native_path(""), "");
}

TEST(NativePath, JoinPutsExactlyOneSeparator) {
  // Separators on both sides collapse into one, an empty folder adds none, and an empty name still
  // leaves the folder's trailing one.
  const JoinCase cases[] = {
      {"/home/u", "\\USER", "/home/u/USER"},
      {"/home/u/", "USER\\carvex.cfg", "/home/u/USER/carvex.cfg"},
      {"dir\\", "\\PPCARVX.DLL", "dir/PPCARVX.DLL"},
      {"", "name", "name"},
      {"dir", "", "dir/"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::join_path(c.dir, c.name), c.expected) << c.dir << " + " << c.name;
}

}  // namespace
