/*
 * Exercises the calls that build radial drivers. The two makers take boundaries, a centre and
 * plain numbers, and answer an open boundary or a misplaced centre with a null pointer and a
 * message. The record-driven entry takes a method_var, scales the centre, moves the boundaries
 * inward or outward and chooses between the one-boundary and the two-boundary driver. Messages are
 * read back from the recording_frame that the first test sets up before its calls.
 */
#include "engine/rough/radial_driver_entries.hpp"

#include <gtest/gtest.h>

#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/radial_stroke.hpp"
#include "engine/rough/method_var.hpp"

namespace {

// The caller owns the record and deletes it.
method_var* radial_record(std::int32_t boundary_c, double scale = 1.0) {
  auto* m = new method_var();
  m->radial_angle = 90.0;
  m->min_stepfwd = 0.01;
  m->ftol = 0.1;
  m->transition = 1;
  m->zig_zag = 0;
  m->radialout = 1;
  m->boundary_c = boundary_c;
  m->scale_factor = scale;
  return m;
}

}  // namespace

TEST(MakeRadialDriver, RefusesOpenBoundariesAndCentresOutsideWithTheirMessages) {
  recording_frame frame;
  frame.messages.set(0, "open %s");
  frame.messages.set(18, "centre 50% out");
  kez_wire* square = make_wire(square_points(0, 0, 40));
  kez_wire* open = make_wire({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  kez_wire* inner = make_wire(square_points(15, 15, 10));
  const fm_position inside(20, 20, 0), outside(50, 20, 0), between(10, 10, 0);

  EXPECT_EQ(make_radial_driver(open, &inside, 30, 0.01, 0.1, 1, 0, 1, 0, 90, 1), nullptr);
  EXPECT_EQ(make_radial_driver(square, &outside, 30, 0.01, 0.1, 1, 0, 1, 0, 90, 1), nullptr);
  EXPECT_EQ(make_radial2_driver(square, open, &inside, 30, 0.01, 0.1, 1, 0, 1, 0, 90, 1), nullptr);
  // The point (10, 10) is inside the outer square but outside the inner one, which spans 15 to 25;
  // the centre must lie within both.
  EXPECT_EQ(make_radial2_driver(square, inner, &between, 30, 0.01, 0.1, 1, 0, 1, 0, 90, 1),
            nullptr);
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"open %s", "centre 50% out", "open %s",
                                                   "centre 50% out"}));

  driver* one = make_radial_driver(square, &inside, 30, 0.01, 0.1, 1, 1, 1, 0, 90, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->type, driver_radial);
  // An angle of 90 divides the full turn into 360 / 90 = 4 strokes.
  EXPECT_EQ(one->stroke_count, 4);
  EXPECT_EQ(one->transition, transition_walker);
  driver* two = make_radial2_driver(square, inner, &inside, 30, 0.01, 0.1, 1, 0, 1, 0, 90, 1);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->type, driver_radial2);
  delete one;
  delete two;
  delete square;
  delete open;
  delete inner;
}

TEST(CreateRadialDriver, ScalesTheCentreOffsetsBothBoundariesAndPicksThePattern) {
  recording_frame frame;
  kez_wire* outer = make_wire(square_points(-20, -20, 40));
  kez_wire* inner = make_wire(square_points(-5, -5, 10));
  method_var* m = radial_record(0);
  fm_position centre(0, 0, 0);
  driver* d = nullptr;
  ASSERT_EQ(kez_create_radial_driver(m, outer, inner, 4.0, &centre, &d, 0, -1), 1);
  ASSERT_EQ(d->type, driver_radial2);
  ASSERT_EQ(d->next_stroke(), 1);
  // Half of the 4.0 argument narrows the ring on each side: 5 + 2 = 7 and 20 - 2 = 18.
  EXPECT_NEAR(d->saved.x, 7, 1e-6) << "the inner boundary grown by 2";
  EXPECT_NEAR(d->pending.x, 18, 1e-6) << "the outer boundary shrunk by 2";
  delete d;

  d = nullptr;
  ASSERT_EQ(kez_create_radial_driver(m, outer, nullptr, 4.0, &centre, &d, 0, -1), 1);
  ASSERT_EQ(d->type, driver_radial);
  ASSERT_EQ(d->next_stroke(), 1);
  EXPECT_NEAR(d->pending.x, 18, 1e-6);
  delete d;

  // Without an outer boundary nothing is made; the centre is scaled all the same, every call.
  method_var* twice = radial_record(1, 2.0);
  fm_position point(1, 2, 3);
  d = nullptr;
  EXPECT_EQ(kez_create_radial_driver(twice, nullptr, nullptr, 4.0, &point, &d, 0, 90), 0);
  EXPECT_EQ(kez_create_radial_driver(twice, nullptr, nullptr, 4.0, &point, &d, 0, 90), 0);
  // The scale of 2 is applied in place by both failing calls, so x goes 1, 2, 4.
  EXPECT_DOUBLE_EQ(point.x, 4);
  EXPECT_DOUBLE_EQ(point.y, 8);
  EXPECT_DOUBLE_EQ(point.z, 12);

  fm_position far_away(100, 0, 0);
  // A non-null start value shows that a refused call itself writes null to the output; the pointer
  // is never dereferenced.
  d = reinterpret_cast<driver*>(1);
  EXPECT_EQ(kez_create_radial_driver(m, outer, nullptr, 4.0, &far_away, &d, 0, 90), 0);
  EXPECT_EQ(d, nullptr);
  delete outer;
  delete inner;
  delete m;
  delete twice;
}
