/*
 * Loads FANUC0M.CFG from the build's bin folder and checks the NC programs that the post-processor
 * writes with it, by comparing lines and, where rs274 is found, by interpreting them. A test
 * states its job as operations made of points; write_program opens PART.NC, drive turns the job
 * into variables and events, and the file is closed and read back. These steps share the fixture's
 * pp, which holds the loaded machine file, the variables and the open output. SetUp loads the
 * machine file first, and a test that changes the block limit or the unit has to do so between
 * that load and write_program.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/testing/rs274.hpp"
#include "postproc/block_builder.hpp"
#include "postproc/interpreter.hpp"
#include "postproc/machine_file_commands.hpp"
#include "postproc/name_tables.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;
using host::testing::find_rs274;
using host::testing::run_rs274;

// The feed of a rapid point is never read: drive leaves variable 48 as the last cut or tool change
// set it.
struct Point {
  double x, y, z;
  bool rapid;
  double feed;  // 0: the tool's feed
};
// The speed reaches the variables only when the tool changes, while the feed also serves each cut
// whose own feed is 0.
struct Operation {
  int tool;
  double speed, feed;
  std::vector<Point> points;
};

// Fires the events of a run over `ops` in the order the run gives them.
void drive(Post& pp, const std::vector<Operation>& ops) {
  pp.vars[var::AXES] = -1;
  pp.vars[var::NSTA] = 1;
  pp.vars[var::NMAX] = 9999;
  PPRunEvent(pp, event::STARTPP);
  // Starting from 0 means that a first operation with tool 0 would fire no STARTTOOL.
  int previous = 0;
  for (const Operation& op : ops) {
    // Two operations in a row with one tool share one STARTTOOL, so in the sample the second T1
    // operation goes straight on from N55 to N60.
    if (op.tool != previous) {
      pp.vars[46] = op.tool;  // T
      pp.vars[49] = op.speed;  // S
      pp.vars[48] = op.feed;   // F
      PPRunEvent(pp, event::STARTTOOL);
      previous = op.tool;
    }
    PPRunEvent(pp, event::OPERATION_BEGIN);
    for (const Point& p : op.points) {
      pp.vars[var::X] = p.x, pp.vars[var::X + 1] = p.y, pp.vars[var::X + 2] = p.z;
      // The feed is set again for each cut because a point's own feed must not last: in the sample
      // 450.25 gives F450.3 at N45, and the next cut returns to F300. at N50.
      if (!p.rapid) pp.vars[48] = p.feed != 0 ? p.feed : op.feed;
      PPRunEvent(pp, p.rapid ? event::GOTO_XYZAB_RAP : event::GOTO_XYZAB_WRK);
    }
    PPRunEvent(pp, event::OPERATION_END);
    PPRunEvent(pp, event::ENDTOOL);
  }
  PPRunEvent(pp, event::ENDPP);
}

std::vector<Operation> sample_operations() {
  // 200 cuts on a widening circle around X40 Y-25.5, enough blocks to pass the limit of 100 that
  // other tests set.
  std::vector<Point> spiral;
  for (int i = 0; i < 200; ++i)
    spiral.push_back({40 + 0.1 * i * std::cos(i * 0.3), -25.5 + 0.1 * i * std::sin(i * 0.3), -0.0004 * i, false, 0});
  // The values pick out edge cases of number output: -0.0004 must come out as Y0. without a sign,
  // 450.25 is rounded to one decimal, and words that do not change are left out. The last
  // operation has speed 0 and feed 0.
  return {
      {1, 1200, 300, {{10, 20, 5, true, 0}, {10, 20, -1, false, 0}, {15.5, 20, -1, false, 0},
                      {15.5, -0.0004, -1, false, 450.25}, {0, 0, -1, false, 0}, {0, 0, 5, true, 0}}},
      {1, 1200, 300, {{-120.125, 99999.999, 5, true, 0}, {-120.125, 7, 0, false, 0}}},
      {3, 0, 0, spiral},
  };
}

class DefaultMachine : public PostFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    // tm counts years from 1900 and months from 0, so 126, 11, 21 is the 12/21/26 expected in the
    // program's comment line.
    host.clock.tm_year = 126, host.clock.tm_mon = 11, host.clock.tm_mday = 21;
    pp.machine_path = std::string(CARVEX_BINARY_DIR) + "/bin/FANUC0M.CFG";
    ASSERT_EQ(PPLoadMachineFile(pp), 0);
  }
  // Returns PART.NC alone; when a block limit splits the program, the caller reads the
  // continuation files itself.
  std::string write_program(const std::vector<Operation>& ops) {
    pp.nc_path = (dir / "PART.NC").string();
    EXPECT_TRUE(open_nc_output(pp));
    drive(pp, ops);
    EXPECT_TRUE(close_nc_output(pp));
    return read_file(pp.nc_path);
  }
  static std::vector<std::string> lines(const std::string& text) { return crlf_lines(text); }
};

TEST_F(DefaultMachine, WritesAFanucStyleProgram) {
  EXPECT_EQ(PPCheckHeader(pp, pp.mf.header), 1);
  std::string nc = write_program(sample_operations());
  EXPECT_TRUE(host.boxes.empty());
  std::vector<std::string> l = lines(nc);
  SCOPED_TRACE(nc.substr(0, 600));
  ASSERT_GT(l.size(), 10u);
  EXPECT_EQ(l.front(), "%");
  EXPECT_EQ(l[1], "O1000");
  EXPECT_EQ(l[2], "(FANUC 0M PROGRAM 12/21/26 00:00:00)");
  EXPECT_EQ(l[3], "G21 G17 G40 G49 G80 G90 G94");
  EXPECT_EQ(l.back(), "%");
  // Five lines carry no block number: both "%", the O line, the comment and the G21 line. The rest
  // count up in steps of 5, so the last number is 5 * (size - 5).
  EXPECT_EQ(l[l.size() - 2], std::string("N").append(std::to_string(5 * (l.size() - 5))).append(" M30"));
  std::vector<std::string> expected = {
      "N5 G91 G28 Z0.", "N10 G90", "N15 T1 M6", "N20 G43 H1", "N25 S1200 M3",
      "N30 G0 X10. Y20. Z5.", "N35 G1 Z-1. F300.", "N40 G1 X15.5", "N45 G1 Y0. F450.3",
      "N50 G1 X0. F300.", "N55 G0 Z5.", "N60 G0 X-120.125 Y99999.999", "N65 G1 Y7. Z0.",
      "N70 G91 G28 Z0.", "N75 G90", "N80 T3 M6", "N85 G43 H3"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(l[4 + i], expected[i]);
    EXPECT_NE(nc.find("S1000 M3"), std::string::npos);  // no spindle speed: the template's default
  EXPECT_NE(nc.find(" F100."), std::string::npos);    // no feed: the template's default
}

// The run marks an inch job in INTC: the program then states G20 and writes four decimals.
TEST_F(DefaultMachine, TheUnitWordFollowsTheJobsUnit) {
  struct Case {
    double inch;
    const char* header;
    const char* rapid;
    const char* feed;
  } cases[] = {
      {0, "G21 G17 G40 G49 G80 G90 G94", "N30 G0 X0.25 Y0.125 Z0.063", "N35 G1 X1.5 F11.8"},
      {1, "G20 G17 G40 G49 G80 G90 G94", "N30 G0 X0.25 Y0.125 Z0.0625", "N35 G1 X1.5 F11.75"},
  };
  const int intc = PPLookupName(variable_names(), "INTC");
  for (const Case& c : cases) {
    ASSERT_EQ(PPLoadMachineFile(pp), 0);
    // Set after the load, which fills the header anew for each case.
    pp.mf.header.max_blocks = 100;
    pp.vars[intc] = c.inch;
    // 0.0625 and 11.75 need more decimals than a metric program writes, so they show the unit:
    // Z0.063 and F11.8 against Z0.0625 and F11.75.
    std::vector<Point> points = {{0.25, 0.125, 0.0625, true, 0}, {1.5, 0.125, 0.0625, false, 0}};
    for (int i = 0; i < 120; ++i) points.push_back({1.5, 0.125 + i, 0.0625, false, 0});
    write_program({{1, 1000, 11.75, points}});
    std::vector<std::string> l = lines(read_file(dir / "PART.NC"));
    ASSERT_GT(l.size(), 12u);
    EXPECT_EQ(l[3], c.header);
    EXPECT_EQ(l[9], c.rapid);
    EXPECT_EQ(l[10], c.feed);
    // A continuation file states the unit again.
    EXPECT_EQ(lines(read_file(dir / "PART1.NC"))[2], std::string("N5 ") + c.header);
  }
}

TEST_F(DefaultMachine, ContinuationFilesAreProgramsOfTheirOwn) {
  pp.mf.header.max_blocks = 100;
  write_program(sample_operations());
  for (const char* name : {"PART.NC", "PART1.NC", "PART2.NC"}) {
    std::vector<std::string> l = lines(read_file(dir / name));
    ASSERT_GT(l.size(), 3u) << name;
    EXPECT_EQ(l.front(), "%") << name;
    EXPECT_EQ(l.back(), "%") << name;
    // Only the prefix is compared because the number rises with the file: O1000 in PART.NC, O1001
    // in PART1.NC.
    EXPECT_EQ(l[1].substr(0, 2), "O1") << name;
  }
  EXPECT_EQ(lines(read_file(dir / "PART1.NC"))[1], "O1001");
}

TEST_F(DefaultMachine, ProgramsPassTheLinuxCncInterpreter) {
  std::string rs274 = find_rs274();
  if (rs274.empty()) GTEST_SKIP() << "rs274 (LinuxCNC) is not installed; set CARVEX_RS274";
  pp.mf.header.max_blocks = 100;
  write_program(sample_operations());
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".NC") continue;
    std::string log;
    EXPECT_EQ(run_rs274(rs274, dir, entry.path(), log), 0) << entry.path() << "\n" << log;
    // A zero exit status is not enough: the log must also show that the interpreter reached the
    // program's end.
    EXPECT_NE(log.find("PROGRAM_END"), std::string::npos) << entry.path() << "\n" << log;
    ++programs;
  }
  // Without this count the loop would also pass on a folder that holds no program.
  EXPECT_EQ(programs, 3);
  // The check itself rejects a wrong program.
  std::ofstream(dir / "BAD.NC", std::ios::binary) << "%\r\nG1 X1 Q5\r\nM30\r\n%\r\n";
  // BAD.NC is written after the loop over the folder, which would otherwise take it as a fourth
  // program.
  std::string log;
  EXPECT_NE(run_rs274(rs274, dir, dir / "BAD.NC", log), 0) << log;
}

// The check script resolves the programs it is given before its interpreter changes folder.
TEST_F(DefaultMachine, CheckScriptTakesRelativePaths) {
  const std::string rs274 = find_rs274();
  if (rs274.empty()) GTEST_SKIP() << "rs274 (LinuxCNC) is not installed; set CARVEX_RS274";
  write_program(sample_operations());
  std::ofstream(dir / "BAD.NC", std::ios::binary) << "%\r\nG1 X1 Q5\r\nM30\r\n%\r\n";
  const std::string script = std::string(CARVEX_SOURCE_DIR) + "/scripts/check-nc";
  struct Case {
    const char* program;
    int status;
  } cases[] = {{"PART.NC", 0}, {"./PART.NC", 0}, {"BAD.NC", 1}, {"NONE.NC", 1}};
  for (const Case& c : cases) {
    const std::string command = "cd '" + dir.string() + "' && CARVEX_RS274='" + rs274 + "' bash '" + script + "' " +
                                c.program + " > check.log 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = read_file(dir / "check.log");
    // std::system returns a wait status, not the exit code; a script ended by a signal becomes -1,
    // which no case expects.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.program << "\n" << log;
    if (c.status == 0) {
      EXPECT_NE(log.find("passes rs274"), std::string::npos) << log;
    }
  }
}

}  // namespace
}  // namespace post::test
