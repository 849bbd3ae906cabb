#pragma once
// Reading a waterline toolpath in tests and holding it to the truth of the triangles: its passes
// (the segments that cut, as opposed to leads and links), whether the cutter touches the model
// on them, and what a flat's passes must be.
#include <string>
#include <vector>

#include "engine/core/position.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/model_fixture.hpp"

struct fm_toolpath;

struct waterline_pass {
  int segment;                      // its index in the toolpath
  int level;                        // the segment's pass number
  std::vector<fm_position> points;  // the tool tips in order
};

// The segments that start with a cutting move, in toolpath order.
std::vector<waterline_pass> waterline_passes(const fm_toolpath& toolpath);

// The passes' tips, the cutter grown on every side by the options' allowance: each must lie off
// the model by at most the tolerance (the shape grown by the tolerance more reaches the mesh;
// a taper grown sideways) and in it by at most the tolerance (side contact). "" when all do,
// else the first that do not.
std::string contact_faults(const gouge_mesh& mesh, const gouge_cutter& cutter, const gouge_options& options,
                           const std::vector<waterline_pass>& passes);

// A flat's pass points lie `allowance` above their level, at the XY distance `offset` from the
// model's section just above the level (the walls the cutter's side meets), within the tolerance.
std::string flat_pass_faults(const std::vector<test_triangle>& triangles, double offset, double allowance,
                             double tolerance, const std::vector<waterline_pass>& passes);

// The XY segments where the triangles cross the plane at height z.
std::vector<std::pair<fm_position, fm_position>> section_at(const std::vector<test_triangle>& triangles, double z);

// True when (x, y) lies inside the closed pass (its points as a polygon).
bool pass_encloses(const waterline_pass& pass, double x, double y);
