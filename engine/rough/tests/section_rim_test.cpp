// Sections of surface meshes with a free rim (height fields over a square, no walls, no bottom):
// the material beneath the surface is bounded by the section pieces and the stretches of the rim
// above the plane, whatever the grid's cell size; meshes without a rim, or whose rim runs over
// their own section, keep the sections they had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/tests/support/mesh_builders.hpp"
#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/rough/model_slicing.hpp"
#include "engine/rough/tests/support/section_checks.hpp"

namespace {

constexpr double any_area = std::numeric_limits<double>::quiet_NaN();
constexpr double size = 10.0;
constexpr int squares = 5;  // grid nodes every 2 mm

struct expected_loop {
  int side;
  double area;  // NaN: any
};

struct rim_case {
  std::string name;
  std::function<double(double x, double y)> height;
  bool downwards;  // wound downwards: the normals point into the material
  double z;
  std::vector<expected_loop> closed;  // largest first
};

std::vector<test_triangle> sheet(const rim_case& c) {
  std::vector<test_triangle> t = height_field_triangles(
      squares, size, [&](int i, int j) { return c.height(size * i / squares, size * j / squares); },
      [](int i, int j) { return (i + j) % 2 == 0; });
  if (c.downwards)
    for (test_triangle& f : t) std::swap(f.b, f.c);
  return t;
}

double ramp(double x, double) { return x; }
double valley(double x, double) { return std::fabs(x - 5); }
double raised_ramp(double x, double) { return 1 + x; }
double slope(double x, double y) { return x + y; }
// Level at 5 but for a pit of depth 5 at the middle node.
double pit(double x, double y) { return std::fabs(x - 4) < 1e-9 && std::fabs(y - 4) < 1e-9 ? 0.0 : 5.0; }
// A hill on the middle node that the rim never reaches.
double hill(double x, double y) { return std::fabs(x - 4) < 1e-9 && std::fabs(y - 6) < 1e-9 ? 5.0 : 0.0; }

const rim_case rim_cases[] = {
    {"a ramp: the material on its high side", ramp, false, 5, {{0, 50}}},
    {"a ramp cut through a row of vertices", ramp, false, 6, {{0, 40}}},
    {"a valley: the material on both sides", valley, false, 2.5, {{0, 25}, {0, 25}}},
    {"a plane below the whole sheet: the rim itself", raised_ramp, false, 0.5, {{0, 100}}},
    {"a plane above the whole sheet", ramp, false, 10.5, {}},
    {"a pit in the sheet: a hole in the rim's loop", pit, false, 2.5, {{0, 100}, {1, any_area}}},
    {"a hill the rim does not reach", hill, false, 2.5, {{0, any_area}}},
    {"a ramp wound downwards", ramp, true, 5, {{1, 50}}},
    {"a corner cut off", slope, false, 3, {{0, 95.5}}},
};

infinite_plane plane_at(double z) { return infinite_plane(kez_unit_vector(0, 0, 1), fm_position(0, 0, z)); }

std::string loop_faults(const section_lists& lists, const std::vector<expected_loop>& expected) {
  std::vector<std::pair<double, int>> found;  // area, side
  for (int i = 0; i < lists.closed->count; ++i) {
    if (!lists.closed_at(i)->is_closed()) return "profile " + std::to_string(i) + " is not closed";
    found.push_back({signed_area_xy(profile_points(*lists.closed_at(i))), lists.closed_at(i)->side});
  }
  std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
  if (found.size() != expected.size()) return std::to_string(found.size()) + " closed profiles";
  std::string faults;
  for (std::size_t k = 0; k < found.size(); ++k) {
    const std::string name = "profile " + std::to_string(k);
    if (found[k].first <= 0) faults += name + " runs clockwise; ";
    if (found[k].second != expected[k].side) faults += name + " has the wrong side; ";
    if (!std::isnan(expected[k].area) && std::fabs(found[k].first - expected[k].area) > 1e-9 * expected[k].area)
      faults += name + " has area " + std::to_string(found[k].first) + "; ";
  }
  return faults;
}

// Every point at the height, on the model or on the rim's projection (the square's border).
std::string point_faults(const section_lists& lists, const std::vector<test_triangle>& triangles, double z,
                         double size) {
  for (int i = 0; i < lists.closed->count; ++i) {
    for (const fm_position& p : profile_points(*lists.closed_at(i))) {
      const bool on_rim = std::fabs(p.x) < 1e-9 || std::fabs(p.y) < 1e-9 || std::fabs(p.x - size) < 1e-9 ||
                          std::fabs(p.y - size) < 1e-9;
      if (std::fabs(p.z - z) > 1e-9 || (!on_rim && distance_to_triangles(p, triangles) > 1e-6))
        return "point " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
    }
  }
  return "";
}

// On a grid of points over the sheet, a point lies in the section's material (inside a side-0
// profile and no side-1 profile) exactly when the surface above it rises over the plane; points
// within 0.01 of a profile are skipped.
std::string material_faults(const section_lists& lists, const std::vector<test_triangle>& triangles, double z,
                            double size) {
  std::vector<std::vector<fm_position>> loops;
  for (int i = 0; i < lists.closed->count; ++i) loops.push_back(profile_points(*lists.closed_at(i)));
  for (double x = 0.13; x < size; x += 0.5) {
    for (double y = 0.21; y < size; y += 0.5) {
      bool near = false, in_material = false, in_hole = false;
      for (int i = 0; i < lists.closed->count; ++i) {
        near = near || distance_to_polyline_xy(loops[i], x, y) < 0.01;
        const bool inside = inside_polygon_xy(loops[i], x, y);
        (lists.closed_at(i)->side == 0 ? in_material : in_hole) |= inside;
      }
      if (near) continue;
      const bool under_surface = !column_free(triangles, x, y, z, 100.0);
      if ((in_material && !in_hole) != under_surface)
        return "at " + std::to_string(x) + ", " + std::to_string(y) + (under_surface ? " material missed" : " no material");
    }
  }
  return "";
}

TEST(SectionRim, TheMaterialUnderASurfaceIsClosedAlongItsRim) {
  for (const rim_case& c : rim_cases) {
    for (const double cell : {0.5, 10.0}) {
      SCOPED_TRACE(c.name + ", cell " + std::to_string(cell));
      const std::vector<test_triangle> triangles = sheet(c);
      const test_model model(triangles, cell, 1.0);
      const auto recorded = mark_facets_with_classes(model.grid());
      section_lists lists;
      slice_model_at_z(model.grid(), plane_at(c.z), lists.closed, lists.open);
      EXPECT_EQ(loop_faults(lists, c.closed), "");
      EXPECT_EQ(lists.open->count, 0);
      EXPECT_EQ(point_faults(lists, triangles, c.z, size), "");
      if (!c.downwards) {
        EXPECT_EQ(material_faults(lists, triangles, c.z, size), "");
      }
      EXPECT_EQ(slice_mark_faults(recorded), "");
    }
  }
}

// The tests' terrain (the bundled one), whose rim the sections meet in many places, some of them
// pieces across a corner of the rim that the slicing closes for their ends lying near each other.
TEST(SectionRim, TheTerrainsSectionsHoldItsMaterial) {
  constexpr double terrain_size = 60.0;
  const std::vector<test_triangle> triangles = terrain_triangles(40, terrain_size);
  const test_model model(triangles, 0.5, 1.0);
  for (const double z : {-4.0273, 1.0, 4.972699, 9.5}) {
    SCOPED_TRACE("z " + std::to_string(z));
    section_lists lists;
    slice_model_at_z(model.grid(), plane_at(z), lists.closed, lists.open);
    EXPECT_EQ(lists.open->count, 0);
    EXPECT_EQ(point_faults(lists, triangles, z, terrain_size), "");
    EXPECT_EQ(material_faults(lists, triangles, z, terrain_size), "");
  }
}

}  // namespace
