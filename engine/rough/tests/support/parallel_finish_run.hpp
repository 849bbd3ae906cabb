#pragma once
// The parallel finishing road through the engine's entries, as the frame takes it: method record,
// boundary from the frame's points (a rectangle), pattern, the cutter entry of the tool's shape
// and the generation entry, over a model already built. For the tests and the measurement harness.
//
// Settings as the frame's parallel planes operation passes them: the clearance plane 10 above
// the model, a feed distance of 2, the minimum forward step equal to the tolerance, links along
// the boundary, zig-zag, the start at the boundary's low corner on the clearance plane.
#include <string>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/model_fixture.hpp"

struct fm_grid;
struct fm_toolpath;

enum class finish_cutter { ball, flat, bull_nose, taper };

struct parallel_finish_settings {
  finish_cutter cutter = finish_cutter::ball;
  double diameter = 6.0;
  double corner = 1.0;          // bull-nose
  double frustum_length = 4.0;  // taper
  double taper_angle = 15.0;    // taper half-angle, degrees
  double step_over = 1.0;
  double stroke_angle = 0.0;    // degrees
  double tolerance = 0.01;
  double stock = 0.0;           // the allowance left on the part (the taper takes none)
  double thinning = -1.0;       // the thinning tolerance; negative: the engine's own
  bool box_given = false;       // else the model's XY box
  double box[4] = {0, 0, 0, 0}; // x0, y0, x1, y1
};

struct parallel_finish_run {
  fm_toolpath* toolpath = nullptr;  // the caller's: release_toolpath
  int strokes = 0;                  // progress lines shown
  double seconds = 0.0;             // of the generation entry alone
  std::string error;                // set when there is no toolpath
};

// The XY-and-height box of the triangles.
kez_box box_of(const std::vector<test_triangle>& triangles);

parallel_finish_run run_parallel_finish(fm_grid* grid, const kez_box& model_box,
                                        const parallel_finish_settings& settings);
void release_toolpath(fm_toolpath* toolpath);

// The shape the gouge check holds the toolpath to, and the check's options: the tolerance, and
// the stock as an allowance on every side for the shapes that take it (not the taper).
gouge_cutter checked_shape(const parallel_finish_settings& settings);
gouge_options checked_options(const parallel_finish_settings& settings);
gouge_cutter finishing_shape(finish_cutter cutter, double diameter, double corner, double frustum_length,
                             double taper_angle);
gouge_options finishing_check_options(finish_cutter cutter, double tolerance, double stock);
// The name of the cutter: ball, flat, bull, taper.
const char* cutter_name(finish_cutter cutter);
