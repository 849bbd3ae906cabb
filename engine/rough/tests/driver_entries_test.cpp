/*
 * Builds parallel and drive-curve drivers from method records and boundary wires, then checks what
 * the driver took over and when it is refused. The fixture makes the parallel record and frees it
 * after each test, and its recording frame catches the lines that the engine shows. A parallel
 * driver needs a closed boundary, which its record's mode may offset by half the tool diameter,
 * while a drive curve may be open and is used as given. The tests free each driver before the wire
 * it was built on.
 */
#include "engine/rough/driver_entries.hpp"

#include <gtest/gtest.h>

#include "engine/core/box.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/parallel_stroke.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/method_var.hpp"

namespace {

class DriverEntries : public testing::Test {
 protected:
  engine_parameters_guard parameters;
  recording_frame frame;
  kez_box box{fm_position(100, 60, 10), fm_position(0, 0, 0)};
  kez_lead lead;
  // Starts as null so that TearDown can delete it even in a test that never makes a record.
  method_var* record = nullptr;

  // The 0.01, 4, second 30 and 0.05 come back from the driver as tolerance, step_over,
  // stroke_angle and min_forward_step. An ASSERT in a helper ends only the helper, so the calling
  // test would carry on after a failure here.
  void make_record(int boundary_c, int limit = 0) {
    ASSERT_EQ(kez_set_parallel_method_var(&box, &lead, 30, 2, 0.01, 4, 30, 0.05, 0, 1, 1, limit,
                                          0, -100, boundary_c, 0, 1, &record),
              1);
  }
  void TearDown() override { delete record; }
};

TEST_F(DriverEntries, AnOpenBoundaryIsRefusedWithEngineMessageZeroShownAsItStands) {
  frame.messages.set(0, "Open boundary %s %n%%");
  make_record(1);
  // The last point, (0, 60), does not return to (0, 0), which makes this wire open; the closed
  // squares in the other tests repeat their first point.
  kez_wire* open = make_wire({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
  driver* out = reinterpret_cast<driver*>(open);
  EXPECT_EQ(kez_create_parallel_driver(record, open, 6, &out), 0);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(frame.lines.size(), 1u);
  EXPECT_EQ(frame.lines[0], "Open boundary %s %n%%");
  delete open;
}

TEST_F(DriverEntries, TheParallelDriverTakesTheRecordsValues) {
  make_record(1, 1);
  kez_wire* square = make_wire({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}});
  driver* out = nullptr;
  ASSERT_EQ(kez_create_parallel_driver(record, square, 6, &out), 1);
  auto* p = static_cast<parallel_stroke*>(out);
  EXPECT_EQ(p->type, driver_parallel);
  EXPECT_EQ(p->profile, square);  // boundary_c 1: not offset
  EXPECT_EQ(p->step_over, 4.0);
  EXPECT_EQ(p->stroke_angle, 30.0);
  EXPECT_EQ(p->tolerance, 0.01);
  EXPECT_EQ(p->min_forward_step, 0.05);
  EXPECT_EQ(p->limit_stroke(), 1);
  EXPECT_NE(p->direction_flag, 0);  // set to 0, then toggled
  EXPECT_TRUE(frame.lines.empty());
  delete out;
  // The driver's profile is this same wire, so the test still owns it and deletes it itself after
  // the driver.
  delete square;
}

TEST_F(DriverEntries, BoundaryModesShrinkOrGrowTheBoundaryByHalfTheToolDiameter) {
  // With a tool diameter of 6 the offset is 3: mode 0 moves the x range 0 to 100 in to 3 to 97,
  // and mode 2 moves it out to -3 to 103. Mode 1 keeps the boundary, and so does 7, standing for a
  // value outside the three modes.
  struct row {
    int boundary_c;
    double min_x, max_x;
  } rows[] = {{0, 3, 97}, {2, -3, 103}, {1, 0, 100}, {7, 0, 100}};
  for (const row& r : rows) {
    // make_record overwrites the pointer, so the record of the previous round has to go first; the
    // last one is left to TearDown.
    delete record;
    make_record(r.boundary_c);
    kez_wire* square = make_wire({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}});
    driver* out = nullptr;
    ASSERT_EQ(kez_create_parallel_driver(record, square, 6, &out), 1) << r.boundary_c;
    const kez_box b = out->profile->box_xy();
    EXPECT_NEAR(b.min_x, r.min_x, 1e-6) << r.boundary_c;
    EXPECT_NEAR(b.max_x, r.max_x, 1e-6) << r.boundary_c;
    EXPECT_EQ(square->box_xy().max_x, 100.0);  // the caller's boundary keeps its size
    delete out;
    delete square;
  }
}

TEST_F(DriverEntries, NullArgumentsGiveNoDriver) {
  make_record(1);
  kez_wire* square = make_wire({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}});
  driver* out = reinterpret_cast<driver*>(square);
  EXPECT_EQ(kez_create_parallel_driver(nullptr, square, 6, &out), 0);
  EXPECT_EQ(out, nullptr);
  // The refused call before has nulled out, so it is filled again; otherwise the next null check
  // would prove nothing.
  out = reinterpret_cast<driver*>(square);
  EXPECT_EQ(kez_create_parallel_driver(record, nullptr, 6, &out), 0);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<driver*>(square);
  EXPECT_EQ(kez_create_drive_curve_driver(nullptr, square, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(make_parallel_driver(nullptr, 1, 0, 0.05, 0.01, 1, 1, 1, 0), nullptr);
  delete square;
}

TEST_F(DriverEntries, TheDriveCurveDriverWalksAnyPolylineUnoffset) {
  method_var* curve_record = nullptr;
  ASSERT_EQ(kez_set_drive_curve_method_var(&box, &lead, 30, 2, 0.01, 0.05, 0, 0, -100, 0, 1,
                                           &curve_record),
            1);
  kez_wire* open = make_wire({{0, 0}, {50, 10}, {100, 0}});
  driver* out = nullptr;
  ASSERT_EQ(kez_create_drive_curve_driver(curve_record, open, &out), 1);
  EXPECT_EQ(out->type, driver_arb);
  EXPECT_EQ(out->profile, open);
  EXPECT_EQ(out->limit_stroke(), 0);
  EXPECT_EQ(out->next_stroke(), 1);
  delete out;
  delete open;
  // TearDown knows only the fixture's own record, so this one is freed here.
  delete curve_record;
}

}  // namespace
