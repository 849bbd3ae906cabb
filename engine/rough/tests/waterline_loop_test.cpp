// The constant Z run through its generation entry: which levels it cuts (with and without cusp
// control), its boundary, the milling-style check, what it shows and draws, the refusals, escape,
// and what it leaves behind.
#include "engine/rough/waterline_generation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/tool.hpp"
#include "engine/finish/wire_drive.hpp"
#include "engine/rough/cutter_entries.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"
#include "engine/rough/tests/support/waterline_checks.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"
#include "engine/rough/tests/support/z_output_bench.hpp"
#include "engine/rough/toolpath_wrapper.hpp"
#include "engine/rough/z_toolpath_group.hpp"
#include "engine/rough/z_pass_output.hpp"
#include "engine/rough/z_toolpath_node.hpp"

namespace {

using namespace solid_sizes;

// The heights of the passes, level by level (the first pass of each).
std::vector<double> pass_levels(const fm_toolpath* toolpath) {
  std::vector<double> z;
  int level = 0;
  for (const waterline_pass& p : waterline_passes(*toolpath))
    if (p.level != level) z.push_back(p.points.front().z), level = p.level;
  return z;
}

struct level_case {
  const char* name;
  double max_z, min_z, step;
  std::vector<double> levels;
};

// The cube has material at every height from 0 to 20 (its top face at 20 holds none).
TEST(WaterlineRun, LevelsRunDownByTheStepToALastOneAtTheBottom) {
  const level_case cases[] = {
      {"10, 0, step 3", 10, 0, 3, {10, 7, 4, 1, 0}},
      {"a whole number of steps", 10, 0, 2.5, {10, 7.5, 5, 2.5, 0}},
      {"a step longer than the range", 10, 0, 20, {10, 0}},
      {"bottom equal to top", 5, 5, 3, {5}},
      {"from the top face", 20, 16, 1, {19, 18, 17, 16}},
      {"a bottom below the model: down to the first level without material", 10, -5, 3, {10, 7, 4, 1}},
  };
  const test_solid cube = cube_solid();
  for (const level_case& c : cases) {
    const engine_parameters_guard parameters;
    recording_frame frame;
    const test_model model(cube.faces, 5.0, 1.0);
    waterline_settings s;
    s.level_step = c.step;
    s.z_given = true, s.max_z = c.max_z, s.min_z = c.min_z;
    const waterline_result run = run_waterline_road(model.grid(), box_of(all_triangles(cube.faces)), s);
    ASSERT_NE(run.toolpath, nullptr) << c.name;
    const std::vector<double> z = pass_levels(run.toolpath);
    ASSERT_EQ(z.size(), c.levels.size()) << c.name;
    for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(z[i], c.levels[i], 1e-9) << c.name << " level " << i + 1;
    release_toolpath(run.toolpath);
  }
}

// Above the model each level goes down by the step and the tolerance (once per level: the run
// reaches the model); from the first pass on by the slope-adaptive step of the passes, never more
// than the step over; the last level lies at the bottom.
TEST(WaterlineRun, CuspControlDescendsByStepAndToleranceAboveTheModelThenAdapts) {
  const engine_parameters_guard parameters;
  recording_frame frame;
  const test_solid cube = cube_solid();
  const test_model model(cube.faces, 5.0, 1.0);
  waterline_settings s;
  s.level_step = 1.0, s.scallop = 0.01;
  s.z_given = true, s.max_z = 23, s.min_z = 10;
  const waterline_result run = run_waterline_road(model.grid(), box_of(all_triangles(cube.faces)), s);
  ASSERT_NE(run.toolpath, nullptr);
  const std::vector<double> z = pass_levels(run.toolpath);
  ASSERT_GE(z.size(), 3u);
  EXPECT_NEAR(z.front(), 23 - 3 * (1 + s.tolerance), 1e-9) << "23, 21.99, 20.98 above the cube";
  EXPECT_DOUBLE_EQ(z.back(), 10);
  bool adapted = false;
  for (std::size_t i = 1; i + 1 < z.size(); ++i) {
    EXPECT_LE(z[i - 1] - z[i], s.level_step + 1e-9) << "level " << i + 1;
    EXPECT_GT(z[i - 1] - z[i], 0.0) << "level " << i + 1;
    adapted = adapted || std::fabs(z[i - 1] - z[i] - s.level_step) > 1e-6;
  }
  EXPECT_TRUE(adapted) << "under the top edge the passes meet the top face's slope";
  release_toolpath(run.toolpath);
}

TEST(WaterlineRun, WithoutABoundaryTheBoxWidenedByThreeQuartersOfTheDiameter) {
  const kez_box box(fm_position(100, 50, 20), fm_position(0, 0, 0));
  kez_profile* rectangle = waterline_box_boundary(box, 1.0, 10.0);
  EXPECT_EQ(loop_difference(wire_points(*rectangle),
                            {{-7.5, -7.5}, {107.5, -7.5}, {107.5, 57.5}, {-7.5, 57.5}, {-7.5, -7.5}}),
            "");
  EXPECT_EQ(wire_points(*rectangle).front().x, -7.5) << "it starts at the low corner";
  delete rectangle;
  kez_profile* scaled = waterline_box_boundary(box, 2.0, 10.0);
  EXPECT_EQ(wire_points(*scaled)[2].x, 207.5) << "the box is scaled, the diameter is the cutter's own";
  delete scaled;
}

// The entry's inputs on the cube: a waterline record with a level step of 5, its lead and a ball
// cutter of 6, the frame with the run's messages.
struct entry_inputs {
  recording_frame frame;
  test_model model{cube_solid().faces, 5.0, 1.0};
  waterline_tools tools;
  method_var* record = tools.record;
  tool* cutter = tools.cutter;

