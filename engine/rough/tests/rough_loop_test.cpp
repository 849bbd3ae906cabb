// The z-level loop of roughing: which levels it stacks (with flat lands, scale and the model's
// place in the stock), where it stops, what it shows, what it gives back, and what it leaves
// behind when it ends or the user presses escape.
#include "engine/rough/rough_loop.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/rough_level_sequence.hpp"
#include "engine/rough/rough_levels.hpp"
#include "engine/rough/rough_method_var.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/tests/support/region_checks.hpp"
#include "engine/rough/tests/support/region_walk.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"

namespace {

kez_profile* at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

std::unique_ptr<kez_profile> rectangle(double x0, double y0, double x1, double y1) {
  return std::unique_ptr<kez_profile>(make_profile({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}));
}

// A cube far below every level of the sequence tests: every level is a whole stock section.
test_solid deep_cube() { return test_solid{{box_triangles({0, 0, -40}, {20, 20, -30})}, {}}; }

// The inputs of one run: the model, a stock rectangle, a spiral record made with the scale and
// z step, a flat cutter of diameter 4, the recording frame with the run's messages.
struct rough_inputs {
  recording_frame frame;
  test_model model;
  std::unique_ptr<kez_profile> stock;
  kez_box box;
  kez_rough_mthd_var* record;
  std::unique_ptr<tool> cutter;

