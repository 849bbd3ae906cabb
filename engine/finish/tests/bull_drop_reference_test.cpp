// The bull-nose's drop against the gouge check's exact drop at random positions over meshes with
// steep facets, vertical walls and edges shared by two facets: a terrain whose mesa and canyon
// walls rise within one cell, and a stepped block.
#include <gtest/gtest.h>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {


struct mesh_case {
  const char* name;
  std::vector<test_triangle> triangles;
  double x0, y0, x1, y1;  // where the positions fall
};

struct bull_case {
  double diameter, corner;
};

double top_of(const std::vector<test_triangle>& triangles) {
  double top = -1e300;
  for (const test_triangle& t : triangles) top = std::max({top, t.a.z, t.b.z, t.c.z});
  return top;
}

TEST(BullDropReference, RestsWhereTheExactDropRestsOverSteepWallsAndSharedEdges) {
  const mesh_case meshes[] = {
      {"terrain", terrain_triangles(40, 60), -2, -2, 62, 62}, {"fine terrain", terrain_triangles(90, 60), -2, -2, 62, 62},
      {"stepped block", stepped_block_triangles(), -3, -3, 43, 33},
  };
  const bull_case bulls[] = {{6, 1}, {6, 2.5}, {10, 0.5}, {4, 1.9}, {12, 3}};
  for (const mesh_case& m : meshes) {
    const gouge_mesh exact(m.triangles);
    test_model model(m.triangles, 3.0);
    for (const bull_case& b : bulls) {
      fillet cutter(b.diameter, b.corner, b.diameter / 2 - b.corner, 50, b.diameter / 2, 0, 0, 0, 0, 0, 1, 30,
                    2, 0, 1);
      put_on_grid(cutter, model.grid());
      // The depths are measured from where the bull-nose's cutter entry puts them: 2 rc above a
      // clearance plane 10 above the model.
      const scoped_reference_height reference(top_of(m.triangles) + 10 + 2 * b.corner);
      const gouge_cutter shape = gouge_cutter::bull_nose(b.diameter, b.corner);
      test_random random(515);
      int wrong = 0;
      for (int k = 0; k < 3000; ++k) {
        const double x = random.uniform(m.x0, m.x1), y = random.uniform(m.y0, m.y1);
        const double expected = exact_tip_drop(exact, shape, x, y);
        const double found = drop_at(cutter, model.grid(), x, y) - b.corner;
        if (expected == -std::numeric_limits<double>::infinity()) {
          EXPECT_LT(found, -9999.0) << m.name << " at " << x << ", " << y;
          continue;
        }
        // On a level facet the cutter rests on the facet's stored box, which is 1e-4 higher.
        if ((found < expected - 1e-6 || found > expected + 1e-4 + 1e-6) && ++wrong <= 5)
          ADD_FAILURE() << m.name << ", d " << b.diameter << " rc " << b.corner << " at " << x << ", " << y
                        << ": drop " << found << ", exact " << expected;
      }
      EXPECT_EQ(wrong, 0) << m.name << ", d " << b.diameter << " rc " << b.corner;
    }
  }
}

// Single facets that show what the tangency solve and the plane test got wrong: a steep facet
// whose plane contact lies above the reference height (it rested the cutter on the facet's top,
// out of its reach), a nearly level edge whose solve runs out of steps (its last iterate was
// taken), and a sloped edge whose solve fails (the edge gave nothing).
TEST(BullDropReference, SingleFacetsWhereTheSolveOrThePlaneTestMissed) {
  // The nearly level edge is the terrain's from (58.5, 7.5) to (60, 9), with the reference height
  // of the terrain's cutter entry.
  const std::vector<test_triangle> terrain = terrain_triangles(40, 60);
  const double terrain_reference = top_of(terrain) + 10 + 2 * 2.5;
  test_triangle level_edge_facet{};
  for (const test_triangle& t : terrain)
    if (t.a.x == 58.5 && t.a.y == 7.5 && t.c.x == 60 && t.c.y == 9) level_edge_facet = t;
  const struct {
    const char* name;
    test_triangle facet;
    double x, y, diameter, corner, reference;
  } cases[] = {
      {"steep facet, its top out of reach", {{0, 0, 0}, {30, 0, 0}, {15, 3, 17}}, 5, 0.5, 6, 1, 18},
      {"nearly level edge", level_edge_facet, 56.709815108119741,
       6.9130956867784548, 6, 2.5, terrain_reference},
      {"sloped edge", {{24, 30, 14.159}, {25.5, 28.5, 14.608}, {26, 32, 10}}, 23.460814430145874,
       28.507844772930696, 6, 2.5, 35},
  };
  for (const auto& c : cases) {
    const scoped_reference_height reference(c.reference);
    test_model model({c.facet}, 3.0, 4.0);
    fillet cutter(c.diameter, c.corner, c.diameter / 2 - c.corner, 50, c.diameter / 2, 0, 0, 0, 0, 0, 1, 30,
                  2, 0, 1);
    put_on_grid(cutter, model.grid());
    const double exact = exact_tip_drop(gouge_mesh({c.facet}), gouge_cutter::bull_nose(c.diameter, c.corner), c.x, c.y);
    ASSERT_GT(exact, -1e9) << c.name;
    EXPECT_NEAR(drop_at(cutter, model.grid(), c.x, c.y) - c.corner, exact, 1e-6) << c.name;
  }
}

}  // namespace
