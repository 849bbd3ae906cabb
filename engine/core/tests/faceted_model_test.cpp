/*
 * Checks how triangles become a faceted model: grid sizing, corner merging, shared edges, cell
 * listings, memory limits and clean-up. The hand-built tests go through the steps in order, from
 * grid init through begin, add face and add triangle to end, and look at the state in between; the
 * others let test_model build the whole model. Vertices are collected in the global
 * model_vertex_list while building, and that list is gone once the model is finished. Deleting the
 * grid gives the facets, edges and vertices back to their pools.
 */
#include "engine/core/faceted_model.hpp"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <limits>

#include "engine/core/model_building.hpp"
#include "engine/core/model_state.hpp"
#include "engine/core/tests/support/model_fixture.hpp"

namespace {

// kez_box takes the maximum corner first; this helper takes the minimum first and puts both at z =
// 0.
kez_box xy_box(double min_x, double min_y, double max_x, double max_y) {
  return kez_box(fm_position(max_x, max_y, 0), fm_position(min_x, min_y, 0));
}

// Elements of a pool that are handed out and not yet freed.
int outstanding(named_pool& pool) {
  // Blocks times elements per block is what the pool has obtained; what is not on its free list is
  // handed out. The pools outlive a single test, so callers compare with a count taken earlier.
  return named_pool_block_count(pool) * named_pool_elements_per_block(pool.record->element_size) -
         named_pool_free_count(pool);
}

// A model being built by hand, for the steps between begin and end.
struct building : ::testing::Test {
  fm_grid* grid = nullptr;
  // A failed ASSERT in this helper returns from the helper alone; the calling test goes on.
  void begin(const kez_box& box, double cell_size, int faces = 1) {
    ASSERT_EQ(kez_grid_init(box, cell_size, &grid), 1);
    kez_model_begin(0, 0);
    for (int f = 0; f < faces; ++f) kez_model_add_face(0, grid);
  }
  // The result is 1 for a facet made and also for a triangle dropped as too small, and 0 for a
  // refusal. Tests need facets() to tell the first two apart.
  int add(fm_position a, fm_position b, fm_position c, int face = 0) {
    return kez_model_add_triangle(grid, face, &a, &b, &c, nullptr, 1.0);
  }
  int facets() const { return grid->face_at(0)->facet_count(); }
  PFACET* facet(int k) const { return grid->face_at(0)->facet_at(k); }
  ~building() override { delete grid; }
};

TEST(Grid, CellCountsRoundUpAndNeverReachZero) {
  struct grid_case {
    kez_box box;
    double cell_size;
    int nx, ny;
  };
  // Extent over cell size, rounded up: 35 / 10 gives 4, 30 / 10 stays 3, and 30.001 / 10 gives 4.
  // An extent of zero still gets one cell, so there is a cell to look up.
  const grid_case cases[] = {
      {xy_box(0, 0, 100, 35), 10, 10, 4},   {xy_box(0, 0, 30, 30), 10, 3, 3},
      {xy_box(-5, -5, 25.001, 5), 10, 4, 1}, {xy_box(0, 0, 0, 35), 10, 1, 4},
      {xy_box(3, 3, 3, 3), 1, 1, 1},
  };
  for (const auto& c : cases) {
    fm_grid* grid = nullptr;
    ASSERT_EQ(kez_grid_init(c.box, c.cell_size, &grid), 1);
    EXPECT_EQ(grid->nx, c.nx);
    EXPECT_EQ(grid->ny, c.ny);
    EXPECT_EQ(grid->origin.x, c.box.min_x);
    EXPECT_EQ(grid->origin.z, 0.0);
    EXPECT_EQ(grid->face_count(), 0);
    delete grid;
  }
}

TEST(Grid, InitRefusesSizesThatBreakTheLookups) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct refused_case {
    kez_box box;
    double cell_size;
  };
  // A side of 1e6 in steps of 0.01 means 1e8 cells along each axis and 1e16 in all, far beyond a
  // 32-bit count.
  const refused_case cases[] = {
      {xy_box(0, 0, 10, 10), 2e-6}, {xy_box(0, 0, 10, 10), 0.0}, {xy_box(0, 0, 10, 10), -1.0},
      {xy_box(0, 0, 10, 10), nan},  {xy_box(0, 0, 10, 10), inf}, {xy_box(0, 0, nan, 10), 1.0},
      {xy_box(-inf, 0, 10, 10), 1.0}, {xy_box(0, 0, 1e6, 1e6), 0.01},
      // Cell arrays past the memory limit: 15000 x 15000 cells of 2, or 22369622 in one row.
      {xy_box(0, 0, 30000, 30001), 2.0}, {xy_box(0, 0, 22369622, 1), 1.0},
  };
  for (const auto& c : cases) {
    // This address is never dereferenced. It shows that a refusal leaves the output pointer
    // untouched, which a null start value could not tell from a reset to null.
    fm_grid* sentinel = reinterpret_cast<fm_grid*>(0x10);
    fm_grid* grid = sentinel;
    EXPECT_EQ(kez_grid_init(c.box, c.cell_size, &grid), 0) << c.cell_size;
    EXPECT_EQ(grid, sentinel);
  }
}