  rough_inputs(const test_solid& solid, double x0, double y0, double x1, double y1, double z_step, double scale = 1)
      : model(solid.faces, 5.0, 1.0), stock(rectangle(x0, y0, x1, y1)), box(fm_position(x1, y1, 50), fm_position(x0, y0, -50)) {
    set_rough_messages(frame.messages);
    record = make_rough_spiral_method_var(&box, 0.0, 2.0, z_step, 50.0, 2.0, 0, 0, 0, 0.05, 0.01, 0, 0, scale);
    cutter.reset(region_test_cutter(4, model.grid()));
  }
  ~rough_inputs() { delete record; }
};

struct stacked_levels {
  std::vector<int> numbers;
  std::vector<double> z;
  std::vector<std::string> trees;
  std::vector<int> shown;  // the level lines' numbers
};

// Stacks the levels of a run over [min_z, max_z] (caller's unit) into a stack and reads them.
stacked_levels stack_levels(rough_inputs& in, double max_z, double min_z, flat_land_list& flats, kez_stack& stack) {
  const double s = in.record->scale_factor;
  rough_level_sequence sequence(flats.list(), s, min_z * s, max_z * s, in.record->z_step_over);
  EXPECT_EQ(stack_rough_levels(rough_clearing::spiral, in.stock.get(), sequence, in.model.grid(), in.cutter.get(),
                               in.record, false, &stack),
            1);
  stacked_levels out;
  for (int i = 1; i <= stack.level_count; ++i) {
    out.numbers.push_back(stack.level_at(i)->number);
    out.z.push_back(stack.level_z(i));
    out.trees.push_back(tree_text(stack.level_tree(i)));
  }
  out.shown = level_numbers(in.frame.lines);
  return out;
}

std::vector<int> one_to(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

TEST(RoughLoop, LevelsRunFromTheStockTopDownWithFlatLandsAndAnExactLastLevel) {
  struct sequence_case {
    std::string name;
    double max_z, min_z, z_step;
    std::vector<double> flats;
    double scale;
    std::vector<double> levels;           // engine units
    std::vector<double> flats_after;      // the caller's list after the run
  };
  const sequence_case cases[] = {
      {"top and bottom agree: one level", 10, 10, 5, {}, 1, {10}, {}},
      {"a whole number of steps", 10, 0, 5, {}, 1, {10, 5, 0}, {}},
      {"steps that pass the bottom", 10, 0, 4, {}, 1, {10, 6, 2, 0}, {}},
      {"a flat land between two levels", 10, 0, 5, {7}, 1, {10, 7, 2, 0}, {7}},
      {"a flat land on a level is not repeated", 10, 0, 5, {5}, 1, {10, 5, 0}, {5}},
      {"a flat land below the bottom is never used", 10, 0, 5, {-3}, 1, {10, 5, 0}, {-3}},
      {"a flat land at the bottom", 10, 0, 4, {0}, 1, {10, 6, 2, 0}, {0}},
      {"a flat land above a step landing on the bottom", 10, 0, 4, {8, 3}, 1, {10, 8, 4, 3, 0}, {8, 3}},
      {"scale 2: flat lands scaled in place as they are reached", 5, 0, 2.5, {3.5, -1}, 2, {10, 7, 2, 0}, {7, -2}},
  };
  for (const sequence_case& c : cases) {
    SCOPED_TRACE(c.name);
    rough_inputs in(deep_cube(), -5, -5, 25, 25, c.z_step, c.scale);
    flat_land_list flats(c.flats);
    kez_stack stack;
    const stacked_levels got = stack_levels(in, c.max_z, c.min_z, flats, stack);
    EXPECT_EQ(got.z, c.levels);
    const std::vector<int> numbers = one_to(static_cast<int>(c.levels.size()));
    EXPECT_EQ(got.numbers, numbers);
    EXPECT_EQ(got.shown, numbers);
    EXPECT_EQ(flats.values(), c.flats_after);
    for (const std::string& t : got.trees) EXPECT_EQ(t, "0");  // whole stock sections
  }
}

TEST(RoughLoop, AboveTheModelWholeStockSectionsThenRegionsUntilTheFirstLevelWithoutOne) {
  struct place_case {
    std::string name;
    double x0, y0, x1, y1, max_z, min_z;
    std::vector<double> levels;
    std::vector<std::string> trees;
    int shown;
  };
  const place_case cases[] = {
      {"stock top above the model", -5, -5, 25, 25, 30, 0, {30, 25, 20, 15, 10, 5, 0},
       {"0", "0", "0", "S | 0", "S | 0", "S | 0", "S | 0"}, 7},
      {"stock top below the model's top", -5, -5, 25, 25, 15, 0, {15, 10, 5, 0},
       {"S | 0", "S | 0", "S | 0", "S | 0"}, 4},
      {"stock reaching below the model", -5, -5, 25, 25, 15, -10, {15, 10, 5, 0},
       {"S | 0", "S | 0", "S | 0", "S | 0"}, 5},
      {"stock wholly in the model's material below its top", 5, 5, 15, 15, 30, 0, {30, 25, 20}, {"0", "0", "0"}, 4},
  };
  for (const place_case& c : cases) {
    SCOPED_TRACE(c.name);
    rough_inputs in(cube_solid(), c.x0, c.y0, c.x1, c.y1, 5);
    flat_land_list flats({});
    kez_stack stack;
    const stacked_levels got = stack_levels(in, c.max_z, c.min_z, flats, stack);
    EXPECT_EQ(got.z, c.levels);
    EXPECT_EQ(got.trees, c.trees);
    EXPECT_EQ(got.shown, one_to(c.shown));
    // Each stock section above the model descends from the one above it; the first region has
    // no source: nothing carries across the model's top.
    kez_profile* above = nullptr;
    for (int i = 1; i <= stack.level_count; ++i) {
      kez_profile_tree* tree = stack.level_tree(i);
      if (tree->stock != nullptr) {
        for (int k = 0; k < tree->profiles->count; ++k) EXPECT_EQ(at(tree->profiles, k)->source, nullptr);
        break;
      }
      kez_profile* section = tree->first_at_level(1);
      EXPECT_EQ(section->source, above);
      EXPECT_EQ(section->head->z, got.z[i - 1]);
      above = section;
    }
  }
}

// Everything a run makes goes back to its pool, however it ends.
const auto run_records = [] {
  return pools_in_use<kez_stack, kez_stack_level, kez_profile_tree, kez_profile, kez_coords, MCX_Lin_List,
                      MCX_Lin_Node, fm_position, kez_box>();
};

struct loop_run {
  std::vector<std::string> lines;  // without the clearing's contour lines
  fm_toolpath* result;              // released: only whether there was one is kept
  std::vector<fm_position> drills;
  bool released;
};

loop_run run_loop(bool zigzag, bool generate, std::deque<int> escapes, double scale = 1) {
  engine_parameters_guard guard;
  kez_param_set_int(&kez_params().generate_toolpath, generate ? 1 : 0);
  const stepping_z_level_clock clock(30000);
  rough_inputs in(pocket_island_solid(), -5, -5, 65, 45, 6, scale);
  in.frame.escape_script = escapes;
  drill_list drills({{2, 4, 6}});
  const auto before = run_records();
  loop_run out;
  out.result = reinterpret_cast<fm_toolpath*>(&out);
  (zigzag ? rough_zigzag_loop : rough_spiral_loop)(in.stock.get(), 1, 2, 3, 0, 20, in.model.grid(), in.cutter.get(),
                                                   nullptr, in.record, drills.list(), &out.result);
  if (out.result != nullptr) {
    out.result->free_segments();
    delete out.result;
    out.result = reinterpret_cast<fm_toolpath*>(&out);
  }
  // The plunge points the run adds to the caller's list are the caller's.
  out.drills = drills.points();
  while (drills.list()->count > 1) delete static_cast<fm_position*>(lin_pop(drills.list()));
  out.released = run_records() == before && rough_context.stock == nullptr && rough_context.grid == nullptr &&
                 rough_context.cutter == nullptr && rough_context.record == nullptr;
  out.lines = without_contour_lines(in.frame.lines);
  EXPECT_EQ(in.record->start_x, 1 * scale);
  EXPECT_EQ(in.record->start_z, 3 * scale);
  return out;
}

// The pocket block from 20 down to 0 in steps of 6: 20, 14, 8, 2 and 0.
const std::vector<std::string> level_lines = {"level 1", "level 2", "level 3", "level 4", "level 5"};

std::vector<std::string> with_levels(std::vector<std::string> tail) {
  std::vector<std::string> lines = level_lines;
  lines.insert(lines.end(), tail.begin(), tail.end());
  return lines;
}

TEST(RoughLoop, ShowsItsStepsInOrderWithTheirExactTextsAndTimesItselfInMinutes) {
  const loop_run spiral = run_loop(false, true, {});
  EXPECT_EQ(spiral.lines, with_levels({"Computing Final Drill Points", "Ordering Toolpath ", "Updating Final Drill Points",
                                       "setup 0.000", "run 0.500", "total 0.500"}));
  const loop_run zigzag = run_loop(true, true, {});
  EXPECT_EQ(zigzag.lines,
            with_levels({"Computing Final Drill Points", "Ordering Toolpath", "Scaling Toolpath",
                         "Updating Final Drill Points", "setup 0.000", "run 0.500", "total 0.500"}));
  EXPECT_NE(spiral.result, nullptr);
  EXPECT_NE(zigzag.result, nullptr);
  for (const loop_run& r : {spiral, zigzag}) EXPECT_TRUE(r.released);
}

TEST(RoughLoop, WithoutToolpathsOnlyTheLevelsRunAndTheDrillListStillComesBackScaled) {
  for (bool zigzag : {false, true}) {
    SCOPED_TRACE(zigzag ? "zig-zag" : "spiral");
    const loop_run r = run_loop(zigzag, false, {}, 2);
    EXPECT_EQ(r.lines, with_levels({"setup 0.000", "run 0.500", "total 0.500"}));
    EXPECT_EQ(r.result, nullptr);
    ASSERT_EQ(r.drills.size(), 1u);
    EXPECT_EQ(r.drills[0].x, 1);
    EXPECT_EQ(r.drills[0].y, 2);
    EXPECT_EQ(r.drills[0].z, 3);
    EXPECT_TRUE(r.released);
  }
}

TEST(RoughLoop, EscapeEndsTheRunAtOnceWithNoToolpathAndReleasesWhatItMade) {
  struct escape_case {
    std::string name;
    std::deque<int> escapes;
    std::vector<std::string> lines;
  };
  const escape_case cases[] = {
      {"at the first level", {1}, {"level 1"}},
      {"at the third level", {0, 0, 1}, {"level 1", "level 2", "level 3"}},
  };
  for (const escape_case& c : cases) {
    SCOPED_TRACE(c.name);
    const loop_run r = run_loop(false, true, c.escapes, 2);
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_EQ(r.result, nullptr);
    ASSERT_EQ(r.drills.size(), 1u);
    EXPECT_EQ(r.drills[0].z, 6);  // not scaled: the run gave up
    EXPECT_TRUE(r.released);
  }
}

}  // namespace
