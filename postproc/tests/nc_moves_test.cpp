// The reader of the moves of an NC program, from its text and from the interpreter's log: runs
// between the returns home and tool changes, the first move of a run where all three axes are
// known, and block numbers that start again in a long program.
#include "postproc/tests/support/nc_moves.hpp"

#include <gtest/gtest.h>

namespace post::test {
namespace {

const char* program =
    "%\n"
    "O1000\n"
    "G21 G17 G40 G49 G80 G90 G94\n"
    "N5 G91 G28 Z0.\n"
    "N10 G90\n"
    "N15 T1 M6\n"
    "N20 G0 X10. Y20.\n"  // z not known yet: no point
    "N25 Z5.\n"
    "N30 G1 Z-1. F300.\n"
    "N5 X15.5\n"  // the numbers start again
    "N10 G0 Z5.\n"
    "N15 G91 G28 Z0.\n"
    "N20 G90\n"
    "N25 M30\n"
    "%\n";

TEST(NcMoves, TextRunsStartWhereTheToolIsPlacedAndEndAtAReturnHome) {
  std::vector<nc_run> runs;
  std::string error;
  ASSERT_TRUE(read_nc_runs(program, runs, error)) << error;
  ASSERT_EQ(runs.size(), 1u);
  const nc_run& r = runs[0];
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].x, 10);
  EXPECT_EQ(r[0].y, 20);
  EXPECT_EQ(r[0].z, 5);
  EXPECT_FALSE(r[0].feed);
  EXPECT_EQ(r[1].z, -1);
  EXPECT_TRUE(r[1].feed);
  EXPECT_EQ(r[2].x, 15.5);
  EXPECT_TRUE(r[2].feed);
  EXPECT_EQ(r[2].block, 5);
  EXPECT_EQ(r[3].z, 5);
  EXPECT_FALSE(r[3].feed);

  for (const char* bad : {"N5 G20\nN10 G0 X1 Y1 Z1\n", "N5 G0 X1 Y1 Z1\nN10 G2 X2 Y2 I1 J0\n",
                          "N5 G91\nN10 G1 X1\n", "N5 G0 X1 Y1 Z\n"}) {
    EXPECT_FALSE(read_nc_runs(bad, runs, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(NcMoves, InterpreterLinesMatchTheNextBlockOfTheirNumber) {
  // As rs274 reports the program above: the returns home make two traverses each.
  const std::string log =
      "    1 N..... USE_LENGTH_UNITS(CANON_UNITS_MM)\n"
      "    2 N5     STRAIGHT_TRAVERSE(0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000)\n"
      "    3 N5     STRAIGHT_TRAVERSE(0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000)\n"
      "    4 N15    CHANGE_TOOL(1)\n"
      "    5 N20    STRAIGHT_TRAVERSE(10.0000, 20.0000, 0.0000, 0.0000, 0.0000, 0.0000)\n"
      "    6 N25    STRAIGHT_TRAVERSE(10.0000, 20.0000, 5.0000, 0.0000, 0.0000, 0.0000)\n"
      "    7 N30    STRAIGHT_FEED(10.0000, 20.0000, -1.0000, 0.0000, 0.0000, 0.0000)\n"
      "    8 N5     STRAIGHT_FEED(15.5000, 20.0000, -1.0000, 0.0000, 0.0000, 0.0000)\n"
      "    9 N10    STRAIGHT_TRAVERSE(15.5000, 20.0000, 5.0000, 0.0000, 0.0000, 0.0000)\n"
      "   10 N15    STRAIGHT_TRAVERSE(15.5000, 20.0000, 5.0000, 0.0000, 0.0000, 0.0000)\n"
      "   11 N15    STRAIGHT_TRAVERSE(15.5000, 20.0000, 0.0000, 0.0000, 0.0000, 0.0000)\n"
      "   12 N25    PROGRAM_END()\n";
  std::vector<nc_run> runs;
  std::string error;
  ASSERT_TRUE(read_rs274_runs(log, program, runs, error)) << error;
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 5u);  // the traverse to (10, 20, 0) is where the machine puts the tool
  EXPECT_EQ(runs[0][1].z, 5);
  EXPECT_EQ(runs[0][3].x, 15.5);
  EXPECT_EQ(runs[0][4].z, 5);
  EXPECT_FALSE(read_rs274_runs("    1 N40    STRAIGHT_FEED(1, 2, 3)\n", program, runs, error));
}

}  // namespace
}  // namespace post::test
