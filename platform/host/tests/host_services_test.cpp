/*
 * Checks the host's basic services: memory blocks counted by tag, unit conversion, path and text
 * helpers, and status lines. The cases use global state, the session and cad_cfg.unit, so the
 * fixture resets both before each one. Failures of the memory calls are ordered through the
 * session beforehand and strike at a chosen later call.
 */
#include <gtest/gtest.h>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

namespace {

class HostServices : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_session();
    cad_cfg.unit = 0;
  }
};

TEST_F(HostServices, LedgerTracksBlocksByTag) {
  // The count at the start is the baseline, so the final check shows a balance and does not need
  // an empty ledger.
  const size_t before = host::live_block_count();
  void* a = _k_calloc(4, 8, "NewMsg", 10, "ie message");
  void* b = _k_calloc(1, 16, "KDL", 11, "KDL INSTANCE");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(host::live_block_count("ie message"), 1u);
  a = _k_realloc(a, 4096, "NewMsg", 12, "message block reallocation");
  ASSERT_TRUE(a);
  // A successful reallocation moves the block to the tag of the new call, so the old tag counts
  // nothing.
  EXPECT_EQ(host::live_block_count("ie message"), 0u);
  EXPECT_EQ(host::live_block_count("message block reallocation"), 1u);
  host::fail_call("_k_realloc");
  EXPECT_EQ(_k_realloc(a, 8192, "NewMsg", 13, "x"), nullptr);
  EXPECT_EQ(host::live_block_count("message block reallocation"), 1u);  // old block stays
  // The 2 lets the next call through and fails the one after it.
  host::fail_call("_k_calloc", 2);
  void* c = _k_calloc(1, 1, "s", 1, "t");
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(_k_calloc(1, 1, "s", 1, "t"), nullptr);
  _k_free(a, "NewMsg", 14, "");
  _k_free(b, "KDL", 15, "");
  _k_free(c, "s", 1, "");
  EXPECT_EQ(host::live_block_count(), before);
}

TEST_F(HostServices, FreeingForeignBlockIsAssertion) {
  int local = 0;
  EXPECT_THROW(_k_free(&local, "test", 3, ""), HostAssertion);
  void* a = _k_calloc(1, 4, "test", 1, "t");
  _k_free(a, "test", 2, "");
  try {
    _k_free(a, "test", 9, "");  // twice
    FAIL();
  } catch (const HostAssertion& e) {
    // The assertion carries the line number given to the second free, 9, not that of the first.
    EXPECT_EQ(e.line(), 9);
  }
}

TEST_F(HostServices, UnitsFollowTheUnitFlag) {
  EXPECT_DOUBLE_EQ(convert_to_meter(10), 0.01);
  EXPECT_DOUBLE_EQ(convert_from_meter(0.0254), 25.4);
  cad_cfg.unit = unit_inch;
  EXPECT_DOUBLE_EQ(convert_to_meter(2), 0.0508);
  EXPECT_DOUBLE_EQ(convert_from_meter(0.0254), 1.0);
  cad_cfg.unit = 0;
  EXPECT_DOUBLE_EQ(rounds(1.23456, 3), 1.235);
  // Halves round away from zero: -2.5 becomes -3, not -2.
  EXPECT_DOUBLE_EQ(rounds(-2.5, 0), -3);
}

TEST_F(HostServices, BuildDirectoryIsBounded) {
  char16_t out[16];
  EXPECT_EQ(build_directory(u"/home", u"USER", out, 16), 1);
  EXPECT_EQ(std::u16string(out), u"/home/USER");
  // A name that starts with a slash replaces the directory instead of being joined to it.
  EXPECT_EQ(build_directory(u"/home", u"/abs/x", out, 16), 1);
  EXPECT_EQ(std::u16string(out), u"/abs/x");
  EXPECT_EQ(build_directory(u"/home/", u"", out, 16), 1);
  EXPECT_EQ(std::u16string(out), u"/home/");
  // The directory alone has 16 characters, which leaves no room for the terminator. The call
  // answers 0 and empties the buffer rather than leaving a cut path.
  EXPECT_EQ(build_directory(u"/home/a/long/way", u"name", out, 16), 0);
  EXPECT_EQ(out[0], 0);
  char narrow[4];
  EXPECT_EQ(unicode_to_ascii(u"a\u00e9b", narrow, 4), 3);  // é is two bytes
  EXPECT_STREQ(narrow, "a\xc3\xa9");
  // Two letters, two bytes for é and the terminator would need 5 bytes, so the whole character is
  // dropped.
  EXPECT_EQ(unicode_to_ascii(u"ab\u00e9", narrow, 4), 2);  // never half a character
  char16_t up[] = u"embedded";
  struprkemo(up);
  EXPECT_EQ(std::u16string(up), u"EMBEDDED");
}

TEST_F(HostServices, StatusLinesKeepHistory) {
  sb_draw_text(1, u"first");
  sb_draw_text(1, u"second");
  sb_delete_text(1);
  EXPECT_TRUE(host::session().status[1].empty());
  EXPECT_EQ(host::session().status_history[1].size(), 2u);
  debug_printf("\n%s", "line");
  EXPECT_EQ(host::session().debug_output, "\nline");
}

}  // namespace