  explicit entry_inputs(double step = 5.0)
      : tools(kez_box(fm_position(20, 20, 20), fm_position(0, 0, 0)), finish_cutter::ball, 30, step) {
    set_rough_messages(frame.messages);
    frame.messages.set(17, "level %d pass %d");
  }
  int run(kez_wire* boundary, fm_toolpath** out, double min_z = 0, double max_z = 20) {
    return kez_gen_waterline_toolpath(min_z, max_z, model.grid(), cutter, record, boundary, out);
  }
};

TEST(WaterlineRun, MillingStyleOutsideTheThreeBecomesCounterClockwiseWithItsText) {
  const struct {
    int parameter;
    int style;
    bool told;
  } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 0, true}, {-1, 0, true}};
  for (const auto& c : cases) {
    entry_inputs in;
    kez_param_set_int(&kez_params().milling_style, c.parameter);
    fm_toolpath* out = nullptr;
    ASSERT_EQ(in.run(nullptr, &out), 1) << c.parameter;
    EXPECT_EQ(in.record->milling_style, c.style) << c.parameter;
    EXPECT_EQ(kez_param_get_int(kez_params().milling_style), c.style) << c.parameter;
    const bool told = std::find(in.frame.lines.begin(), in.frame.lines.end(), "Wrong Direction - Setting to CCW") !=
                      in.frame.lines.end();
    EXPECT_EQ(told, c.told) << c.parameter;
    release_toolpath(out);
  }
}

// The start point from the parameters times the scale; constraint tells whether a boundary came.
TEST(WaterlineRun, StartPointAndConstraintFromTheParameters) {
  entry_inputs in;
  kez_param_set_double(&kez_params().start_x, -5);
  kez_param_set_double(&kez_params().start_y, 25);
  kez_param_set_double(&kez_params().start_z, 30);
  fm_toolpath* out = nullptr;
  ASSERT_EQ(in.run(nullptr, &out), 1);
  EXPECT_EQ(kez_param_get_int(kez_params().constraint), 0);
  const kez_cutter_tip* start = out->first_segment()->at(0);
  EXPECT_EQ(start->point_class(), kez_class_clearance);
  EXPECT_DOUBLE_EQ(start->position.x, -5);
  EXPECT_DOUBLE_EQ(start->position.y, 25);
  EXPECT_DOUBLE_EQ(start->position.z, 30);
  release_toolpath(out);
  kez_wire* boundary = make_wire({{-10, -10}, {30, -10}, {30, 30}, {-10, 30}, {-10, -10}});
  ASSERT_EQ(in.run(boundary, &out), 1);
  EXPECT_EQ(kez_param_get_int(kez_params().constraint), 1);
  release_toolpath(out);
  delete boundary;
}

