/*
 * Exercises reading, changing and writing a sectioned parameter file through the RP_ calls, with
 * real files in a scratch folder. The calls share one loaded file and one selected section, so a
 * test loads a file, then selects a section by its bracketed name, and only then gets or updates
 * keys. Updates stay in memory until RP_write_section puts the text on disk, which the tests check
 * by comparing the file's bytes. Failures come from a missing file, from host::fail_call and from
 * a limit on disk space.
 */
#include "platform/host/rp_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "common/tests/support/scoped_variable.hpp"
#include "common/tests/support/scratch_folder.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/win32/file_output.hpp"

namespace {

// Loaded parameters outlive a single call, so TearDown drops them and the next test has to load
// its own. The member order matters: folder_ must be built before dir_ and path_, which are
// initialised from it.
class ParameterFile : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_session(); }
  void TearDown() override { RP_free_file(); }
  // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
  // the statement, so the text is on disk before a test loads it.
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::u16string wide_path() { return host::from_utf8(path_); }
  ScratchFolder folder_;
  const std::string dir_ = folder_.path, path_ = folder_ / "test.cfg";
};

TEST_F(ParameterFile, ReadsKeysOfTheSelectedSection) {
  write("[DIRECTORIES]\r\nmessage directory = msg dir \r\n\r\n[CAM mm]\nGRID SIZE= 2.5\nbad = 12abc\n"
        "CX DECIMALS =3\nA = b = c\n");
  ASSERT_EQ(RP_load_file_param(wide_path().c_str()), 1);
  ASSERT_EQ(RP_load_section(u"[DIRECTORIES]"), 1);
  char16_t value[64];
  ASSERT_EQ(RP_get_first_param(u"message directory", value, 64), 1);
  EXPECT_EQ(std::u16string(value), u"msg dir");
  EXPECT_EQ(RP_get_first_param(u"GRID SIZE", value, 64), 0);  // another section
  EXPECT_EQ(value[0], 0);
  ASSERT_EQ(RP_load_section(u"[CAM mm]"), 1);
  double d = 0;
  EXPECT_EQ(RP_get_double(u"GRID SIZE", &d, 7), 1);
  EXPECT_DOUBLE_EQ(d, 2.5);
  // A number must fill the whole value: 12abc is refused rather than read as 12, the result is 0
  // and the given default 7 is stored.
  EXPECT_EQ(RP_get_double(u"bad", &d, 7), 0);
  EXPECT_DOUBLE_EQ(d, 7);
  EXPECT_EQ(RP_get_double(u"grid size", &d, 8), 0);  // keys compare exactly
  EXPECT_DOUBLE_EQ(d, 8);
  int16_t s = 0;
  EXPECT_EQ(RP_get_short(u"CX DECIMALS", &s, 4), 1);
  EXPECT_EQ(s, 3);
  ASSERT_EQ(RP_get_first_param(u"A", value, 64), 1);  // split at the first '='
  EXPECT_EQ(std::u16string(value), u"b = c");
  // A failed selection also drops the former section, so the key A, found two lines earlier, is
  // gone.
  EXPECT_EQ(RP_load_section(u"[NONE]"), 0);
  EXPECT_EQ(RP_get_first_param(u"A", value, 64), 0);
}

