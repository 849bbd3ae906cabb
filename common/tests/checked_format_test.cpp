/*
 * Checks both ways a message text can be printed, as a format or literally with its values
 * appended, and the limits of the output. The table tests run each case in a roomy buffer, while
 * the format helper plants a guard byte behind a buffer of chosen size. The string form and the
 * signature check are tested on their own, the latter without any printing.
 */
#include "common/checked_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The vector holds one byte more than checked_format is told about, and that last '#' must
// survive. With size 0 it is the only byte, so the check then shows that nothing at all was
// written.
std::string format(const char* text, std::initializer_list<format_arg> args, std::size_t size = 255) {
  std::vector<char> out(size + 1, '#');
  const int n = checked_format(out.data(), size, text, args);
  EXPECT_EQ(out[size], '#') << "wrote past the buffer";
  if (size == 0) return "";
  EXPECT_EQ(static_cast<std::size_t>(n), std::string(out.data()).size());
  return out.data();
}

TEST(CheckedFormat, MatchingTextsAreFormats) {
  struct format_case {
    const char* text;
    std::vector<format_arg> args;
    const char* expected;
  };
  // In "%-+ 05.3ld|" minus overrides the zero flag and plus overrides the blank: precision 3 gives
  // "+001", and width 5 adds one blank on the right.
  const format_case cases[] = {
      {"Elapsed %lf min", {2.5}, "Elapsed 2.500000 min"},
      {"Pass %d", {7}, "Pass 7"},
      {"100%% done %d", {7}, "100% done 7"},
      {"Time %5.2f", {1.5}, "Time  1.50"},
      {"Level %d, contour %d", {3, 12}, "Level 3, contour 12"},
      {"%5.2f|%-4d|%+e", {1.0, 5, 100.0}, " 1.00|5   |+1.000000e+02"},
      {"%x %o %u %c", {255, 8, 42, 65}, "ff 10 42 A"},
      {"%ld and %lld and %hd", {1, 2, 3}, "1 and 2 and 3"},
      {"%Lf", {0.25}, "0.250000"},
      {"%-+ 05.3ld|", {1}, "+001 |"},
      {"100%% of %s", {"stock"}, "100% of stock"},
      {"no values", {}, "no values"},
      {"%s", {static_cast<const char*>(nullptr)}, ""},
  };
  for (const auto& c : cases) {
    std::vector<char> out(255);
    checked_format(out.data(), out.size(), c.text, c.args);
    EXPECT_STREQ(out.data(), c.expected) << c.text;
  }
}

TEST(CheckedFormat, OtherTextsPrintLiterallyWithTheValuesAppended) {
  struct literal_case {
    const char* text;
    std::vector<format_arg> args;
    const char* expected;
  };
  // "%ls", "%hf" and "%Ld" have a conversion that fits the value's kind but are refused for their
  // length modifier. Where there are no values, as in "trailing %", the text comes out unchanged.
  const literal_case cases[] = {
      {"Pass %s", {7}, "Pass %s 7"},                       // kind does not fit
      {"Pass %d of %d", {7}, "Pass %d of %d 7"},           // too many conversions
      {"Pass %d %d", {7}, "Pass %d %d 7"},
      {"Pass", {7}, "Pass 7"},                             // too few
      {"Time %d", {1.5}, "Time %d 1.5"},
      {"%n boom", {}, "%n boom"},                          // never a format
      {"Pass %n", {7}, "Pass %n 7"},
      {"%*d", {3, 4}, "%*d 3 4"},
      {"%1000d", {1}, "%1000d 1"},                         // width beyond three digits
      {"%.1000f", {1.0}, "%.1000f 1"},
      {"%-----------------------d", {1}, "%-----------------------d 1"},  // flags without end
      {"%-+ 0#0d", {1}, "%-+ 0#0d 1"},                     // six flags

      {"%p", {1}, "%p 1"},
      {"%ls", {"x"}, "%ls x"},
      {"%hf", {1.0}, "%hf 1"},
      {"%Ld", {1}, "%Ld 1"},
      {"trailing %", {}, "trailing %"},
      {"100%", {2}, "100% 2"},
      {"", {1, 2.5, "t"}, " 1 2.5 t"},
  };
  for (const auto& c : cases) {
    std::vector<char> out(255);
    checked_format(out.data(), out.size(), c.text, c.args);
    EXPECT_STREQ(out.data(), c.expected) << c.text;
  }
}

TEST(CheckedFormat, OutputIsBoundedAndTerminated) {
  // The full number takes 308 characters: 301 digits, the point and six decimals. A buffer of 255
  // bytes keeps 254 of them.
  EXPECT_EQ(format("%lf", {1e300}, 255).size(), 254u);
  EXPECT_EQ(format("%f", {1e300}, 8), "1000000");
  EXPECT_EQ(format("abcdefgh", {}, 4), "abc");
  EXPECT_EQ(format("abc %d", {123456}, 6), "abc 1");
  EXPECT_EQ(format("Level %d", {123456}, 8), "Level 1");
  // The kind does not fit, so the text is copied literally. Its first five characters fill the
  // buffer, and neither the blank nor the value finds room.
  EXPECT_EQ(format("abc %s", {1234}, 6), "abc %");
  EXPECT_EQ(format("x", {}, 1), "");
  EXPECT_EQ(format("x", {}, 0), "");
  EXPECT_EQ(format(nullptr, {}), "");
  EXPECT_EQ(format(nullptr, {5}), " 5");
}

TEST(CheckedFormat, StringFormIsNeverCut) {
  const std::string long_text(1000, 'x');
  // The result has 1002 characters, so the tries with 256 and 512 bytes are cut and the one with
  // 1024 is accepted.
  EXPECT_EQ(checked_string((long_text + " %d").c_str(), {7}), long_text + " 7");
  EXPECT_EQ(checked_string((long_text + " %s").c_str(), {7}), long_text + " %s 7");
  EXPECT_EQ(checked_string("Value %g", {2.5}), "Value 2.5");
  EXPECT_EQ(checked_string(nullptr, {}), "");
}

TEST(CheckedFormat, SignatureCheckCountsKindsInOrder) {
  const format_kind one_real[] = {format_kind::real};
  const format_kind two_ints[] = {format_kind::integer, format_kind::integer};
  const format_kind int_text[] = {format_kind::integer, format_kind::text};
  EXPECT_EQ(format_text_matches("%lf min", one_real), 1);
  // Kinds are compared exactly: an integer conversion does not stand in for a real one.
  EXPECT_EQ(format_text_matches("%d min", one_real), 0);
  EXPECT_EQ(format_text_matches("%d/%i", two_ints), 1);
  EXPECT_EQ(format_text_matches("%d", two_ints), 0);
  EXPECT_EQ(format_text_matches("%d %s", int_text), 1);
  EXPECT_EQ(format_text_matches("%s %d", int_text), 0);
  EXPECT_EQ(format_text_matches("", {}), 1);
  EXPECT_EQ(format_text_matches(nullptr, {}), 1);
  EXPECT_EQ(format_text_matches(nullptr, one_real), 0);
  // "%%" is no conversion, so it uses up no kind and fits the empty signature.
  EXPECT_EQ(format_text_matches("50%%", {}), 1);
}

}  // namespace
