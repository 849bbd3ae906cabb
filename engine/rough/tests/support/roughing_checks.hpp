#pragma once
// What every roughing toolpath must hold, checked against the truth: the material it leaves (a
// flat cutter at every level), its structure (start, closing lift, point classes, pass numbers)
// and its drill points. Each answers a list of faults, empty when all holds. Lengths are the
// caller's units; levels are the z of the run's level sequence, top first.
#include <string>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/position.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/rough/tests/support/roughing_road.hpp"

// At every level above the lowest (which lies within a z step of the level above it), every grid
// point strictly inside the stock contour (a closed outline), at most half the step over apart, where the flat cutter
// grown sideways by the allowance plus 0.05 can stand with its tip at the level (its drop on the
// triangles, brute force, no more than 1e-6 above it) lies within the cutter radius of a cutting
// move at the level (both ends at the level, the end in class 0 or 5). Faults name the level
// and the point; at most `most` are listed.
std::vector<std::string> material_faults(const std::vector<test_triangle>& triangles,
                                         const std::vector<fm_position>& stock_outline,
                                         const std::vector<double>& levels, const std::vector<road_point>& path,
                                         double diameter, double allowance, double step_over, int most = 10);

// The start point first (class 3), the closing lift last (a segment of classes 1 and 2), classes
// only 0 to 5; with plunge entries (ramp false) the point before every lift (class 1) in class 5.
// Pass numbers: a segment starting with a cut or a ramp has its level's number (position in
// levels plus one); one starting with a lift the number of the level of the last cut before it
// (so the one climbing into the next level keeps the number of the level above); the first one
// the number of the first level cut (1 for the top level); the closing segment the count of
// levels cut.
std::vector<std::string> structure_faults(const std::vector<road_point>& path, const std::vector<double>& levels,
                                          const fm_position& start, bool ramp);

// The same for zig-zag roughing: the start point comes first in class 2 (then the approach to the
// first stroke), unless the first stroke is entered from outside (allowed when from_outside is
// set), when its lead comes first in class 3; the point before every lift is in class 5, ramps
// or not.
std::vector<std::string> zigzag_structure_faults(const std::vector<road_point>& path, const std::vector<double>& levels,
                                                 const fm_position& start, bool from_outside);

// No two drill points at one x and y; each at a level, and as deep as every plunge at its x and y
// (a class-4 point followed by a lower one straight below it): it lies at the lowest level it
// serves. It may lie below every plunge there: the region it was made for can be reached at
// depth from the region before.
std::vector<std::string> drill_faults(const std::vector<fm_position>& drills, const std::vector<road_point>& path,
                                      const std::vector<double>& levels);

// The position of z in levels (within 1e-6), or -1.
int level_index(const std::vector<double>& levels, double z);
