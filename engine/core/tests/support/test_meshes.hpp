#pragma once
// Larger meshes for tests that drive whole toolpaths: a hemisphere on a plate and a terrain with
// steep walls. Both are made from formulas (the same triangles every time) and wound upwards.
#include <functional>
#include <vector>

#include "engine/core/tests/support/model_fixture.hpp"

// A dome of radius r about (cx, cy, 0) in `rings` x `sectors` quads, on a square plate at z = 0
// reaching `margin` beyond the dome on every side.
std::vector<test_triangle> hemisphere_on_plate_triangles(double cx, double cy, double r, int rings,
                                                         int sectors, double margin);
// The dome alone.
std::vector<test_triangle> hemisphere_triangles(double cx, double cy, double r, int rings, int sectors);

// The stepped block of the README's example: 40 x 30 x 10, and on its half towards x = 0 another
// 10 high (two boxes, the upper one's bottom on the lower one's top).
std::vector<test_triangle> stepped_block_triangles();

// The triangles of a height field over [0, size]^2 on an n x n grid of squares, two triangles
// each, wound upwards: height (i, j) at the grid node (size i / n, size j / n); per square, in the
// order i then j, split along its diagonal from (i, j) when split_from_corner (i, j) holds, else
// along the other one.
std::vector<test_triangle> height_field_triangles(int n, double size, const std::function<double(int, int)>& height,
                                                  const std::function<bool(int, int)>& split_from_corner);

// A height field over [0, size]^2 on an n x n grid (2 n^2 triangles, diagonals alternating):
// rolling hills about 4 mm high, a mesa 8 mm higher whose walls rise within one cell, and a canyon
// 5 mm deep whose walls do the same.
std::vector<test_triangle> terrain_triangles(int n, double size);