// What the run shows: a progress line per pass, "Ordering Toolpath", and the times in minutes from
// the z-level clock (no preparation time is measured).
TEST(WaterlineRun, ShowsItsPassesOrderingAndTimes) {
  entry_inputs in;
  const stepping_z_level_clock clock(90000);
  fm_toolpath* out = nullptr;
  ASSERT_EQ(in.run(nullptr, &out), 1);
  // Levels 20 (the top face: nothing to cut), 15, 10, 5 and 0.
  const std::vector<std::string> expected = {"level 1 pass 1", "level 2 pass 1",    "level 3 pass 1",
                                             "level 4 pass 1", "Ordering Toolpath", "setup 0.000",
                                             "run 1.500",      "total 1.500"};
  EXPECT_EQ(in.frame.lines, expected);
  release_toolpath(out);
}

// A flat's passes are the offset sections themselves: the pocket's wall pass has just the corners
// of the pocket shrunk by the radius and half the chord tolerance (0.01); they are drawn only
// while the debug display is on.
TEST(WaterlineRun, AFlatsPassesAreTheOffsetsUndriven) {
  for (int display : {1, 0}) {
    const engine_parameters_guard parameters;
    recording_frame frame;
    kez_param_set_int(&kez_params().external_tp_display, display);
    const test_solid solid = pocket_island_solid();
    const test_model model(solid.faces, 5.0, 1.0);
    waterline_settings s;
    s.cutter = finish_cutter::flat;
    s.level_step = 10;
    s.z_given = true, s.max_z = 18, s.min_z = 18;
    const waterline_result run = run_waterline_road(model.grid(), box_of(all_triangles(solid.faces)), s);
    ASSERT_NE(run.toolpath, nullptr);
    int walls = 0;
    for (const waterline_pass& p : waterline_passes(*run.toolpath)) {
      if (!pass_encloses(p, 15, 12) || pass_encloses(p, 1, 1)) continue;
      ++walls;
      std::vector<xyz> points;
      for (const fm_position& q : p.points) points.push_back({q.x, q.y, q.z});
      EXPECT_EQ(loop_difference(points, {{13.005, 11.005, 18},
                                         {46.995, 11.005, 18},
                                         {46.995, 28.995, 18},
                                         {13.005, 28.995, 18},
                                         {13.005, 11.005, 18}}),
                "")
          << point_list_text(points);
    }
    EXPECT_EQ(walls, 1);
    const std::size_t drawn = frame.pending.size() + frame.polylines.size();
    EXPECT_EQ(drawn > 0, display == 1) << "display " << display;
    release_toolpath(run.toolpath);
  }
}

