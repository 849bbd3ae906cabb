// Waterline passes over a block whose back rim dips to a vertex exactly on a level: there the
// level's section is two islands touching at that vertex, and the smaller, starting at it, was
// nested inside the other as a pocket; its level kept the island of the level above instead, and
// the pass ran over the rim beside the vertex, 0.58 into it. Every move is held to the model,
// level first and depth first.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tests/support/parallel_finish_run.hpp"
#include "engine/rough/tests/support/waterline_checks.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"

TEST(WaterlineTouchingIslands, PassesAroundIslandsTouchingAtAVertexHoldToTheModel) {
  const test_solid solid = notched_rim_solid();
  const std::vector<test_triangle> triangles = all_triangles(solid.faces);
  const kez_box box = box_of(triangles);
  for (const double cell : {5.0, 1.0}) {
    for (const int depth_first : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "cell " << cell << (depth_first ? ", depth first" : ", level first"));
      const test_model model(solid.faces, cell, 1.0);
      waterline_settings s;
      s.cutter = finish_cutter::ball;
      s.level_step = 0.5;
      s.depth_first = depth_first;
      const waterline_result run = run_waterline_road(model.grid(), box, s);
      ASSERT_EQ(run.entry_result, 1) << run.error;
      ASSERT_NE(run.toolpath, nullptr);
      const gouge_report moves = check_waterline_moves(gouge_mesh(triangles), s, *run.toolpath);
      EXPECT_TRUE(moves.clean()) << moves.describe();
      // The level through the vertex has its passes.
      std::set<double> levels;
      for (const waterline_pass& p : waterline_passes(*run.toolpath)) levels.insert(p.points.front().z);
      EXPECT_EQ(levels.count(solid_sizes::notch_z), 1u);
      release_toolpath(run.toolpath);
    }
  }
}
