// Sections of the test solids against the triangles they come from: profile counts, sides and
// areas, every point on the model at the slice height, material exactly where the solid holds it,
// and the model's marks as they were.
#include "engine/rough/model_slicing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>

#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/rough/tests/support/section_checks.hpp"

namespace {

// NaN equals nothing, itself included, so it has to be detected with std::isnan and not by
// comparison.
constexpr double any_area = std::numeric_limits<double>::quiet_NaN();

// Side 0 marks a loop with material inside it, side 1 a loop around a void. An island standing in
// a pocket is therefore 0 again.
struct expected_loop {
  int side;
  double area;  // NaN: left to the material check
};

// One row of the table: a solid, a slice height and the loops expected there. The loops must be
// listed by falling area, because they are paired by rank with the ones found.
struct slice_case {
  std::string name;
  std::function<test_solid()> make;
  double z;
  std::vector<expected_loop> closed;  // largest first
  double x0, y0, x1, y1;              // the solid's XY box
};

// A regular n-gon of circumradius r.
double polygon_area(int n, double r) { return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n); }

// Round shapes in the solids are polygons, so the expected area is the polygon's and not the
// circle's. With n = 4 and r = 1 the formula gives 2, where the circle has about 3.14.
const double octagon = polygon_area(8, solid_sizes::hole_radius);
const double plate = polygon_area(24, solid_sizes::plate_radius);
const double dome_base = polygon_area(24, solid_sizes::hemisphere_radius);
// The ring of vertices 30 degrees up the dome has radius R cos 30 and lies R sin 30 above the
// plate. With the plate's top at 5 and R = 20 that is z = 15, the height used in the table.
const double dome_ring_2 = polygon_area(24, solid_sizes::hemisphere_radius * std::cos(std::numbers::pi / 6));

test_solid cube() { return cube_solid(); }
test_solid hole() { return through_hole_solid(); }
test_solid pocket() { return pocket_island_solid(); }
test_solid dome() { return hemisphere_plate_solid(); }
test_solid steps() { return stepped_block_solid(); }

// A plane lying on a horizontal face gives the section just above that face. The cube has its full
// 400 at z = 0 and nothing at z = 20, the pocket is already open at its floor, 8, the island is
// gone at its top, 14, and the first step's top at 10 shows the second step's 1600.
const slice_case cases[] = {
    {"cube half-way up", cube, 10, {{0, 400}}, 0, 0, 20, 20},
    {"cube at its bottom face", cube, 0, {{0, 400}}, 0, 0, 20, 20},
    {"cube at its top face", cube, 20, {}, 0, 0, 20, 20},
    {"through hole", hole, 7.5, {{0, 1200}, {1, octagon}}, 0, 0, 40, 30},
    {"pocket with its island", pocket, 11, {{0, 2400}, {1, 960}, {0, 120}}, 0, 0, 60, 40},
    {"pocket at its floor", pocket, 8, {{0, 2400}, {1, 960}, {0, 120}}, 0, 0, 60, 40},
    {"pocket at the island's top", pocket, 14, {{0, 2400}, {1, 960}}, 0, 0, 60, 40},
    {"pocket above the island", pocket, 17, {{0, 2400}, {1, 960}}, 0, 0, 60, 40},
    {"plate", dome, 3, {{0, plate}}, -30, -30, 30, 30},
    {"plate at its top face", dome, 5, {{0, dome_base}}, -30, -30, 30, 30},
    {"hemisphere low", dome, 8, {{0, any_area}}, -30, -30, 30, 30},
    {"hemisphere through a ring of vertices", dome, 15, {{0, dome_ring_2}}, -30, -30, 30, 30},
    {"hemisphere high", dome, 22, {{0, any_area}}, -30, -30, 30, 30},
    {"hemisphere near its pole", dome, 24.9, {{0, any_area}}, -30, -30, 30, 30},
    {"first step", steps, 5, {{0, 2400}}, 0, 0, 60, 40},
    {"first step's top face", steps, 10, {{0, 1600}}, 0, 0, 60, 40},
    {"second step", steps, 15, {{0, 1600}}, 0, 0, 60, 40},
    {"second step's top face", steps, 20, {{0, 800}}, 0, 0, 60, 40},
    {"third step", steps, 25, {{0, 800}}, 0, 0, 60, 40},
    {"third step's top face", steps, 30, {}, 0, 0, 60, 40},
    {"a rim vertex on the plane: two islands touching there", notched_rim_solid, 4, {{0, 30}, {0, 30}}, 0, 0, 20, 10},
};

infinite_plane plane_at(double z) { return infinite_plane(kez_unit_vector(0, 0, 1), fm_position(0, 0, z)); }

