// Waterline passes over the tests' terrain (the bundled example's mesh, an open surface whose
// hills rise just above some levels), tolerance 0.01, level step 0.5. With the ball at the five
// levels 2 to 4 below its top: where a pass ran over a hill standing just above its level, or met
// the pass of the next hill, a move cut 0.096 into it (at 3 below the top). Every move is held to
// the model.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tests/support/parallel_finish_run.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"

TEST(WaterlineTerrain, PassesOverHillsJustAboveTheirLevelHoldToTheModel) {
  const std::vector<test_triangle> triangles = terrain_triangles(40, 60);
  const kez_box box = box_of(triangles);
  for (const double cell : {10.0, 0.5}) {
    SCOPED_TRACE(cell);
    const test_model model(triangles, cell, 1.0);
    waterline_settings s;
    s.cutter = finish_cutter::ball;
    s.level_step = 0.5;
    s.z_given = true;
    s.max_z = box.max_z - 2.0;
    s.min_z = box.max_z - 4.0;
    const waterline_result run = run_waterline_road(model.grid(), box, s);
    ASSERT_EQ(run.entry_result, 1) << run.error;
    ASSERT_NE(run.toolpath, nullptr);
    const gouge_report moves = check_waterline_moves(gouge_mesh(triangles), s, *run.toolpath);
    EXPECT_TRUE(moves.clean()) << moves.describe();
    // The passes of all five levels are there.
    std::map<int, int> passes;
    for (int i = 0; i < run.toolpath->segment_count(); ++i) {
      const toolpath_seg* segment = run.toolpath->segment_at(i);
      if (segment->count() > 0 && segment->at(0)->point_class() == kez_class_cut) ++passes[segment->pass_number];
    }
    EXPECT_EQ(passes.size(), 5u);
    release_toolpath(run.toolpath);
  }
}

// The terrain is open: its material ends in walls down from the free rim round its edge. At the
// lowest levels the passes of a bull-nose and a taper run round the whole terrain, pushed
// against those walls; where the push passed under the rim the cutter stood several mm deep in
// the material (3.6 the bull-nose, 8.1 the taper). Every move is held to the model.
TEST(WaterlineTerrain, PassesRoundTheOpenRimHoldToTheModel) {
  const std::vector<test_triangle> triangles = terrain_triangles(40, 60);
  const kez_box box = box_of(triangles);
  const test_model model(triangles, 10.0, 1.0);
  const std::pair<const char*, finish_cutter> cutters[] = {{"bull-nose", finish_cutter::bull_nose},
                                                           {"taper", finish_cutter::taper}};
  for (const auto& [name, cutter] : cutters) {
    SCOPED_TRACE(name);
    waterline_settings s;
    s.cutter = cutter;
    s.level_step = 0.5;
    s.z_given = true;
    s.max_z = box.min_z + 2.0;
    s.min_z = box.min_z;
    const waterline_result run = run_waterline_road(model.grid(), box, s);
    ASSERT_EQ(run.entry_result, 1) << run.error;
    ASSERT_NE(run.toolpath, nullptr);
    EXPECT_GT(run.toolpath->segment_count(), 0);
    const gouge_report moves = check_waterline_moves(gouge_mesh(triangles), s, *run.toolpath);
    EXPECT_TRUE(moves.clean()) << moves.describe();
    release_toolpath(run.toolpath);
  }
}
