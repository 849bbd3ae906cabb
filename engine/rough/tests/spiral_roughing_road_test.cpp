// Spiral roughing from triangles to a toolpath through the engine's entries, held to the truth on
// every fixture: no move reaches into the model (the cutter grown sideways by the allowance, by
// brute force over the triangles), no material is left that a flat cutter could reach at a
// level, and the toolpath's structure, pass numbers and drill points are as the output promises.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/rough/tests/support/height_field_block.hpp"
#include "engine/rough/tests/support/roughing_checks.hpp"
#include "engine/rough/tests/support/road_expectations.hpp"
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
    {"thin_post", [] { return post_plate_solid(); }},
};

struct road_case {
  const fixture* model;
  roughing_road_settings settings;
  std::string name;
};

void PrintTo(const road_case& c, std::ostream* os) { *os << c.model->name << ": " << describe(c.settings); }

class SpiralRoughingRoad : public testing::TestWithParam<road_case> {};

std::vector<std::string> spiral_structure(const std::vector<road_point>& path, const roughing_road_run& run,
                                          const roughing_road_settings& s) {
  return structure_faults(path, run.levels, run.start, s.ramp);
}

// Every check of a run, and with a flat cutter the material left.
void check_road(const test_solid& solid, const roughing_road_settings& s) {
  expect_road_holds(solid, s, spiral_structure, s.cutter == road_cutter::flat);
}

TEST_P(SpiralRoughingRoad, HoldsToTheModelLeavesNoReachableMaterialAndKeepsItsStructure) {
  const engine_parameters_guard parameters;
  check_road(GetParam().model->solid(), GetParam().settings);
}

// A U-shaped stock whose notch runs across a pocket cuts the pocket's cutter-centre contour in two:
// both pieces are cleared, around the pocket's island and in a hole without one.
TEST(SpiralRoughingRoadStock, BothPiecesOfAPocketSplitByAUShapedStockAreCleared) {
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
    roughing_road_settings s;
    s.stock_margin = 5;
    s.stock_outline = {{-5, -5, 0},         {r.notch_from, -5, 0}, {r.notch_from, r.top, 0}, {r.notch_to, r.top, 0},
                       {r.notch_to, -5, 0}, {65, -5, 0},           {65, r.top + 5, 0},       {-5, r.top + 5, 0},
                       {-5, -5, 0}};
    for (int island_offset : {0, 1}) {
      s.island_offset = island_offset;
      check_road(solid, s);
    }
  }
}

// A stock inside the stepped block's outline that the step walls cross, no node of any section
// inside it: the levels above the lower steps have the stock beside the wall to clear.
TEST(SpiralRoughingRoadStock, AStockAcrossTheStepWallsIsClearedBesideThem) {
  const engine_parameters_guard parameters;
  roughing_road_settings s;
  s.stock_outline = {{5, 5, 0}, {55, 5, 0}, {55, 35, 0}, {5, 35, 0}, {5, 5, 0}};
  check_road(stepped_block_solid(), s);
}

// The stock is the cube's outline, its top below the cube's: every level lies in the material and
// nothing is cut. No toolpath comes back (as written, a lone lift from (0, 0, 0)).
TEST(SpiralRoughingRoadStock, ARunWithNoRegionAnswersNoToolpath) {
  const engine_parameters_guard parameters;
  roughing_road_settings s;
  s.stock_above = -1;
  const roughing_road_run run = run_roughing_road(cube_solid(), s);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.toolpath, nullptr);
  EXPECT_TRUE(run.drills.empty());
  EXPECT_EQ(level_numbers(run.lines).size(), run.levels.size());  // every level was looked at
}

// On a coarse mesh an island's offset can close the mouth of a bay and leave the bay as a hole
// of its own, round which the cutter must be driven from inside, against the bay's walls. Driven
// the other way, its pushes crossed the bay to the far wall and the contour they gave cut the
// bay's lip by 0.35 mm.
TEST(SpiralRoughingRoadCoarseMesh, ABayWhoseMouthTheCutterCannotPassIsClearedFromInside) {
  const test_solid solid = bump_bay_block();
  ASSERT_EQ(solid_defects(solid.faces, solid.planar_faces), "");
  for (road_cutter cutter : {road_cutter::ball, road_cutter::bull_nose})
    for (double allowance : {0.0, 0.5}) {
      const engine_parameters_guard parameters;
      roughing_road_settings s;
      s.cutter = cutter;
      s.diameter = 7, s.z_step = 2, s.allowance = allowance;
      s.stock_above = bump_bay_stock_above(solid);
      SCOPED_TRACE(describe(s));
      check_road(solid, s);
    }
}

// The settings of one row: ramp entry, island offset, milling style, entry from outside, a stock
// wider than the model, the allowance. The eight rows of each cutter vary them so that every
// setting takes both values and every two settings meet in their four pairs of values.
roughing_road_settings row(road_cutter cutter, int k) {
  const bool a = k & 1, b = k & 2, c = k & 4;
  roughing_road_settings s;
  s.cutter = cutter;
  s.ramp = a;
  s.island_offset = b ? 1 : 0;
  s.milling_style = c ? 1 : 0;
  s.entry_from_outside = a == b;
  if (a != c) s.stock_margin = 5, s.stock_above = 3;
  s.allowance = b != c ? 0.5 : 0.0;
  s.scale = (k % 3 == 1) ? 2.0 : 1.0;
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
    for (int k : {1, 2, 4, 7}) {
      const roughing_road_settings s = row(road_cutter::bull_nose, k);
      out.push_back({&f, s, row_name(f, s, k)});
    }
  }
  for (int k = 0; k < 8; ++k) {
    const roughing_road_settings s = row(road_cutter::ball, k);
    out.push_back({&fixtures[3], s, row_name(fixtures[3], s, k)});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(FixturesAndSettings, SpiralRoughingRoad, testing::ValuesIn(every_case()),
                         [](const testing::TestParamInfo<road_case>& info) { return info.param.name; });

}  // namespace
