/*
 * Checks the factory functions that fill the finishing records (method_var) and the roughing
 * records (kez_rough_mthd_var) from plain arguments. Each test builds a box and passes it to a
 * factory with a scale as the last argument, then reads back the record and whatever the call
 * changed outside it. The two families differ there: a finishing factory leaves the box alone but
 * writes to the lead and the engine tolerance, while a roughing factory scales the box itself and
 * leaves the tolerance. Records come from a pool, so two tests dirty a record, free it and expect
 * the next one to start clear.
 */
#include <gtest/gtest.h>

#include "engine/core/box.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/rough_method_var.hpp"

namespace {

// The upper corner comes first: x 0 to 100, y 0 to 50, z -5 to 20. The expected values below rest
// on the top at 20 and the floor at -5.
kez_box piece_box() { return kez_box(fm_position(100, 50, 20), fm_position(0, 0, -5)); }

// A parallel record with distinct values: clearance 30, feed 2, ftol 0.01, step 1.5, angle 45,
// min step 0.05, stock 0.3, transition 1, zig-zag 1, limit 1, trim 0.4, min z -3, boundary 2,
// scallop 0.02.
method_var* parallel(kez_box* box, kez_lead* lead, double scale, double clearance = 30.0) {
  return make_parallel_method_var(box, lead, clearance, 2.0, 0.01, 1.5, 45.0, 0.0, 0.05, 0.3, 1, 1,
                                  1, 0.4, -3.0, 2, 0.02, scale);
}

// With scale 2 each length is stored doubled, such as feed 2 as 4 and min z -3 as -6, while the
// angle stays 45 and the flags keep their values.
TEST(MethodVar, LengthsAreScaledAnglesAreNot) {
  kez_box box = piece_box();
  kez_lead lead;
  method_var* m = parallel(&box, &lead, 2.0);
  EXPECT_EQ(m->box, &box);
  EXPECT_EQ(m->lead, &lead);
  EXPECT_DOUBLE_EQ(m->feed_distance, 4.0);
  EXPECT_DOUBLE_EQ(m->ftol, 0.02);
  EXPECT_DOUBLE_EQ(m->step_over, 3.0);
  EXPECT_DOUBLE_EQ(m->stroke_angle, 45.0);
  EXPECT_DOUBLE_EQ(m->min_stepfwd, 0.1);
  EXPECT_DOUBLE_EQ(m->stock_thickness, 0.6);
  // The trim argument ends up in this field: 0.4 x 2.
  EXPECT_DOUBLE_EQ(m->check_clearance, 0.8);
  EXPECT_DOUBLE_EQ(m->min_z, -6.0);
  EXPECT_DOUBLE_EQ(m->scallop, 0.04);
  EXPECT_DOUBLE_EQ(m->scale_factor, 2.0);
  EXPECT_EQ(m->transition, 1);
  EXPECT_EQ(m->zig_zag, 1);
  EXPECT_EQ(m->limit_stroke, 1);
  EXPECT_EQ(m->boundary_c, 2);
  // The box is the caller's and stays unscaled.
  EXPECT_DOUBLE_EQ(box.max_z, 20.0);
  // The engine tolerance follows the stored, scaled one.
  EXPECT_DOUBLE_EQ(kez_param_get_double(kez_params().ftol), 0.02);
  // The record only points to the box and the lead, which are locals here, so deleting it must not
  // free them.
  delete m;
}

// The comparison is made in unscaled units and the larger value is then scaled: clearance 5 is
// raised to 20 + 2 = 22, and scale 2 stores 44.
TEST(MethodVar, ClearanceIsRaisedToTheBoxTopPlusTheFeedDistance) {
  struct clearance_case {
    double clearance, scale, expected;
  };
  const clearance_case cases[] = {
      {30.0, 1.0, 30.0},  // above box top 20 + feed 2
      {5.0, 1.0, 22.0},   // below: exactly 20 + 2
      {22.0, 1.0, 22.0},
      {5.0, 2.0, 44.0},   // (20 + 2) x 2
      {30.0, 0.5, 15.0},  // 30 x 0.5 above (20 + 2) x 0.5
  };
  for (const auto& c : cases) {
    // Box and lead are new for each row because the call writes its result into the lead.
    kez_box box = piece_box();
    kez_lead lead;
    method_var* m = parallel(&box, &lead, c.scale, c.clearance);
    EXPECT_DOUBLE_EQ(m->clearance_pln, c.expected) << c.clearance << " x " << c.scale;
    EXPECT_DOUBLE_EQ(lead.clearance_height, c.expected);
    delete m;
  }
}

// The call completes the caller's lead according to its type. The start values 7, 8 and 9 differ
// from feed 2 and ftol 0.01, so a field that was overwritten can be told from one that was kept.
TEST(MethodVar, LeadCompletionPerLeadType) {
  for (int type = 0; type <= 7; ++type) {
    kez_box box = piece_box();
    kez_lead lead;
    lead.type = type;
    lead.start_engage_distance = 7.0;
    lead.end_engage_distance = 8.0;
    lead.arc_tolerance = 9.0;
    method_var* m = parallel(&box, &lead, 1.0);
    // Types 0 and 1 take the feed distance for both engage distances; types 2 to 7 keep the
    // caller's.
    const bool plain = type == 0 || type == 1;
    EXPECT_DOUBLE_EQ(lead.start_engage_distance, plain ? 2.0 : 7.0) << type;
    EXPECT_DOUBLE_EQ(lead.end_engage_distance, plain ? 2.0 : 8.0) << type;
    // Only type 3 takes its arc tolerance from ftol.
    EXPECT_DOUBLE_EQ(lead.arc_tolerance, type == 3 ? 0.01 : 9.0) << type;
    EXPECT_DOUBLE_EQ(lead.clearance_height, 30.0) << type;
    delete m;
  }
}

TEST(MethodVar, EachKindSetsItsOwnFields) {
  kez_box box = piece_box();
  kez_lead lead;
  method_var* spiral = make_spiral_method_var(&box, &lead, 30, 2, 0.01, 1.0, 0.0, 0.0, 0.05, 0.2,
                                              3, 1, 0, 0.0, -3, 1, 1.0);
  EXPECT_EQ(spiral->spiral_in, 1);
  EXPECT_EQ(spiral->transition, 3);
  EXPECT_EQ(spiral->boundary_c, 1);
  EXPECT_EQ(spiral->zig_zag, 0);
  EXPECT_EQ(spiral->milling_style, 0);
  EXPECT_DOUBLE_EQ(spiral->step_over, 1.0);

  method_var* radial = make_radial_method_var(&box, &lead, 30, 2, 0.01, 0.0, 0.0, 10.0, 0.05, 0.2,
                                              2, 1, 1, 0.0, -3, 0, 2.0);
  EXPECT_EQ(radial->radialout, 1);
  EXPECT_EQ(radial->zig_zag, 1);
  EXPECT_EQ(radial->limit_stroke, 0);
  EXPECT_DOUBLE_EQ(radial->radial_angle, 10.0);  // degrees, not scaled
  EXPECT_DOUBLE_EQ(radial->step_over, 0.0);

  // Constant Z: floor at the box's min z, scallop unscaled.
  method_var* water = make_waterline_method_var(&box, &lead, 30, 2, 0.01, 1.0, 0.05, 0.2, 1, 0.0,
                                                1, 1, 0.25, 2.0);
  // The box floor of -5 times scale 2; this factory is given no min z of its own.
  EXPECT_DOUBLE_EQ(water->min_z, -10.0);
  EXPECT_DOUBLE_EQ(water->scallop, 0.25);
  EXPECT_DOUBLE_EQ(water->step_over, 2.0);
  EXPECT_EQ(water->triangles_flipped, 1);
  EXPECT_EQ(water->island_at_top, 1);
  EXPECT_EQ(water->zig_zag, 0);
  EXPECT_EQ(water->boundary_c, 0);
  delete spiral;
  delete radial;
  delete water;
}

TEST(MethodVar, DriveCurveRecordHasItsPatternFieldsZero) {
  kez_box box = piece_box();
  kez_lead lead;
  method_var* m = make_parallel_method_var(&box, &lead, 30, 2, 0.01, 0.0, 0.0, 0.0, 0.05, 0.2, 0, 0,
                                           0, 0.0, -3, 1, 0.0, 1.0);
  EXPECT_EQ(m->step_over, 0.0);
  EXPECT_EQ(m->stroke_angle, 0.0);
  EXPECT_EQ(m->radial_angle, 0.0);
  EXPECT_EQ(m->transition, 0);
  EXPECT_EQ(m->zig_zag, 0);
  EXPECT_EQ(m->limit_stroke, 0);
  EXPECT_EQ(m->scallop, 0.0);
  delete m;
}

TEST(MethodVar, ARecordFromReusedPoolMemoryStartsZeroed) {
  kez_box box = piece_box();
  kez_lead lead;
  method_var* old = parallel(&box, &lead, 1.0);
  // The parallel factory is given no values for these fields, so only clearing the whole record
  // can remove what is left here.
  old->start_x = old->start_y = old->start_z = 99.0;
  old->triangles_flipped = old->island_at_top = old->milling_style = 5;
  old->spiral_in = 7;
  delete old;
  method_var* m = parallel(&box, &lead, 1.0);
  // An assertion that stops the test, since zeros in some other block of memory would prove
  // nothing about reuse.
  ASSERT_EQ(m, old);  // the pool hands the last freed element out first
  EXPECT_EQ(m->start_x, 0.0);
  EXPECT_EQ(m->start_z, 0.0);
  EXPECT_EQ(m->triangles_flipped, 0);
  EXPECT_EQ(m->island_at_top, 0);
  EXPECT_EQ(m->milling_style, 0);
  EXPECT_EQ(m->spiral_in, 0);
  delete m;
}

// Unscaled values: min_rough_all 0.5, step_over 4, z_step_over 2, clearance 40, feed 2,
// min_stepfor 0.05 and ftol 0.01.
kez_rough_mthd_var* rough_spiral(kez_box* box, double scale) {
  return make_rough_spiral_method_var(box, 0.5, 4.0, 2.0, 40.0, 2.0, 1, 1, 0, 0.05, 0.01, 1, 1,
                                      scale);
}

// Scaling compounds when a box is used again: max x goes 100, 200, 400 and max z 20, 40, 80. The
// first record points to the same box, so it sees the second scaling too.
TEST(RoughMethodVar, ScalesTheCallersBoxInPlaceEveryTime) {
  kez_box box = piece_box();
  kez_rough_mthd_var* first = rough_spiral(&box, 2.0);
  EXPECT_EQ(first->box, &box);
  EXPECT_DOUBLE_EQ(box.max_x, 200.0);
  EXPECT_DOUBLE_EQ(box.min_z, -10.0);
  kez_rough_mthd_var* second = rough_spiral(&box, 2.0);
  EXPECT_DOUBLE_EQ(box.max_x, 400.0);
  EXPECT_DOUBLE_EQ(box.max_z, 80.0);
  delete first;
  delete second;
}

TEST(RoughMethodVar, StoresScaledLengthsAndLeavesTheEngineTolerance) {
  engine_parameters_guard parameters;
  // 0.05 is neither the ftol argument 0.01 nor its scaled value 0.02, so a write to the engine
  // tolerance would show at the end.
  kez_param_set_double(&kez_params().ftol, 0.05);
  kez_box box = piece_box();
  kez_rough_mthd_var* r = rough_spiral(&box, 2.0);
  EXPECT_DOUBLE_EQ(r->min_rough_all, 1.0);
  EXPECT_DOUBLE_EQ(r->step_over, 8.0);
  EXPECT_DOUBLE_EQ(r->z_step_over, 4.0);
  // The current step starts equal to the scaled z step, 2 x 2.
  EXPECT_DOUBLE_EQ(r->current_z_step, 4.0);
  EXPECT_DOUBLE_EQ(r->clearance_pln, 80.0);  // no comparison with the box
  EXPECT_DOUBLE_EQ(r->feed_distance, 4.0);
  EXPECT_DOUBLE_EQ(r->min_stepfor, 0.1);
  EXPECT_DOUBLE_EQ(r->ftol, 0.02);
  EXPECT_EQ(r->mach_dir, 1);
  EXPECT_EQ(r->triangles_flipped, 1);
  EXPECT_EQ(r->island_at_top, 0);
  EXPECT_EQ(r->milling_style, 1);
  EXPECT_EQ(r->island_offset, 1);
  EXPECT_DOUBLE_EQ(kez_param_get_double(kez_params().ftol), 0.05);
  delete r;

  // A new box, because the call above has already doubled the first one.
  kez_box other = piece_box();
  kez_rough_mthd_var* z = make_rough_zigzag_method_var(&other, 0.0, 3.0, 1.0, 30.0, 2.0, 0, 0, 1,
                                                       1, 30.0, 1, 0.05, 0.01, 0, 1.0);
  EXPECT_EQ(z->profile_cut, 1);
  EXPECT_DOUBLE_EQ(z->stroke_angle, 30.0);
  EXPECT_EQ(z->zig_zag, 1);
  EXPECT_EQ(z->island_offset, 0);
  delete z;
}

TEST(RoughMethodVar, WorkingStateStartsClearInReusedPoolMemory) {
  kez_box box = piece_box();
  kez_rough_mthd_var* old = rough_spiral(&box, 1.0);
  old->level_index = old->level_count = 9;
  old->level_flag = 9;
  old->start_x = old->start_y = old->start_z = 9.0;
  // The zig-zag factory fills these three fields; the spiral one has no pattern angle or profile
  // cut to store and must leave them zero.
  old->profile_cut = old->zig_zag = 9;
  old->stroke_angle = 9.0;
  delete old;
  kez_rough_mthd_var* r = rough_spiral(&box, 1.0);
  ASSERT_EQ(r, old);
  EXPECT_EQ(r->level_index, 0);
  EXPECT_EQ(r->level_count, 0);
  EXPECT_EQ(r->level_flag, 0);
  EXPECT_EQ(r->start_y, 0.0);
  EXPECT_EQ(r->profile_cut, 0);
  EXPECT_EQ(r->zig_zag, 0);
  EXPECT_EQ(r->stroke_angle, 0.0);
  delete r;
}

}  // namespace