TEST(Grid, PointOnALowerBorderBelongsToTheCellBelow) {
  fm_grid* grid = kez_grid_create(xy_box(0, 0, 100, 40), 10);
  struct lookup_case {
    double x, y;
    int i, j;
  };
  // The raw indices are not clamped: (125, 55) gives (12, 5) on a grid of 10 by 4. Outside the
  // lower border they shrink toward zero, so -5 still gives column 0 and -15 gives -1. With cells
  // of 10, a point up to 5e-6 past a border still counts to the cell below, and 2e-5 past it does
  // not.
  const lookup_case cases[] = {
      {0, 0, 0, 0},           {30, 5, 2, 0},   {30 + 5e-6, 5, 2, 0}, {30 + 2e-5, 5, 3, 0},
      {29.999, 10, 2, 0},     {35, 40, 3, 3},  {-5, 5, 0, 0},        {-15, 5, -1, 0},
      {125, 55, 12, 5},       {10, -0.5, 0, 0},
  };
  for (const auto& c : cases) {
    // 99 is none of the expected indices, so a lookup that wrote nothing would be noticed.
    int i = 99, j = 99;
    grid->cell_of_point(c.x, c.y, i, j);
    EXPECT_EQ(i, c.i) << c.x << "," << c.y;
    EXPECT_EQ(j, c.j) << c.x << "," << c.y;
  }
  // Clamped lookups always find a cell.
  EXPECT_EQ(&grid->cell_for_point(fm_position(-15, 5, 0)), &grid->cell(0, 0));
  EXPECT_EQ(&grid->cell_for_point(fm_position(125, 55, 0)), &grid->cell(9, 3));
  // Neither 1e300 nor NaN may be converted to int, which is undefined in C++, so the clamp has to
  // take effect on the double.
  EXPECT_EQ(&grid->cell_for_point(fm_position(1e300, -1e300, 0)), &grid->cell(9, 0));
  EXPECT_EQ(&grid->cell_for_point(fm_position(std::nan(""), 5, 0)), &grid->cell(0, 0));
  delete grid;
}

TEST_F(building, CornersMergeWithin1e6InsideOneCell) {
  begin(xy_box(0, 0, 20, 20), 10);
  ASSERT_EQ(add({1, 1, 0}, {5, 1, 0}, {1, 5, 0}), 1);
  EXPECT_EQ(model_vertex_list->count, 3);
  // The first corner joins (1, 1, 0), the second joins (1, 5, 0), and the third lies left of the
  // grid and is new, so the count goes from 3 to 4.
  ASSERT_EQ(add({1 + 5e-7, 1, 0}, {1, 5, 5e-7}, {-3, 3, 0}), 1);  // two corners merge
  EXPECT_EQ(model_vertex_list->count, 4);
  ASSERT_EQ(add({5 + 2e-6, 1, 0}, {5, 8, 0}, {8, 8, 0}), 1);  // 2e-6 apart: a new vertex
  EXPECT_EQ(model_vertex_list->count, 7);
  // A vertex's index is its position in the list, and merged corners leave no gaps in it.
  for (int k = 0; k < model_vertex_list->count; ++k)
    EXPECT_EQ(model_vertex_list->at(k)->index, k);
}

