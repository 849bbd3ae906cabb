/*
 * Checks the text buffers and the dump file by writing to them and reading back text, length and
 * capacity. Growth runs on the ordinary heap, failure on a heap told to refuse one request.
 * Numbers are formatted under a decimal-comma locale, and the dump is read back from the test's
 * home directory.
 */
#include "frame/text_buffers.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>

#include "frame/tests/carvex_session.hpp"

namespace {

// Counts `fail_at` down on each request and refuses the one that brings it to 0: 1 refuses the
// next, 0 refuses none. It then stays at 0, so later requests go through to malloc.
struct FlakyHeap {
  static inline int fail_at = 0;
  static void* allocate(std::size_t bytes) {
    if (fail_at > 0 && --fail_at == 0) return nullptr;
    return std::malloc(bytes);
  }
  static void release(void* block) { std::free(block); }
};

TEST(TextBuffers, WideBufferGrowsAsItMust) {
  WideTextBuffer b;
  EXPECT_EQ(b.capacity(), 256);
  EXPECT_EQ(b.length(), 0);
  std::u16string long_text(300, u'a');
  b.assign(long_text.c_str());
  EXPECT_EQ(b.capacity(), 301);  // length + 1
  b.append(u"bc");
  // 302 characters do not fit in 301, so append grows to the new length plus 512 spare: 814.
  EXPECT_EQ(b.capacity(), 300 + 2 + 512);
  EXPECT_EQ(b.length(), 302);
  EXPECT_EQ(std::u16string(b.text()).substr(299), u"abc");
  b.assign(nullptr);
  EXPECT_EQ(b.length(), 0);
  EXPECT_EQ(b.capacity(), 814);  // no shrinking
}

TEST(TextBuffers, FailedAllocationLeavesFailedState) {
  FlakyHeap::fail_at = 0;
  BasicWideTextBuffer<FlakyHeap> b;
  b.assign(u"start");
  FlakyHeap::fail_at = 1;
  std::u16string long_text(600, u'x');
  b.append(long_text.c_str());
  EXPECT_TRUE(b.failed());
  EXPECT_EQ(b.capacity(), -1);
  EXPECT_EQ(b.text(), nullptr);
  // The heap works again by now (`fail_at` is back at 0), so the null text comes from the buffer's
  // own failed state.
  b.assign(u"again");  // every later operation does nothing
  EXPECT_EQ(b.text(), nullptr);
  BasicNarrowTextBuffer<FlakyHeap> line;
  line.assign_from(b);
  EXPECT_STREQ(line.text(), "");
}

TEST(TextBuffers, NumbersInTheCLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the string it returned.
  std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma, where installed
  TextBuffer line;
  line.set_int(-12);
  EXPECT_STREQ(line.text(), "-12");
  line.set_double(1.5);
  line.append("\t");
  line.append_double(-0.0000004);
  EXPECT_STREQ(line.text(), "1.500000\t-0.000000");
  WideTextBuffer wide;
  wide.assign(u"x\u00e9");
  line.assign_from(wide);
  EXPECT_STREQ(line.text(), "x\xc3\xa9");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextBuffers, DumpFileWritesLinesAsTheyStand) {
  carvex_test::CarvexHome home;
  WideTextBuffer path, mode;
  path.assign(host::from_utf8(home.dir + "/cxpiece.dbg").c_str());
  mode.assign(u"w");
  DumpFile file;
  ASSERT_EQ(file.open(path, mode), 1);
  TextBuffer line;
  line.set_int(2);
  line.append("\n");
  file.write(line);
  line.set_double(1);
  file.write(line);
  file.close();
  EXPECT_EQ(carvex_test::read_file(home.dir + "/cxpiece.dbg"), "2\n1.000000");
  path.assign(host::from_utf8(home.dir + "/none/x.dbg").c_str());
  EXPECT_EQ(file.open(path, mode), 0);
  EXPECT_FALSE(file.is_open());
}

}  // namespace
