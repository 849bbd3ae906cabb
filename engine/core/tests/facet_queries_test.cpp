/*
 * Checks the geometric queries on single facets and edges: which edges a point lies beyond, how
 * long a facet's box diagonal is, and whether a point falls within an edge's extent. Facets are
 * taken from small models, as the first facet listed in the grid's first cell, while edges are
 * built free of any model and deleted by the test.
 */
#include "engine/core/facet_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/tests/support/model_fixture.hpp"

namespace {

struct region_case {
  double x, y;
  int expected;
};

TEST(FacetQueries, RegionCodesOfAnUpFacingFacet) {
  test_model model(std::vector<test_triangle>{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}, 20);
  const PFACET& facet = *model.grid()->cell(0, 0).facet_at(0);
  ASSERT_GT(facet.normal.z, 0.0);
  // The code is a sum: 4 for beyond edge 1 (here y = 0), 2 for beyond edge 2 (the slanted side)
  // and 1 for beyond edge 3 (x = 0). So (20, -5) gives 4 + 2 = 6. Borders count as inside, but
  // with unequal slack: 5e-8 outside edge 3 still gives 0, while the same distance outside edge 1
  // gives 4.
  const region_case cases[] = {
      {2, 2, 0},  {20, 20, 2}, {-1, 5, 1},   {5, -1, 4},    {-1, -1, 5},   {20, -5, 6},
      {-5, 20, 3}, {0, 0, 0},  {5, 0, 0},    {5, -5e-8, 4}, {-5e-8, 5, 0}, {5, 5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(facet.classify_point_xy(fm_position(c.x, c.y, 0)), c.expected) << c.x << "," << c.y;
}

TEST(FacetQueries, RegionCodesOfADownFacingFacet) {
  test_model model(std::vector<test_triangle>{{{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}}, 20);
  const PFACET& facet = *model.grid()->cell(0, 0).facet_at(0);
  ASSERT_LT(facet.normal.z, 0.0);
  // The corner order is reversed, so edge 1 is now x = 0 and edge 3 is y = 0. Codes 1 and 4
  // therefore change places against the up-facing facet.
  const region_case cases[] = {{2, 2, 0}, {5, -1, 1}, {-1, 5, 4}, {20, 20, 2}};
  for (const auto& c : cases) EXPECT_EQ(facet.classify_point_xy(fm_position(c.x, c.y, 0)), c.expected) << c.x << "," << c.y;
}

TEST(FacetQueries, OutsideAllThreeEdgesIsEight) {
  // A nearly vertical facet whose normal z lies within 1e-6 below 0 is tested as facing up while
  // its corners run clockwise in XY: a point inside it is beyond all three edges.
  test_model tall(std::vector<test_triangle>{{{0, 0, 0}, {10, 0, 0}, {5, -0.001, 10000}}}, 20);
  // The cross product of the sides is (0, -100000, -0.01), which makes the unit normal's z about
  // -1e-7.
  const PFACET& nearly_vertical = *tall.grid()->cell(0, 0).facet_at(0);
  ASSERT_LT(nearly_vertical.normal.z, 0.0);
  ASSERT_GT(nearly_vertical.normal.z, -1e-6);
  // The three edge bits would add up to 7; this case has a code of its own.
  EXPECT_EQ(nearly_vertical.classify_point_xy(fm_position(5, -0.0005, 0)), 8);
}

TEST(FacetQueries, RegionCodesInTheFacetsPlane) {
  test_model model(std::vector<test_triangle>{{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}}, 20);
  const PFACET& facet = *model.grid()->cell(0, 0).facet_at(0);
  EXPECT_EQ(facet.classify_point_along(fm_position(2, 0, 2), kez_vector(0, 0, 1)), 0);
  EXPECT_EQ(facet.classify_point_along(fm_position(2, 7, 2), kez_vector(1, 0, 0)), 0);  // along the normal
  EXPECT_EQ(facet.classify_point_along(fm_position(20, 3, 20), kez_vector(0, 0, 1)), 2);
  EXPECT_EQ(facet.classify_point_along(fm_position(5, 0, -1), kez_vector(0, 0, 1)), 4);
  // A vertical facet is "up-facing" in XY: every point is on the border line of edge 1.
  EXPECT_EQ(facet.classify_point_xy(fm_position(20, 5, 0)), 2);
}

TEST(FacetQueries, BoxDiagonalUsesTheWidenedFloatBox) {
  test_model model(std::vector<test_triangle>{{{0, 0, 0}, {3, 0, 0}, {0, 4, 1}}}, 20);
  const PFACET& facet = *model.grid()->cell(0, 0).facet_at(0);
  // The cast comes before the subtraction, so the difference is taken in double and not rounded to
  // float.
  const double w = static_cast<double>(facet.max_x()) - facet.min_x();
  const double h = static_cast<double>(facet.max_y()) - facet.min_y();
  EXPECT_DOUBLE_EQ(facet.box_diagonal_xy(), std::sqrt(w * w + h * h));
  // The box is 0.0001 wider on each side: 3.0002 by 4.0002 gives about 5.00028. The height in z
  // plays no part.
  EXPECT_NEAR(facet.box_diagonal_xy(), 5.00028, 1e-4);
}

TEST(FacetQueries, EdgeExtentStrictInXYInclusiveIn3D) {
  PEDGE2* edge = make_edge_xy(0, 0, 10, 10);
  struct extent_case {
    fm_position p;
    int xy, xyz;
  };
  // The extent is the edge's bounding box, so a point need not lie on the line: (-1e-7, 3) passes.
  // An overshoot of 5e-7 is accepted and one of 1e-5 is not. The XY form ignores z, which is why
  // (5, 5, 1) gives 1 and 0.
  const extent_case cases[] = {
      {{5, 5, 0}, 1, 1},         {{10.0000005, 5, 0}, 1, 1}, {{10.00001, 5, 0}, 0, 0},
      {{10, 10, 0}, 1, 1},       {{-1e-7, 3, 0}, 1, 1},      {{5, 5, 1}, 1, 0},
      {{5, 11, 0}, 0, 0},        {{5, 5, 5e-7}, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fm_position::within_edge_extent_xy(c.p, *edge), c.xy) << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_EQ(fm_position::within_edge_extent(c.p, *edge), c.xyz) << c.p.x << "," << c.p.y << "," << c.p.z;
  }
  EXPECT_EQ(edge->first->index, -1);
  EXPECT_EQ(edge->first->use_count, 0);
  EXPECT_EQ(edge->first->edge_count, 0);
  EXPECT_EQ(edge->first->capacity, 6);
  EXPECT_EQ(edge->second->z, 0.0);
  delete edge;
}

TEST(FacetQueries, DestroyingAFreeEdgeFreesBothVertices) {
  named_pool& vertices = PVERTEX::pool();
  // Leaves at least two free vertices in the pool. Without it the next edge might make the pool
  // take a new block, and the free count would rise instead of falling by 2.
  PEDGE2* probe = make_edge_xy(0, 0, 1, 1);
  delete probe;
  const int free_before = named_pool_free_count(vertices);
  PEDGE2* edge = make_edge_xy(0, 0, 1, 1);
  EXPECT_EQ(named_pool_free_count(vertices), free_before - 2);
  delete edge;
  EXPECT_EQ(named_pool_free_count(vertices), free_before);
}

}  // namespace
