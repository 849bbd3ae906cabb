// The taper's waterline passes (top diameter 6, frustum 10, half-angle 10 degrees, level step
// 0.5, tolerance 0.01) held to the model: every move by the move check, every pass point
// touching the model. Its section is as narrow as the tip circle at the level and widens to the
// top circle 10 above, its side steep: the move check reads a cut of d across as d / tan 10
// degrees (5.7 d) deep.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tests/support/parallel_finish_run.hpp"
#include "engine/rough/tests/support/waterline_checks.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"

namespace {

waterline_settings taper_levels(double max_z, double min_z, int depth_first) {
  waterline_settings s;
  s.cutter = finish_cutter::taper;
  s.frustum_length = 10.0;
  s.taper_angle = 10.0;
  s.level_step = 0.5;
  s.depth_first = depth_first;
  s.z_given = true;
  s.max_z = max_z;
  s.min_z = min_z;
  return s;
}

void expect_holds_to_the_model(const std::vector<test_triangle>& triangles, const waterline_settings& s) {
  const kez_box box = box_of(triangles);
  const test_model model(triangles, 10.0, 1.0);
  const gouge_mesh mesh(triangles);
  const waterline_result run = run_waterline_road(model.grid(), box, s);
  ASSERT_EQ(run.entry_result, 1) << run.error;
  ASSERT_NE(run.toolpath, nullptr);
  const gouge_report moves = check_waterline_moves(mesh, s, *run.toolpath);
  EXPECT_TRUE(moves.clean()) << moves.describe();
  const std::vector<waterline_pass> passes = waterline_passes(*run.toolpath);
  EXPECT_FALSE(passes.empty());
  EXPECT_EQ(contact_faults(mesh, waterline_shape(s), waterline_check_options(s), passes), "");
  release_toolpath(run.toolpath);
}

}  // namespace

// A dome of radius 20 in 24 rings on a plate, its corners as an STL file stores them (floats):
// the level at 10 runs exactly through the ring of vertices there, the tip circle at the ring's
// level edges. Where the push lost those edges to rounding it went on to the next vertex, the
// cutter 0.07 inside the dome (0.15 deep as the check reads it).
TEST(WaterlineTaper, ALevelThroughARingOfVerticesHoldsToTheModel) {
  std::vector<test_triangle> triangles = hemisphere_on_plate_triangles(25, 25, 20, 24, 96, 5);
  for (test_triangle& t : triangles)
    for (fm_position* p : {&t.a, &t.b, &t.c})
      p->set(static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(p->z));
  expect_holds_to_the_model(triangles, taper_levels(10.5, 9.5, 0));
}

// The levels of the bundled terrain's top 3 mm, level first and depth first. Round the hills a
// pass rolls about their crests with the cone's section at the crest's height, as narrow as the
// tip circle: with the forward step sized for the top circle the chords between the rolled
// locations cut each crest by up to 0.024 across (the check read up to 0.098 deep, 25 of 996
// moves).
TEST(WaterlineTaper, PassesRollRoundTheTerrainsCrestsWithinTheTolerance) {
  const std::vector<test_triangle> triangles = terrain_triangles(40, 60);
  const double top = box_of(triangles).max_z;
  for (const int depth_first : {0, 1}) {
    SCOPED_TRACE(depth_first ? "depth first" : "level first");
    expect_holds_to_the_model(triangles, taper_levels(top, top - 3.0, depth_first));
  }
}
