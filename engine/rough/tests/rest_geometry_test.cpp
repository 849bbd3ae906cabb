// The small geometry of rest machining: turns of a path, feet on segments, plan directions and
// the edge two model corners share.
#include "engine/rough/rest_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tests/support/model_fixture.hpp"

namespace {

// The size of the result is the sine of the angle between the two segments, 0.7071 at 45 degrees
// and 1 at a right angle. The sign is negative for an upward bend and positive for a downward one;
// the turn in plan, which is neither, counts as negative.
TEST(RestGeometry, SignedTurnIsNegativeWhereThePathBendsUpIntoACorner) {
  struct turn_case {
    std::string name;
    fm_position a, b, c;
    double turn;
  };
  const double s = std::sqrt(0.5);
  const turn_case cases[] = {
      {"straight on", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.0},
      {"up by 45 degrees", {0, 0, 0}, {1, 0, 0}, {2, 0, 1}, -s},
      {"down by 45 degrees", {0, 0, 0}, {1, 0, 0}, {2, 0, -1}, s},
      {"down a wall, then along the floor", {0, 0, 10}, {0, 0, 0}, {1, 0, 0}, -1.0},
      {"over an edge", {0, 0, 0}, {1, 0, 0}, {1, 0, -5}, 1.0},
      {"along y, up", {0, 0, 0}, {0, 1, 0}, {0, 2, 1}, -s},
      {"a turn in plan only", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, -1.0},
  };
  for (const turn_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(signed_turn(c.a, c.b, c.c), c.turn, 1e-12);
  }
}

TEST(RestGeometry, TurnCosineAndDivisionByZero) {
  EXPECT_NEAR(turn_cosine({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 1.0, 1e-12);
  EXPECT_NEAR(turn_cosine({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), 0.0, 1e-12);
  EXPECT_NEAR(turn_cosine({0, 0, 0}, {1, 0, 0}, {0, 0, 0}), -1.0, 1e-12);
  // A segment without length yields 0, the same value as a right angle, so callers cannot tell the
  // two apart.
  EXPECT_NEAR(turn_cosine({0, 0, 0}, {0, 0, 0}, {1, 0, 0}), 0.0, 1e-12);  // no length, no direction
  const kez_vector half = divide_vector(kez_vector(2, 4, 6), 2);
  EXPECT_DOUBLE_EQ(half.y, 2.0);
  // Dividing by zero gives the zero vector rather than infinities.
  const kez_vector none = divide_vector(kez_vector(2, 4, 6), 0);
  EXPECT_EQ(none.x, 0.0);
  EXPECT_EQ(none.z, 0.0);
}

// The foot is clamped to the segment: (12, -1) would project to x 12 but stops at the end, x 10. A
// segment without length returns its single point.
TEST(RestGeometry, FeetOnSegmentsAndPlanDistances) {
  struct foot_case {
    std::string name;
    fm_position a, b, p, foot;
  };
  const foot_case cases[] = {
      {"inside", {0, 0, 0}, {10, 0, 0}, {4, 3, 0}, {4, 0, 0}},
      {"before the start", {0, 0, 0}, {10, 0, 0}, {-2, 3, 0}, {0, 0, 0}},
      {"at the start", {0, 0, 0}, {10, 0, 0}, {0, 3, 0}, {0, 0, 0}},
      {"beyond the end", {0, 0, 0}, {10, 0, 0}, {12, -1, 0}, {10, 0, 0}},
      {"a segment without length", {1, 1, 1}, {1, 1, 1}, {5, 5, 5}, {1, 1, 1}},
      {"in 3D", {0, 0, 0}, {0, 0, 10}, {1, 0, 5}, {0, 0, 5}},
  };
  for (const foot_case& c : cases) {
    SCOPED_TRACE(c.name);
    const fm_position f = project_on_segment(c.a, c.b, c.p);
    EXPECT_NEAR(f.x, c.foot.x, 1e-12);
    EXPECT_NEAR(f.y, c.foot.y, 1e-12);
    EXPECT_NEAR(f.z, c.foot.z, 1e-12);
  }
  // Height is ignored: 3 and 4 in plan give 5 despite the 100 in z.
  EXPECT_DOUBLE_EQ(distance_xy({0, 0, 0}, {3, 4, 100}), 5.0);
  EXPECT_DOUBLE_EQ(distance_xy_squared({1, 1, 0}, {4, 5, -7}), 25.0);
}

TEST(RestGeometry, KeepsDirectionUnlessTheLineTurnsBackBeyondARightAngle) {
  EXPECT_EQ(keeps_direction({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 1);       // straight on
  EXPECT_EQ(keeps_direction({0, 0, 0}, {1, 0, 0}, {1.5, 1, 0}), 1);     // a turn below a right angle
  EXPECT_EQ(keeps_direction({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), 1);       // exactly a right angle
  EXPECT_EQ(keeps_direction({0, 0, 0}, {1, 0, 0}, {0.5, 0.1, 0}), 0);   // back on itself
  // With heights counted, the directions (1, 0, 5) and (1, 0, -10) would have a dot product of 1 -
  // 50 = -49 and look like a reversal.
  EXPECT_EQ(keeps_direction({0, 0, 0}, {1, 0, 5}, {2, 0, -5}), 1);      // heights do not count
}

TEST(RestGeometry, CommonEdgeOfTwoCornersOfTheModel) {
  test_model model(box_triangles({0, 0, 0}, {10, 10, 10}), 5.0);
  // The corners of the box by position.
  const PVERTEX* low = nullptr;
  const PVERTEX* high = nullptr;
  const PFACET* facet = nullptr;
  for (int f = 0; f < model.grid()->face_count(); ++f) {
    const FM_FACE* face = model.grid()->face_at(f);
    for (int i = 0; i < face->facet_count(); ++i) {
      const PFACET* t = face->facet_at(i);
      if (facet == nullptr) facet = t;
      for (int k = 0; k < 3; ++k) {
        const PVERTEX* v = t->corner(k);
        // The coordinate sum singles out two corners of the box: only (0, 0, 0) gives 0 and only
        // (10, 10, 10) gives 30.
        if (v->x + v->y + v->z < 1e-9) low = v;
        if (v->x + v->y + v->z > 30 - 1e-9) high = v;
      }
    }
  }
  ASSERT_NE(facet, nullptr);
  // Two corners of one triangle are certain to share an edge, whichever triangle was met first.
  const PVERTEX* a = facet->corner(0);
  const PVERTEX* b = facet->corner(1);
  const PEDGE* e = common_edge(a, b);
  ASSERT_NE(e, nullptr);
  // The edge may store its ends in either order.
  EXPECT_TRUE((e->first == a && e->second == b) || (e->first == b && e->second == a));
  EXPECT_EQ(common_edge(nullptr, b), nullptr);
  // Both corners must have been found first. A null corner also yields no edge, so the last check
  // would otherwise pass without testing anything.
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(common_edge(low, high), nullptr);  // opposite corners of the box
}

}  // namespace