TEST_F(ParameterFile, RowsRoundTripAndUpdateInPlace) {
  write("[TOOLS]\n\n[TPFILES]\nFILE1=\"old\"\n");
  ASSERT_EQ(RP_load_file_param(wide_path().c_str()), 1);
  ASSERT_EQ(RP_load_section(u"[TOOLS]"), 1);
  // Each letter of the format takes one value, here eleven: i, s, s, i, l and six d. The last sum
  // is not exactly 0.3 in binary, yet it must be written as 0.3.
  ASSERT_EQ(RP_fupd_params(u"TOOL1", "issildddddd", 2, u"BALL-END", u"NA", -1, 0, 10.0, 50.0, 100.0, 0.0, 0.0,
                           0.1 + 0.2),
            1);
  ASSERT_EQ(RP_load_section(u"[TPFILES]"), 1);
  ASSERT_EQ(RP_fupd_params(u"FILE1", "s", u"/data/a b.tp"), 1);
  // A quote or a line break inside a text would break the quoted one-line form, so both updates
  // are refused and FILE2 never reaches the file.
  EXPECT_EQ(RP_fupd_params(u"FILE2", "s", u"bad\"quote"), 0);
  EXPECT_EQ(RP_fupd_params(u"FILE2", "s", u"bad\nline"), 0);
  // One write stores the changes of both sections, not just the selected one, and turns the bare
  // line feeds into CR LF.
  ASSERT_EQ(RP_write_section(), 1);
  EXPECT_EQ(read(),
            "[TOOLS]\r\nTOOL1=2,\"BALL-END\",\"NA\",-1,0,10,50,100,0,0,0.3\r\n\r\n[TPFILES]\r\n"
            "FILE1=\"/data/a b.tp\"\r\n");

  // Loading again makes the following reads come from the written text and not from memory.
  ASSERT_EQ(RP_load_file_param(wide_path().c_str()), 1);
  ASSERT_EQ(RP_load_section(u"[TOOLS]"), 1);
  int32_t kind = 0, number = 0, value = 0;
  char16_t name[33], second[51];
  double dd[6];
  // When reading, an s takes two arguments, the buffer and its size in characters, while the other
  // letters take one pointer.
  ASSERT_EQ(RP_fget_params(u"TOOL1", "issildddddd", &kind, name, 33, second, 51, &number, &value, &dd[0], &dd[1],
                           &dd[2], &dd[3], &dd[4], &dd[5]),
            1);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(std::u16string(name), u"BALL-END");
  EXPECT_EQ(number, -1);
  EXPECT_DOUBLE_EQ(dd[5], 0.3);
  EXPECT_EQ(RP_delete_variable(u"TOOL1"), 1);
  EXPECT_EQ(RP_fget_params(u"TOOL1", "i", &kind), 0);
}

TEST_F(ParameterFile, MissingFileAndInjectedFailures) {
  std::u16string missing = host::from_utf8(dir_ + "/none.cfg");
  EXPECT_EQ(RP_load_file_param(missing.c_str()), 0);
  EXPECT_EQ(RP_load_section(u"[A]"), 0);
  write("[A]\n");
  // The injected failure is used up by one call, so the same load succeeds right after it.
  host::fail_call("RP_load_file_param");
  EXPECT_EQ(RP_load_file_param(wide_path().c_str()), 0);
  EXPECT_EQ(RP_load_file_param(wide_path().c_str()), 1);
}

TEST_F(ParameterFile, AWriteThatFailsLeavesTheFileAsItWas) {
  write("[TPFILES]\nFILE1=\"old\"\n");
  ASSERT_EQ(RP_load_file_param(wide_path().c_str()), 1);
  ASSERT_EQ(RP_load_section(u"[TPFILES]"), 1);
  ASSERT_EQ(RP_fupd_params(u"FILE1", "s", u"a much longer name than the old one"), 1);
  {
    // The limit holds only inside this block. The new text needs more than the 12 allowed, and the
    // old bytes must survive, bare line feeds included.
    ScopedVariable disk(platform::disk_space_variable, "12");
    EXPECT_EQ(RP_write_section(), 0);
  }
  EXPECT_EQ(read(), "[TPFILES]\nFILE1=\"old\"\n");
  host::fail_call("RP_write_section");
  EXPECT_EQ(RP_write_section(), 0);
  // The update made before the two failed writes is still in memory, so a plain retry stores it.
  EXPECT_EQ(RP_write_section(), 1);
  EXPECT_EQ(read(), "[TPFILES]\r\nFILE1=\"a much longer name than the old one\"\r\n");
}

}  // namespace
