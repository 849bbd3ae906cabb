// The face boundaries of rest machining: every face's boundary edges chained into loops and
// split into sides at sharp turns, each side's inward vector, orientation and length, held in
// the process-wide list that the runs build and clear.
#include "engine/rough/face_boundary.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/rough/engine_lifecycle.hpp"
#include "engine/rough/model_boundary_info.hpp"
#include "engine/rough/rest_geometry.hpp"
#include "engine/rough/tests/support/rest_solids.hpp"

namespace {

// Builds the boundaries of a model and clears them again whatever the test does.
class boundaries_of {
 public:
  explicit boundaries_of(const test_solid& solid, double cell = 5.0) : model_(solid.faces, cell, 1.0) {
    clear_model_boundary_info();
    result = build_model_boundary_info(model_.grid());
  }
  ~boundaries_of() { clear_model_boundary_info(); }
  fm_grid* grid() const { return model_.grid(); }
  int result;

 private:
  test_model model_;
};

fm_position plus(const fm_position& p, const kez_unit_vector& u, double d) {
  return fm_position(p.x + d * u.x, p.y + d * u.y, p.z + d * u.z);
}

// The middle segment of a side, as finish_sides takes it.
void middle_segment(const bound_elem& side, int& q, int& r) {
  const int n = side.point_count();
  q = n == 2 ? 0 : n / 2;
  r = n == 2 ? 1 : n / 2 + 1;
}

TEST(FaceBoundary, EverySideOfEveryFaceRunsAlongItsEdgeWithItsInwardVectorIntoTheFace) {
  struct solid_case {
    std::string name;
    test_solid solid;
  };
  const solid_case cases[] = {
      {"stepped block", stepped_block_solid()},
      {"pocket with an island", pocket_island_solid()},
      {"hemisphere on a plate", hemisphere_plate_solid()},
      {"plate with a block", plate_block_solid(8.0)},
      {"fillet corner", fillet_corner_solid()},
  };
  for (const solid_case& c : cases) {
    SCOPED_TRACE(c.name);
    boundaries_of b(c.solid);
    ASSERT_EQ(b.result, 1);
    ASSERT_EQ(model_boundary_list()->count, static_cast<int>(c.solid.faces.size()));
    for (int f = 0; f < static_cast<int>(c.solid.faces.size()); ++f) {
      const face_boundary* fb = model_face_boundary(f);
      ASSERT_GT(fb->side_count(), 0) << "face " << f;
      for (int s = 0; s < fb->side_count(); ++s) {
        const bound_elem& side = *fb->side(s);
        SCOPED_TRACE("face " + std::to_string(f) + " side " + std::to_string(s));
        ASSERT_GE(side.point_count(), 2);
        double length = 0;
        for (int k = 0; k + 1 < side.point_count(); ++k) {
          length += fm_position::distance(side.position(k), side.position(k + 1));
          EXPECT_NE(common_edge(side.point(k), side.point(k + 1)), nullptr);  // along the model's edges
        }
        EXPECT_NEAR(side.length, length, 1e-9);
        const kez_unit_vector& n = side.inward;
        ASSERT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0, 1e-9);
        int q = 0, r = 0;
        middle_segment(side, q, r);
        const fm_position a = side.position(q), b = side.position(r);
        const fm_position m((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
        EXPECT_NEAR(n.x * (b.x - a.x) + n.y * (b.y - a.y) + n.z * (b.z - a.z), 0.0, 1e-9);  // square to it
        // A step along it from the segment's middle stays on the face.
        EXPECT_LT(distance_to_triangles(plus(m, n, 0.05), c.solid.faces[f]), 1e-6);
        // Set when the side runs the way the face's facets wind: the face on its left, seen
        // from outside.
        const PFACET* facet = face_facet(common_edge(side.point(q), side.point(r)), f);
        ASSERT_NE(facet, nullptr);
        const kez_vector along(a, b);
        const kez_vector left = cross_product(along, n.vector());
        EXPECT_EQ(side.orientation, dot_product(left, facet->normal) > 0 ? 1 : 0);
      }
    }
  }
}

TEST(FaceBoundary, LoopsSplitIntoSidesAtTurnsSharperThanAboutThirtyDegrees) {
  using namespace rest_solid_sizes;
  struct loop_case {
    std::string name;
    test_solid solid;
    int face;
    std::vector<int> side_points;  // per side, in order of the loops
  };
  const loop_case cases[] = {
      // The plate's top: its outline and the loop around the block, four sides each.
      {"plate around a block", plate_block_solid(8.0), 5, {2, 2, 2, 2, 2, 2, 2, 2}},
      // Turns of 15 degrees: each loop of the plate's top is one closed side.
      {"smooth loops of 24", hemisphere_plate_solid(24, 6), 25, {25, 25}},
      // Turns of 45 degrees split every corner.
      {"loops of 8", hemisphere_plate_solid(8, 2), 9, std::vector<int>(16, 2)},
      // The fillet's edges with the floor and the wall are straight, its ends are arcs turning
      // by 15 degrees: four sides.
      {"fillet", fillet_corner_solid(6), 1, {2, 7, 2, 7}},
  };
  for (const loop_case& c : cases) {
    SCOPED_TRACE(c.name);
    boundaries_of b(c.solid);
    ASSERT_EQ(b.result, 1);
    const face_boundary* fb = model_face_boundary(c.face);
    std::vector<int> points;
    for (int s = 0; s < fb->side_count(); ++s) points.push_back(fb->side(s)->point_count());
    std::vector<int> sorted = points, expected = c.side_points;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    for (int s = 0; s < fb->side_count(); ++s) {
      const bound_elem& side = *fb->side(s);
      if (side.point_count() > 2 && c.name == "smooth loops of 24") {
        EXPECT_EQ(side.point(0), side.point(side.point_count() - 1));
      }
    }
  }
}

TEST(FaceBoundary, TheSidesOfTheBlockLoopMeetAtTheBlocksCorners) {
  using namespace rest_solid_sizes;
  boundaries_of b(plate_block_solid(8.0));
  ASSERT_EQ(b.result, 1);
  const face_boundary* top = model_face_boundary(5);
  int around_block = 0;
  for (int s = 0; s < top->side_count(); ++s) {
    const bound_elem& side = *top->side(s);
    const fm_position a = side.position(0), e = side.position(side.point_count() - 1);
    const bool on_block = a.x >= block_x0 - 1e-9 && a.x <= block_x1 + 1e-9 && a.y >= block_y0 - 1e-9 &&
                          a.y <= block_y1 + 1e-9;
    if (!on_block) continue;
    ++around_block;
    for (const fm_position& p : {a, e}) {
      EXPECT_TRUE(std::fabs(p.x - block_x0) < 1e-9 || std::fabs(p.x - block_x1) < 1e-9);
      EXPECT_TRUE(std::fabs(p.y - block_y0) < 1e-9 || std::fabs(p.y - block_y1) < 1e-9);
    }
    // Into the plate's top: away from the block.
    const fm_position m((a.x + e.x) / 2, (a.y + e.y) / 2, 0);
    const fm_position inside(m.x + side.inward.x, m.y + side.inward.y, 0);
    EXPECT_FALSE(inside.x > block_x0 && inside.x < block_x1 && inside.y > block_y0 && inside.y < block_y1);
  }
  EXPECT_EQ(around_block, 4);
}

TEST(FaceBoundary, TheListIsBuiltOnceForTwoOrMoreFacesAndAGrid) {
  // Fewer than two faces, or no grid: nothing to build.
  test_model one_face(box_triangles({0, 0, 0}, {10, 10, 10}), 5.0);
  clear_model_boundary_info();
  EXPECT_EQ(build_model_boundary_info(one_face.grid()), 0);
  EXPECT_EQ(model_boundary_list()->count, 0);
  EXPECT_EQ(build_model_boundary_info(nullptr), 0);

  boundaries_of b(stepped_block_solid());
  ASSERT_EQ(b.result, 1);
  const face_boundary* first = model_face_boundary(0);
  // Already filled: kept as it is.
  EXPECT_EQ(build_model_boundary_info(b.grid()), 1);
  EXPECT_EQ(model_face_boundary(0), first);
  clear_model_boundary_info();
  EXPECT_EQ(model_boundary_list()->count, 0);
}

TEST(FaceBoundary, AnEngineFreeForgetsTheListWithoutTouchingThePools) {
  // A run stopped half-way leaves the list filled; the frame then frees every pool.
  {
    test_model model(stepped_block_solid().faces, 5.0, 1.0);
    clear_model_boundary_info();
    ASSERT_EQ(build_model_boundary_info(model.grid()), 1);
  }
  ASSERT_GT(model_boundary_list()->count, 0);
  kez_free_engine_data();
  kez_init_engine_data();
  EXPECT_EQ(model_boundary_list()->count, 0);
  // The next model's boundaries are its own.
  boundaries_of b(plate_block_solid(8.0));
  ASSERT_EQ(b.result, 1);
  EXPECT_EQ(model_boundary_list()->count, 11);
  EXPECT_EQ(model_face_boundary(5)->side_count(), 8);
}

TEST(FaceBoundary, AnOpenModelGivesZeroInwardVectorsWhereNoFacetOfTheFaceLies) {
  // A floor with one wall standing on its edge, the rest left open: the wall's other edges have
  // no facet beside them. Wound the wrong way round, the wall does not share the floor's edge
  // (each facet runs it the same way), so that edge holds the floor's facet alone.
  const std::vector<test_triangle> floor = plane_triangles(0, 0, 20, 10, 0, 2, 1);
  const std::vector<test_triangle> wall = {{{20, 10, 0}, {20, 0, 0}, {20, 0, 5}}, {{20, 10, 0}, {20, 0, 5}, {20, 10, 5}}};
  const std::vector<test_triangle> wrong_wall = {{{20, 0, 0}, {20, 10, 0}, {20, 10, 5}},
                                                 {{20, 0, 0}, {20, 10, 5}, {20, 0, 5}}};
  for (bool wrong : {false, true}) {
    SCOPED_TRACE(wrong ? "wall wound the wrong way" : "wall wound outward");
    test_model model(std::vector<std::vector<test_triangle>>{floor, wrong ? wrong_wall : wall}, 5.0, 1.0);
    clear_model_boundary_info();
    ASSERT_EQ(build_model_boundary_info(model.grid()), 1);
    const face_boundary* wall_boundary = model_face_boundary(1);
    ASSERT_EQ(wall_boundary->side_count(), 4);
    int zero = 0;
    for (int s = 0; s < wall_boundary->side_count(); ++s) {
      const kez_unit_vector& n = wall_boundary->side(s)->inward;
      const double size = n.x * n.x + n.y * n.y + n.z * n.z;
      EXPECT_TRUE(std::fabs(size - 1.0) < 1e-9 || size == 0.0);
      if (size == 0.0) ++zero;
    }
    EXPECT_EQ(zero, wrong ? 1 : 0);
    clear_model_boundary_info();
  }
}

TEST(FaceBoundary, NoInwardVectorWithoutAnEdgeOrAFacetOfTheFace) {
  boundaries_of b(plate_block_solid(8.0));
  ASSERT_EQ(b.result, 1);
  const bound_elem& side = *model_face_boundary(5)->side(0);
  const PVERTEX* q = side.point(0);
  const PVERTEX* r = side.point(1);
  const PVERTEX* across = nullptr;  // a corner of the loop around the block
  const face_boundary* top = model_face_boundary(5);
  for (int s = 0; s < top->side_count(); ++s)
    if (common_edge(q, top->side(s)->point(0)) == nullptr && top->side(s)->point(0) != q) across = top->side(s)->point(0);
  ASSERT_NE(across, nullptr);
  auto size = [](const kez_unit_vector& n) { return n.x * n.x + n.y * n.y + n.z * n.z; };
  EXPECT_NEAR(size(segment_inward_direction(q, r, 5)), 1.0, 1e-9);
  EXPECT_EQ(size(segment_inward_direction(q, across, 5)), 0.0);  // no edge
  EXPECT_EQ(size(segment_inward_direction(q, r, 10)), 0.0);      // no facet of the block's top there
  EXPECT_EQ(face_facet(nullptr, 5), nullptr);
}

}  // namespace
