// The rest-machining test solids are closed, wound outward, and have their faces where the tests
// expect them.
#include "engine/rough/tests/support/rest_solids.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/tests/support/mesh_builders.hpp"

namespace {

TEST(RestSolids, AreClosedSolidsWithTheirFaces) {
  struct solid_case {
    std::string name;
    test_solid solid;
    int faces;
  };
  const solid_case cases[] = {
      {"plate with a block", plate_block_solid(8.0), 11},
      {"fillet corner", fillet_corner_solid(), 9},
      {"fillet corner with an upright band", fillet_corner_solid(4, true), 9},
  };
  for (const solid_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(solid_defects(c.solid.faces, c.solid.planar_faces), "");
    EXPECT_EQ(static_cast<int>(c.solid.faces.size()), c.faces);
  }
}

}  // namespace
