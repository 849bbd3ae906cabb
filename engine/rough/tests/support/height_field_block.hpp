#pragma once
// A closed block whose top is a height field, for roughing runs on coarse formula meshes: the
// field's n_x x n_y squares of side `cell` (two triangles each, split along the diagonal from
// their corner (i, j)), one vertical wall per side up from z 0 through every node of the top's
// rim, and the flat bottom. Faces: 0 the top, 1 to 4 the walls (y 0, x high, y high, x 0), 5 the
// bottom; the walls and the bottom are planar.
#include <functional>

#include "engine/core/tests/support/solid_fixtures.hpp"

// height(x, y) gives the top at the node (x0 + i cell, y0 + j cell); the block stands on that
// rectangle, with its corner (x0, y0) where the formula has it.
test_solid height_field_block(double x0, double y0, double cell, int n_x, int n_y,
                              const std::function<double(double, double)>& height);

// The height of the harnesses' bump block (100 x 100, bumps and dips about z 20).
double bump_block_height(double x, double y);

// A coarse piece of the bump block, 20 x 20 mm from (40, 75) in squares of 5 mm, whose section at
// z 17 holds an island with a deep bay behind a mouth narrower than a 7 mm cutter; and the
// stock's rise above it that puts the roughing levels 2 mm apart at odd heights, 17 among them.
test_solid bump_bay_block();
double bump_bay_stock_above(const test_solid& block);
