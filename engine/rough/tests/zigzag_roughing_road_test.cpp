// Zig-zag roughing from triangles to a toolpath through the engine's entries, held to the truth
// on every fixture: no move reaches into the model (the cutter grown sideways by the allowance,
// by brute force over the triangles), no material is left that a flat cutter could reach at a
// level, and the toolpath's structure, pass numbers and drill points are as the output promises.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/rough/tests/support/roughing_checks.hpp"
#include "engine/rough/tests/support/roughing_road.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"

namespace {

struct fixture {
  const char* name;
  test_solid (*solid)();
};

const fixture fixtures[] = {
    {"cube", cube_solid},
    {"through_hole", through_hole_solid},
    {"pocket_island", pocket_island_solid},
    {"hemisphere", [] { return hemisphere_plate_solid(); }},
    {"stepped_block", stepped_block_solid},
    {"t_block", t_block_solid},
    {"tower_moat", tower_moat_solid},
};

struct road_case {
  const fixture* model;
  roughing_road_settings settings;
  std::string name;
};

void PrintTo(const road_case& c, std::ostream* os) { *os << c.model->name << ": " << describe(c.settings); }

class ZigzagRoughingRoad : public testing::TestWithParam<road_case> {};

void check_road(const test_solid& solid, const roughing_road_settings& s) {
  const std::vector<test_triangle> triangles = all_triangles(solid.faces);
  const roughing_road_run run = run_roughing_road(solid, s);
  ASSERT_EQ(run.result, 1) << describe(s);
  ASSERT_NE(run.toolpath, nullptr);
  const gouge_report moves = check_gouges(gouge_mesh(triangles), road_gouge_cutter(s), *run.toolpath,
                                          road_gouge_options(s));
  EXPECT_TRUE(moves.clean()) << moves.describe();
  const std::vector<road_point> path = road_points(*run.toolpath);
  EXPECT_EQ(zigzag_structure_faults(path, run.levels, run.start, s.entry_from_outside), std::vector<std::string>{});
  EXPECT_EQ(drill_faults(run.drills, path, run.levels), std::vector<std::string>{});
  if (s.cutter == road_cutter::flat && s.step_over <= s.diameter / 2) {
    EXPECT_EQ(material_faults(triangles, run.stock_outline, run.levels, path, s.diameter, s.allowance, s.step_over),
              std::vector<std::string>{});
  }
  release_road_toolpath(run.toolpath);
}

TEST_P(ZigzagRoughingRoad, HoldsToTheModelLeavesNoReachableMaterialAndKeepsItsStructure) {
  const engine_parameters_guard parameters;
  check_road(GetParam().model->solid(), GetParam().settings);
}

// The settings of row k: every stroke angle of the table in turn, and the switches (zig-zag,
// profile cut, ramp entry, milling style, entry from outside, the allowance, a wider stock, the
// step over and the scale) varied so that each takes both values on every fixture.
roughing_road_settings row(road_cutter cutter, int k) {
  static const double angles[] = {0, 30, 90, 135, 200, 300};
  const bool a = k & 1, b = k & 2, c = k & 4;
  roughing_road_settings s;
  s.spiral = false;
  s.cutter = cutter;
  s.stroke_angle = angles[k % 6];
  s.ramp = a;
  s.profile_cut = !b;
  s.milling_style = c ? 1 : 0;
  s.zig_zag = a == c;
  s.entry_from_outside = a == b;
  if (a != c) s.stock_margin = 5, s.stock_above = 3;
  s.allowance = b != c ? 0.5 : 0.0;
  s.step_over = k % 3 == 2 ? 2.0 : 3.0;
  s.scale = k % 4 == 3 ? 2.0 : 1.0;
  return s;
}

std::string row_name(const fixture& f, const roughing_road_settings& s, int k) {
  const char* cutter = s.cutter == road_cutter::flat ? "flat" : s.cutter == road_cutter::ball ? "ball" : "bull";
  return std::string(f.name) + "_" + cutter + "_" + std::to_string(k);
}

std::vector<road_case> every_case() {
  std::vector<road_case> out;
  for (const fixture& f : fixtures) {
    for (int k = 0; k < 8; ++k) {
      const roughing_road_settings s = row(road_cutter::flat, k);
      out.push_back({&f, s, row_name(f, s, k)});
    }
    for (int k : {1, 6}) {
      const roughing_road_settings s = row(road_cutter::bull_nose, k);
      out.push_back({&f, s, row_name(f, s, k)});
    }
  }
  for (int k : {0, 3, 5}) {
    const roughing_road_settings s = row(road_cutter::ball, k);
    out.push_back({&fixtures[3], s, row_name(fixtures[3], s, k)});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(FixturesAndSettings, ZigzagRoughingRoad, testing::ValuesIn(every_case()),
                         [](const testing::TestParamInfo<road_case>& info) { return info.param.name; });

}  // namespace
