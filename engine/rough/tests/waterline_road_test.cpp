// Constant Z finishing from triangles to a toolpath through the engine's entries (method record,
// cutter entry, generation entry) with the recording test frame, held to the truth of the
// triangles on every run of a table that covers fixture, cutter, boundary, ordering, transition
// with and without leads, milling style, cusp control and allowance:
//   - the move check (side contact, every move: passes, links, leads) finds no move deeper than
//     the tolerance into the model, the cutter grown on every side by the allowance;
//   - the ball, bull-nose and taper touch the model at every pass point, a flat's passes lie
//     at its radius from the section and the allowance above their level;
//   - without boundary and cusp control the loops of each level are those of the model, and the
//     levels run from the top by the level step to a last one exactly at the bottom;
//   - with a boundary every pass lies inside it; a boundary across the step walls of the stepped
//     block, no section node inside it, gives one piece along the wall of each level above the
//     lowest step; one beside the walls the pieces along the wall whose side it lies on;
//   - the toolpath starts at the start point (class 2) with the lead-in of the first pass and
//     ends with the lead-out of the last; pass numbers are level numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <ostream>
#include <set>
#include <string>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tests/support/waterline_checks.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"

namespace {

using namespace solid_sizes;

// What a level's loops go around, told by the points they enclose.
enum class loop_kind { dome, plate, block_outside, pocket_wall, island, top_step, upper_steps, all_steps };

struct road_fixture {
  const char* name;
  test_solid (*solid)();
  double boundary[4];  // a rectangle inside the model's box, cutting through its loops
  // The kinds of loop a level at z must have.
  std::multiset<loop_kind> (*loops_at)(double z);
  // The pieces of pass a level at z must have inside the boundary; null: not told.
  int (*pieces_in_boundary)(double z) = nullptr;
};

std::multiset<loop_kind> hemisphere_loops(double z) {
  return {z > plate_top ? loop_kind::dome : loop_kind::plate};
}

std::multiset<loop_kind> pocket_loops(double z) {
  if (z < pocket_floor) return {loop_kind::block_outside};
  if (z < island_top) return {loop_kind::block_outside, loop_kind::pocket_wall, loop_kind::island};
  return {loop_kind::block_outside, loop_kind::pocket_wall};
}

std::multiset<loop_kind> stepped_loops(double z) {
  if (z > step_heights[1]) return {loop_kind::top_step};
  if (z > step_heights[0]) return {loop_kind::upper_steps};
  return {loop_kind::all_steps};
}

// The boundary of the stepped block crosses the two inner step walls and lies inside the block's
// outline: above the lowest step one piece along the wall of the level, below it none (the
// boundary lies in the material there).
int stepped_pieces_in_boundary(double z) { return z > step_heights[0] && z < step_heights[2] ? 1 : 0; }

const road_fixture hemisphere{"hemisphere", [] { return hemisphere_plate_solid(); }, {-12, -25, 22, 14}, hemisphere_loops};
const road_fixture pocket{"pocket", pocket_island_solid, {5, 4, 40, 36}, pocket_loops};
// Beside the step walls, 2 off each: the cutter's pass along the upper wall lies inside, the one
// along the lower wall outside.
int stepped_beside_pieces_in_boundary(double z) { return z > step_heights[1] && z < step_heights[2] ? 1 : 0; }

// No node of any section lies inside this boundary: the walls cross it.
const road_fixture stepped{"stepped block", stepped_block_solid, {5, 5, 55, 35}, stepped_loops,
                           stepped_pieces_in_boundary};
const road_fixture stepped_beside{"stepped block beside its walls", stepped_block_solid, {22, 5, 38, 35},
                                  stepped_loops, stepped_beside_pieces_in_boundary};
// The slot between the arm and the wall is too narrow for the cutter: one loop round the block,
// which turns sharply at the slot's mouth. Rolling its push round that turn, away from the arm's
// corner beside it, the cutter meets the corner with the side of its leading half.
const road_fixture arm_under_wall{"arm under a wall", arm_under_wall_solid, {10, 10, 40, 35},
                                  [](double) { return std::multiset<loop_kind>{loop_kind::block_outside}; }};

loop_kind kind_of(const road_fixture& f, const waterline_pass& pass) {
  if (&f == &hemisphere) {
    double nearest = 1e9;
    for (const fm_position& p : pass.points) nearest = std::fmin(nearest, std::hypot(p.x, p.y));
    return nearest > plate_radius * std::cos(std::numbers::pi / 24) ? loop_kind::plate : loop_kind::dome;
  }
  if (f.solid == stepped_block_solid) {
    if (pass_encloses(pass, 10, 20)) return loop_kind::all_steps;
    return pass_encloses(pass, 30, 20) ? loop_kind::upper_steps : loop_kind::top_step;
  }
  if (pass_encloses(pass, 1, 1)) return loop_kind::block_outside;
  if (pass_encloses(pass, 15, 12)) return loop_kind::pocket_wall;
  return loop_kind::island;
}

struct road_case {
  const road_fixture* fixture;
  finish_cutter cutter;
  bool boundary = false;
  int depth_first = 0;
  int transition = 0;
  int inter_entry_exit = 0;
  int milling_style = 0;
  double scallop = 0.0;
  double stock = 0.0;
  int lead_type = 0;
};

void PrintTo(const road_case& c, std::ostream* os) {
  *os << c.fixture->name << " " << cutter_name(c.cutter) << (c.boundary ? " in a rectangle" : "")
      << (c.depth_first ? " depth first" : " level first") << " transition " << c.transition << " leads "
      << c.inter_entry_exit << " style " << c.milling_style << " scallop " << c.scallop << " stock " << c.stock
      << " lead type " << c.lead_type;
}

// The level step avoids the heights of the fixtures' flat faces, so that every level's loops are
// those of the walls it meets.
constexpr double level_step = 1.7;

waterline_settings settings_of(const road_case& c) {
  waterline_settings s;
  s.cutter = c.cutter;
  s.level_step = level_step;
  s.depth_first = c.depth_first;
  s.transition = c.transition;
  s.inter_entry_exit = c.inter_entry_exit;
  s.milling_style = c.milling_style;
  s.scallop = c.scallop;
  s.stock = c.stock;
  s.lead_type = c.lead_type;
  s.boundary_given = c.boundary;
  for (int k = 0; k < 4; ++k) s.boundary[k] = c.fixture->boundary[k];
  return s;
}

class WaterlineRoad : public testing::TestWithParam<road_case> {
 protected:
  void SetUp() override { frame.messages.set(17, "level %d pass %d"); }
  const engine_parameters_guard parameters;
  recording_frame frame;
};

// The levels from the model's top down by the step, the last exactly at the bottom, from the
// first with material on.
std::vector<double> expected_levels(double top, double bottom, double first_with_material) {
  std::vector<double> z;
  for (double h = top; h - bottom > 1e-6; h -= level_step)
    if (h <= first_with_material + 1e-9) z.push_back(h);
  z.push_back(bottom);
  return z;
}

void check_coverage(const road_fixture& f, const std::vector<waterline_pass>& passes, double stock, double top,
                    double bottom) {
  std::map<int, std::multiset<loop_kind>> kinds;
  std::map<int, double> level_z;
  for (const waterline_pass& p : passes) {
    kinds[p.level].insert(kind_of(f, p));
    level_z[p.level] = p.points.front().z - stock;
  }
  ASSERT_FALSE(level_z.empty());
  std::vector<double> seen;
  for (const auto& [level, z] : level_z) {
    seen.push_back(z);
    EXPECT_EQ(kinds[level], f.loops_at(z)) << "level " << level << " at z " << z;
  }
  const std::vector<double> expected = expected_levels(top, bottom, seen.front());
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-9) << "level " << i + 1;
  EXPECT_LT(top - seen.front(), 2 * level_step) << "the first level with material lies just below the top";
}

