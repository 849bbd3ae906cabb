/*
 * Casts rays at wires and checks what comes back: the parameters of the hits, their order, the
 * segment ends they keep, and the inside or outside answer built on such casts. The test bodies
 * share no state; a table of cases or a generated contour is turned into a wire by fill_wire, then
 * cast at. Hits are read by following the linked list from its first entry, so expected values
 * depend on list order as well as on geometry. Where a call hands back points or hits through
 * pointers, the test deletes them itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/line_hits.hpp"
#include "engine/core/point_in_profile.hpp"
#include "engine/core/rays.hpp"
#include "engine/core/wire.hpp"
#include "support/wire_shapes.hpp"

namespace {

// Follows next from the first hit until null, so the vector keeps the list's own order and a list
// without hits gives an empty vector.
std::vector<double> hit_parameters(const kez_hit& hits) {
  std::vector<double> out;
  for (const Hit* h = hits.first; h != nullptr; h = h->next) out.push_back(h->t);
  return out;
}

TEST(LineHits, HitsOfARayOnASquare) {
  struct hits_case {
    const char* name;
    xyz origin, direction;
    double z;  // of the square
    // In list order, which is not sorted by t. From (-2, 5) along +x the right side at x 10 is met
    // at t = 12 and the left side at x 0 at t = 2, and 12 comes first because the right side comes
    // earlier in the wire.
    std::vector<double> expected;
  };
  // The directions have length 1, so t is a distance. From (-5, -5) along the diagonal the corner
  // (0, 0) is 5 * sqrt(2) = sqrt(50) away and the corner (10, 10) is 15 * sqrt(2) = sqrt(450)
  // away. Each corner is listed once although two sides meet there.
  const hits_case cases[] = {
      {"from the centre", {5, 5, 0}, {1, 0, 0}, 0, {5}},
      {"from the left", {-2, 5, 0}, {1, 0, 0}, 0, {12, 2}},
      {"away from the square", {-2, 5, 0}, {-1, 0, 0}, 0, {}},
      {"on the boundary counts at t = 0", {0, 5, 0}, {1, 0, 0}, 0, {10, 0}},
      // Along the bottom side: its start and end; the neighbours' crossings add nothing new.
      {"along a side", {-3, 0, 0}, {1, 0, 0}, 0, {3, 13}},
      {"through a corner", {-5, -5, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, 0, {std::sqrt(50.0), std::sqrt(450.0)}},
      {"square at z 4, ray at z 4", {5, 5, 4}, {1, 0, 0}, 4, {5}},
      {"square at z 4, ray at z 0 crosses in XY", {5, 5, 0}, {1, 0, 0}, 4, {5}},
  };
  for (const auto& c : cases) {
    kez_wire wire;
    fill_wire(wire, square_points(0, 0, 10, c.z));
    const fm_ray ray(fm_position(c.origin.x, c.origin.y, c.origin.z),
                     kez_vector(c.direction.x, c.direction.y, c.direction.z));
    const kez_hit hits(ray, wire);
    const auto actual = hit_parameters(hits);
    // Must stop the test on a mismatch, since the loop below indexes both vectors by the same i.
    ASSERT_EQ(actual.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], c.expected[i], 1e-9) << c.name;
    EXPECT_EQ(hits.count, static_cast<int>(actual.size())) << c.name;
    // Holds for the case without hits too.
    EXPECT_EQ(hits.cursor, hits.last) << c.name;
  }
}

TEST(LineHits, HitsKeepTheSegmentEnds) {
  kez_wire wire;
  fill_wire(wire, square_points(0, 0, 10));
  const kez_hit hits(fm_ray(fm_position(5, 5, 0), kez_vector(1, 0, 0)), wire);
  ASSERT_EQ(hits.count, 1);
  // From the centre along +x only the right side is met, and the hit keeps that side's ends in
  // wire order: (10, 0), then (10, 10).
  EXPECT_EQ(hits.first->edge->first->x, 10.0);
  EXPECT_EQ(hits.first->edge->first->y, 0.0);
  EXPECT_EQ(hits.first->edge->second->y, 10.0);
  const std::unique_ptr<Hit> copy(Hit::from_edge(3.0, *hits.first->edge));
  EXPECT_EQ(copy->t, 3.0);
  // The copy has a first end of its own with equal coordinates, so it does not lean on the points
  // of the hit it was made from.
  EXPECT_NE(copy->edge->first, hits.first->edge->first);
  EXPECT_EQ(copy->edge->first->x, 10.0);
  EXPECT_EQ(copy->edge->second->y, 10.0);
}

TEST(LineHits, ClassifySegment) {
  const fm_ray ray(fm_position(0, 0, 0), kez_vector(1, 0, 0));
  struct class_case {
    xyz a, b;
    int expected;
  };
  // The class concerns the ray's whole line, not just its forward half: the segment from x -5 to
  // -2 lies behind the origin and is still collinear.
  const class_case cases[] = {
      {{1, -1, 0}, {1, 1, 0}, kez_segment_crossing},
      {{2, 0, 0}, {5, 0, 0}, kez_segment_collinear},
      {{-5, 0, 0}, {-2, 0, 0}, kez_segment_collinear},
      {{2, 1, 0}, {5, 1, 0}, kez_segment_apart},
      {{2, 0, 1}, {5, 0, 1}, kez_segment_apart},  // parallel in another plane
  };
  for (const auto& c : cases) {
    const fm_position a(c.a.x, c.a.y, c.a.z), b(c.b.x, c.b.y, c.b.z);
    EXPECT_EQ(kez_hit::classify_segment(ray, a, fm_straight::from_points(a, b)), c.expected);
  }
}

TEST(LineHits, SortByParameterBothWaysKeepsTiesStable) {
  struct sort_case {
    std::vector<double> ts;
    int ascending;
    std::vector<int> expected;  // indices into ts
  };
  const sort_case cases[] = {
      {{3, 1, 2}, 1, {1, 2, 0}},
      {{3, 1, 2}, 0, {0, 2, 1}},
      // Equal parameters keep the order in which they were taken out: last first.
      {{1, 5, 1}, 1, {2, 0, 1}},
      {{}, 1, {}},
  };
  for (const auto& c : cases) {
    // Owns the hits in the order of ts, while the list only points at them. This lets an index in
    // expected name one particular hit.
    std::vector<std::unique_ptr<Hit>> owned;
    MCX_Lin_List list;
    for (double t : c.ts) {
      owned.emplace_back(new Hit(t, fm_position(), fm_position()));
      lin_append(&list, owned.back().get());
    }
    sort_hits_by_parameter(&list, c.ascending);
    ASSERT_EQ(list.count, static_cast<int>(c.expected.size()));
    // Compares addresses rather than parameters, because two hits with t = 1 can only be told
    // apart by identity. For {1, 5, 1} the result is the third hit, the first, then the one with t
    // = 5.
    for (int i = 0; i < list.count; ++i) EXPECT_EQ(lin_item_at(&list, i), owned[c.expected[i]].get()) << i;
    lin_clear(&list);
  }
}

TEST(LineHits, SortTakesMoreHitsThanAFixedScratchWould) {
  // A zig-zag contour: a ray along it meets 200 segments.
  std::vector<xyz> zigzag;
  // Segment i runs from x = i to i + 1 between y -1 and 1, so it crosses the ray's line at x = i +
  // 0.5. Seen from x -1 the parameters run from 1.5 to 200.5.
  for (int i = 0; i <= 200; ++i) zigzag.push_back({static_cast<double>(i), (i % 2 == 0) ? -1.0 : 1.0, 0});
  kez_wire wire;
  fill_wire(wire, zigzag);
  MCX_Lin_List points;
  Hit *first = nullptr, *last = nullptr;
  // The 0 asks for falling order, so first receives the farthest hit and last the nearest, and the
  // points come out with shrinking x.
  ASSERT_EQ(ray_hits(fm_ray(fm_position(-1, 0, 0), kez_vector(1, 0, 0)), &wire, &points, 0, &first, &last), 1);
  ASSERT_EQ(points.count, 200);
  double previous = 1e9;
  for (int i = 0; i < points.count; ++i) {
    auto* p = static_cast<fm_position*>(lin_item_at(&points, i));
    EXPECT_LT(p->x, previous);
    previous = p->x;
    // The points were allocated for the caller, so each is deleted here before the list that
    // refers to them is cleared.
    delete p;
  }
  lin_clear(&points);
  EXPECT_NEAR(first->t, 200.5, 1e-9);
  EXPECT_NEAR(last->t, 1.5, 1e-9);
  delete first;
  delete last;
}

// A square whose top side is replaced by a V reaching down to (5, 5). A ray from (2, 5) along +x
// touches that vertex before it meets the right side at x 10.
std::vector<xyz> notch(double z) { return {{0, 0, z}, {10, 0, z}, {10, 10, z}, {5, 5, z}, {0, 10, z}, {0, 0, z}}; }

TEST(PointInProfile, InsideOutsideAndRaysThroughNodes) {
  struct inside_case {
    const char* name;
    std::vector<xyz> wire;
    xyz p;
    xyz direction;
    int expected;
  };
  const std::vector<xyz> square = square_points(0, 0, 10);
  // A diamond whose left and right corners lie on the horizontal ray through its centre.
  const std::vector<xyz> diamond = {{0, 5, 0}, {5, 0, 0}, {10, 5, 0}, {5, 10, 0}, {0, 5, 0}};
  const std::vector<xyz> diamond_at_7 = {{0, 5, 7}, {5, 0, 7}, {10, 5, 7}, {5, 10, 7}, {0, 5, 7}};
  // An L shape: the ray from (1, 1) along +x runs along nothing but grazes the notch corner (6, 4)
  // only when cast from y = 4.
  const std::vector<xyz> ell = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {6, 4, 0}, {6, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  // The answers follow an odd or even count of crossings: one from the centre is inside, two from
  // (-5, 5) is outside. For a point on the boundary the direction therefore matters: (10, 5) has
  // one hit at t = 0, while (0, 5) has hits at t = 0 and t = 10.
  const inside_case cases[] = {
      {"centre of a square", square, {5, 5, 0}, {1, 0, 0}, 1},
      {"left of a square", square, {-5, 5, 0}, {1, 0, 0}, 0},
      {"right of a square", square, {15, 5, 0}, {1, 0, 0}, 0},
      // A hit at t = 0 counts: a point on the side the ray leaves from meets that side too.
      {"on the far side of the ray", square, {10, 5, 0}, {1, 0, 0}, 1},
      {"on the side the ray crosses again", square, {0, 5, 0}, {1, 0, 0}, 0},
      {"ray through a corner from inside", square, {5, 5, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, 1},
      {"ray through a corner from outside", square, {-5, -5, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, 0},
      {"ray through two diamond corners, inside", diamond, {5, 5, 0}, {1, 0, 0}, 1},
      {"ray through two diamond corners, outside", diamond, {-3, 5, 0}, {1, 0, 0}, 0},
      {"on a node", square, {10, 10, 0}, {1, 0, 0}, 1},
      {"on a node in XY at another z", square, {10, 10, 3}, {1, 0, 0}, 1},
      {"diamond at z 7, point at z 0 inside", diamond_at_7, {5, 5, 0}, {1, 0, 0}, 1},
      {"diamond at z 7, point at z 0 outside", diamond_at_7, {-3, 5, 0}, {1, 0, 0}, 0},
      {"square at z 7, inside", square_points(0, 0, 10, 7), {5, 5, 0}, {1, 0, 0}, 1},
      {"square at z 7, outside", square_points(0, 0, 10, 7), {-1, 5, 0}, {1, 0, 0}, 0},
      {"L grazing the notch corner, inside", ell, {2, 4, 0}, {1, 0, 0}, 1},
      {"L grazing the notch corner, outside", ell, {8, 6, 0}, {-1, 0, 0}, 0},
      {"L at z -2, in the notch", {{0, 0, -2}, {10, 0, -2}, {10, 4, -2}, {6, 4, -2}, {6, 10, -2}, {0, 10, -2}, {0, 0, -2}},
       {8, 6, 0}, {-1, 0, 0}, 0},
      // The ray grazes the bottom of a V notch: a hit on a node, so a recast decides.
      {"grazing a notch vertex", notch(0), {2, 5, 0}, {1, 0, 0}, 1},
      {"grazing a notch vertex, wire at z 3", notch(3), {2, 5, 0}, {1, 0, 0}, 1},
      {"grazing a notch vertex, wire at z -3", notch(-3), {2, 5, 0}, {1, 0, 0}, 1},
      {"empty wire", {}, {0, 0, 0}, {1, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    kez_wire wire;
    fill_wire(wire, c.wire);
    EXPECT_EQ(point_in_profile(wire, kez_vector(c.direction.x, c.direction.y, c.direction.z),
                               fm_position(c.p.x, c.p.y, c.p.z)),
              c.expected)
        << c.name;
  }
}

TEST(PointInProfile, EndsOnAWireWhoseNodesMeetEveryDirection) {
  // Nodes all round the point at every degree: every cast meets a node, so the recasts stop at
  // their bound and the last cast decides.
  std::vector<xyz> star;
  // 720 steps of half a degree make one full turn. Even steps, the whole degrees, lie at radius 10
  // and odd ones at 9.
  for (int k = 0; k <= 720; ++k) {
    const double a = k * 0.5 * (std::numbers::pi / 180);
    const double r = (k % 2 == 0) ? 10.0 : 9.0;
    star.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  // The sine of a full turn is not exactly 0 in floating point, so the last point is overwritten
  // to close the wire exactly.
  star.back() = star.front();
  kez_wire wire;
  fill_wire(wire, star);
  EXPECT_EQ(point_in_profile(wire, kez_vector(1, 0, 0), fm_position(0, 0, 0)), 1);
}

}  // namespace
