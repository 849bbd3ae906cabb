#pragma once
// What every roughing road run must hold to, for the spiral and the zig-zag roads alike: the
// entry answers a toolpath, no move reaches into the model (the cutter grown sideways by the
// allowance, by brute force over the triangles), the toolpath's structure is the pattern's own
// (the caller's check), the drill points are those the toolpath plunges at, and, where the
// caller asks for it, no material is left that a flat cutter could reach at a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/rough/tests/support/roughing_checks.hpp"
#include "engine/rough/tests/support/roughing_road.hpp"

using road_structure_check = std::vector<std::string> (*)(const std::vector<road_point>& path,
                                                          const roughing_road_run& run,
                                                          const roughing_road_settings& settings);

inline void expect_road_holds(const test_solid& solid, const roughing_road_settings& s,
                              road_structure_check structure, bool check_material) {
  const std::vector<test_triangle> triangles = all_triangles(solid.faces);
  const roughing_road_run run = run_roughing_road(solid, s);
  ASSERT_EQ(run.result, 1) << describe(s);
  ASSERT_NE(run.toolpath, nullptr);
  const gouge_report moves = check_gouges(gouge_mesh(triangles), road_gouge_cutter(s), *run.toolpath,
                                          road_gouge_options(s));
  EXPECT_TRUE(moves.clean()) << moves.describe();
  const std::vector<road_point> path = road_points(*run.toolpath);
  EXPECT_EQ(structure(path, run, s), std::vector<std::string>{});
  EXPECT_EQ(drill_faults(run.drills, path, run.levels), std::vector<std::string>{});
  if (check_material) {
    EXPECT_EQ(material_faults(triangles, run.stock_outline, run.levels, path, s.diameter, s.allowance, s.step_over),
              std::vector<std::string>{});
  }
  release_road_toolpath(run.toolpath);
}