// Every pass of a run with a boundary lies inside it; where the fixture tells the pieces a level
// has inside the boundary, every level of the descent has them, and no other level has passes.
void check_boundary(const road_fixture& f, const std::vector<waterline_pass>& passes, double stock, double top,
                    double bottom, double tolerance) {
  const double* b = f.boundary;
  for (const waterline_pass& p : passes)
    for (const fm_position& q : p.points) {
      const bool inside = q.x > b[0] - tolerance && q.x < b[2] + tolerance && q.y > b[1] - tolerance &&
                          q.y < b[3] + tolerance;
      ASSERT_TRUE(inside) << "pass of level " << p.level << " leaves the boundary at (" << q.x << ", " << q.y << ")";
    }
  if (f.pieces_in_boundary == nullptr) return;
  std::map<double, int> pieces;
  for (const waterline_pass& p : passes) ++pieces[p.points.front().z - stock];
  std::map<double, int> expected;
  for (double z = top; z - bottom > 1e-6; z -= level_step)
    if (f.pieces_in_boundary(z) > 0) expected[z] = f.pieces_in_boundary(z);
  ASSERT_EQ(pieces.size(), expected.size());
  for (auto seen = pieces.begin(), want = expected.begin(); seen != pieces.end(); ++seen, ++want) {
    EXPECT_NEAR(seen->first, want->first, 1e-9);
    EXPECT_EQ(seen->second, want->second) << "pieces at z " << want->first;
  }
}

