// The whole road of a parallel-planes operation held to the model: the stand-in host imports an
// STL model as the piece, the frame computes the toolpath in the engine and converts it, the
// post-processor writes the NC program, and the program is read back (by LinuxCNC's interpreter
// when it is there, and from its text) and checked move by move against the model's triangles by
// the gouge check. On the README's block, a hemisphere on a plate and the bundled terrain, with
// the ball, flat, bull-nose and taper tools.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "common/tests/support/scratch_folder.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/stl_triangles.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "postproc/tests/support/morlan_session.hpp"
#include "postproc/tests/support/nc_moves.hpp"
#include "postproc/tests/support/post_fixture.hpp"
#include "platform/host/testing/rs274.hpp"

namespace post::test {
namespace {

namespace fs = std::filesystem;

const double tolerance = 0.01;    // the session's machining tolerance
const double resolution = 0.001;  // the default machine file writes millimetres to three decimals

struct model_case {
  const char* name;
  // The STL file of the model; `dir` is the test's scratch folder.
  std::string (*stl)(const fs::path& dir);
};

const model_case models[] = {
    {"block", [](const fs::path&) { return std::string(CARVEX_SOURCE_DIR) + "/examples/block.stl"; }},
    {"hemisphere",
     [](const fs::path& dir) {
       const std::string path = (dir / "hemisphere.stl").string();
       EXPECT_TRUE(write_binary_stl(path, hemisphere_on_plate_triangles(25, 25, 20, 16, 64, 5)));
       return path;
     }},
    {"terrain", [](const fs::path&) { return std::string(CARVEX_SOURCE_DIR) + "/examples/terrain.stl"; }},
};

struct tool_case {
  const char* name;
  const char* dialog_steps;  // the tool dialog's answers
  gouge_cutter shape;
};

const tool_case tools[] = {
    {"ball", "radio Ball\nset Diameter 6\n", gouge_cutter::ball(6)},
    {"flat", "radio Flat\nset Diameter 6\n", gouge_cutter::flat(6)},
    {"bull", "radio \"Bull nose\"\nset Diameter 6\nset \"Corner radius\" 1\n", gouge_cutter::bull_nose(6, 1)},
    {"taper", "radio Taper\nset Diameter 6\nset \"Frustum length\" 4\nset \"Taper angle\" 15\n",
     gouge_cutter::taper(6, 4, 15)},
};

struct road_case {
  const model_case* model;
  const tool_case* tool;
};

void PrintTo(const road_case& c, std::ostream* os) { *os << c.model->name << " with the " << c.tool->name; }

// Imports the model, computes a zig-zag parallel-planes operation at angle 0 with the tool and
// posts it to `nc`.
std::string road_script(const std::string& stl, const tool_case& tool, const fs::path& nc) {
  return "unit mm\nsolid stl " + quoted(stl) +
         "\nmenu 2\npick solid 1\npick none\ndialog \"Piece parameters\"\nok\n"
         "menu 3\ndialog Tool\n" + std::string(tool.dialog_steps) +
         "ok\ndialog \"Parallel planes\"\nradio \"Use the step\"\nset \"Step over\" 1.5\n"
         "set \"Stroke angle (degrees)\" 0\nradio Zig-zag\nok\ndialog \"Parallel planes\"\ncancel\n"
         "menu 21\ndialog \"Select machinings\"\nselect 1\nok\nfile " + quoted(nc.string()) + "\nanswer no\n";
}

std::vector<fm_position> positions_of(const nc_run& run) {
  std::vector<fm_position> out;
  for (const nc_point& p : run) out.emplace_back(p.x, p.y, p.z);
  return out;
}

// The runs of the program: the interpreter's when it is there (checked against the text's), else
// the text's.
std::vector<nc_run> program_runs(const fs::path& dir, const fs::path& nc) {
  const std::string text = PostFixture::read_file(nc);
  std::vector<nc_run> from_text;
  std::string error;
  EXPECT_TRUE(read_nc_runs(text, from_text, error)) << error;
  const std::string rs274 = host::testing::find_rs274();
  if (rs274.empty()) return from_text;
  std::string log;
  EXPECT_EQ(host::testing::run_rs274(rs274, dir, nc, log), 0) << log;
  std::vector<nc_run> interpreted;
  EXPECT_TRUE(read_rs274_runs(log, text, interpreted, error)) << error;
  EXPECT_EQ(interpreted.size(), from_text.size());
  for (std::size_t r = 0; r < std::min(interpreted.size(), from_text.size()); ++r) {
    EXPECT_EQ(interpreted[r].size(), from_text[r].size()) << "run " << r;
    for (std::size_t k = 0; k < std::min(interpreted[r].size(), from_text[r].size()); ++k) {
      const nc_point &a = interpreted[r][k], &b = from_text[r][k];
      EXPECT_LT(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 1e-3) << "block N" << b.block;
    }
  }
  return interpreted;
}

class WholeRoad : public testing::TestWithParam<road_case> {};

TEST_P(WholeRoad, NoNcMoveCutsIntoTheModelAndStrokesKeepTheirY) {
  const road_case& c = GetParam();
  ScratchFolder folder;
  const fs::path dir = folder.path;
  MorlanSession session(dir);
  const std::string stl = c.model->stl(dir);
  const fs::path nc = dir / "PART.NC";
  std::string log;
  session.run(road_script(stl, *c.tool, nc), log);
  EXPECT_EQ(log.find("script error"), std::string::npos) << log;
  EXPECT_EQ(log.find("box 2"), std::string::npos) << log;
  ASSERT_TRUE(fs::exists(nc)) << log;

  const std::vector<nc_run> runs = program_runs(dir, nc);
  ASSERT_EQ(runs.size(), 1u) << "one tool, one run between the returns home";
  std::vector<test_triangle> triangles;
  std::string error;
  ASSERT_TRUE(read_stl_triangles(stl, triangles, error)) << error;
  gouge_options options;
  options.tolerance = tolerance;
  options.resolution = resolution;
  const gouge_report r = check_gouges(gouge_mesh(triangles), c.tool->shape, positions_of(runs[0]), options);
  EXPECT_TRUE(r.clean()) << r.describe();
  EXPECT_GT(r.deepest, -tolerance) << "the tool should rest on the model: " << r.describe();

  // Along x the feed moves of the strokes keep their y (to the program's 0.001).
  int along = 0;
  for (std::size_t k = 1; k < runs[0].size(); ++k) {
    const nc_point &a = runs[0][k - 1], &b = runs[0][k];
    if (!b.feed || std::fabs(b.x - a.x) < 0.002) continue;
    ++along;
    EXPECT_LT(std::fabs(b.y - a.y), 0.0015) << "block N" << b.block;
  }
  EXPECT_GT(along, 20);
}

std::vector<road_case> every_case() {
  std::vector<road_case> out;
  for (const model_case& m : models)
    for (const tool_case& t : tools) out.push_back({&m, &t});
  return out;
}

INSTANTIATE_TEST_SUITE_P(ModelsAndTools, WholeRoad, testing::ValuesIn(every_case()),
                         [](const testing::TestParamInfo<road_case>& info) {
                           return std::string(info.param.model->name) + "_" + info.param.tool->name;
                         });

// The example job's folder in this build (scripts/run-example runs the job there).
const fs::path example_folder = fs::path(CARVEX_BINARY_DIR) / "example";

// The value of `key` in the example job's configuration ("KEY = value" lines).
double example_setting(const std::string& key) {
  std::ifstream cfg(example_folder / "USER" / "carvex.cfg");
  std::string line;
  while (std::getline(cfg, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name == key) return std::stod(line.substr(eq + 1));
  }
  ADD_FAILURE() << key << " is not in the example's configuration";
  return 0;
}

// The README's main job writes block.nc in the build's example folder (scripts/run-example, which
// CI runs before the tests): its ball, of the configured diameter, cuts no deeper into the block
// than the configured tolerance.
TEST(ExampleProgram, NoMoveCutsIntoTheBlock) {
  const fs::path nc = example_folder / "block.nc";
  if (!fs::exists(nc)) GTEST_SKIP() << nc << " is missing: scripts/run-example writes it";
  ScratchFolder folder;
  const std::vector<nc_run> runs = program_runs(folder.path, nc);
  ASSERT_EQ(runs.size(), 1u);
  std::vector<test_triangle> block;
  std::string error;
  ASSERT_TRUE(read_stl_triangles(std::string(CARVEX_SOURCE_DIR) + "/examples/block.stl", block, error)) << error;
  gouge_options options;
  options.tolerance = example_setting("MACHINING TOLLERANCE");
  options.resolution = resolution;
  const gouge_cutter ball = gouge_cutter::ball(example_setting("BALL TOOL DIAMETER"));
  const gouge_report r = check_gouges(gouge_mesh(block), ball, positions_of(runs[0]), options);
  EXPECT_TRUE(r.clean()) << r.describe();
  EXPECT_GT(r.deepest, -options.tolerance) << "the ball should rest on the block: " << r.describe();
}

}  // namespace
}  // namespace post::test
