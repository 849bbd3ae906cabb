/*
 * Checks what a driver does on its own, before a cutter steps along it: how the constructor treats
 * the profile wire and derives its settings, and how later calls change them. Wires are built from
 * point lists and read back as point lists, so that node order can be compared. The driver keeps
 * the pointer it is given, and the wire is deleted either by the test or through release_profile.
 * Cases about settings alone pass a null wire.
 */
#include "engine/finish/driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/wire.hpp"
#include "engine/finish/tests/probe_tool.hpp"
#include "engine/finish/tool.hpp"

namespace {

kez_wire* wire_of(const std::vector<fm_position>& points) {
  kez_wire* w = new kez_wire();
  for (const fm_position& p : points) w->append_point(p);
  return w;
}

std::vector<fm_position> nodes_of(kez_wire& w) {
  std::vector<fm_position> out;
  for (kez_coords* n = w.first_node(); n != nullptr; n = w.next_node()) out.push_back(n->point());
  return out;
}

// Up, right, down and back to the first point: the shoelace sum gives an area of -100, so the
// square is closed and clockwise.
const std::vector<fm_position> clockwise_square = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};

TEST(Driver, AClockwiseClosedBoundaryIsReversedInPlace) {
  kez_wire* w = wire_of(clockwise_square);
  driver d(w, 0.1, 2.0, 0.05, 1, 1, driver_parallel, 0);
  EXPECT_EQ(d.profile, w);
  const std::vector<fm_position> nodes = nodes_of(*w);
  ASSERT_EQ(nodes.size(), 5u);
  // Only nodes 1 and 3 can show the reversal; nodes 0, 2 and 4 are the same points in either
  // order.
  EXPECT_EQ(nodes[1].x, 10);  // now counter-clockwise: (0,0) (10,0) (10,10) (0,10) (0,0)
  EXPECT_EQ(nodes[1].y, 0);
  EXPECT_EQ(nodes[3].x, 0);
  EXPECT_EQ(nodes[3].y, 10);
  // d still holds the pointer here, so its destructor must leave the profile alone.
  delete w;
}

