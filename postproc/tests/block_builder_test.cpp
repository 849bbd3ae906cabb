/*
 * Checks how template lines become NC text: number formats, modal and incremental addresses, block
 * numbers, block and file limits, and failed output. The fixture tests load a small machine file,
 * fire events and compare the written text, the address memories or the error codes of the boxes
 * shown. Formats are indexed from 0 but addresses and memories from 1, so formats[0][4] is the X
 * of "@5X" and its memory is mem[5]. Tests that read the files themselves call close_nc_output
 * first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "postproc/address_format.hpp"
#include "postproc/block_builder.hpp"
#include "postproc/interpreter.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

// Three values of one field, not independent bits: point and comma combined would read as
// character, since 1 | 2 is 3.
constexpr uint16_t point = 1 << flag::separator_shift;
constexpr uint16_t comma = 2 << flag::separator_shift;
constexpr uint16_t character = 3 << flag::separator_shift;

// Decimals occupy the lowest bits with the digit count above them; nothing is masked, so an
// oversized argument would spill into the neighbouring bits.
AddressFormat format(const char* name, int digits, int decimals, uint16_t flags) {
  AddressFormat f{};
  set_field_text(f.name, name);
  f.flags = static_cast<uint16_t>(decimals | digits << flag::digits_shift | flags);
  return f;
}

// Zero is judged after rounding: 0.0004 with three decimals leaves the bare name unless zero_as_0
// is set. Without a separator the decimals are implied, so 1.5 becomes 1500, padded to all seven
// digits with leading zeros. Surplus leading digits are dropped, as in 123 with two digits giving
// 23. The 64-bit row scales 1000 by ten million to 1e10, beyond 32 bits.
TEST(AddressFormatting, WordsFollowTheFormatFlags) {
  struct Case { int digits, decimals; uint16_t flags; double value; const char* want; } cases[] = {
      {4, 3, point, 12.5, "X12.5"},
      {4, 3, point, 12.0, "X12"},
      {4, 3, point, 0.0004, "X"},
      {4, 3, point | flag::zero_as_0, 0.0004, "X0"},
      {4, 3, point | flag::leading_zeros | flag::keep_trailing_zeros, 12.5, "X0012.500"},
      {4, 3, flag::leading_zeros | flag::keep_trailing_zeros, 1.5, "X0001500"},
      {4, 3, 0, 1.5, "X1500"},                 // implied decimals keep their zeros
      {4, 3, point | flag::invert_sign, 5.0, "X-5"},
      {4, 3, point | flag::invert_sign, -5.0, "X5"},
      {2, 0, 0, 123, "X23"},
      {4, 3, point | flag::plus_sign, 0, "X+"},
      {4, 3, point | flag::plus_sign, 7.25, "X+7.25"},
      {4, 3, point, -0.5, "X-.5"},
      {4, 3, point | flag::zero_as_0, -0.5, "X-0.5"},
      {4, 3, point | flag::keep_separator, 12.0, "X12."},
      {4, 0, point, 12.0, "X12"},
      {4, 0, point | flag::keep_separator, 12.0, "X12."},
      {4, 0, 0, 12.4, "X12"},
      {4, 2, comma, 3.25, "X3,25"},
      {0, 0, character, 65, "XA"},
      {7, 7, point, 1000.0, "X1000"},          // needs a 64-bit scaled value
      {4, 3, point, 2.0005, "X2.001"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_address(format("X", c.digits, c.decimals, c.flags), c.value).text, c.want)
        << c.value << " flags " << c.flags;
  // With seven decimals 1e11 scales to 1e18 and is refused, while 99999999.999 scales to about
  // 1e15 and passes although it has eight integer digits for a format of seven.
  EXPECT_FALSE(fits_format(format("X", 7, 7, point), 1e11));
  EXPECT_TRUE(fits_format(format("X", 7, 7, point), 99999999999.0 / 1000));
}

class BlockBuilder : public PostFixture, public ::testing::Test {
 protected:
  // Fires STARTPP alone, so `events` has to define it. `setup` edits the machine file before it is
  // loaded, so its formats and header apply to the whole run.
  std::string run(const std::string& events, const std::function<void(MachineFile&)>& setup = {}) {
    MachineFile mf = standard_machine(events);
    if (setup) setup(mf);
    EXPECT_EQ(load(mf), 0);
    PPRunEvent(pp, event::STARTPP);
    return output();
  }
};

// The step from 10 to 10.0005 writes no word, while 10.0015 writes X10.002. "#5" clears the memory
// of address 5, which makes the same X appear again in the next block.
TEST_F(BlockBuilder, ModalAddressesAreWrittenOnlyWhenChanged) {
  std::string nc = run(
      "$STARTPP\n"
      "X=10 Y=5 \"G0\"@5X @6Y\n"
      "X=10 \"G0\"@5X @6Y\n"
      "X=10.0005 \"G1\"@5X\n"
      "X=10.0015 \"G1\"@5X\n"
      "#5 \"G1\"@5X\n"
      "Y=7 \"G0\"@5X @6Y");
  EXPECT_EQ(nc, "G0X10Y5\r\nG0\r\nG1\r\nG1X10.002\r\nG1X10.002\r\nG0Y7\r\n");
}

// Only X carries the flag: in the second block it leaves its bare name and the equally unchanged Y
// leaves nothing. The first block shows Y as a name because its value is 0, written for the first
// time.
TEST_F(BlockBuilder, NameAloneWhenUnchangedInOutputModeTwo) {
  auto setup = [](MachineFile& mf) {
    mf.header.output_mode = 2;
    mf.formats[0][4].flags |= flag::name_when_unchanged;
  };
  EXPECT_EQ(run("$STARTPP\nX=1 @5X @6Y\n@5X @6Y", setup), "X1Y\r\nX\r\n");
}

TEST_F(BlockBuilder, IncrementalAddressesMoveByTheWrittenValue) {
  auto setup = [](MachineFile& mf) {
    mf.formats[0][4].flags |= flag::incremental;
    mf.formats[0][5] = format("Y", 4, 1, comma | flag::incremental);
    mf.formats[0][6] = format("Z", 4, 3, point | flag::incremental | flag::invert_sign);
  };
  std::string nc = run(
      "$STARTPP\n"
      "X=10 @5X\nX=12.5 @5X VA=XOLD\nX=12.5 @5X\n"
      "Y=0.5 @6Y\nY=0.64 @6Y\nY=0.7 @6Y\n"
      "Z=2 @7Z\nZ=1 @7Z",
      setup);
  EXPECT_EQ(nc, "X10\r\nX2.5\r\nY,5\r\nY,1\r\nZ-2\r\nZ1\r\n");
  EXPECT_EQ(pp.mem[5], 12.5);
  EXPECT_NEAR(pp.mem[6], 0.6, 1e-12);  // moved by the written 0.5 and 0.1, not to 0.64
  EXPECT_EQ(pp.mem[7], 1);              // invert-sign writes "-2" but the memory went up
  EXPECT_EQ(pp.vars[11], 10);           // XOLD took address 5's memory before the move
}

// The number after 9990 would be 10000, past 9999, so counting restarts at 1 and goes on with 11.
// The block holding only "@1N" is not written and uses up no number, which is why "D" still gets
// N11.
TEST_F(BlockBuilder, BlockNumbersSecondWordStartAndEndTexts) {
  auto setup = [](MachineFile& mf) {
    mf.header.block_increment = 10;
    set_field_text(mf.header.block_start, "<");
    set_field_text(mf.header.block_end, ">");
    mf.formats[0][1] = format("G", 2, 0, 0);
  };
  std::string nc = run(
      "$STARTPP\nN=9980\n@1N @2VA \"A\"\n@1N VA=1 @2VA \"B\"\n@1N @2VA \"C\"\n@1N\n@1N \"D\"", setup);
  EXPECT_EQ(nc, "<N9980GA>\r\n<N9990G1B>\r\n<N1C>\r\n<N11D>\r\n");
  EXPECT_EQ(pp.mem[2], 1);
}

// 2000 + 655 characters are exactly max_block, with the line end not counted; one more replaces
// the whole block by FORMAT ERROR and shows error 6.
TEST_F(BlockBuilder, LongBlocksAreKeptWholeUpToTheirLimit) {
  std::string lit(2000, 'a');
  std::string nc = run("$STARTPP\n\"" + lit + "\" \"" + std::string(655, 'b') + "\"\n\"" + lit + "\" \"" +
                       std::string(656, 'b') + "\"");
  EXPECT_EQ(nc, lit + std::string(655, 'b') + "\r\nFORMAT ERROR\r\n");
  EXPECT_EQ(error_codes(), std::vector<int>{6});
}

// 999998 lies just below memory_unset and is still an ordinary value. The last X, 1e11, is the one
// that fits_format refuses for this format.
TEST_F(BlockBuilder, ValuesTooLargeForTheFormatAreErrors) {
  auto setup = [](MachineFile& mf) { mf.formats[0][4] = format("X", 7, 7, point); };
  EXPECT_EQ(run("$STARTPP\nX=999998 @5X\nX=1E \"next\"\nX=100000000000 @5X", setup),
            "X999998\r\nnext\r\nFORMAT ERROR\r\n");
  EXPECT_EQ(error_codes(), std::vector<int>{6});
}

// Address 0 is not an error for PPFormatNumber: it returns 0 and empties the word, so the old text
// does not survive.
TEST_F(BlockBuilder, AddressNumbersOutsideTheTablesAreRefused) {
  ASSERT_EQ(load(""), 0);
  double v = 1;
  std::string word = "old";
  EXPECT_EQ(PPOutputAddress(pp, 100, v), error_address);
  EXPECT_EQ(PPOutputAddress(pp, -1, v), error_address);
  EXPECT_EQ(PPFormatNumber(pp, 0, v, word), 0);
  EXPECT_EQ(word, "");
  EXPECT_EQ(PPFormatNumber(pp, 5, v, word), 2);
  EXPECT_EQ(word, "X1");
}

TEST_F(BlockBuilder, NcFilesAreCreatedReadableAndWritableByAllThroughTheUmask) {
  // The umask belongs to the whole process, so it is put back right after the creation, which is
  // when it takes effect: 0666 without 022 is 0644.
  mode_t old = umask(022);
  NcFile f;
  ASSERT_TRUE(f.create((dir / "MODE.NC").string()));
  umask(old);
  EXPECT_TRUE(f.close());
  struct stat st{};
  ASSERT_EQ(stat((dir / "MODE.NC").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The number goes before the first dot of the file name, so the dot in the folder "nc.d" is
// ignored. What follows that dot is cut to three characters, "tape" to "tap" while "A.B" just
// fits, and a dot with nothing after it is dropped.
TEST(ContinuationNames, CutAtTheFirstDotOfTheFileName) {
  struct Case { const char* path; int n; const char* want; } cases[] = {
      {"C:\\NC\\PART.NC", 1, "C:\\NC\\PART1.NC"},
      {"/work/nc.d/part.tape", 2, "/work/nc.d/part2.tap"},
      {"../out/PART", 3, "../out/PART3"},
      {"./PART.", 1, "./PART1"},
      {"PART.A.B", 4, "PART4.A.B"},
  };
  for (const auto& c : cases) EXPECT_EQ(continuation_path(c.path, c.n), c.want) << c.path;
}

// "%" and four moves make five blocks, so the split comes before the fifth move. The new file gets
// two blocks from START_DIV_FILE, one move and the final "%": four, below the limit, hence no
// OUT2.NC.
TEST_F(BlockBuilder, OutputSplitsBySizeWithContinuationEvents) {
  MachineFile mf = standard_machine(
      "$STARTPP\n\"%\"\n$GOTO_XYZAB_WRK\n@1N \"G1\"@5X\n$END_DIV_FILE\n\"M30\"\n\"%\"\n"
      "$START_DIV_FILE\n\"%\"\n\"O\"NBFILA\n$ENDPP\n\"%\"");
  mf.header.max_blocks = 5;  // the split events' blocks count in the new file
  mf.header.block_increment = 5;
  ASSERT_EQ(load(mf), 0);
  PPRunEvent(pp, event::STARTPP);
  for (int i = 1; i <= 5; ++i) {
    pp.vars[var::X] = i;
    PPRunEvent(pp, event::GOTO_XYZAB_WRK);
  }
  PPRunEvent(pp, event::ENDPP);
  close_nc_output(pp);
  EXPECT_EQ(read_file(dir / "OUT.NC"), "%\r\nNG1X1\r\nN5G1X2\r\nN10G1X3\r\nN15G1X4\r\nM30\r\n%\r\n");
  EXPECT_EQ(read_file(dir / "OUT1.NC"), "%\r\nO\r\nN5G1X5\r\n%\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "OUT2.NC"));
  EXPECT_TRUE(host.boxes.empty());
  // The base name stays that of the first file, so a later continuation would be numbered from OUT
  // and not from OUT1.
  EXPECT_EQ(pp.base_path, (dir / "OUT.NC").string());
}

// With a limit of 1 the events of the split exceed it themselves, two blocks at the end and three
// at the start, and one even holds a DIVFIL. Without the guard in pp.splitting a split would set
// off another from within.
TEST_F(BlockBuilder, SplitEventsThatReachTheLimitDoNotSplitAgain) {
  MachineFile mf = standard_machine(
      "$STARTPP\n\"A\"\n\"B\";DIVFIL\n$END_DIV_FILE\n\"end\"\n\"end\" DIVFIL\n$START_DIV_FILE\n\"s\"\n\"s\"\n\"s\"");
  mf.header.max_blocks = 1;
  ASSERT_EQ(load(mf), 0);
  PPRunEvent(pp, event::STARTPP);
  close_nc_output(pp);
  // STARTPP's first block reaches the limit only at its end: DIVFIL splits once, the events of the
  // split do not split again, and the size split after STARTPP makes the second file.
  EXPECT_EQ(read_file(dir / "OUT.NC"), "A\r\nB\r\nend\r\nend\r\n");
  EXPECT_EQ(read_file(dir / "OUT1.NC"), "s\r\ns\r\ns\r\nend\r\nend\r\n");
  EXPECT_EQ(read_file(dir / "OUT2.NC"), "s\r\ns\r\ns\r\n");
}

TEST_F(BlockBuilder, AFailedOutputShowsErrorTwoOnceAndStopsTheRun) {
  ASSERT_EQ(load("$STARTPP\n\"A\"\n\"B\"\n$ENDPP\n\"C\""), 0);
  pp.nc_path = "/dev/full";
  ASSERT_TRUE(open_nc_output(pp));
  // /dev/full opens normally and fails when data is flushed to it. At six bytes per STARTPP the
  // loop produces about 120000 bytes, enough to bring the failure up during the run and not only
  // at the close.
  for (int i = 0; i < 20000; ++i) PPRunEvent(pp, event::STARTPP);  // past the write buffer
  PPRunEvent(pp, event::ENDPP);
  EXPECT_FALSE(close_nc_output(pp));
  EXPECT_EQ(error_codes(), std::vector<int>{2});
  EXPECT_TRUE(pp.output_failed);

  // Second case: the folder does not exist, so the file cannot even be created. The event fired
  // afterwards must not add a second box.
  host.boxes.clear();
  ASSERT_EQ(load("$STARTPP\n\"A\"\n$END_DIV_FILE\n\"E\""), 0);
  pp.nc_path = (dir / "missing" / "OUT.NC").string();
  EXPECT_FALSE(open_nc_output(pp));
  PPRunEvent(pp, event::STARTPP);
  EXPECT_EQ(error_codes(), std::vector<int>{2});
}

}  // namespace
}  // namespace post::test
