#pragma once
// Larger meshes for tests that drive whole toolpaths: a hemisphere on a plate and a terrain with
// steep walls. Both are made from formulas (the same triangles every time) and wound upwards.
#include <vector>

#include "engine/core/tests/support/model_fixture.hpp"

// A dome of radius r about (cx, cy, 0) in `rings` x `sectors` quads, on a square plate at z = 0
// reaching `margin` beyond the dome on every side.
std::vector<test_triangle> hemisphere_on_plate_triangles(double cx, double cy, double r, int rings,
                                                         int sectors, double margin);
// The dome alone.
std::vector<test_triangle> hemisphere_triangles(double cx, double cy, double r, int rings, int sectors);

// A height field over [0, size]^2 on an n x n grid (2 n^2 triangles, diagonals alternating):
// rolling hills about 4 mm high, a mesa 8 mm higher whose walls rise within one cell, and a canyon
// 5 mm deep whose walls do the same.
std::vector<test_triangle> terrain_triangles(int n, double size);
