/*
 * Checks with tables that reading a number stops at the limits of int, and that a system path
 * becomes a native one through an environment variable for its drive.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>

#include "transmit/decimal.hpp"
#include "transmit/drive_map.hpp"

namespace transmit {
namespace {

TEST(DecimalValue, ReadsAsAtoiWithoutOverflow) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"1200", 1200}, {"  -7x", -7}, {"+3", 3}, {"", 0}, {"x1", 0}, {"99999999999", INT_MAX},
               {"-99999999999", INT_MIN}, {"\t12", 12}};
  for (const auto& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << c.text;
}

TEST(SystemToNative, DriveLettersGoThroughTheDriveMap) {
  setenv("VELDO_DRIVE_C", "/srv/c", 1);
  // Cleared in case the surrounding environment defines it, since the row for drive D expects an
  // empty result.
  unsetenv("VELDO_DRIVE_D");
  struct Case {
    const char *path, *native;
  } cases[] = {
      {"C:\\NC\\P1.NC", "/srv/c/NC/P1.NC"},
      {"c:\\NC\\", "/srv/c/NC/"},
      {"C:", "/srv/c"},
      {"D:\\NC", ""},  // a drive without a folder names nothing
      {"SUB\\P1", "SUB/P1"},
      {"\\\\HOST\\X", "//HOST/X"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemToNative(c.path), c.native) << c.path;
  unsetenv("VELDO_DRIVE_C");
}

}  // namespace
}  // namespace transmit
