/*
 * Checks message loading, lookup, integer formatting and number parsing through their public
 * functions. The fixture writes given bytes to a file in a scratch folder and loads it as table 0.
 * That table is global, so it has to be freed between cases, or the next load would be refused.
 * The formatting and msg_atoi tests need no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/tests/support/scratch_folder.hpp"
#include "frame/common/new_msg.hpp"
#include "frame/common/new_msg_format.hpp"

namespace {

namespace fs = std::filesystem;

// A message file written into a fresh folder; the table is freed after each case.
class MessageFile : public ::testing::Test {
 protected:
  void TearDown() override { msg_free(0); }
  short load(const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // msg_load opens the file. Binary mode keeps CR LF as written.
    std::ofstream(dir_ / "test.mes", std::ios::binary) << bytes;
    std::u16string dir;
    for (char c : dir_.string()) dir.push_back(static_cast<char16_t>(c));
    return msg_load(0, dir.c_str(), u"test.mes");
  }
  // An unloaded table gives <null>, which keeps it apart from a loaded table without that message.
  static std::u16string text(short n) {
    const char16_t* t = msg_get(0, n);
    return t ? std::u16string(t) : u"<null>";
  }
  // Must stay declared before dir_, which is initialised from its path.
  ScratchFolder folder_;
  const fs::path dir_ = folder_.path;
};

// Repeats the text private to new_msg.cpp; the two must change together.
constexpr char16_t missing[] = u"import/export message not available";

TEST_F(MessageFile, LineFormsFromTheFileFormat) {
  ASSERT_EQ(load("12, \"word\"\n"
                 "13, \"a\" and \"b\"\n"
                 "14, \"quoted\" more words\n"
                 "  7,   spaced\n"
                 "abc, letters\n"
                 "-3, negative\n"
                 "20,   \n"
                 "21,\n"
                 "no comma here\n"
                 "15, \"\"\n"
                 "16, first\n"
                 "16, second\r\n"
                 "17, 50% done, \"x\"\n"),
            1);
  struct Case { short n; std::u16string want; } cases[] = {
      {12, u"word"},
      {13, u"\"a\" and \"b\""},
      {14, u"quoted"},
      {7, u"spaced"},
      {0, u"letters"},
      {20, missing},
      {21, missing},
      {15, u""},
      {16, u"second"},
      {17, u"50% done, "},  // two quotes: the text ends at the first
      {3, missing},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.n), c.want) << "message " << c.n;
}

// Number 1200 makes the offsets grow from 500 to 1500 entries. Then 600 has an entry without text,
// 1201 lies above the highest number and -1 is negative: three different ways to the same answer.
TEST_F(MessageFile, TablesGrowAndAnswerPlaceholdersOutsideTheFile) {
  ASSERT_EQ(load("1, one\n1200, far\n"), 1);
  EXPECT_EQ(text(1200), u"far");
  EXPECT_EQ(text(600), missing);
  EXPECT_EQ(text(1201), missing);
  EXPECT_EQ(text(-1), missing);
}

TEST_F(MessageFile, LongLinesAreReadInPiecesAndManyTextsGrowThePool) {
  std::string bytes = "5, " + std::string(124, 'a') + "9, tail\n";  // 127 characters, then a piece
  // These 300 texts take 19 characters each with their terminator, 5700 in all, so the pool
  // outgrows its first 2048 twice. Reading message 5 afterwards shows that earlier offsets still
  // hold.
  for (int n = 100; n < 400; ++n) bytes += std::to_string(n) + ", message number " + std::to_string(n) + "\n";
  ASSERT_EQ(load(bytes), 1);
  EXPECT_EQ(text(5), std::u16string(124, u'a'));
  EXPECT_EQ(text(9), u"tail");
  EXPECT_EQ(text(399), u"message number 399");
  EXPECT_EQ(text(100), u"message number 100");
}

TEST_F(MessageFile, MalformedBytesNeverBreakTheTable) {
  std::string bytes = "70000, too big\n";
  // The explicit length carries the zero byte into the string; the parser then ends the text
  // there.
  bytes += std::string("8, nul\0inside\n", 14);
  bytes += "\xff\xfe, high bytes\n";
  bytes += "9, \xe9t\xe9\n";
  bytes += "99999999999999999999, huge\n";
  // The literal is split so that the digits of 10 are not read as part of the hex escape.
  bytes += "\x1a" "10, after control-Z\n";
  ASSERT_EQ(load(bytes), 1);
  EXPECT_EQ(text(8), u"nul");
  EXPECT_EQ(text(9), u"\u00e9t\u00e9");
  EXPECT_EQ(text(10), missing);  // the file ends at 0x1A
}

TEST_F(MessageFile, LoadStatesAndUnloadedTables) {
  EXPECT_EQ(msg_get(0, 1), nullptr);
  EXPECT_EQ(std::u16string(msg_text(0, 1)), u"message not available");  // never null
  EXPECT_EQ(msg_load(0, u"/nonexistent/folder", u"none.mes"), 0);
  EXPECT_EQ(msg_get(0, 1), nullptr);
  ASSERT_EQ(load("1, first\n"), 1);
  // This file really exists, so the 0 from the second load comes from the loaded table, not from a
  // failed open.
  std::ofstream(dir_ / "other.mes") << "1, other\n";
  std::u16string dir;
  for (char c : dir_.string()) dir.push_back(static_cast<char16_t>(c));
  EXPECT_EQ(msg_load(0, dir.c_str(), u"other.mes"), 0);  // already loaded: unchanged
  EXPECT_EQ(text(1), u"first");
  EXPECT_EQ(msg_load(1, dir.c_str(), u"other.mes"), 0);  // no such table
  EXPECT_EQ(msg_get(1, 1), nullptr);
  msg_free(0);
  EXPECT_EQ(msg_get(0, 1), nullptr);
  msg_free(0);
}

// A text is a format only when its one conversion takes an integer; any other text is shown as
// it stands, the value after it.
TEST(MessageFormat, OnlyATextWithOneIntegerConversionIsAFormat) {
  // A doubled percent sign is no conversion, so the second text still has just one. The last text
  // checks that an accented letter survives the trip through 8-bit text and back.
  struct Case { std::u16string text, want; } cases[] = {
      {u"error %d", u"error 6"},
      {u"error %3d%%", u"error   6%"},
      {u"%ld!", u"6!"},
      {u"error %3d of %d", u"error %3d of %d 6"},
      {u"%s at %n %d%%", u"%s at %n %d%% 6"},
      {u"%f", u"%f 6"},
      {u"no conversion", u"no conversion 6"},
      {u"trailing %", u"trailing % 6"},
      {u"caf\u00e9 %d", u"caf\u00e9 6"},
  };
  for (const auto& c : cases) EXPECT_EQ(msg_format_int(c.text, 6), c.want);
}

TEST(MessageAtoi, DecimalConversion) {
  EXPECT_EQ(msg_atoi(u"  42abc"), 42);
  EXPECT_EQ(msg_atoi(u"-7"), -7);
  EXPECT_EQ(msg_atoi(u"x1"), 0);
  EXPECT_EQ(msg_atoi(u"99999999999"), 2147483647);
}

}  // namespace
