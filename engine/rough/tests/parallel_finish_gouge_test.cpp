// Parallel finishing through the engine's entries, held to the model by the gouge check: on the
// README's stepped block, a hemisphere on a plate and the bundled terrain (mesa and canyon walls
// that rise within one cell, edges shared by two facets), with the ball, flat, bull-nose and taper
// cutters, no move of the toolpath cuts deeper than the tolerance.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/stl_triangles.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tests/support/parallel_finish_run.hpp"

namespace {

std::vector<test_triangle> bundled(const char* name) {
  std::vector<test_triangle> triangles;
  std::string error;
  const std::string path = std::string(CARVEX_SOURCE_DIR) + "/examples/" + name;
  EXPECT_TRUE(read_stl_triangles(path, triangles, error)) << path << ": " << error;
  return triangles;
}

struct fixture {
  const char* name;
  std::vector<test_triangle> (*triangles)();
};

const fixture fixtures[] = {
    {"block", [] { return bundled("block.stl"); }},
    {"hemisphere", [] { return hemisphere_on_plate_triangles(25, 25, 20, 16, 64, 5); }},
    {"terrain", [] { return bundled("terrain.stl"); }},
};

struct gouge_case {
  const fixture* model;
  finish_cutter cutter;
};

void PrintTo(const gouge_case& c, std::ostream* os) { *os << c.model->name << " with the " << cutter_name(c.cutter); }

class ParallelFinishGouges : public testing::TestWithParam<gouge_case> {};

TEST_P(ParallelFinishGouges, NoMoveCutsDeeperThanTheTolerance) {
  const engine_parameters_guard parameters;  // the run sets the start point
  const gouge_case& c = GetParam();
  std::vector<test_triangle> triangles = c.model->triangles();
  ASSERT_FALSE(triangles.empty());
  test_model model(triangles, 3.0);
  parallel_finish_settings settings;
  settings.cutter = c.cutter;
  const parallel_finish_run run = run_parallel_finish(model.grid(), box_of(triangles), settings);
  ASSERT_NE(run.toolpath, nullptr) << run.error;
  const gouge_report r = check_gouges(gouge_mesh(triangles), checked_shape(settings), *run.toolpath, checked_options(settings));
  EXPECT_TRUE(r.clean()) << r.describe();
  EXPECT_LE(r.deepest, settings.tolerance) << r.describe();
  EXPECT_GT(r.deepest, -settings.tolerance) << "the cutter should rest on the model: " << r.describe();
  EXPECT_GT(run.strokes, 10);
  release_toolpath(run.toolpath);
}

std::vector<gouge_case> every_case() {
  std::vector<gouge_case> out;
  for (const fixture& f : fixtures)
    for (const finish_cutter k : {finish_cutter::ball, finish_cutter::flat, finish_cutter::bull_nose, finish_cutter::taper})
      out.push_back({&f, k});
  return out;
}

INSTANTIATE_TEST_SUITE_P(FixturesAndCutters, ParallelFinishGouges, testing::ValuesIn(every_case()),
                         [](const testing::TestParamInfo<gouge_case>& info) {
                           return std::string(info.param.model->name) + "_" + cutter_name(info.param.cutter);
                         });

}  // namespace