TEST(Driver, CounterClockwiseAndOpenProfilesAreLeftAlone) {
  kez_wire* ccw = wire_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  driver a(ccw, 0.1, 2.0, 0.05, 1, 1, driver_spiral, 0);
  EXPECT_EQ(nodes_of(*ccw)[1].x, 10);
  // Closed up, these points would run clockwise; they keep their order because the last one does
  // not meet the first.
  kez_wire* open = wire_of({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
  driver b(open, 0.1, 2.0, 0.05, 1, 1, driver_arb, 0);
  EXPECT_EQ(nodes_of(*open)[1].y, 10);
  driver none(nullptr, 0.1, 2.0, 0.05, 1, 1, driver_arb, 0);
  EXPECT_EQ(none.profile, nullptr);
  delete ccw;
  delete open;
}

TEST(Driver, ConstructionSetsStepsAndOneWayPatternsLinkAtTheClearanceHeight) {
  driver d(nullptr, 0.4, 2.5, 0.05, 2, 1, driver_spiral, 3);
  EXPECT_EQ(d.forward_step, 0.4);
  EXPECT_EQ(d.tolerance, 0.4);
  EXPECT_DOUBLE_EQ(d.squared_step, 0.16);
  // Three quarters of the forward step: 0.75 * 0.4.
  EXPECT_DOUBLE_EQ(d.advance_length, 0.3);
  EXPECT_EQ(d.step_over, 2.5);
  EXPECT_EQ(d.default_step_over, 2.5);
  EXPECT_EQ(d.min_forward_step, 0.05);
  EXPECT_EQ(d.boundary_mode, 3);
  EXPECT_EQ(d.alternation, 0);
  EXPECT_EQ(d.type, driver_spiral);
  struct transition_case {
    std::int32_t type, zig_zag, transition;
  };
  // The transition passed in is 2. It becomes 0 in the parallel, radial and radial2 rows with
  // zig_zag 0, while spiral, arb and wire_drive keep 2 even then.
  const transition_case cases[] = {
      {driver_parallel, 0, 0}, {driver_radial, 0, 0}, {driver_radial2, 0, 0},
      {driver_parallel, 1, 2}, {driver_radial, 1, 2}, {driver_spiral, 0, 2},
      {driver_arb, 0, 2},      {driver_wire_drive, 0, 2},
  };
  for (const auto& c : cases) {
    driver p(nullptr, 0.1, 1.0, 0.05, 2, c.zig_zag, c.type, 0);
    EXPECT_EQ(p.transition, c.transition) << c.type << " " << c.zig_zag;
  }
}

TEST(Driver, BaseOperationsAnswerNeutrally) {
  driver d(nullptr, 0.1, 1.0, 0.05, 1, 1, driver_arb, 0);
  probe_tool t(1);
  EXPECT_EQ(d.advance(&t, nullptr), 1);
  EXPECT_EQ(d.next_stroke(), 1);
  EXPECT_EQ(d.link_walker(), nullptr);
  EXPECT_EQ(d.limit_stroke(), 0);
  EXPECT_EQ(d.side(), 0);
  EXPECT_EQ(d.probe_curve(fm_position(1, 2, 3), 5), nullptr);
  kez_vector v(1, 2, 3);
  // direction hands back the caller's own vector, zeroed; v starts non-zero so that the write
  // shows.
  EXPECT_EQ(&d.direction(v), &v);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.z, 0);
  d.next = {4, 5};
  d.commit();
  EXPECT_EQ(d.current.x, 4);
  EXPECT_EQ(d.current.y, 5);
}

TEST(Driver, ToggleDirectionIsTheBitwiseComplement) {
  driver d(nullptr, 0.1, 1.0, 0.05, 1, 1, driver_parallel, 0);
  d.set_direction(0);
  EXPECT_EQ(d.toggle_direction(), -1);
  EXPECT_EQ(d.toggle_direction(), 0);
  d.set_direction(1);
  // ~1 is -2, still non-zero, so code that only tests the flag against 0 sees no turn from a start
  // of 1; from 0 the flag swings between 0 and -1.
  EXPECT_EQ(d.toggle_direction(), -2);
  EXPECT_NE(d.direction_flag, 0);
  EXPECT_EQ(d.toggle_direction(), 1);
}

TEST(Driver, SetStepOverRescalesTheStrokeCount) {
  struct step_over_case {
    std::int32_t count;
    double from, to;
    std::int32_t expected;
  };
  // The new count is count * from / to, cut to a whole number: 5 * 2 / 1 = 10, 7 * 1 / 2 = 3.5
  // gives 3, and 1 / 3 is raised to 1.
  const step_over_case cases[] = {
      {5, 2.0, 1.0, 10},  // doubles the remaining strokes
      {7, 1.0, 2.0, 3},   // fraction dropped
      {1, 1.0, 3.0, 1},   // a positive count never drops to 0
      {2, 1.0, 5.0, 1},
      {0, 1.0, 0.5, 0},   // the end of the pattern still holds
      {5, 1.0, 0.0, 5},   // a step over of 0 changes nothing
      {5, 1.0, -1.0, 5},
  };
  for (const auto& c : cases) {
    driver d(nullptr, 0.1, c.from, 0.05, 1, 1, driver_parallel, 0);
    d.stroke_count = c.count;
    d.set_step_over(c.to);
    EXPECT_EQ(d.stroke_count, c.expected) << c.count << " " << c.from << " -> " << c.to;
    EXPECT_EQ(d.step_over, c.to > 0 ? c.to : c.from);
    EXPECT_EQ(d.default_step_over, c.from);
  }
}

TEST(Driver, ReleaseProfileDeletesAndForgetsIt) {
  driver d(wire_of({{0, 0, 0}, {5, 0, 0}}), 0.1, 1.0, 0.05, 1, 1, driver_arb, 0);
  d.release_profile();
  EXPECT_EQ(d.profile, nullptr);
  d.release_profile();  // nothing left to release
  EXPECT_EQ(d.profile, nullptr);
}

TEST(Driver, StepFromScallopSetsThePatternAndItsWalker) {
  probe_tool cutter(5);
  driver walker(nullptr, 0.3, 1.0, 0.05, 1, 1, driver_arb, 0);
  driver pattern(nullptr, 0.1, 1.0, 0.05, 1, 1, driver_parallel, 0);
  pattern.walker = &walker;
  set_step_from_scallop(cutter, pattern);
  // Chord of a circle of radius 5, 0.1 above its lowest point: 5 - 0.1 = 4.9, so 2 * sqrt(0.99),
  // about 1.99. The walker's own 0.3 would give about 3.41.
  const double step = 2 * std::sqrt(25 - 4.9 * 4.9);
  EXPECT_NEAR(pattern.forward_step, step, 1e-12);
  EXPECT_NEAR(pattern.squared_step, step * step, 1e-12);
  EXPECT_NEAR(walker.forward_step, step, 1e-12);  // from the pattern's tolerance, not its own
  // A tolerance at or above the radius keeps the root away from 0.
  driver deep(nullptr, 6.0, 1.0, 0.05, 1, 1, driver_parallel, 0);
  set_step_from_scallop(cutter, deep);
  // Squaring 5 - 6 would take 1 from 25 and give a step of about 9.80; the held value gives almost
  // the full diameter, 10.
  EXPECT_NEAR(deep.forward_step, 2 * std::sqrt(25 - 1e-12), 1e-9);
}

}  // namespace