TEST_F(building, CornersOnTheTwoSidesOfACellBorderStaySeparate) {
  begin(xy_box(0, 0, 20, 20), 0.1);
  // The two corners are 8e-7 apart, near enough to merge, but vertices are looked up within one
  // cell. The small cell size matters: with cells of 10 the lookup would put both points in the
  // same cell.
  ASSERT_EQ(add({10 - 4e-7, 15, 0}, {9, 12, 0}, {8, 16, 0}), 1);
  ASSERT_EQ(add({10 + 4e-7, 15, 0}, {12, 12, 0}, {12, 16, 0}), 1);
  EXPECT_EQ(model_vertex_list->count, 6);
}

TEST_F(building, TriangleWithTwoCornersTooCloseIsDroppedWithoutAVertex) {
  begin(xy_box(0, 0, 20, 20), 10);
  // Corners 1 and 3 are 5e-6 apart: too far to merge at 1e-6, yet too close for a facet. The call
  // still returns 1, so a dropped triangle does not stop the build.
  EXPECT_EQ(add({1, 1, 0}, {5, 1, 0}, {1 + 5e-6, 1, 0}), 1);
  EXPECT_EQ(facets(), 0);
  EXPECT_EQ(model_vertex_list->count, 0);
  EXPECT_EQ(grid->cell(0, 0).vertices.count, 0);  // nothing left in the cell's lookup either
  // At 1.1e-5 the triangle is kept, so the limit lies between 5e-6 and this distance.
  EXPECT_EQ(add({1, 1, 0}, {5, 1, 0}, {1, 1 + 1.1e-5, 0}), 1);
  EXPECT_EQ(facets(), 1);
  EXPECT_EQ(model_vertex_list->count, 3);
  // A corner that merges with a vertex of an earlier facet counts at that vertex's place.
  EXPECT_EQ(add({1 + 5e-7, 1, 0}, {5, 1, 0}, {1, 1 + 4e-6, 0}), 1);
  EXPECT_EQ(facets(), 1);
  EXPECT_EQ(model_vertex_list->count, 3);
}

