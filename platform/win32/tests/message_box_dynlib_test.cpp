/*
 * Checks that message boxes can be diverted to a callback, and that a library loads from a full
 * path, yields its entries and reports failed loads as null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/dynlib.hpp"
#include "platform/win32/message_box.hpp"

namespace {

TEST(MessageBox, SinkCatchesBoxes) {
  std::vector<std::string> seen;
  platform::set_message_box_sink([&](const std::string& c, const std::string& t, platform::BoxIcon icon) {
    seen.push_back(c + "|" + t + (icon == platform::BoxIcon::error ? "|error" : ""));
  });
  platform::message_box("VELDO", "Fine");
  platform::message_box("VELDO Release 1.00 - Assertion error", "line 3", platform::BoxIcon::error);
  // The sink holds a reference to the local vector, so it is taken out before the test returns;
  // otherwise a later box would write to a dead object.
  platform::set_message_box_sink({});
  EXPECT_EQ(seen, (std::vector<std::string>{"VELDO|Fine", "VELDO Release 1.00 - Assertion error|line 3|error"}));
}

TEST(DynamicLibrary, LoadsByPathOnly) {
  std::string error;
  const std::string dir = std::string(CARVEX_BINARY_DIR) + "/bin/";
  platform::Library* lib = platform::load_library(dir + "libsample_extension.so", &error);
  ASSERT_NE(lib, nullptr) << error;
  EXPECT_NE(platform::find_entry(lib, "KcExtStartUp"), nullptr);
  // A missing entry gives null while the library stays loaded; entries must be looked up before
  // free_library.
  EXPECT_EQ(platform::find_entry(lib, "NoSuchEntry"), nullptr);
  platform::free_library(lib);
  // A bare name is looked for in the current folder, never along the loader's search path.
  EXPECT_EQ(platform::load_library("libc.so.6", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(platform::load_library("", &error), nullptr);
}

}  // namespace
