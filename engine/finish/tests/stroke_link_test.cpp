/*
 * Checks the wire that joins the end of one stroke to the start of the next by following the
 * boundary between them. The corners of the two boundary segments that hold these points tell
 * link_along_boundary where to begin and stop walking; profile_from_stroke_segments takes the same
 * corners from two hits. Where no walk is possible or wanted, the expected link is the straight
 * line. Each test owns both the boundary and the returned link and deletes them.
 */
#include "engine/finish/stroke_link.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/line_hits.hpp"
#include "engine/core/wire.hpp"

namespace {

struct xy {
  double x, y;
};

// Adds the points as given, so a wire is closed only if its first point is repeated at the end.
// The caller owns the result.
kez_wire* wire_of(const std::vector<xy>& points) {
  kez_wire* w = new kez_wire();
  for (const xy& p : points) w->append_point(fm_position(p.x, p.y, 0));
  return w;
}

// next_node takes no argument, so the position of the walk is kept in the wire itself: two walks
// over one wire must not be nested, and the wire cannot be const.
std::vector<std::pair<double, double>> nodes_of(kez_wire& w) {
  std::vector<std::pair<double, double>> out;
  for (kez_coords* n = w.first_node(); n != nullptr; n = w.next_node()) out.emplace_back(n->x, n->y);
  return out;
}

fm_position at(double x, double y) { return fm_position(x, y, 0); }

struct link_case {
  const char* name;
  bool closed;
  // b0 and b1 are the segment holding the current stroke's end, a0 and a1 the one holding the next
  // start, both in node order.
  xy b0, b1, a0, a1;
  xy end, start;
  // 1 follows the node order, leaving through b1 and arriving at a0; 0 goes against it, from b0 to
  // a1. For end (10, 3) and start (0, 6), forward passes (10, 10) and (0, 10), while backward
  // passes (10, 0) and (0, 0).
  std::int16_t direction;
  int walk;
  std::vector<std::pair<double, double>> expected;
};

// The rows also fix the fallbacks: an open boundary whose end is reached, a corner that is not a
// node, and a stop corner not met within one lap all give just the two end points. A walk that
// fails must leave no half-collected corners in the link.
TEST(StrokeLink, LinksAlongACounterClockwiseSquare) {
  // (0,0) (10,0) (10,10) (0,10), closed by (0,0) or left open.
  const link_case cases[] = {
      {"same segment", true, {0, 0}, {10, 0}, {0, 0}, {10, 0}, {3, 0}, {7, 0}, 1, 1, {{3, 0}, {7, 0}}},
      {"no walk asked", true, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 3}, {0, 6}, 1, 0,
       {{10, 3}, {0, 6}}},
      {"forward", true, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 3}, {0, 6}, 1, 1,
       {{10, 3}, {10, 10}, {0, 10}, {0, 6}}},
      {"backward", true, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 3}, {0, 6}, 0, 1,
       {{10, 3}, {10, 0}, {0, 0}, {0, 6}}},
      {"neighbouring segments", true, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {5, 0}, {10, 5}, 1, 1,
       {{5, 0}, {10, 0}, {10, 5}}},
      {"forward across the closing node", true, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 4},
       {10, 5}, 1, 1, {{0, 4}, {0, 0}, {10, 0}, {10, 5}}},
      {"backward across the closing node", true, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 0},
       {5, 10}, 0, 1, {{4, 0}, {0, 0}, {0, 10}, {5, 10}}},
      {"open boundary: off the tail", false, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {5, 10}, {5, 0},
       1, 1, {{5, 10}, {5, 0}}},
      {"open boundary: off the head", false, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 0}, {5, 10},
       0, 1, {{4, 0}, {5, 10}}},
      {"open boundary: inside", false, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 0}, {5, 10}, 1, 1,
       {{4, 0}, {10, 0}, {10, 10}, {5, 10}}},
      {"start corner not on the boundary", true, {3, 3}, {4, 4}, {0, 10}, {0, 0}, {3.5, 3.5},
       {0, 6}, 1, 1, {{3.5, 3.5}, {0, 6}}},
      {"no stop within a lap", true, {10, 0}, {10, 10}, {50, 50}, {60, 60}, {10, 3}, {55, 55}, 1, 1,
       {{10, 3}, {55, 55}}},
      {"no stop within a lap, backward", true, {10, 0}, {10, 10}, {50, 50}, {60, 60}, {10, 3},
       {55, 55}, 0, 1, {{10, 3}, {55, 55}}},
  };
  for (const link_case& c : cases) {
    std::vector<xy> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    if (c.closed) square.push_back({0, 0});
    kez_wire* boundary = wire_of(square);
    const stroke_link_corners corners{at(c.b0.x, c.b0.y), at(c.b1.x, c.b1.y), at(c.a0.x, c.a0.y),
                                      at(c.a1.x, c.a1.y)};
    // The next start is passed before the current end, although the link runs from end to start.
    // Swapping the two would compile without complaint.
    kez_wire* link = link_along_boundary(corners, at(c.start.x, c.start.y), at(c.end.x, c.end.y),
                                         c.direction, boundary, c.walk);
    ASSERT_NE(link, nullptr) << c.name;
    // The comparison is exact, so points must be copied into the link unchanged.
    EXPECT_EQ(nodes_of(*link), c.expected) << c.name;
    EXPECT_EQ(boundary->count, static_cast<int>(square.size())) << c.name;  // left as it was
    delete link;
    delete boundary;
  }
}

