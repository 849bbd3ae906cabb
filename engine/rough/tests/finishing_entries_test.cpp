/*
 * Drives the entries that build finishing method records and checks which arguments each one
 * accepts. A call answers through three channels: its return value, the out pointer and the shared
 * engine parameters cusp_control and milling_style. An accepted call hands over a record that the
 * test deletes, while a refused one returns 0. The parameters outlive a single call, so tests that
 * set or read them declare an engine_parameters_guard first.
 */
#include "engine/rough/finishing_entries.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/rough/method_var.hpp"

namespace {

kez_box piece_box() { return kez_box(fm_position(100, 50, 20), fm_position(0, 0, -5)); }

// The defaults together make an accepted call, so a row that overrides one field shows the effect
// of that field alone.
struct parallel_args {
  double step_over = 1.5, stroke_angle = 45, ftol = 0.01, feed = 2, min_step = 0.05, scale = 1;
  double scallop = 0.0;
};

int parallel(kez_box* box, kez_lead* lead, const parallel_args& a, method_var** out) {
  return kez_set_parallel_method_var(box, lead, 30, a.feed, a.ftol, a.step_over, a.stroke_angle,
                                     a.min_step, 0.3, 1, 1, 0, 0.4, -3, 1, a.scallop, a.scale, out);
}

// The rows pin the edges: both 0 and 360 degrees are allowed, a tolerance of 0 passes, but a step
// over of 0 does not. A scale of 1e-7 is refused although it is positive.
TEST(FinishingEntries, ParallelChecksRefuseSilentlyAndMakeNothing) {
  kez_box box = piece_box();
  kez_lead lead;
  struct row {
    const char* what;
    parallel_args args;
    int accepted;
  } rows[] = {
      {"valid", {}, 1},
      {"step over 0", {.step_over = 0}, 0},
      {"angle 0", {.stroke_angle = 0}, 1},
      {"angle 360", {.stroke_angle = 360}, 1},
      {"angle 360.5", {.stroke_angle = 360.5}, 0},
      {"angle -1", {.stroke_angle = -1}, 0},
      {"ftol 0", {.ftol = 0}, 1},
      {"ftol -0.1", {.ftol = -0.1}, 0},
      {"feed -1", {.feed = -1}, 0},
      {"min step -1", {.min_step = -1}, 0},
      {"scale 1e-7", {.scale = 1e-7}, 0},
  };
  for (const row& r : rows) {
    // Starting from null would hide an entry that forgets to clear the pointer on refusal. The
    // value is only compared, never followed.
    method_var* out = reinterpret_cast<method_var*>(&box);  // a stale pointer
    EXPECT_EQ(parallel(&box, &lead, r.args, &out), r.accepted) << r.what;
    if (r.accepted) {
      ASSERT_NE(out, nullptr);
      // The angle is kept as given: 360 stays 360 in the record and is not folded to 0.
      EXPECT_EQ(out->stroke_angle, r.args.stroke_angle);
      EXPECT_EQ(out->radial_angle, 0.0);
      delete out;
    } else {
      EXPECT_EQ(out, nullptr) << r.what;
    }
  }
}

TEST(FinishingEntries, ANullBoxOrLeadIsRefusedByEveryMethodEntryBeforeAnythingChanges) {
  engine_parameters_guard parameters;
  kez_box box = piece_box();
  kez_lead lead;
  // Both values are chosen to show a write: an accepted scallop of 0.5 would turn the 0 into 1,
  // and 5 lies outside the 0 and 1 that the spiral entry keeps.
  kez_param_set_int(&kez_params().cusp_control, 0);
  kez_param_set_int(&kez_params().milling_style, 5);
  // The first pass has only the box null, the second only the lead, so each pointer's check is
  // proved by itself.
  for (int which = 0; which < 2; ++which) {
    kez_box* b = which == 0 ? nullptr : &box;
    kez_lead* l = which == 0 ? &lead : nullptr;
    method_var* out = reinterpret_cast<method_var*>(&box);
    EXPECT_EQ(parallel(b, l, {.scallop = 0.5}, &out), 0);
    EXPECT_EQ(out, nullptr);
    // The call before has nulled the pointer, so it must be made stale again for the next check to
    // mean anything.
    out = reinterpret_cast<method_var*>(&box);
    EXPECT_EQ(kez_set_spiral_method_var(b, l, 30, 2, 0.01, 1, 0.05, 0, 1, 1, 0, -3, 1, 1, &out), 0);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<method_var*>(&box);
    EXPECT_EQ(kez_set_radial_method_var(b, l, 30, 2, 0.01, 10, 0.05, 0, 1, 0, -3, 1, 1, 1, 1, &out), 0);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<method_var*>(&box);
    EXPECT_EQ(kez_set_drive_curve_method_var(b, l, 30, 2, 0.01, 0.05, 0, 0, -3, 1, 1, &out), 0);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<method_var*>(&box);
    EXPECT_EQ(kez_set_waterline_method_var(b, l, 30, 2, 0.01, 1, 0.5, 0.05, 0, 1, 0, 0, 1, 1, &out), 0);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(kez_param_get_int(kez_params().cusp_control), 0);
  EXPECT_EQ(kez_param_get_int(kez_params().milling_style), 5);
  // In the pass with a null box the lead was real and could have been written to.
  EXPECT_EQ(lead.clearance_height, 0.0);
}

TEST(FinishingEntries, TheScallopSwitchesCuspControlOnlyAfterEveryCheckPassed) {
  engine_parameters_guard parameters;
  kez_box box = piece_box();
  kez_lead lead;
  method_var* out = nullptr;
  ASSERT_EQ(parallel(&box, &lead, {.scallop = 0.5}, &out), 1);
  EXPECT_EQ(kez_param_get_int(kez_params().cusp_control), 1);
  delete out;
  // The call before left the control at 1, so the 0 read next must have been written by this call.
  ASSERT_EQ(parallel(&box, &lead, {.scallop = 0}, &out), 1);
  EXPECT_EQ(kez_param_get_int(kez_params().cusp_control), 0);
  delete out;
  // The control stands at 0 here; a 1 afterwards would mean the scallop was applied before the
  // step over was checked.
  EXPECT_EQ(parallel(&box, &lead, {.step_over = 0, .scallop = 0.5}, &out), 0);
  EXPECT_EQ(kez_param_get_int(kez_params().cusp_control), 0);
  ASSERT_EQ(kez_set_waterline_method_var(&box, &lead, 30, 2, 0.01, 1, 0.5, 0.05, 0, 1, 0, 0, 1, 1, &out), 1);
  EXPECT_EQ(kez_param_get_int(kez_params().cusp_control), 1);
  delete out;
}

TEST(FinishingEntries, SpiralRadialAndWaterlineRefuseWhatTheirPatternsCannotRun) {
  engine_parameters_guard parameters;
  kez_box box = piece_box();
  kez_lead lead;
  method_var* out = nullptr;
  // spiral: a negative step over would grow the rings without end; 0 is the boundary alone
  EXPECT_EQ(kez_set_spiral_method_var(&box, &lead, 30, 2, 0.01, -1, 0.05, 0, 1, 1, 0, -3, 1, 1, &out), 0);
  EXPECT_EQ(kez_set_spiral_method_var(&box, &lead, 30, 2, 0.01, 1, 0.05, 0, 1, 1, 0, -3, 1, 1e-7, &out), 0);
  ASSERT_EQ(kez_set_spiral_method_var(&box, &lead, 30, 2, 0.01, 0, 0.05, 0, 1, 1, 0, -3, 1, 1, &out), 1);
  delete out;
  // radial: the angle divides the stroke count
  EXPECT_EQ(kez_set_radial_method_var(&box, &lead, 30, 2, 0.01, 0, 0.05, 0, 1, 0, -3, 1, 1, 1, 1, &out), 0);
  EXPECT_EQ(kez_set_radial_method_var(&box, &lead, 30, 2, 0.01, -5, 0.05, 0, 1, 0, -3, 1, 1, 1, 1, &out), 0);
  ASSERT_EQ(kez_set_radial_method_var(&box, &lead, 30, 2, 0.01, 10, 0.05, 0, 1, 0, -3, 1, 1, 1, 1, &out), 1);
  EXPECT_EQ(out->radial_angle, 10.0);
  EXPECT_EQ(out->radialout, 1);
  delete out;
  // waterline: a scale of 0 would divide the toolpath by 0
  EXPECT_EQ(kez_set_waterline_method_var(&box, &lead, 30, 2, 0.01, 1, 0, 0.05, 0, 1, 0, 0, 1, 0, &out), 0);
  EXPECT_EQ(kez_set_waterline_method_var(&box, &lead, 30, 2, 0.01, 0, 0, 0.05, 0, 1, 0, 0, 1, 1, &out), 0);
  // drive curve: only the scale
  EXPECT_EQ(kez_set_drive_curve_method_var(&box, &lead, 30, 2, 0.01, 0.05, 0, 0, -3, 1, 0, &out), 0);
  // Three negative numbers go in and the call is still accepted, which shows that they are not
  // checked here.
  ASSERT_EQ(kez_set_drive_curve_method_var(&box, &lead, 30, -2, -0.01, -0.05, 0, 0, -3, 1, 1, &out), 1);
  EXPECT_EQ(out->step_over, 0.0);
  EXPECT_EQ(out->transition, 0);
  delete out;
}

TEST(FinishingEntries, SpiralResetsAMillingStyleOutsideItsRangeForGood) {
  engine_parameters_guard parameters;
  kez_box box = piece_box();
  kez_lead lead;
  method_var* out = nullptr;
  struct row {
    // 2 and -1 lie just outside either end and become 0; 1 and 0 are kept.
    int parameter, stored;
  } rows[] = {{2, 0}, {-1, 0}, {1, 1}, {0, 0}};
  for (const row& r : rows) {
    kez_param_set_int(&kez_params().milling_style, r.parameter);
    ASSERT_EQ(kez_set_spiral_method_var(&box, &lead, 30, 2, 0.01, 1, 0.05, 0, 1, 1, 0, -3, 1, 1, &out), 1);
    EXPECT_EQ(out->milling_style, r.stored);
    // The correction reaches the shared parameter as well as the record, so each row has to set it
    // afresh.
    EXPECT_EQ(kez_param_get_int(kez_params().milling_style), r.stored);
    delete out;
  }
}

}  // namespace