TEST(WaterlineRun, RefusesWhatItLacksWithoutAToolpathOrALine) {
  entry_inputs in;
  const std::vector<int> before = pools_in_use<kez_stack, kez_profile, kez_profile_tree, fm_toolpath>();
  fm_toolpath* out = reinterpret_cast<fm_toolpath*>(&in);
  EXPECT_EQ(kez_gen_waterline_toolpath(0, 20, in.model.grid(), nullptr, in.record, nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<fm_toolpath*>(&in);
  EXPECT_EQ(kez_gen_waterline_toolpath(0, 20, in.model.grid(), in.cutter, nullptr, nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(kez_gen_waterline_toolpath(0, 20, nullptr, in.cutter, in.record, nullptr, &out), 0);
  EXPECT_EQ(kez_gen_waterline_toolpath(0, 20, in.model.grid(), in.cutter, in.record, nullptr, nullptr), 0);
  // A boundary of two points encloses nothing.
  kez_wire* line = make_wire({{0, 0}, {10, 0}});
  EXPECT_EQ(in.run(line, &out), 0);
  EXPECT_EQ(out, nullptr);
  delete line;
  EXPECT_TRUE(in.frame.lines.empty());
  EXPECT_EQ((pools_in_use<kez_stack, kez_profile, kez_profile_tree, fm_toolpath>()), before);
}

// A boundary given open is closed from its last point to its first: the same toolpath.
TEST(WaterlineRun, AnOpenBoundaryIsClosed) {
  entry_inputs in;
  kez_wire* closed = make_wire({{-10, -10}, {30, -10}, {30, 30}, {-10, 30}, {-10, -10}});
  kez_wire* open = make_wire({{-10, -10}, {30, -10}, {30, 30}, {-10, 30}});
  fm_toolpath *a = nullptr, *b = nullptr;
  ASSERT_EQ(in.run(closed, &a), 1);
  ASSERT_EQ(in.run(open, &b), 1);
  const std::vector<waterline_pass> pa = waterline_passes(*a), pb = waterline_passes(*b);
  ASSERT_EQ(pa.size(), pb.size());
  for (std::size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i].points.size(), pb[i].points.size());
  release_toolpath(a);
  release_toolpath(b);
  delete closed;
  delete open;
}

// A run's output does not follow what the run before it left: a style-2 run, whose single pieces
// leave the continue flag and the last piece end set, changes nothing of a style-0 or style-1 run
// after it. (Followed by nearness the first piece of the next run would keep its direction where
// style 0 turns it round or turn round where style 1 keeps it: one of the two would differ.)
TEST(WaterlineRun, ARunAfterAStyleTwoRunIsTheRunAlone) {
  const test_solid solid = hemisphere_plate_solid();
  const test_model model(solid.faces, 5.0, 1.0);
  const kez_box box = box_of(all_triangles(solid.faces));
  const auto points_of = [&](int milling_style) {
    const engine_parameters_guard parameters;
    recording_frame frame;
    waterline_settings s;
    s.level_step = 2.0;
    s.milling_style = milling_style;
    s.boundary_given = true;  // cuts every loop into one piece
    const double half_plane[4] = {0, -40, 40, 40};
    for (int k = 0; k < 4; ++k) s.boundary[k] = half_plane[k];
    const waterline_result run = run_waterline_road(model.grid(), box, s);
    std::vector<fm_position> points;
    if (run.toolpath == nullptr) return points;
    points = toolpath_points(*run.toolpath);
    release_toolpath(run.toolpath);
    return points;
  };
  for (int style : {0, 1}) {
    SCOPED_TRACE("style " + std::to_string(style));
    reset_z_pass_output();
    const std::vector<fm_position> alone = points_of(style);
    ASSERT_FALSE(alone.empty());
    ASSERT_FALSE(points_of(2).empty());
    ASSERT_EQ(z_pass_output().continue_flag, 1) << "the style-2 run leaves its state";
    const std::vector<fm_position> after = points_of(style);
    ASSERT_EQ(after.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(fm_position::distance(alone[i], after[i]), 0.0) << i;
  }
}

// Escape at a level's poll ends the run at once with no toolpath.
TEST(WaterlineRun, EscapeGivesNoToolpath) {
  for (int level : {1, 3}) {
    entry_inputs in(2.0);
    in.frame.escape_script.assign(level - 1, 0);
    in.frame.escape_script.push_back(1);
    fm_toolpath* out = reinterpret_cast<fm_toolpath*>(&in);
    EXPECT_EQ(in.run(nullptr, &out), 0) << level;
    EXPECT_EQ(out, nullptr) << level;
    EXPECT_EQ(in.frame.escape_polls, level);
    EXPECT_EQ(std::count(in.frame.lines.begin(), in.frame.lines.end(), "Ordering Toolpath"), 0);
  }
}

// A run gives back every record it made but the toolpath.
TEST(WaterlineRun, LeavesNothingButTheToolpath) {
  for (int depth_first : {0, 1}) {
    entry_inputs in(3.0);
    kez_param_set_int(&kez_params().toolpath_reorder_type, depth_first);
    const auto in_use = [] {
      return pools_in_use<kez_stack, kez_stack_level, kez_profile_tree, kez_profile, kez_toolpath_wrapper,
                          kez_z_level_first_toolpath_group, kez_z_depth_first_toolpath_group,
                          kez_z_level_first_toolpath_node, kez_z_depth_first_pocket_toolpath_node,
                          kez_z_depth_first_island_toolpath_node, w_drive, fm_toolpath, toolpath_seg,
                          cutter_location, MCX_Lin_List, kez_coords>();
    };
    const std::vector<int> before = in_use();
    fm_toolpath* out = nullptr;
    ASSERT_EQ(in.run(nullptr, &out), 1);
    release_toolpath(out);
    EXPECT_EQ(in_use(), before) << "depth first " << depth_first;
  }
}

}  // namespace