TEST(StrokeLink, EndsOnBoundaryCornersGiveNoRepeatedPoints) {
  // The current end lies on B1 itself and the next start on A0 itself.
  kez_wire* boundary = wire_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  const stroke_link_corners corners{at(0, 0), at(10, 0), at(10, 10), at(0, 10)};
  // Walking forward visits B1 and then A0, which here equal the two end points. Without dropping
  // repeats the link would have four nodes, (10, 0) and (10, 10) twice each, and so segments of no
  // length.
  kez_wire* link = link_along_boundary(corners, at(10, 10), at(10, 0), 1, boundary, 1);
  const std::vector<std::pair<double, double>> expected = {{10, 0}, {10, 10}};
  EXPECT_EQ(nodes_of(*link), expected);
  delete link;
  delete boundary;
}

TEST(StrokeLink, FromHitsReadsTheCornersOfTheirSegments) {
  kez_wire* boundary = wire_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  // With neither hit there is no link at all, not even a straight one.
  EXPECT_EQ(profile_from_stroke_segments(nullptr, nullptr, at(0, 6), at(10, 3), 1, boundary, 1),
            nullptr);
  Hit end(3, at(10, 0), at(10, 10));   // on the segment (10,0)-(10,10)
  Hit start(6, at(0, 10), at(0, 0));   // on the segment (0,10)-(0,0)
  kez_wire* link = profile_from_stroke_segments(&end, &start, at(0, 6), at(10, 3), 1, boundary, 1);
  const std::vector<std::pair<double, double>> forward = {{10, 3}, {10, 10}, {0, 10}, {0, 6}};
  EXPECT_EQ(nodes_of(*link), forward);
  delete link;
  link = profile_from_stroke_segments(&end, &start, at(0, 6), at(10, 3), 0, boundary, 1);
  const std::vector<std::pair<double, double>> backward = {{10, 3}, {10, 0}, {0, 0}, {0, 6}};
  EXPECT_EQ(nodes_of(*link), backward);
  delete link;
  // With the end hit but no start hit there is no corner to stop at, so the link is straight
  // although a walk was asked for.
  link = profile_from_stroke_segments(&end, nullptr, at(0, 6), at(10, 3), 1, boundary, 1);
  const std::vector<std::pair<double, double>> straight = {{10, 3}, {0, 6}};
  EXPECT_EQ(nodes_of(*link), straight);
  delete link;
  delete boundary;
}

}  // namespace
