#pragma once
// Builds faceted models from lists of triangles for engine tests: a box, a plane, a pyramid.
// Every triangle is wound counter-clockwise seen from outside, so facet normals point outward.
#include <vector>

#include "engine/core/faceted_model.hpp"

struct test_triangle {
  fm_position a, b, c;
};

// The twelve triangles of the box from lo to hi.
std::vector<test_triangle> box_triangles(const fm_position& lo, const fm_position& hi);
// A horizontal rectangle at height z from (x0, y0) to (x1, y1), cut into n x m squares of two
// triangles each, facing up.
std::vector<test_triangle> plane_triangles(double x0, double y0, double x1, double y1, double z, int n, int m);
// Four sides of a pyramid over the square (cx +- half, cy +- half) at base height z0 with its apex
// at height z0 + height; no bottom.
std::vector<test_triangle> pyramid_triangles(double cx, double cy, double half, double z0, double height);

// A model built through the model-building calls: one face per triangle list, the grid over the
// XY box of every corner (widened by `margin`). Destroying it destroys the grid.
class test_model {
 public:
  test_model(const std::vector<std::vector<test_triangle>>& faces, double cell_size, double margin = 0.0);
  explicit test_model(const std::vector<test_triangle>& triangles, double cell_size, double margin = 0.0)
      : test_model(std::vector<std::vector<test_triangle>>{triangles}, cell_size, margin) {}
  ~test_model();
  test_model(const test_model&) = delete;
  test_model& operator=(const test_model&) = delete;

  fm_grid* grid() const { return grid_; }
  // Facets in the model (each counted once).
  int facet_count() const;

 private:
  fm_grid* grid_ = nullptr;
};
