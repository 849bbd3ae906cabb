#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/facet_marks.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/finish/tests/probe_tool.hpp"
#include "engine/finish/tool.hpp"

namespace {

void place_on(tool& t, const fm_grid* grid, double x, double y) {
  t.grid_origin_x = grid->origin.x;
  t.grid_origin_y = grid->origin.y;
  t.cell_size = grid->cell_size;
  t.x = x;
  t.y = y;
}

// No facet, vertex or edge of the model marked by the cutter, and the model's own flags clear.
void expect_no_marks(const tool& cutter, const fm_grid* grid) {
  for (int f = 0; f < grid->face_count(); ++f) {
    const FM_FACE* face = grid->face_at(f);
    for (int i = 0; i < face->facet_count(); ++i) {
      const PFACET* facet = face->facet_at(i);
      EXPECT_EQ(cutter.facet_class(facet), 0u);
      EXPECT_EQ(facet->flags, kez_facet_made);
      for (const PEDGE* e : facet->edge) {
        EXPECT_FALSE(cutter.marks.edge(e));
        EXPECT_FALSE(cutter.marks.vertex(e->first));
        EXPECT_FALSE(cutter.marks.vertex(e->second));
        EXPECT_EQ(e->flags, 0);
        EXPECT_EQ(e->first->flags, 0);
        EXPECT_EQ(e->second->flags, 0);
      }
    }
  }
}

bool touches(const PFACET* f, double vx, double vy) {
  for (int k = 0; k < 3; ++k) {
    const fm_position c = f->corner_point(k);
    if (c.x == vx && c.y == vy) return true;
  }
  return false;
}

TEST(ToolCellRange, BoundsOnCellBordersSelectTheLowerCell) {
  struct range_case {
    double x, y, r;
    int first_column, first_row, last_column, last_row;
  };
  // Origin (0, 0), cells of 10; the box is x +- 1.01 r.
  const range_case cases[] = {
      {15, 15, 2, 1, 1, 1, 1},
      {20, 20, 2, 1, 1, 2, 2},
      {15, 15, 500.0 / 101.0, 0, 0, 1, 1},  // 15 +- 5 exactly: 10 and 20 select cells 0 and 1
      {1, 1, 2, 0, 0, 0, 0},                // below the origin: cell 0
      {-50, -50, 2, 0, 0, 0, 0},
      {95, 5, 10, 8, 0, 10, 1},             // past the last cell: clamped when walked
  };
  for (const auto& c : cases) {
    probe_tool t(c.r);
    t.cell_size = 10;
    t.x = c.x, t.y = c.y;
    t.cell_range();
    EXPECT_EQ(t.first_column, c.first_column) << c.x;
    EXPECT_EQ(t.first_row, c.first_row) << c.y;
    EXPECT_EQ(t.last_column, c.last_column) << c.x;
    EXPECT_EQ(t.last_row, c.last_row) << c.y;
    EXPECT_DOUBLE_EQ(t.footprint_min_x, c.x - 1.01 * c.r);
    EXPECT_DOUBLE_EQ(t.footprint_max_y, c.y + 1.01 * c.r);
  }
}

// The square of the half width about the point the shift ahead, widened to hold the cutter's
// leading half from where it stands: along an axis from the cutter's own position (its side
// meets what stands just beside it), on a slant to the radius times the push's other component
// behind the cutter across each axis the push moves away from.
TEST(ToolCellRange, PushedRangeIsShiftedAlongThePush) {
  const double half = 5.5, shift = 25.0 / 48.0 * 11.0;
  struct range_case {
    double px, py;
    double min_x, max_x, min_y, max_y;
  };
  const range_case cases[] = {
      {1, 0, 50, 50 + shift + half, 50 - half, 50 + half},
      {-0.6, 0.8, 50 - 0.6 * shift - half, 50 + 0.8 * half, 50 - 0.6 * half, 50 + 0.8 * shift + half},
  };
  for (const range_case& c : cases) {
    probe_tool t(5);  // diameter 10
    t.cell_size = 10;
    t.stock_thickness = 0.5;
    t.x = 50, t.y = 50;
    t.push.set(c.px, c.py, 0);
    t.cell_range_pushed();
    EXPECT_DOUBLE_EQ(t.footprint_min_x, c.min_x) << c.px << ", " << c.py;
    EXPECT_DOUBLE_EQ(t.footprint_max_x, c.max_x) << c.px << ", " << c.py;
    EXPECT_DOUBLE_EQ(t.footprint_min_y, c.min_y) << c.px << ", " << c.py;
    EXPECT_DOUBLE_EQ(t.footprint_max_y, c.max_y) << c.px << ", " << c.py;
  }
}

TEST(ToolGathering, FacetsInsideOneCellGoToListB) {
  test_model model(plane_triangles(0, 0, 40, 40, 5, 4, 4), 10);
  probe_tool t(2);
  place_on(t, model.grid(), 15, 15);
  t.cell_range();
  EXPECT_EQ(t.drop_on_cells(model.grid()), 0);
  const auto seen = t.presented();
  ASSERT_EQ(seen.size(), 2u);  // the two triangles of square (1, 1)
  for (const auto& p : t.passes) EXPECT_TRUE(p.a.empty());
  for (PFACET* f : seen) EXPECT_EQ(t.facet_class(f), tool_class_list_b);
  t.clear_candidates();
  expect_no_marks(t, model.grid());
}

TEST(ToolGathering, AVertexInsideTheFootprintBringsItsRingIntoListA) {
  // The footprint at a grid corner spans four cells; the vertex (20, 20) is shared by six
  // facets, which are tested together, and the two other facets whose boxes reach the footprint
  // go alone. Each facet is handed over once although several cells list it.
  test_model model(plane_triangles(0, 0, 40, 40, 5, 4, 4), 10);
  probe_tool t(2);
  place_on(t, model.grid(), 20, 20);
  t.cell_range();
  ASSERT_EQ(t.first_column, 1);
  ASSERT_EQ(t.last_column, 2);
  t.drop_on_cells(model.grid());
  const auto seen = t.presented();
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(std::set<PFACET*>(seen.begin(), seen.end()).size(), seen.size());
  int ring_passes = 0;
  for (const auto& p : t.passes) {
    EXPECT_TRUE(p.a.empty() || p.b.empty());  // one list per pass
    if (p.a.empty()) continue;
    ++ring_passes;
    EXPECT_EQ(p.a.size(), 6u);
    for (PFACET* f : p.a) EXPECT_TRUE(touches(f, 20, 20));
  }
  EXPECT_EQ(ring_passes, 1);
  t.clear_candidates();
  expect_no_marks(t, model.grid());
}

TEST(ToolGathering, TheWalkStopsBelowTheHighestContact) {
  // A small raised square above the middle of a floor: once it gave a contact at 10 the floor
  // facets of the cell are not handed over.
  std::vector<std::vector<test_triangle>> faces = {plane_triangles(0, 0, 40, 40, 0, 4, 4),
                                                    plane_triangles(12, 12, 18, 18, 10, 1, 1)};
  test_model model(faces, 10);
  probe_tool t(2, probe_tool::rule::highest_box);
  place_on(t, model.grid(), 15, 15);
  t.cell_range();
  EXPECT_EQ(t.drop_on_cells(model.grid()), 1);
  EXPECT_NEAR(t.contact_height, 10.0, 1e-3);
  EXPECT_EQ(t.contact_facet->face, 1);
  for (PFACET* f : t.presented()) EXPECT_EQ(f->face, 1);
  t.clear_candidates();
  expect_no_marks(t, model.grid());
}

TEST(ToolGathering, AFacetTouchedAtThisPositionIsNotHandedOverAgain) {
  test_model model(plane_triangles(0, 0, 40, 40, 5, 4, 4), 10);
  probe_tool t(2);
  place_on(t, model.grid(), 15, 15);
  t.cell_range();
  t.drop_on_cells(model.grid());
  t.drop_on_cells(model.grid());  // same position, marks still set
  EXPECT_EQ(t.presented().size(), 2u);
  t.clear_candidates();
  t.drop_on_cells(model.grid());  // next position: marks undone
  EXPECT_EQ(t.presented().size(), 4u);
  t.clear_candidates();
}

TEST(ToolGathering, PushGatheringKeepsFacetsOutOfTheBandAside) {
  // A floor at 0 and a raised square at 10; the cutter's reference point at z 5 with tip offset
  // 0 sees neither in its band: both go to the touched list with class 4.
  std::vector<std::vector<test_triangle>> faces = {plane_triangles(0, 0, 40, 40, 0, 4, 4),
                                                    plane_triangles(12, 12, 18, 18, 10, 1, 1)};
  test_model model(faces, 10);
  probe_tool t(2);
  place_on(t, model.grid(), 15, 15);
  t.z = 5;
  t.cell_range();
  EXPECT_EQ(t.drop_edges_on_cells(model.grid()), 0);
  EXPECT_GT(t.touched.count, 0);
  for (int k = 0; k < t.touched.count; ++k)
    EXPECT_EQ(t.facet_class(t.touched.items[k]), tool_class_out_of_band);
  t.clear_candidates();
  expect_no_marks(t, model.grid());
}

TEST(ToolGathering, PushGatheringTakesVerticesWithinTheBand) {
  // Reference point 0.5 above a floor at 0, one below its tip: the floor is in the band. The
  // vertex (20, 20) qualifies only while it lies between contact height - tip offset and the
  // contact height.
  struct band_case {
    double contact_height;
    bool ring;
  };
  const band_case cases[] = {{0.5, true}, {0.0, true}, {-0.5, false}, {1.5, false}};
  for (const auto& c : cases) {
    test_model model(plane_triangles(0, 0, 40, 40, 0, 4, 4), 10);
    probe_tool t(2);
    t.reference_height = 1.0;
    place_on(t, model.grid(), 20, 20);
    t.z = 0.5;
    t.contact_height = c.contact_height;
    t.cell_range();
    t.drop_edges_on_cells(model.grid());
    int ring = 0;
    for (const auto& p : t.passes) ring += p.a.empty() ? 0 : 1;
    EXPECT_EQ(ring, c.ring ? 1 : 0) << c.contact_height;
    EXPECT_EQ(t.presented().size(), 8u) << c.contact_height;
    t.clear_candidates();
    expect_no_marks(t, model.grid());
  }
}

// A floor (face 0) and a vertical wall at x = 20.005 (face 1).
std::vector<std::vector<test_triangle>> floor_and_wall() {
  const fm_position a(20.005, 0, 0), b(20.005, 40, 0), c(20.005, 40, 10), d(20.005, 0, 10);
  return {plane_triangles(0, 0, 40, 40, 0, 4, 4), {{a, b, c}, {a, c, d}}};
}

TEST(ToolWalls, AMarkedVerticalFaceInTheFootprintSetsTheNearestWall) {
  test_model model(floor_and_wall(), 10);
  fm_grid* grid = model.grid();
  grid->face_marks = 1;
  grid->face_at(1)->avoid = 1;
  probe_tool t(2);
  place_on(t, grid, 20, 20);
  t.cell_range();
  t.drop_on_cells(grid);
  t.clear_candidates();
  EXPECT_NEAR(t.nearest_wall, 0.005, 1e-9);
  int wall_stop = 0;
  EXPECT_EQ(t.face_stop(grid, wall_stop), 1);  // D/2 = 2 > 0.005
  EXPECT_EQ(wall_stop, 1);

  // Without face marks the wall is not looked at and nothing stops.
  grid->face_marks = 0;
  probe_tool other(2);
  place_on(other, grid, 20, 20);
  other.cell_range();
  other.drop_on_cells(grid);
  other.clear_candidates();
  EXPECT_EQ(other.nearest_wall, 99999.0);
  wall_stop = 0;
  EXPECT_EQ(other.face_stop(grid, wall_stop), 0);
  EXPECT_EQ(wall_stop, 0);
}

TEST(ToolWalls, APushAlongTheWallNormalMeetsNoWall) {
  test_model model(floor_and_wall(), 10);
  const PFACET* wall = model.grid()->face_at(1)->facet_at(0);
  probe_tool t(2);
  t.x = 20, t.y = 20;
  t.push.set(0, 0, -1);
  EXPECT_NEAR(std::fabs(t.wall_distance(wall)), 0.005, 1e-9);
  t.push.set(wall->normal.x, wall->normal.y, wall->normal.z);  // sine 0
  EXPECT_EQ(t.wall_distance(wall), 99999.0);
  t.push.set(-wall->normal.x, -wall->normal.y, -wall->normal.z);
  EXPECT_EQ(t.wall_distance(wall), 99999.0);
}

}  // namespace

namespace {

TEST(FacetMarks, ClearMarksClearsTheDoneBitAndTheEdgeBytesOnly) {
  test_model model(plane_triangles(0, 0, 10, 10, 0, 1, 1), 10);
  PFACET* f = model.grid()->face_at(0)->facet_at(0);
  const std::uint32_t other_bits = 0x20u;
  f->flags |= kez_facet_done_mark | other_bits;
  for (PEDGE* e : f->edge) e->flags = 0xFF;
  facet_clear_marks(f);
  EXPECT_EQ(f->flags & kez_facet_done_mark, 0u);
  EXPECT_EQ(f->flags & kez_facet_made, kez_facet_made);
  EXPECT_EQ(f->flags & other_bits, other_bits);  // the facet's other bits stay
  for (const PEDGE* e : f->edge) EXPECT_EQ(e->flags, 0);
  f->flags &= ~other_bits;
}

}  // namespace