void check_structure(const fm_toolpath& toolpath, const std::vector<waterline_pass>& passes, const kez_box& box,
                     bool depth_first) {
  const toolpath_seg* start = toolpath.first_segment();
  ASSERT_GE(start->count(), 2);
  EXPECT_EQ(start->at(0)->point_class(), kez_class_clearance);
  EXPECT_DOUBLE_EQ(start->at(0)->position.x, box.min_x);
  EXPECT_DOUBLE_EQ(start->at(0)->position.y, box.min_y);
  EXPECT_EQ(start->at(1)->point_class(), kez_class_over_start) << "the lead-in follows the start point";
  ASSERT_FALSE(passes.empty());
  EXPECT_EQ(passes.front().segment, 1) << "the first pass follows its lead-in";
  const toolpath_seg* end = toolpath.last_segment();
  EXPECT_EQ(end->at(end->count() - 1)->point_class(), kez_class_clearance) << "the lead-out ends the toolpath";
  EXPECT_EQ(passes.back().segment, toolpath.segment_count() - 2) << "the lead-out of the last pass comes last";
  // Pass numbers are level numbers: one height each, numbered from 1 down the levels.
  std::map<int, double> level_z;
  for (const waterline_pass& p : passes) {
    const double z = level_z.emplace(p.level, p.points.front().z).first->second;
    EXPECT_NEAR(z, p.points.front().z, 1e-9) << "pass number " << p.level;
  }
  int expected_number = level_z.begin()->first;
  EXPECT_EQ(expected_number, 1);
  double above = 1e9;
  for (const auto& [number, z] : level_z) {
    EXPECT_EQ(number, expected_number++);
    EXPECT_LT(z, above) << "pass number " << number;
    above = z;
  }
  if (depth_first) return;
  for (std::size_t i = 1; i < passes.size(); ++i) EXPECT_GE(passes[i].level, passes[i - 1].level) << "level first";
}

TEST_P(WaterlineRoad, HoldsToTheModel) {
  const road_case& c = GetParam();
  const test_solid solid = c.fixture->solid();
  const std::vector<test_triangle> triangles = all_triangles(solid.faces);
  const test_model model(solid.faces, 5.0, 1.0);
  const kez_box box = box_of(triangles);
  const waterline_settings s = settings_of(c);
  const waterline_result run = run_waterline_road(model.grid(), box, s);
  ASSERT_EQ(run.entry_result, 1) << run.error;
  ASSERT_NE(run.toolpath, nullptr);
  const gouge_mesh mesh(triangles);
  const gouge_report moves = check_waterline_moves(mesh, s, *run.toolpath);
  EXPECT_TRUE(moves.clean()) << moves.describe();

  const std::vector<waterline_pass> passes = waterline_passes(*run.toolpath);
  if (c.cutter == finish_cutter::flat) {
    EXPECT_EQ(flat_pass_faults(triangles, s.diameter / 2 + s.stock, s.stock, s.tolerance, passes), "");
  } else {
    EXPECT_EQ(contact_faults(mesh, waterline_shape(s), waterline_check_options(s), passes), "");
  }
  // Every cutter's tip runs the allowance above its level.
  if (!c.boundary && c.scallop == 0) check_coverage(*c.fixture, passes, c.stock, box.max_z, box.min_z);
  if (c.boundary) check_boundary(*c.fixture, passes, c.stock, box.max_z, box.min_z, s.tolerance);
  check_structure(*run.toolpath, passes, box, c.depth_first != 0);
  release_toolpath(run.toolpath);
}