// The engine's free-all releases the pools; memory a dropped triangle's vertices held outside
// them (their edge arrays) would be lost then, which LeakSanitizer sees.
TEST(Model, DroppedTrianglesLeaveNothingBehindTheFreeAll) {
  fm_grid* grid = nullptr;
  ASSERT_EQ(kez_grid_init(xy_box(0, 0, 20, 20), 10, &grid), 1);
  kez_model_begin(0, 0);
  kez_model_add_face(0, grid);
  // In each of these triangles, corners 1 and 3 are 5e-6 apart, so all hundred are dropped.
  for (int k = 0; k < 100; ++k) {
    fm_position a(1 + k * 0.1, 1, 0), b(5 + k * 0.1, 1, 0), c(1 + k * 0.1 + 5e-6, 1, 0);
    ASSERT_EQ(kez_model_add_triangle(grid, 0, &a, &b, &c, nullptr, 1.0), 1);
  }
  EXPECT_EQ(model_vertex_list->count, 0);
  kez_model_end(grid);
  // Deleting the grid hands its elements back to the pools, so it must come before the pools
  // themselves are released.
  delete grid;
  kez_free_all_pools();
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST_F(building, FacetsThatWouldPassTheMemoryLimitAreRefused) {
  begin(xy_box(0, 0, 100, 100), 1);  // 100 x 100 cells
  // The budget starts with the grid's own cells and then grows with the facet arrays of the cells.
  ASSERT_EQ(grid->memory_used, 100u * 100u * sizeof(fm_cell));
  ASSERT_EQ(add({1, 1, 0}, {2, 1, 0}, {1, 2, 0}), 1);  // a few cells
  const std::size_t used = grid->memory_used;
  EXPECT_GT(used, 100u * 100u * sizeof(fm_cell));
  // A cell's first facet array has room for four pointers. The next facet needs 31 * 31 = 961 of
  // them, which fits in a thousand.
  grid->memory_limit = used + 1000 * 4 * sizeof(PFACET*);  // a thousand new cell arrays of four
  ASSERT_EQ(add({10, 10, 0}, {40, 10, 0}, {10, 40, 0}), 1);  // 31 x 31 cells fit
  EXPECT_EQ(add({0, 0, 1}, {100, 0, 1}, {0, 100, 1}), 0);    // 101 x 101 do not
  EXPECT_TRUE(grid->memory_refused);
  EXPECT_EQ(facets(), 2);
  EXPECT_EQ(model_vertex_list->count, 6);  // the refused facet made no vertex
  EXPECT_LE(grid->memory_used, grid->memory_limit);
  std::size_t held = 100u * 100u * sizeof(fm_cell);
  for (int k = 0; k < 100 * 100; ++k) held += static_cast<std::size_t>(grid->cells[k].facets.capacity) * sizeof(PFACET*);
  // Recounted from the real capacities: the refused facet has neither enlarged an array nor left a
  // charge on the account.
  EXPECT_EQ(grid->memory_used, held);
  // Once a facet was refused the model is incomplete: later ones are refused as well.
  EXPECT_EQ(add({50, 50, 0}, {51, 50, 0}, {50, 51, 0}), 0);
  EXPECT_EQ(facets(), 2);
}

TEST_F(building, NeighboursShareOneEdgeFromBothSides) {
  begin(xy_box(0, 0, 20, 20), 10);
  // The corners get indices 0, 1 and 2. The second triangle then uses 0, 2 and a new vertex 3, so
  // this one passes the common edge from 2 to 0 and the second passes it from 0 to 2.
  add({0, 0, 0}, {10, 0, 0}, {10, 10, 0});
  add({0, 0, 0}, {10, 10, 0}, {0, 10, 0});  // shares corners (0,0) and (10,10) in opposite order
  ASSERT_EQ(facets(), 2);
  PFACET* first = facet(0);
  PFACET* second = facet(1);
  PEDGE* shared = first->edge[2];  // corner 3 to corner 1
  EXPECT_EQ(second->edge[0], shared);
  EXPECT_EQ(shared->use_count, 2);
  EXPECT_EQ(shared->side_a, second);  // runs from the lower index to the higher
  EXPECT_EQ(shared->side_b, first);
  EXPECT_LT(shared->first->index, shared->second->index);
  EXPECT_NEAR(first->normal.x, second->normal.x, 1e-12);
  EXPECT_NEAR(first->normal.y, second->normal.y, 1e-12);
  EXPECT_NEAR(first->normal.z, second->normal.z, 1e-12);
  EXPECT_GT(first->normal.z, 0.0);
  // A corner is where its edge starts as seen from the facet: the edge's first vertex for the
  // facet on side a, its second vertex for the one on side b.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(first->corner(k), first->edge[k]->side_a == first ? first->edge[k]->first : first->edge[k]->second);
  EXPECT_EQ(first->point_on_plane(), first->edge[0]->first);
  EXPECT_EQ(first->flags, kez_facet_made);
  EXPECT_EQ(first->value(), 0.0);

  // A third facet on the same edge gets an edge of its own between the same vertices.
  add({0, 0, 0}, {10, 10, 0}, {5, 0, 5});
  ASSERT_EQ(facets(), 3);
  // An edge has room for two sides, so a third facet cannot join it. The vertices are still
  // shared; only the edge is doubled.
  PEDGE* own = facet(2)->edge[0];
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->use_count, 1);
  EXPECT_EQ(own->first, shared->first);
  EXPECT_EQ(own->second, shared->second);
  EXPECT_EQ(shared->use_count, 2);
}

TEST_F(building, NormalFollowsTheWindingNotTheGivenNormal) {
  begin(xy_box(0, 0, 20, 20), 10);
  fm_position a(0, 0, 0), b(0, 10, 0), c(10, 0, 0);
  const kez_vector up(0, 0, 1);
  // The corners run clockwise seen from above: (0, 10, 0) x (10, 0, 0) points to -z, although the
  // normal passed in points up.
  kez_model_add_triangle(grid, 0, &a, &b, &c, &up, 1.0);
  ASSERT_EQ(facets(), 1);
  EXPECT_NEAR(facet(0)->normal.z, -1.0, 1e-12);
}

