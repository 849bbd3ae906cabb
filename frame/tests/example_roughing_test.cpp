// The roughing example as a user runs it: morlan with Carvex and this build's post-processor on
// the plate with a pocket and an island, in a job folder of its own. A flat end mill roughs, a
// ball-end tool finishes, both in one NC program with a tool change between them; LinuxCNC's
// interpreter reads it to its end, and each tool's moves as the control makes them stay out of
// the model's triangles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/tests/support/scratch_folder.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/stl_triangles.hpp"
#include "frame/tests/carvex_session.hpp"
#include "platform/host/testing/rs274.hpp"

namespace {

using carvex_test::read_file;
using carvex_test::write_file;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ExampleRoughing, RoughThenFinishInOneProgramWithAToolChange) {
  ScratchFolder job;
  const std::string user = std::string(CARVEX_BINARY_DIR) + "/example/USER";
  ASSERT_EQ(std::system(("ln -s '" + user + "' '" + job.path + "/USER'").c_str()), 0);
  const std::string model = std::string(CARVEX_SOURCE_DIR) + "/examples/pocket.stl";
  write_file(job / "pocket.stl", read_file(model));
  const std::string bin = std::string(CARVEX_BINARY_DIR) + "/bin/";
  const std::string command = "cd '" + job.path + "' && " + bin + "morlan --home . --log job.log " + bin +
                              "libCarvex.so '" + CARVEX_SOURCE_DIR + "/examples/roughing.script' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  const std::string log = read_file(job / "job.log");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  EXPECT_EQ(log.find("Computation error"), std::string::npos) << log;
  EXPECT_EQ(log.find("script error"), std::string::npos) << log;
  EXPECT_NE(log.find("row 1: | 1 | 3D roughing | Flat end | 6"), std::string::npos) << log;
  EXPECT_NE(log.find("row 2: | 2 | Parallel planes | Ball end | 4"), std::string::npos) << log;
  const std::string nc = job / "roughing.nc";
  const std::string program = read_file(nc);
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(count_of(program, "M6"), 2);  // the flat end mill, then the ball-end tool
  EXPECT_NE(program.find("M30"), std::string::npos);

  const std::string rs274 = host::testing::find_rs274();
  if (rs274.empty()) GTEST_SKIP() << "rs274 (LinuxCNC) is not installed; set CARVEX_RS274";
  std::string canon;
  ASSERT_EQ(host::testing::run_rs274(rs274, job.path, nc, canon, 100.0), 0) << canon;
  const host::testing::CanonProgram read = host::testing::read_canon(canon);
  EXPECT_TRUE(read.ended) << canon;
  std::vector<test_triangle> triangles;
  std::string error;
  ASSERT_TRUE(read_stl_triangles(model, triangles, error)) << error;
  const gouge_mesh mesh(triangles);
  struct Tool {
    int number;
    gouge_cutter cutter;
    double allowance;  // sideways, as roughing leaves it
  } tools[] = {{1, gouge_cutter::flat(6), 0.1}, {2, gouge_cutter::ball(4), 0.0}};
  for (const Tool& t : tools) {
    std::vector<fm_position> moves;
    for (const host::testing::CanonMove& m : read.moves)
      if (m.tool == t.number) moves.emplace_back(m.x, m.y, m.z);
    ASSERT_GT(moves.size(), 100u) << "tool " << t.number;
    gouge_options options;
    options.tolerance = 0.01;
    options.allowance = t.allowance;
    options.growth = allowance_growth::sideways;
    options.resolution = 0.001;  // the program's lengths have three decimals
    const gouge_report report = check_gouges(mesh, t.cutter, moves, options);
    EXPECT_TRUE(report.clean()) << "tool " << t.number << ": " << report.describe();
    RecordProperty("tool_" + std::to_string(t.number), report.describe());
  }
}

}  // namespace
