// The main job as a user runs it: morlan with Carvex and this build's post-processor, on the
// example model and the example script, in a job folder of its own. The NC programs it writes
// are judged by LinuxCNC's interpreter when it is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "frame/tests/example_job.hpp"
#include "platform/host/testing/rs274.hpp"

namespace {

using carvex_test::read_file;
using carvex_test::write_file;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The example model with every number divided by `per_unit`: the same block in another unit.
std::string scaled_model(double per_unit) {
  std::istringstream in(read_file(std::string(CARVEX_SOURCE_DIR) + "/examples/block.stl"));
  std::ostringstream out;
  out.precision(17);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (*end == 0 && end != word.c_str()) out << v / per_unit << " ";
      else out << word << " ";
    }
    out << "\n";
  }
  return out.str();
}

// The number of the script line that starts with `text`.
std::string line_of(const std::string& script, const std::string& text) {
  std::istringstream in(script);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (line.rfind(text, 0) == 0) return std::to_string(n);
  return "?";
}

class ExampleBlock : public carvex_test::ExampleJob {
 protected:
  static std::string example_script() { return read_file(std::string(CARVEX_SOURCE_DIR) + "/examples/block.script"); }
};

TEST_F(ExampleBlock, ScriptComputesTheParallelPlanesToolpath) {
  std::string log;
  ASSERT_EQ(run(example_script(), log), 0) << log;
  EXPECT_NE(log.find("Computing the toolpath"), std::string::npos) << log;
  EXPECT_EQ(log.find("Computation error"), std::string::npos) << log;
  EXPECT_EQ(log.find("script error"), std::string::npos) << log;
  const std::string picture = read_file(dir_ + "/job.svg");
  const size_t machining = picture.find("<g id=\"machining\"");
  ASSERT_NE(machining, std::string::npos);
  EXPECT_NE(picture.find("<polyline", machining), std::string::npos);
  EXPECT_NE(read_file(dir_ + "/block.nc").find("M30"), std::string::npos);
}

// A job that failed never looks like success: an error box of the extension or of the
// post-processor, and a mistake in the script, each have their exit status.
TEST_F(ExampleBlock, ExitStatusTellsWhetherTheJobWorked) {
  // A machine file whose start template fails.
  const std::string source = replaced(read_file(std::string(CARVEX_SOURCE_DIR) + "/postproc/data/FANUC0M.src"),
                                      "$STARTPP\n", "$STARTPP\nZ=SQR(-1)\n");
  write_file(dir_ + "/BROKEN.src", source);
  const std::string make = std::string(CARVEX_BINARY_DIR) + "/bin/make_machine_file '" + dir_ + "/BROKEN.src' '" +
                           dir_ + "/BROKEN.CFG'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const std::string script = example_script();
  struct Case {
    const char* what;
    std::string script;
    int status;
    std::string logged;  // a line the log must hold
    bool program;        // block.nc is written
  } cases[] = {
      {"clean run", script, 0, "Open the NC file?", true},
      {"refused command", script + "menu 6\n", 3, "is not available", true},
      {"template error", replaced(script, "menu 21\n", "menu 23\nfile BROKEN.CFG\nmenu 21\n"), 3,
       "Expression error in a template line", true},
      {"unwritable program", replaced(script, "file block.nc", "file no-such-folder/block.nc"), 3,
       "The NC file could not be written", false},
      {"misspelt label", replaced(script, "set \"Step over\" 2", "set \"Step ovr\" 0.5"), 2,
       "script error: no field \"Step ovr\"", false},
      {"misspelt command", replaced(script, "menu 3\n", "mneu 3\n"), 2,
       "script error: line " + line_of(script, "menu 3") + ": unknown command or answer 'mneu'", false},
      {"missing model", replaced(script, "solid stl block.stl", "solid stl none.stl"), 2,
       "script error: line " + line_of(script, "solid stl") + ": solid stl: cannot open", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((dir_ + "/block.nc").c_str());
    std::string log;
    EXPECT_EQ(run(c.script, log), c.status) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(written("block.nc"), c.program);
    if (c.status == 2) {
      EXPECT_EQ(log.find("Computing the toolpath"), std::string::npos) << log;  // nothing ran on defaults
      EXPECT_EQ(carvex_test::count_of(log, "script error"), 1) << log;         // one mistake, one error
    }
  }
}

// An inch job of the same block: its program is in inches under G20, and a control makes the same
// part of it as of the millimetre job.
TEST_F(ExampleBlock, AnInchJobMakesTheSamePartAsTheMillimetreJob) {
  const std::string rs274 = host::testing::find_rs274();
  if (rs274.empty()) GTEST_SKIP() << "rs274 (LinuxCNC) is not installed; set CARVEX_RS274";
  write_file(dir_ + "/block-inch.stl", scaled_model(25.4));
  std::string inch_script = replaced(example_script(), "unit mm", "unit inch");
  inch_script = replaced(inch_script, "solid stl block.stl", "solid stl block-inch.stl");
  inch_script = replaced(inch_script, "curve 0 0 20 40 0 20 40 30 20 0 30 20 0 0 20",
                         "curve 0 0 0.7874015748031497 1.574803149606299 0 0.7874015748031497 1.574803149606299 "
                         "1.1811023622047243 0.7874015748031497 0 1.1811023622047243 0.7874015748031497 0 0 "
                         "0.7874015748031497");
  inch_script = replaced(inch_script, "set \"Step over\" 2", "set \"Step over\" 0.07874015748031496");
  struct Job {
    const char* name;
    std::string script;
    const char* unit;
    host::testing::CanonProgram program;
  } jobs[] = {{"mm", example_script(), "CANON_UNITS_MM", {}}, {"inch", inch_script, "CANON_UNITS_INCHES", {}}};
  for (Job& job : jobs) {
    SCOPED_TRACE(job.name);
    std::string log;
    ASSERT_EQ(run(job.script, log), 0) << log;
    std::string canon;
    ASSERT_EQ(host::testing::run_rs274(rs274, dir_, dir_ + "/block.nc", canon), 0) << canon;
    job.program = host::testing::read_canon(canon);
    EXPECT_TRUE(job.program.ended);
    EXPECT_EQ(job.program.units, std::vector<std::string>{job.unit});
    ASSERT_GT(job.program.moves.size(), 30u);
  }
  // The part's size: the box of the cutting moves, and of all moves.
  auto box = [](const host::testing::CanonProgram& p, bool feed_only, int axis, bool high) {
    double v = high ? -1e300 : 1e300;
    for (const auto& m : p.moves) {
      if (feed_only && !m.feed) continue;
      const double c = axis == 0 ? m.x : axis == 1 ? m.y : m.z;
      v = high ? std::max(v, c) : std::min(v, c);
    }
    return v;
  };
  for (bool feed_only : {true, false})
    for (int axis = 0; axis < 3; ++axis)
      for (bool high : {false, true})
        EXPECT_NEAR(box(jobs[1].program, feed_only, axis, high), box(jobs[0].program, feed_only, axis, high), 0.005)
            << "axis " << axis << (high ? " max" : " min") << (feed_only ? " of the cutting moves" : "");
  EXPECT_NEAR(double(jobs[1].program.moves.size()), double(jobs[0].program.moves.size()),
              0.01 * double(jobs[0].program.moves.size()));
}

}  // namespace
