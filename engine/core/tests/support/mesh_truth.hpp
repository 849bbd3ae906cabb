#pragma once
// Brute-force facts about a triangle soup, for testing the engine against the truth instead of
// against its own rules.
#include <vector>

#include "engine/core/tests/support/model_fixture.hpp"

// Distance from p to the nearest point of the triangle.
double point_triangle_distance(const fm_position& p, const test_triangle& t);
// Distance from p to the nearest triangle.
double distance_to_triangles(const fm_position& p, const std::vector<test_triangle>& triangles);

// 1 when (x, y, z) lies inside the closed solid: an odd number of the triangles lie over it, met
// by the vertical ray from (x, y) above z (by more than 1e-9). A point exactly at the height of a horizontal
// face therefore counts as inside only where material rises above it. The caller keeps (x, y) off
// the triangles' edges.
int inside_solid(const std::vector<test_triangle>& triangles, double x, double y, double z);
// True when the vertical segment at (x, y) from z0 up to z1 lies outside the closed solid: its
// foot is not inside and no triangle lies over (x, y) above z0 and at most at z1.
bool column_free(const std::vector<test_triangle>& triangles, double x, double y, double z0, double z1);

// The XY area of a loop, counter-clockwise positive; its closing point may be repeated or not.
double signed_area_xy(const std::vector<fm_position>& loop);
// Even-odd test of (x, y) against a closed polygon (first point repeated last or not).
bool inside_polygon_xy(const std::vector<fm_position>& polygon, double x, double y);
// XY distance from (x, y) to the polyline.
double distance_to_polyline_xy(const std::vector<fm_position>& polyline, double x, double y);
