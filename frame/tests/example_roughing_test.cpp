// The roughing example as a user runs it: morlan with Carvex and this build's post-processor on
// the plate with a pocket and an island, in a job folder of its own. A flat end mill roughs, a
// ball-end tool finishes, both in one NC program with a tool change between them; LinuxCNC's
// interpreter reads it to its end, and each tool's moves as the control makes them stay out of
// the model's triangles.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/stl_triangles.hpp"
#include "frame/tests/example_job.hpp"
#include "platform/host/testing/rs274.hpp"

namespace {

using carvex_test::count_of;
using carvex_test::read_file;
using carvex_test::write_file;

class ExampleRoughing : public carvex_test::ExampleJob {};

TEST_F(ExampleRoughing, RoughThenFinishInOneProgramWithAToolChange) {
  const std::string model = std::string(CARVEX_SOURCE_DIR) + "/examples/pocket.stl";
  write_file(dir_ + "/pocket.stl", read_file(model));
  std::string log;
  ASSERT_EQ(run(read_file(std::string(CARVEX_SOURCE_DIR) + "/examples/roughing.script"), log), 0) << log;
  EXPECT_EQ(log.find("Computation error"), std::string::npos) << log;
  EXPECT_EQ(log.find("script error"), std::string::npos) << log;
  EXPECT_NE(log.find("row 1: | 1 | 3D roughing | Flat end | 6"), std::string::npos) << log;
  EXPECT_NE(log.find("row 2: | 2 | Parallel planes | Ball end | 4"), std::string::npos) << log;
  const std::string nc = dir_ + "/roughing.nc";
  const std::string program = read_file(nc);
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(count_of(program, "M6"), 2);  // the flat end mill, then the ball-end tool
  EXPECT_NE(program.find("M30"), std::string::npos);

  const std::string rs274 = host::testing::find_rs274();
  if (rs274.empty()) GTEST_SKIP() << "rs274 (LinuxCNC) is not installed; set CARVEX_RS274";
  std::string canon;
  ASSERT_EQ(host::testing::run_rs274(rs274, dir_, nc, canon, 100.0), 0) << canon;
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