TEST_F(building, FacetIsListedInEveryCellOfItsCornerRectangle) {
  begin(xy_box(0, 0, 40, 40), 10);
  add({1, 1, 0}, {35, 2, 0}, {2, 25, 0});  // columns 0..3, rows 0..2
  kez_model_end(grid);
  int listed = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) listed += grid->cell(i, j).facet_count();
  EXPECT_EQ(listed, 12);
  EXPECT_EQ(grid->cell(3, 2).facet_count(), 1);  // not crossed by the triangle, still listed
  EXPECT_EQ(grid->cell(3, 3).facet_count(), 0);
  const PFACET* f = grid->cell(0, 0).facet_at(0);
  // The box is stored as float and widened by 0.0001 on each side, so that rounding to float does
  // not cut into the facet.
  EXPECT_FLOAT_EQ(f->max_x(), static_cast<float>(35 + 0.0001));
  EXPECT_FLOAT_EQ(f->min_y(), static_cast<float>(1 - 0.0001));
  EXPECT_FLOAT_EQ(f->min_z(), static_cast<float>(-0.0001));
}

TEST_F(building, CornerBeyondTheGridListsTheFacetTwiceInTheBorderCell) {
  begin(xy_box(0, 0, 30, 30), 10);
  // Columns -1 and 0 are walked separately and both land in column 0, hence two entries for one
  // facet.
  add({-15, 5, 0}, {5, 5, 0}, {5, 8, 0});  // corner columns -1 and 0 both clamp to 0
  add({-1e12, 5, 1}, {5, 5, 1}, {5, 8, 1});  // far away: the indices in between are not walked
  add({-1e300, 5, 2}, {5, 5, 2}, {5, 8, 2});  // beyond the float range too
  kez_model_end(grid);
  const fm_cell& border = grid->cell(0, 0);
  // Three facets with two entries each. Ending the model has sorted them by height, so z = 2 comes
  // first.
  ASSERT_EQ(border.facet_count(), 6);
  EXPECT_EQ(border.facet_at(0), border.facet_at(1));  // the highest facet, twice
  EXPECT_EQ(border.facet_at(2), border.facet_at(3));
  EXPECT_EQ(border.facet_at(4), border.facet_at(5));
  // An index past the end gives null, so it is a valid question to ask.
  EXPECT_EQ(border.facet_at(6), nullptr);
  // -1e300 does not fit a float, so the box is held at the lowest finite value and does not become
  // infinite.
  EXPECT_EQ(border.facet_at(0)->min_x(), -std::numeric_limits<float>::max());
  EXPECT_EQ(grid->cell(1, 0).facet_count(), 0);
}

TEST(FacetOrder, CellsListTheHighestFacetFirstAfterFinish) {
  std::vector<test_triangle> triangles;
  const double heights[] = {3, 9, 1, 7, 5};
  for (double z : heights) triangles.push_back({{1, 1, z}, {4, 1, z}, {1, 4, z}});
  test_model model(triangles, 10, 1.0);
  const fm_cell& cell = model.grid()->cell(0, 0);
  ASSERT_EQ(cell.facet_count(), 5);
  EXPECT_FLOAT_EQ(cell.facet_at(0)->max_z(), static_cast<float>(9 + 0.0001));
  for (int k = 1; k < 5; ++k) EXPECT_GE(cell.facet_at(k - 1)->max_z(), cell.facet_at(k)->max_z());
  EXPECT_EQ(cell.vertices.items, nullptr);  // the lookup lists are gone
  EXPECT_EQ(model_vertex_list, nullptr);
}

TEST(FacetOrder, SortGrowsTheSharedBufferBeyondItsFirstSize) {
  // 6000 facets in one cell: more than the buffer's first 5000 entries. They fan out from one
  // shared side, so the vertex lookup stays small.
  std::vector<test_triangle> triangles;
  for (int k = 0; k < 6000; ++k) {
    // 37 and 6000 have no common factor, so the 6000 heights all differ and come in mixed order: k
    // = 1 gives 1.37 and k = 163 gives 1.31.
    const double z = (k * 37) % 6000 * 0.01 + 1.0;
    triangles.push_back({{0.1, 0.1, 0}, {0.9, 0.1, 0}, {0.1, 0.9, z}});
  }
  test_model model(triangles, 10);
  const fm_cell& cell = model.grid()->cell(0, 0);
  ASSERT_EQ(cell.facet_count(), 6000);
  for (int k = 1; k < 6000; ++k) ASSERT_GE(cell.facet_at(k - 1)->max_z(), cell.facet_at(k)->max_z());
}