using fc = finish_cutter;
const road_case road_cases[] = {
    // Every cutter on both fixtures, level first and depth first.
    {&hemisphere, fc::ball},
    {&hemisphere, fc::flat},
    {&hemisphere, fc::bull_nose},
    {&pocket, fc::ball},
    {&pocket, fc::flat},
    {&pocket, fc::bull_nose},
    // Depth first with each transition, through the leads and not.
    {&hemisphere, fc::ball, false, 1, 0, 0},
    {&pocket, fc::flat, false, 1, 0, 1},
    {&hemisphere, fc::bull_nose, false, 1, 1, 0},
    {&pocket, fc::ball, false, 1, 1, 1},
    {&pocket, fc::bull_nose, false, 1, 2, 0},
    {&hemisphere, fc::flat, false, 1, 2, 1},
    // Level first, the links over the model and lifted going down from level to level.
    {&pocket, fc::bull_nose, false, 0, 1, 1},
    {&hemisphere, fc::ball, false, 0, 2, 0},
    // Milling styles, with and without the boundary.
    {&hemisphere, fc::ball, false, 0, 0, 0, 1},
    {&pocket, fc::bull_nose, false, 1, 2, 0, 2},
    // A rectangle inside the model's box cuts the loops into pieces.
    {&hemisphere, fc::ball, true, 0, 0, 0, 0},
    {&hemisphere, fc::bull_nose, true, 1, 2, 0, 1},
    {&hemisphere, fc::flat, true, 1, 1, 1, 2},
    {&pocket, fc::ball, true, 1, 2, 1, 2},
    {&pocket, fc::flat, true, 0, 0, 0, 1},
    {&pocket, fc::bull_nose, true, 1, 0, 0, 0},
    // A boundary inside the block's outline that the step walls cross: the passes along the walls
    // inside it.
    {&stepped, fc::ball, true},
    {&stepped, fc::flat, true, 1, 1, 1, 1},
    {&stepped, fc::bull_nose, true, 1, 2, 0, 2},
    {&stepped, fc::bull_nose},
    {&stepped, fc::ball, true, 0, 0, 0, 0, 0, 0.5},
    {&stepped_beside, fc::ball, true},
    {&stepped_beside, fc::flat, true, 1, 2, 1, 0, 0, 0.4},
    {&stepped_beside, fc::bull_nose, true, 1, 1, 0, 1, 0, 0.3},
    // The sharp turn at the mouth of a slot too narrow to enter.
    {&arm_under_wall, fc::ball},
    {&arm_under_wall, fc::bull_nose},
    {&arm_under_wall, fc::bull_nose, false, 1, 1, 1},
    // Cusp control (it stays on with the ball only).
    {&hemisphere, fc::ball, false, 0, 0, 0, 0, 0.01},
    {&pocket, fc::ball, false, 1, 1, 0, 0, 0.01},
    // An allowance left on the part.
    {&hemisphere, fc::ball, false, 1, 2, 0, 0, 0, 0.4},
    {&pocket, fc::flat, false, 0, 0, 0, 0, 0, 0.4},
    {&hemisphere, fc::bull_nose, false, 0, 0, 0, 0, 0, 0.3},
    {&pocket, fc::ball, false, 0, 0, 0, 0, 0, 0.2},
    {&pocket, fc::bull_nose, false, 1, 1, 0, 0, 0, 0.1},
    // Horizontal arc leads in and out.
    {&pocket, fc::ball, false, 0, 0, 0, 0, 0, 0, 3},
    {&hemisphere, fc::bull_nose, true, 1, 2, 1, 0, 0, 0, 3},
    // The taper, level first and depth first.
    {&hemisphere, fc::taper},
    {&hemisphere, fc::taper, false, 1, 1, 0},
    {&pocket, fc::taper},
    {&pocket, fc::taper, false, 1, 2, 1},
    {&stepped, fc::taper},
    {&stepped, fc::taper, false, 1, 0, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Runs, WaterlineRoad, testing::ValuesIn(road_cases));

}  // namespace
