// The shared test solids are what they claim: closed, wound outward, every edge shared by two
// triangles, flat faces flat, and the model built from them holds every triangle in its face.
#include "engine/core/tests/support/solid_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/core/tests/support/model_fixture.hpp"

namespace {

struct solid_case {
  std::string name;
  // Builds a fresh solid on every call, so a test can take or change its copy without affecting
  // the others.
  std::function<test_solid()> make;
  int faces;
  // A point inside the material and one in empty space within the box.
  fm_position inside, outside;
};

// Face counts are written as sums over groups of faces, so 2 + 4 + 8 for the through hole means 14
// faces in the solid.
const solid_case solids[] = {
    {"cube", [] { return cube_solid(); }, 6, {10.1, 10.2, 10.3}, {10.1, 10.2, 20.5}},
    {"through hole", [] { return through_hole_solid(); }, 2 + 4 + 8, {3.1, 3.2, 7.3}, {20.1, 15.2, 7.3}},
    {"pocket with island", [] { return pocket_island_solid(); }, 1 + 4 + 1 + 4 + 1 + 4 + 1, {30.1, 20.2, 12.3},
     {15.1, 12.2, 12.3}},
    {"hemisphere on a plate", [] { return hemisphere_plate_solid(); }, 1 + 24 + 1 + 1, {0.1, 0.2, 24.3},
     {14.1, 14.2, 20.3}},
    {"stepped block", [] { return stepped_block_solid(); }, 1 + 2 + 4 + 3, {50.1, 20.2, 25.3}, {30.1, 20.2, 25.3}},
    {"T-shaped block", [] { return t_block_solid(); }, 1 + 4 + 1 + 4 + 1, {25.1, 20.2, 6.3}, {5.1, 20.2, 6.3}},
    {"tower in a moat", [] { return tower_moat_solid(); }, 1 + 4 + 1 + 4 + 1 + 4 + 1, {30.1, 30.2, 20.3},
     {15.1, 30.2, 7.3}},
    {"post on a plate", [] { return post_plate_solid(); }, 1 + 32 + 1 + 32 + 1, {20.1, 20.2, 10.3}, {10.1, 10.2, 10.3}},
    {"notched rim", [] { return notched_rim_solid(); }, 6, {17.1, 9.2, 4.3}, {12.1, 9.8, 4.3}},
    {"arm under a wall", [] { return arm_under_wall_solid(); }, 1 + 8 + 1, {15.1, 18.2, 5.3}, {15.1, 22.2, 5.3}},
};

TEST(SolidFixtures, AreClosedOutwardAndFlatWhereTheyShouldBe) {
  for (const solid_case& c : solids) {
    const test_solid s = c.make();
    // The defects come back as text, and an empty string means none were found. The list of planar
    // faces goes along because some solids, such as the hemisphere, also have curved faces that
    // must not be held to flatness.
    EXPECT_EQ(solid_defects(s.faces, s.planar_faces), "") << c.name;
    EXPECT_EQ(static_cast<int>(s.faces.size()), c.faces) << c.name;
    const int triangles = static_cast<int>(all_triangles(s.faces).size());
    EXPECT_LE(triangles, 400) << c.name;
  }
}

TEST(SolidFixtures, ModelHoldsEveryTriangleInItsOwnFace) {
  for (const solid_case& c : solids) {
    const test_solid s = c.make();
    const test_model model(s.faces, 5.0, 1.0);
    // This has to stop the test on a mismatch, since the loop below uses the indices of the
    // solid's faces to look up faces in the grid. Equal facet counts at each index then show that
    // the model kept the faces in order and lost no triangle.
    ASSERT_EQ(model.grid()->face_count(), static_cast<int>(s.faces.size())) << c.name;
    for (std::size_t f = 0; f < s.faces.size(); ++f)
      EXPECT_EQ(model.grid()->face_at(static_cast<int>(f))->facet_count(), static_cast<int>(s.faces[f].size()))
          << c.name << " face " << f;
  }
}

TEST(SolidFixtures, ParityTellsMaterialFromEmptySpace) {
  for (const solid_case& c : solids) {
    // The faces are joined into one list because parity is meaningful only against the whole
    // closed surface: an odd number of crossings means material, an even number empty space.
    const std::vector<test_triangle> t = all_triangles(c.make().faces);
    EXPECT_EQ(inside_solid(t, c.inside.x, c.inside.y, c.inside.z), 1) << c.name;
    EXPECT_EQ(inside_solid(t, c.outside.x, c.outside.y, c.outside.z), 0) << c.name;
  }
}

TEST(SolidFixtures, DefectsOfABrokenSolidAreNamed) {
  test_solid open_cube = cube_solid();
  // Taking one triangle away leaves its three edges with a single triangle each, which breaks the
  // closed surface.
  open_cube.faces[1].pop_back();
  EXPECT_NE(solid_defects(open_cube.faces, {}).find("edge not shared"), std::string::npos);
  // Turning the cube inside out keeps it closed, so here the winding is the defect to be named.
  // The search is for part of the text, which leaves room for other messages around it.
  const test_solid inverted = inside_out(cube_solid());
  EXPECT_NE(solid_defects(inverted.faces, {}).find("not wound outward"), std::string::npos);
}

// The triangle has its right angle at the origin and legs of 4, so the distances can be checked by
// hand. Corner a is the origin, 5 away from (-3, -4, 0). Edge bc lies on x + y = 4, so (3, 3, 0)
// is (6 - 4) / sqrt(2) = sqrt(2) from it.
TEST(MeshTruth, PointTriangleDistanceInEachRegion) {
  const test_triangle t{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  struct row {
    fm_position p;
    double distance;
  } rows[] = {
      {{1, 1, 3}, 3.0},            // over the face
      {{-3, -4, 0}, 5.0},          // beyond corner a
      {{2, -2, 0}, 2.0},           // beyond edge ab
      {{3, 3, 0}, std::sqrt(2.0)}, // beyond edge bc
      {{6, 0, 0}, 2.0},            // beyond corner b
  };
  for (const row& r : rows) EXPECT_NEAR(point_triangle_distance(r.p, t), r.distance, 1e-12);
}

}  // namespace