TEST(ModelLifetime, DestroyingTheGridReturnsFacetsEdgesAndVertices) {
  const int facets_before = outstanding(PFACET::pool());
  const int edges_before = outstanding(PEDGE::pool());
  const int vertices_before = outstanding(PVERTEX::pool());
  {
    std::vector<std::vector<test_triangle>> faces = {box_triangles({0, 0, 0}, {20, 10, 5}),
                                                     pyramid_triangles(40, 5, 5, 0, 8)};
    test_model model(faces, 7);
    // Twelve facets for the box and four for the pyramid, which has no base.
    EXPECT_EQ(model.facet_count(), 16);
    EXPECT_EQ(outstanding(PFACET::pool()) - facets_before, 16);
    // The box has 12 sides and 6 face diagonals; the pyramid has 4 base sides and 4 slanted edges.
    // Without sharing there would be 16 * 3 = 48.
    EXPECT_EQ(outstanding(PEDGE::pool()) - edges_before, 18 + 8);
    EXPECT_EQ(outstanding(PVERTEX::pool()) - vertices_before, 8 + 5);
    EXPECT_EQ(kez_current_grid, model.grid());
  }
  // The global must not keep pointing at a grid that has been destroyed.
  EXPECT_EQ(kez_current_grid, nullptr);
  EXPECT_EQ(outstanding(PFACET::pool()), facets_before);
  EXPECT_EQ(outstanding(PEDGE::pool()), edges_before);
  EXPECT_EQ(outstanding(PVERTEX::pool()), vertices_before);
}

TEST(ModelLifetime, ClosedBoxSharesEveryEdgeTwice) {
  test_model model(box_triangles({0, 0, 0}, {20, 10, 5}), 7);
  for (int k = 0; k < model.grid()->face_at(0)->facet_count(); ++k) {
    auto* f = model.grid()->face_at(0)->facet_at(k);
    for (const PEDGE* e : f->edge) EXPECT_EQ(e->use_count, 2);
  }
}

TEST(ModelLifetime, PlaneSharesInnerEdgesAndKeepsItsBorderEdgesSingle) {
  // Four by three rectangles of two triangles each make 24 facets.
  test_model model(plane_triangles(0, 0, 40, 30, 2, 4, 3), 10);
  ASSERT_EQ(model.facet_count(), 24);
  int single = 0, shared = 0;
  const FM_FACE* face = model.grid()->face_at(0);
  for (int k = 0; k < face->facet_count(); ++k) {
    const PFACET* f = face->facet_at(k);
    EXPECT_NEAR(f->normal.z, 1.0, 1e-12);
    // This counts facet sides, not edges, so an inner edge is seen twice. Of 24 * 3 = 72 sides, 14
    // are on the border and 58 belong to 29 inner edges.
    for (const PEDGE* e : f->edge) (e->use_count == 1 ? single : shared) += 1;
  }
  EXPECT_EQ(single, 2 * (4 + 3));  // the border
  EXPECT_EQ(shared, 72 - 14);      // each inner edge seen from both of its facets
}

TEST(ModelLifetime, FreeEdgeRemovesItselfFromItsHolders) {
  // The vector (3, 4) has length 5, so the unit direction is (0.6, 0.8). A new edge starts with a
  // use count of 1.
  PEDGE2* edge = new PEDGE2(new PVERTEX(fm_position(0, 0, 0), -1), new PVERTEX(fm_position(3, 4, 0), -1));
  EXPECT_NEAR(edge->line->direction.x, 0.6, 1e-12);
  EXPECT_EQ(edge->use_count, 1);
  kez_edge_holder holder;
  holder.edges = new MCX_Lin_List();
  // Any distinct address will do as a second entry; it shows that the deletion takes out the edge
  // and leaves its neighbour.
  int other = 0;
  lin_append(holder.edges, &other);
  lin_append(holder.edges, edge);
  edge->holders = new MCX_Lin_List();
  // The link is kept on both sides: the holder lists the edge and the edge lists the holder. The
  // second list is how the edge finds where to remove itself; without it the holder would keep a
  // dangling pointer.
  lin_append(edge->holders, &holder);
  delete edge;
  EXPECT_EQ(holder.edges->count, 1);
  EXPECT_EQ(lin_item_at(holder.edges, 0), &other);
  lin_destroy(holder.edges);
}

}  // namespace
