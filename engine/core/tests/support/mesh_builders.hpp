#pragma once
// Triangulating the planar faces of test solids: a simple polygon (ear clipping), a horizontal
// ring between two loops, and the check that a set of faces forms a closed, outward-wound solid.
// Every builder keeps the loops' vertices as given, so faces that share a boundary share its
// vertices exactly and no edge meets the middle of another.
#include <string>
#include <vector>

#include "engine/core/tests/support/model_fixture.hpp"

using test_face = std::vector<test_triangle>;
using test_faces = std::vector<test_face>;

// A simple polygon (no three consecutive vertices need be apart from a line, but it must not touch
// itself) lying in a plane, cut into triangles wound counter-clockwise about `normal`.
test_face polygon_triangles(const std::vector<fm_position>& loop, const kez_vector& normal);

// The horizontal ring between two loops at one height that are both star-shaped about the inner
// loop's centroid (given in either sense), facing up (+z) or down.
test_face ring_triangles(const std::vector<fm_position>& outer, const std::vector<fm_position>& inner, bool facing_up);

// The rectangle x0..x1 by y0..y1 at height z as a counter-clockwise loop seen from above.
std::vector<fm_position> rectangle_loop(double x0, double y0, double x1, double y1, double z);
// A regular n-gon about (cx, cy) at height z, counter-clockwise from above, vertex 0 at angle
// `start` (radians).
std::vector<fm_position> regular_loop(double cx, double cy, double radius, int n, double z, double start = 0.0);

// The vertical walls standing on a loop from its height up to `top`, facing out of the loop's
// left side when `outward` (material on the left, as a counter-clockwise outline), else into it
// (the walls of a hole or pocket). One face per edge of the loop.
test_faces loop_walls(const std::vector<fm_position>& loop, double top, bool outward);

// Every triangle of every face, in order.
std::vector<test_triangle> all_triangles(const test_faces& faces);

// Empty when the triangles form a closed solid wound outward (every edge used once in each
// direction, no degenerate triangle, positive volume) and each face listed in `planar_faces` is
// flat and does not fold over itself; else a text naming what is wrong.
std::string solid_defects(const test_faces& faces, const std::vector<int>& planar_faces);
