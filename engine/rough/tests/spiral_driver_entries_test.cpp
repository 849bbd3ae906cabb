/*
 * Builds spiral drivers from a boundary wire, once directly and once through a method record with
 * a tool size, and checks what is refused, how wide the first ring is and who owns the wire
 * afterwards.
 */
#include "engine/rough/spiral_driver_entries.hpp"

#include <gtest/gtest.h>

#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/spiral_stroke.hpp"
#include "engine/rough/method_var.hpp"

namespace {

// Only boundary_c varies between records, so a change in ring width comes from it alone. The
// caller deletes the record.
method_var* spiral_record(std::int32_t boundary_c) {
  auto* m = new method_var();
  m->step_over = 5.0;
  m->min_stepfwd = 0.01;
  m->ftol = 0.1;
  m->transition = 1;
  m->spiral_in = 1;
  m->boundary_c = boundary_c;
  m->scale_factor = 1.0;
  return m;
}

double first_ring_width(driver* d) {
  auto* s = static_cast<spiral_stroke*>(d);
  kez_wire* ring = static_cast<kez_wire*>(lin_item_at(s->chain_at(0), 0));
  const kez_box b = ring->box_xy();
  return b.max_x - b.min_x;
}

}  // namespace

TEST(MakeSpiralDriver, RefusesOpenBoundariesAndStepOversThatCannotShrink) {
  recording_frame frame;
  // The percent sign would be taken as a conversion if the message were ever used as a format
  // string.
  frame.messages.set(0, "Boundary 100% open");
  kez_wire* open = make_wire({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  EXPECT_EQ(make_spiral_driver(open, 5.0, 0.01, 0.1, 1, 1, 1), nullptr);
  ASSERT_EQ(frame.lines.size(), 1u);
  EXPECT_EQ(frame.lines[0], "Boundary 100% open") << "shown as it stands";
  delete open;

  kez_wire* square = make_wire(square_points(0, 0, 40));
  // A refused call leaves the wire with the caller, so the same square serves every step and then
  // the successful build.
  for (double step : {0.0, 1e-6, -2.0})
    EXPECT_EQ(make_spiral_driver(square, step, 0.01, 0.1, 1, 1, 1), nullptr) << step;
  EXPECT_EQ(frame.lines.size(), 1u) << "refused silently";
  driver* d = make_spiral_driver(square, 5.0, 0.01, 0.1, 1, 0, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, driver_spiral);
  EXPECT_EQ(d->direction_flag, 0);
  EXPECT_EQ(static_cast<spiral_stroke*>(d)->spiral_in, 0);
  delete d;  // the boundary with it
}

TEST(CreateSpiralDriver, OffsetsACopyOfTheBoundaryByHalfTheTool) {
  recording_frame frame;
  struct row {
    std::int32_t boundary_c;
    double width;
  };
  // With a tool of 6 each side moves by 3: 40 - 6 = 34 inside, 40 unmoved, 40 + 6 = 46 outside.
  for (const row& r : {row{0, 34.0}, row{1, 40.0}, row{2, 46.0}}) {
    SCOPED_TRACE(r.boundary_c);
    kez_wire* square = make_wire(square_points(0, 0, 40, 0, true));
    const std::vector<xyz> before = wire_points(*square);
    method_var* m = spiral_record(r.boundary_c);
    driver* d = reinterpret_cast<driver*>(1);
    ASSERT_EQ(kez_create_spiral_driver(m, square, 6.0, &d), 1);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(first_ring_width(d), r.width, 1e-6);
    EXPECT_EQ(point_list_text(wire_points(*square)), point_list_text(before));
    delete d;
    // Deleted apart from the driver, which holds only a copy.
    delete square;
    delete m;
  }
  kez_wire* open = make_wire({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  method_var* m = spiral_record(1);
  // Starts non-null so that the null expected below must have been written by the failing call.
  driver* d = reinterpret_cast<driver*>(1);
  EXPECT_EQ(kez_create_spiral_driver(m, open, 6.0, &d), 0);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(open->count, 3);
  delete open;
  delete m;
}
