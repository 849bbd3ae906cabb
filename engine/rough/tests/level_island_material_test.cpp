// Which island of a level a facet belongs to, and what a pass passes by: the tops of two blocks
// standing above the level as its islands, a slope rising through the level inside one of them,
// the walls, the bottoms, and a third block the contour does not list.
#include "engine/rough/level_island_material.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/tests/support/mesh_builders.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"

namespace {

constexpr double level = 5.0;

std::set<PFACET*> facets_of(fm_grid* grid) {
  std::set<PFACET*> all;
  for (int j = 0; j < grid->ny; ++j)
    for (int i = 0; i < grid->nx; ++i)
      for (int k = 0; k < grid->cell(i, j).facet_count(); ++k) all.insert(grid->cell(i, j).facet_at(k));
  return all;
}

double centre_x(const PFACET* f) { return (f->corner(0)->x + f->corner(1)->x + f->corner(2)->x) / 3.0; }

}  // namespace

TEST(LevelIslandMaterial, AFacetBelongsToTheIslandItRisesAboveTheLevelIn) {
  // Block A 0..10 and block B 14..24 (x) are the islands; block C 30..34 is not listed. A's top
  // carries a ridge: its slopes run from z 4 at x 0 and 10 up to 9 at x 5, through the level.
  std::vector<test_triangle> triangles = box_triangles({14, 0, 0}, {24, 10, 10});
  for (const test_triangle& t : box_triangles({30, 0, 0}, {34, 10, 10})) triangles.push_back(t);
  for (const test_triangle& t : std::vector<test_triangle>{{{0, 0, 4}, {5, 0, 9}, {5, 10, 9}},
                                                           {{0, 0, 4}, {5, 10, 9}, {0, 10, 4}},
                                                           {{5, 0, 9}, {10, 0, 4}, {10, 10, 4}},
                                                           {{5, 0, 9}, {10, 10, 4}, {5, 10, 9}}})
    triangles.push_back(t);
  test_model model(triangles, 2.0);
  kez_profile stock, a, b;
  fill_wire(stock, square_points(-5, -5, 45, level));
  fill_wire(a, square_points(0.8, 0, 8.4, level));  // where the ridge stands above the level
  fill_wire(b, square_points(14, 0, 10, level));
  stock.add_child(&a);
  stock.add_child(&b);
  level_island_material material(stock, level);
  int a_facets = 0, b_facets = 0;
  for (PFACET* f : facets_of(model.grid())) {
    const bool vertical = f->normal.z * f->normal.z < 1e-12;
    int expected = -1;
    if (!vertical && f->max_z() > level && centre_x(f) < 12) expected = 0;
    if (!vertical && f->max_z() > level && centre_x(f) > 12 && centre_x(f) < 28) expected = 1;
    EXPECT_EQ(material.owner(f), expected) << "facet about x " << centre_x(f) << ", top " << f->max_z();
    a_facets += expected == 0;
    b_facets += expected == 1;
    material.drive_around(0);
    EXPECT_EQ(material.passes_by(f), expected == 1);
    material.drive_around(1);
    EXPECT_EQ(material.passes_by(f), expected == 0);
    material.drive_around(-1);
    EXPECT_EQ(material.passes_by(f), expected >= 0);
  }
  EXPECT_EQ(a_facets, 4);
  EXPECT_EQ(b_facets, 2);
  stock.clear_children();
}

TEST(LevelIslandMaterial, IslandsThatEncloseNothingLetEveryFacetBe) {
  std::vector<test_triangle> triangles = box_triangles({0, 0, 0}, {10, 10, 10});
  test_model model(triangles, 2.0);
  kez_profile stock, a, point;
  fill_wire(stock, square_points(-5, -5, 20, level));
  fill_wire(a, square_points(0, 0, 10, level));
  fill_wire(point, {{20, 20, level}, {20, 20, level}});
  stock.add_child(&a);
  stock.add_child(&point);
  level_island_material material(stock, level);
  for (PFACET* f : facets_of(model.grid())) {
    EXPECT_EQ(material.owner(f), -1);
    EXPECT_FALSE(material.passes_by(f));
  }
  stock.clear_children();
}
