// Zig-zag roughing from triangles to a toolpath through the engine's entries, held to the truth
// on every fixture: no move reaches into the model (the cutter grown sideways by the allowance,
// by brute force over the triangles), no material is left that a flat cutter could reach at a
// level, and the toolpath's structure, pass numbers and drill points are as the output promises.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/rough/engine_lifecycle.hpp"
#include "engine/rough/tests/support/height_field_block.hpp"
#include "engine/rough/tests/support/road_fixtures.hpp"
#include "engine/rough/tests/support/roughing_checks.hpp"
#include "engine/rough/tests/support/road_expectations.hpp"
#include "engine/rough/tests/support/roughing_road.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"
#include "engine/rough/zigzag_pocket_strokes.hpp"

namespace {

class ZigzagRoughingRoad : public testing::TestWithParam<road_row> {};

std::vector<std::string> zigzag_structure(const std::vector<road_point>& path, const roughing_road_run& run,
                                          const roughing_road_settings& s) {
  return zigzag_structure_faults(path, run.levels, run.start, s.entry_from_outside);
}

// Every check of a run, and with a flat cutter stepping at most half its diameter the material
// left.
void check_road(const test_solid& solid, const roughing_road_settings& s) {
  expect_road_holds(solid, s, zigzag_structure, s.cutter == road_cutter::flat && s.step_over <= s.diameter / 2);
}

TEST_P(ZigzagRoughingRoad, HoldsToTheModelLeavesNoReachableMaterialAndKeepsItsStructure) {
  const engine_parameters_guard parameters;
  check_road(GetParam().model->solid(), GetParam().settings);
}

// The bay of the coarse bump block piece, whose mouth the island's offset closes: the strokes and
// the profile cut keep to the contour driven round the bay from inside.
TEST(ZigzagRoughingRoadCoarseMesh, ABayWhoseMouthTheCutterCannotPassIsClearedFromInside) {
  const test_solid solid = bump_bay_block();
  for (road_cutter cutter : {road_cutter::ball, road_cutter::bull_nose}) {
    const engine_parameters_guard parameters;
    roughing_road_settings s;
    s.spiral = false;
    s.cutter = cutter;
    s.diameter = 7, s.z_step = 2;
    s.stock_above = bump_bay_stock_above(solid);
    SCOPED_TRACE(describe(s));
    check_road(solid, s);
  }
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

std::string row_name(const road_fixture& f, const roughing_road_settings& s, int k) {
  const char* cutter = s.cutter == road_cutter::flat ? "flat" : s.cutter == road_cutter::ball ? "ball" : "bull";
  return std::string(f.name) + "_" + cutter + "_" + std::to_string(k);
}

std::vector<road_row> every_case() {
  const std::vector<road_fixture>& fixtures = road_fixtures();
  std::vector<road_row> out;
  for (const road_fixture& f : fixtures) {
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
                         [](const testing::TestParamInfo<road_row>& info) { return info.param.name; });

}  // namespace

namespace {

roughing_road_settings zigzag_settings() {
  roughing_road_settings s;
  s.spiral = false;
  return s;
}

// A U-shaped stock whose notch runs across a pocket cuts the pocket's cutter-centre contour in two:
// each piece is scanned on its own, so both are cleared, with and without the profile cut (as
// written only the last piece was scanned).
TEST(ZigzagRoughingRoadStock, BothPiecesOfAPocketSplitByAUShapedStockGetStrokes) {
  struct row {
    const char* name;
    test_solid (*solid)();
    double notch_from, notch_to, top;  // the notch in x, from below the model up to y = top
  } rows[] = {
      {"pocket with an island", pocket_island_solid, 29, 31, 40},
      {"through hole", through_hole_solid, 19, 21, 30},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const engine_parameters_guard parameters;
    const test_solid solid = r.solid();
    roughing_road_settings s = zigzag_settings();
    s.stock_margin = 5;
    s.stock_outline = {{-5, -5, 0},         {r.notch_from, -5, 0}, {r.notch_from, r.top, 0}, {r.notch_to, r.top, 0},
                       {r.notch_to, -5, 0}, {65, -5, 0},           {65, r.top + 5, 0},       {-5, r.top + 5, 0},
                       {-5, -5, 0}};
    for (bool profile_cut : {true, false}) {
      SCOPED_TRACE(profile_cut ? "profile cut" : "no profile cut");
      s.profile_cut = profile_cut;
      check_road(solid, s);
    }
  }
}

// A stock inside the stepped block's outline that the step walls cross, no node of any section
// inside it: the levels above the lower steps have the stock beside the wall to clear.
TEST(ZigzagRoughingRoadStock, AStockAcrossTheStepWallsIsClearedBesideThem) {
  const engine_parameters_guard parameters;
  roughing_road_settings s = zigzag_settings();
  s.stock_outline = {{5, 5, 0}, {55, 5, 0}, {55, 35, 0}, {5, 35, 0}, {5, 5, 0}};
  check_road(stepped_block_solid(), s);
}

// The stock is the cube's outline, its top below the cube's: every level lies in the material and
// nothing is cut. No toolpath comes back (as written, a lone lift from (0, 0, 0)).
TEST(ZigzagRoughingRoadStock, ARunWithNoOutputAnswersNoToolpath) {
  const engine_parameters_guard parameters;
  roughing_road_settings s = zigzag_settings();
  s.stock_above = -1;
  const roughing_road_run run = run_roughing_road(cube_solid(), s);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.toolpath, nullptr);
  EXPECT_TRUE(run.drills.empty());
  EXPECT_EQ(level_numbers(run.lines).size(), run.levels.size());
}

// Within the offsets' rounding of a side of the island's cutter-centre contour.
bool near_side(double v, double side) { return std::fabs(v - side) < 0.05; }

// The island 24..36 x 15..25 at allowance 0 and a step over of 0.4 times the diameter: strokes
// that end on the island's cutter-centre contour (21..39 x 12..28) are still joined at depth along
// its straight sides (within a stroke or by staying down), while no join cuts a chord round one of
// its corners into the island.
TEST(ZigzagRoughingRoadLinks, StrokesAlongAnIslandsStraightSidesStayDownAndNoneCutsItsCorners) {
  const engine_parameters_guard parameters;
  roughing_road_settings s = zigzag_settings();
  s.step_over = 0.4 * s.diameter;
  s.profile_cut = false;
  const test_solid solid = pocket_island_solid();
  const std::vector<test_triangle> triangles = all_triangles(solid.faces);
  for (double angle : {0.0, 90.0}) {
    SCOPED_TRACE(angle);
    s.stroke_angle = angle;
    const roughing_road_run run = run_roughing_road(solid, s);
    ASSERT_NE(run.toolpath, nullptr);
    const gouge_report moves = check_gouges(gouge_mesh(triangles), road_gouge_cutter(s), *run.toolpath,
                                            road_gouge_options(s));
    EXPECT_TRUE(moves.clean()) << moves.describe();
    const std::vector<road_point> path = road_points(*run.toolpath);
    int along_sides = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
      const road_point &a = path[i - 1], &b = path[i];
      // A cut at depth from one row's end to the next, along a side.
      if (a.point_class != 0 || b.point_class != 0 || same_point(a.p, b.p)) continue;
      const bool same_x = std::fabs(a.p.x - b.p.x) < 1e-6 && (near_side(a.p.x, 21) || near_side(a.p.x, 39));
      const bool same_y = std::fabs(a.p.y - b.p.y) < 1e-6 && (near_side(a.p.y, 12) || near_side(a.p.y, 28));
      if (same_x || same_y) ++along_sides;
    }
    EXPECT_GT(along_sides, 0);
    release_road_toolpath(run.toolpath);
  }
}

// The engine free between two runs empties the zig-zag result list with the pools; the next start
// gives the same toolpath again.
TEST(ZigzagRoughingRoadRuns, AnEngineFreeAndANewStartBetweenTwoRunsGiveTheSameToolpath) {
  const engine_parameters_guard parameters;
  roughing_road_settings s = zigzag_settings();
  s.profile_cut = false;
  std::vector<road_point> first;
  for (int run_index = 0; run_index < 2; ++run_index) {
    const roughing_road_run run = run_roughing_road(pocket_island_solid(), s);
    ASSERT_NE(run.toolpath, nullptr);
    const std::vector<road_point> path = road_points(*run.toolpath);
    release_road_toolpath(run.toolpath);
    if (run_index == 0) {
      first = path;
      kez_free_engine_data();
      EXPECT_TRUE(zigzag_results().elements.empty());
      EXPECT_EQ(kez_init_engine_data(), 1);
      continue;
    }
    ASSERT_EQ(path.size(), first.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
      EXPECT_TRUE(same_point(path[i].p, first[i].p)) << i;
      EXPECT_EQ(path[i].point_class, first[i].point_class) << i;
      EXPECT_EQ(path[i].pass, first[i].pass) << i;
    }
  }
}

}  // namespace