// Returns an empty string when the closed profiles match, otherwise a text naming the faults, so
// that a failed comparison prints the reason.
std::string loop_faults(const section_lists& lists, const std::vector<expected_loop>& expected) {
  std::vector<std::pair<double, int>> found;  // area, side
  for (int i = 0; i < lists.closed->count; ++i)
    found.push_back({signed_area_xy(profile_points(*lists.closed_at(i))), lists.closed_at(i)->side});
  // Largest signed area first, the order of the table. Equal areas may come out in either order,
  // which does no harm where both have the same side, as with the two islands of 30.
  std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
  // Pairing by index needs equal counts, so a mismatch returns before the loop.
  if (found.size() != expected.size()) return std::to_string(found.size()) + " closed profiles";
  std::string faults;
  for (std::size_t k = 0; k < found.size(); ++k) {
    // Voids must run counterclockwise as well: it is the side, not the direction, that tells them
    // from material.
    if (found[k].first <= 0) faults += "profile " + std::to_string(k) + " runs clockwise; ";
    if (found[k].second != expected[k].side) faults += "profile " + std::to_string(k) + " has the wrong side; ";
    // The tolerance is relative: an area of 2400 may be off by 0.0024.
    if (!std::isnan(expected[k].area) && std::fabs(found[k].first - expected[k].area) > 1e-6 * expected[k].area)
      faults += "profile " + std::to_string(k) + " has area " + std::to_string(found[k].first) + "; ";
  }
  return faults;
}

TEST(ModelSlicing, SectionsOfTheTestSolidsMatchTheTriangles) {
  for (const slice_case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_solid solid = c.make();
    const std::vector<test_triangle> triangles = all_triangles(solid.faces);
    const test_model model(solid.faces, 5.0, 1.0);
    // Must be taken before slicing, as the last check of the loop compares the model's marks with
    // this record.
    const auto recorded = mark_facets_with_classes(model.grid());
    section_lists lists;
    slice_model_at_z(model.grid(), plane_at(c.z), lists.closed, lists.open);
    EXPECT_EQ(loop_faults(lists, c.closed), "");
    // The solids are closed, so no section may leave an open chain.
    EXPECT_EQ(lists.open->count, 0);
    EXPECT_EQ(section_point_faults(lists.closed, triangles, c.z), "");
    // This also covers the rows whose area is NaN, for which loop_faults checks only count, side
    // and direction.
    EXPECT_EQ(section_material_faults(lists.closed, triangles, c.z, c.x0, c.y0, c.x1, c.y1, 41), "");
    EXPECT_EQ(slice_mark_faults(recorded), "");
  }
}

TEST(ModelSlicing, AddsToTheListsWithoutClearingThem) {
  const test_model model(cube_solid().faces, 5.0, 1.0);
  section_lists lists;
  slice_model_at_z(model.grid(), plane_at(5), lists.closed, lists.open);
  // The same model is sliced again, so the first call must leave it fit for another.
  slice_model_at_z(model.grid(), plane_at(15), lists.closed, lists.open);
  ASSERT_EQ(lists.closed->count, 2);
  // New profiles go to the end of the list, so the order of the calls is kept.
  EXPECT_NEAR(lists.closed_at(0)->head->z, 5.0, 1e-9);
  EXPECT_NEAR(lists.closed_at(1)->head->z, 15.0, 1e-9);
}

TEST(ModelSlicing, WithoutAGridSaysSoAndLeavesBothListsAlone) {
  section_lists lists;
  // One profile in each list beforehand; comparing the pointers afterwards shows that the very
  // same objects are still there.
  auto* kept_closed = new kez_profile();
  auto* kept_open = new kez_profile();
  lin_append(lists.closed, kept_closed);
  lin_append(lists.open, kept_open);
  testing::internal::CaptureStdout();
  slice_model_at_z(nullptr, plane_at(5), lists.closed, lists.open);
  // Moves text still in the C library's buffer to the captured stream before it is read.
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n Body not initialised ");
  ASSERT_EQ(lists.closed->count, 1);
  ASSERT_EQ(lists.open->count, 1);
  EXPECT_EQ(lists.closed_at(0), kept_closed);
  EXPECT_EQ(lists.open_at(0), kept_open);
}

TEST(ModelSlicing, APlaneThatMeetsNothingAddsNothing) {
  const test_model model(cube_solid().faces, 5.0, 1.0);
  section_lists lists;
  // One plane below the cube and one above it, as it spans z 0 to 20.
  for (double z : {-3.0, 25.0}) slice_model_at_z(model.grid(), plane_at(z), lists.closed, lists.open);
  EXPECT_EQ(lists.closed->count, 0);
  EXPECT_EQ(lists.open->count, 0);
}

TEST(ModelSlicing, RingVerticesOnThePlaneAreThePointsOfTheSection) {
  // Only the edges running up from a vertex on the plane are cut there, so the section of the
  // dome through a ring of vertices is that ring itself.
  const test_solid solid = hemisphere_plate_solid();
  const test_model model(solid.faces, 5.0, 1.0);
  section_lists lists;
  slice_model_at_z(model.grid(), plane_at(15), lists.closed, lists.open);
  ASSERT_EQ(lists.closed->count, 1);
  const std::vector<fm_position> points = profile_points(*lists.closed_at(0));
  // The 24 vertices of the ring, plus the first one repeated to close the loop.
  EXPECT_EQ(points.size(), 25u);
  const double r = solid_sizes::hemisphere_radius * std::cos(std::numbers::pi / 6);
  // A point cut part-way along a ring edge would lie nearer the axis, at its middle about 17.17
  // instead of 17.32, far outside this tolerance.
  for (const fm_position& p : points) EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-9);
}

}  // namespace
