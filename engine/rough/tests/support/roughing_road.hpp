#pragma once
// Roughing from triangles to a toolpath through the engine's entries, without the frame: the
// method entry, a rough cutter entry and the generation entry, with the recording frame. The
// model is built from a test solid at the run's scale (the engine's units are the caller's
// times the scale); the toolpath and the drill points come back in the caller's units.
#include <string>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/position.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/toolpath.hpp"

enum class road_cutter { flat, bull_nose, ball };

struct roughing_road_settings {
  road_cutter cutter = road_cutter::flat;
  double diameter = 6.0, corner = 1.0;
  double step_over = 3.0, z_step = 2.5, allowance = 0.0;
  double feed_distance = 2.0, clearance_above = 10.0;  // the clearance plane above the stock
  bool ramp = false;
  double ramp_angle = 5.0;
  int island_offset = 0;
  int milling_style = 0;
  bool entry_from_outside = true;
  // The stock box: the model's, widened by the margin on every side in x and y and raised by
  // `above` at the top. Its contour is the box's rectangle, or the outline when one is given
  // (closed, x and y in the caller's units).
  double stock_margin = 0.0, stock_above = 0.0;
  std::vector<fm_position> stock_outline;
  double scale = 1.0;
  double cell = 5.0;     // caller's units
  double ftol = 0.01;    // the engine's chord tolerance, which the offsets use
  bool spiral = true;    // false: zig-zag roughing
  // Zig-zag roughing only.
  double stroke_angle = 0.0;  // degrees
  bool zig_zag = true;
  bool profile_cut = true;
};

std::string describe(const roughing_road_settings& s);

struct roughing_road_run {
  int result = 0;
  fm_toolpath* toolpath = nullptr;  // the caller's: release_road_toolpath
  std::vector<fm_position> drills;
  std::vector<std::string> lines;
  std::vector<double> levels;  // the z of every level of the run's sequence, top first
  kez_box stock;               // caller's units
  std::vector<fm_position> stock_outline;  // the stock contour, closed, caller's units
  fm_position start;           // the start point given to the run
};

roughing_road_run run_roughing_road(const test_solid& solid, const roughing_road_settings& settings);
void release_road_toolpath(fm_toolpath* toolpath);

// The move check's shape and options for a run's cutter: grown sideways by the allowance, the
// tolerance the engine's.
gouge_cutter road_gouge_cutter(const roughing_road_settings& settings);
gouge_options road_gouge_options(const roughing_road_settings& settings);

// The toolpath's points in order, each with its class and its segment's pass number.
struct road_point {
  fm_position p;
  int point_class;
  int segment;
  int pass;
};
std::vector<road_point> road_points(const fm_toolpath& toolpath);
