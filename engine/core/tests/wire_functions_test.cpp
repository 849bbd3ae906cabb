/*
 * Checks the free functions that work on wires: point and foot queries, moving a loop's start,
 * joining wires, fitting a circle and drawing. The geometric tests run tables of cases, and where
 * a function answers 0 for failure its output values are not examined. Wires come from the shared
 * shape helpers, either filled in place on the stack or allocated when ownership is part of what
 * is tested. Drawing is observed through a recording frame, which collects the nodes it receives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/wire.hpp"
#include "engine/core/wire_functions.hpp"
#include "support/parameter_guard.hpp"
#include "support/recording_frame.hpp"
#include "support/wire_shapes.hpp"

namespace {

TEST(WireFunctions, PointOnWire) {
  kez_wire wire;
  fill_wire(wire, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  EXPECT_EQ(point_on_wire(wire, fm_position(5, 0, 0)), 1);
  EXPECT_EQ(point_on_wire(wire, fm_position(10, 4, 0)), 1);
  // The point (5, 5) lies on the straight line from the last node back to the first, so this also
  // shows that an open wire is not closed implicitly.
  EXPECT_EQ(point_on_wire(wire, fm_position(5, 5, 0)), 0);
  kez_wire single;
  fill_wire(single, {{1, 1, 0}});
  // A single node forms no segment, so even its own position is not on the wire.
  EXPECT_EQ(point_on_wire(single, fm_position(1, 1, 0)), 0);
}

TEST(WireFunctions, FootOnSegment) {
  struct foot_case {
    xyz p, a, b;
    int expected;
    xyz foot;
    double distance;
  };
  // The foot takes its z from the point, not from the segment: (1, 1, 5) over a segment at z 0
  // gives a foot at z 5, and the distance of 1 is measured in XY only. In the second case the foot
  // would fall at x 3, past the end at x 2, so the answer is 0.
  const foot_case cases[] = {
      {{1, 1, 5}, {0, 0, 0}, {2, 0, 0}, 1, {1, 0, 5}, 1.0},
      {{3, 1, 0}, {0, 0, 0}, {2, 0, 0}, 0, {}, 0},
      {{0, 0, 0}, {-1, 1, 0}, {1, 1, 0}, 1, {0, 1, 0}, 1.0},
      {{2, 2, 0}, {0, 0, 0}, {4, 4, 0}, 1, {2, 2, 0}, 0.0},
      {{1, 1, 0}, {0, 0, 0}, {0, 0, 5}, 0, {}, 0},  // vertical segment: no XY line
  };
  for (const auto& c : cases) {
    double d = -1;
    fm_position foot(9, 9, 9);
    ASSERT_EQ(foot_on_segment_xy(fm_position(c.p.x, c.p.y, c.p.z), fm_position(c.a.x, c.a.y, c.a.z),
                                 fm_position(c.b.x, c.b.y, c.b.z), d, foot),
              c.expected);
    // A refused case defines no foot or distance, so the placeholders in the table are not
    // compared.
    if (!c.expected) continue;
    EXPECT_NEAR(foot.x, c.foot.x, 1e-12);
    EXPECT_NEAR(foot.y, c.foot.y, 1e-12);
    EXPECT_NEAR(foot.z, c.foot.z, 1e-12);
    EXPECT_NEAR(d, c.distance, 1e-12);
  }
}

TEST(WireFunctions, StartProfileNearest) {
  struct start_case {
    const char* name;
    xyz p;
    std::vector<xyz> expected;
  };
  // A foot inside a side becomes a new node that both starts and ends the loop, so five nodes
  // become six. When a corner is nearest, the loop is only rotated and keeps its five nodes. The
  // direction stays the same in each case; (-1, 3) lands on the closing side from (0, 10) to (0,
  // 0).
  const start_case cases[] = {
      {"foot on the bottom side", {5, -1, 0}, {{5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {5, 0, 0}}},
      {"foot on the last side", {-1, 3, 0}, {{0, 3, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 3, 0}}},
      {"a corner is nearest", {12, 12, 0}, {{10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
  };
  for (const auto& c : cases) {
    kez_wire wire;
    fill_wire(wire, square_points(0, 0, 10));
    start_profile_nearest(fm_position(c.p.x, c.p.y, c.p.z), wire);
    const auto actual = wire_points(wire);
    // Stops the test on a size mismatch, since the loop below indexes the expected points by the
    // actual count.
    ASSERT_EQ(actual.size(), c.expected.size()) << c.name << point_list_text(actual);
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i].x, c.expected[i].x, 1e-12) << c.name << " " << i;
      EXPECT_NEAR(actual[i].y, c.expected[i].y, 1e-12) << c.name << " " << i;
    }
  }
}

TEST(WireFunctions, JoinOrFlushWire) {
  MCX_Lin_List list;
  kez_wire* current = make_wire({{0, 0, 0}, {1, 0, 0}});
  kez_wire* next = make_wire({{1, 0, 0}, {2, 0, 0}, {3, 1, 0}});
  // The end of current meets the start of next at (1, 0). The shared node is kept once, so 2 and 3
  // nodes make 4, and next is consumed and set to null.
  join_or_flush_wire(current, next, &list);
  EXPECT_EQ(next, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(current->count, 4);

  next = make_wire({{5, 5, 0}, {6, 5, 0}});
  // Remembers the address, because the call must make this very wire the current one rather than a
  // copy of it.
  kez_wire* held = next;
  // The joined wire ends at (3, 1) and this one starts at (5, 5), so they cannot be joined: the
  // old current goes to the list and the new wire takes its place.
  join_or_flush_wire(current, next, &list);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(current, held);
  EXPECT_EQ(wire_points(*static_cast<kez_wire*>(lin_item_at(&list, 0))).back().x, 3.0);
  // The flushed wire is deleted by the test itself, while the list still gives access to it;
  // clearing comes afterwards.
  delete static_cast<kez_wire*>(lin_item_at(&list, 0));
  lin_clear(&list);

  // A closed wire handed in as its own successor is left alone.
  kez_wire* closed = make_wire(square_points(0, 0, 1));
  // A second pointer to the same wire. A closed wire ends where it starts, so going by end points
  // alone it would count as its own continuation.
  kez_wire* same = closed;
  join_or_flush_wire(current, current, &list);
  join_or_flush_wire(closed, same, &list);
  EXPECT_EQ(closed->count, 5);
  EXPECT_EQ(list.count, 0);
  delete closed;
  delete current;
  lin_clear(&list);
}

TEST(WireFunctions, CircleThroughThreePoints) {
  struct circle_case {
    const char* name;
    xyz p1, p2, p3;
    int expected;
    xyz centre;
    double radius;
  };
  // The second case lies in the plane x = 2 and shows that the fit is not limited to XY. The last
  // three give no unique circle, whether the points are in line or coincide, and must answer 0.
  const circle_case cases[] = {
      {"unit circle", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 1, {0, 0, 0}, 1.0},
      {"vertical plane", {2, 0, 3}, {2, 3, 0}, {2, 0, -3}, 1, {2, 0, 0}, 3.0},
      {"collinear", {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, 0, {}, 0},
      {"first and last equal", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0, {}, 0},
      {"all equal", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0, {}, 0},
  };
  for (const auto& c : cases) {
    double r = -1;
    fm_position centre(9, 9, 9);
    ASSERT_EQ(circle_through_three_points(fm_position(c.p1.x, c.p1.y, c.p1.z), fm_position(c.p2.x, c.p2.y, c.p2.z),
                                          fm_position(c.p3.x, c.p3.y, c.p3.z), r, centre),
              c.expected)
        << c.name;
    if (!c.expected) continue;
    EXPECT_NEAR(centre.x, c.centre.x, 1e-9) << c.name;
    EXPECT_NEAR(centre.y, c.centre.y, 1e-9) << c.name;
    EXPECT_NEAR(centre.z, c.centre.z, 1e-9) << c.name;
    EXPECT_NEAR(r, c.radius, 1e-9) << c.name;
  }
}

TEST(WireFunctions, DrawWireHandsTheNodesToTheFrame) {
  engine_parameters_guard parameters;
  recording_frame frame;
  kez_wire wire;
  fill_wire(wire, {{1000, 0, 0}, {2000, 0, 0}, {2000, 3000, 0}});
  draw_wire(&wire, 1.0, 2.0);
  // A null wire and, below, a wire of one node must add nothing, so the frame still holds just the
  // first wire's three nodes.
  draw_wire(nullptr, 1.0, 2.0);
  kez_wire single;
  fill_wire(single, {{1, 1, 1}});
  draw_wire(&single, 1.0, 2.0);
  ASSERT_EQ(frame.pending.size(), 3u);
  // The node's y of 3000 reaches the frame as 3, a thousandth of its value.
  EXPECT_NEAR(frame.pending[2].y, 3.0, 1e-12);

  // With this setting at 0 drawing is switched off, so the count of pending nodes stays at three.
  kez_param_set_int(&kez_params().external_tp_display, 0);
  draw_wire(&wire, 1.0, 2.0);
  EXPECT_EQ(frame.pending.size(), 3u);
}

}  // namespace
