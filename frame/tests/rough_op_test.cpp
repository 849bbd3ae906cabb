// The 3D roughing operation on its own: its dialogs, what it hands the engine and what it stores.
#include "frame/rough_op.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine_parameters.hpp"
#include "frame/tests/operation_test_support.hpp"

namespace {

using host::testing::queue_answers;

// What the stand-in roughing entries received (millimetres, degrees).
struct RoughCall {
  bool zig_zag = false;
  double box_min_x = 0, box_max_z = 0;
  double allowance = 0, step = 0, z_step = 0, clearance = 0, feed_distance = 0, angle = 0, min_step = 0, ftol = 0;
  int16_t mach_dir = 0, flipped = 0, island_at_top = 0, profile_cut = 0, strokes_both_ways = 0, milling = 0,
          island_offset = 0;
};
// Overwritten by each call, so a test has to check it before it sets up the next method.
RoughCall last_call;
int token;

class RoughOperation : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    frame_test::load_shipped_messages();
    // Confirmed values carry over to later definitions, so each test begins from the kind's
    // defaults.
    rough_values() = RoughValues{};
    on_test_box(op);
    OperationContext& c = operation_context();
    c.rough_spiral_method = [](kez_box* box, double allowance, double step, double z_step, double clearance,
                               double feed, int16_t dir, int16_t flipped, int16_t top, double min_step, double ftol,
                               int16_t milling, int16_t island, double, kez_rough_mthd_var** out) {
      // Filled by position: the values must follow the order of the fields in RoughCall, where a
      // swap of two doubles would compile unnoticed. The zeros stand for the angle, the profile
      // cut and the strokes both ways.
      last_call = RoughCall{false, box->min_x, box->max_z, allowance, step, z_step, clearance, feed, 0, min_step, ftol,
                            dir, flipped, top, 0, 0, milling, island};
      *out = reinterpret_cast<kez_rough_mthd_var*>(&token);
      return 1;
    };
    c.rough_zigzag_method = [](kez_box* box, double allowance, double step, double z_step, double clearance,
                               double feed, int16_t dir, int16_t flipped, int16_t top, int16_t profile, double angle,
                               int16_t both_ways, double min_step, double ftol, int16_t milling, double,
                               kez_rough_mthd_var** out) {
      last_call = RoughCall{true, box->min_x, box->max_z, allowance, step, z_step, clearance, feed, angle, min_step, ftol,
                            dir, flipped, top, profile, both_ways, milling, 0};
      *out = reinterpret_cast<kez_rough_mthd_var*>(&token);
      return 1;
    };
  }
  RoughMethod op;
};

TEST_F(RoughOperation, FirstDefinitionStepsHalfTheToolDiameter) {
  queue_answers("dialog \"3D roughing\"\nset \"Z min\" 4\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_NE(line_of("Step over").find("= 5"), std::string::npos) << line_of("Step over");
  // Both steps start at half the diameter of the 10 mm ball: 5 mm, kept as 0.005 m. Only Z min was
  // typed.
  EXPECT_DOUBLE_EQ(op.xy_step_over, 0.005);
  EXPECT_DOUBLE_EQ(op.step_over, 0.005);  // the z step
  EXPECT_DOUBLE_EQ(op.min_z, 0.004);
  EXPECT_DOUBLE_EQ(op.max_z, 0.02);
  EXPECT_EQ(op.rough_pattern, 1);  // zig-zag
  EXPECT_EQ(op.mach_dir, 1);
  EXPECT_EQ(op.milling_style, 1);
  EXPECT_EQ(op.transition, 0);
  EXPECT_DOUBLE_EQ(op.stock_thickness, 0.0001);
  EXPECT_DOUBLE_EQ(op.clearance_z, 0.03);
  EXPECT_EQ(values_loaded(op_rough), 1);
  // The direction is shown and cannot be changed; zig-zag roughing keeps no milling choice.
  EXPECT_NE(line_of("Forward").find("(disabled)"), std::string::npos);
  EXPECT_NE(line_of("Climb milling").find("(disabled)"), std::string::npos);
  EXPECT_EQ(line_of("Stroke angle (degrees)").find("(disabled)"), std::string::npos);

  // A second definition keeps the typed steps, the pattern and the advanced values.
  queue_answers(
      "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 2.5\nradio \"Conventional milling\"\n"
      "press \"Advanced...\"\ndialog \"3D roughing\"\nset \"Stock thickness\" 0.3\ncheck \"Flipped triangles\" on\n"
      "ok\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  RoughMethod second;
  // Confirms the dialog without typing, so what the second operation holds is what the first one
  // left behind: the 2.5 mm step as 0.0025 and the 0.3 mm stock as 0.0003.
  ASSERT_EQ(defined_as_it_opens(second, "3D roughing", ball), 1);
  EXPECT_DOUBLE_EQ(second.step_over, 0.0025);
  EXPECT_EQ(second.rough_pattern, 0);
  EXPECT_EQ(second.milling_style, 0);
  EXPECT_DOUBLE_EQ(second.stock_thickness, 0.0003);
  EXPECT_EQ(second.triangles_flipped, 1);

  // With this setting a new definition ignores the remembered values and opens on the defaults
  // again: the step returns from 2.5 to 5 mm and the stock from 0.3 to 0.1 mm.
  cam_config.use_defaults = 1;
  RoughMethod third;
  ASSERT_EQ(defined_as_it_opens(third, "3D roughing", ball), 1);
  EXPECT_DOUBLE_EQ(third.step_over, 0.005);
  EXPECT_EQ(third.triangles_flipped, 0);
  EXPECT_DOUBLE_EQ(third.stock_thickness, 0.0001);
}

// While the z range box is checked the z limits take no typing; unchecked they take it again.
TEST_F(RoughOperation, ZRangeBoxLocksTheZLimitsWhileChecked) {
  expect_z_range_box_locks_z_limits<RoughMethod>("3D roughing", "Pick the Z range");
}

TEST_F(RoughOperation, AdvancedDialogClampsTheRampAngleAndKeepsTheEntry) {
  // The rows cover both sides of the range 0 to 90, a value inside it and the upper bound itself,
  // which must pass unchanged. The angle stays in degrees, so it can be compared exactly.
  struct Case {
    const char* typed;
    double kept;
  } cases[] = {{"120", 90}, {"-5", 0}, {"12.5", 12.5}, {"90", 90}};
  for (const Case& c : cases) {
    // The ramp entry is chosen before the angle is typed, because the angle field is disabled
    // while plunging is selected.
    queue_answers(std::string("dialog \"3D roughing\"\npress \"Advanced...\"\ndialog \"3D roughing\"\nradio \"Ramp\"\n") +
                  "set \"Ramp angle (degrees)\" " + c.typed + "\nok\nok\n");
    ASSERT_EQ(op.edit_parameters(ball), 1) << c.typed;
    EXPECT_EQ(op.ramp_angle, c.kept) << c.typed;
    EXPECT_EQ(op.lead_kind, 1) << c.typed;
  }
  // Plunging shows the ramp angle disabled; the third entry and three of the links are disabled.
  host::session().log.clear();
  queue_answers("dialog \"3D roughing\"\npress \"Advanced...\"\ndialog \"3D roughing\"\nradio \"Tool axis\"\nok\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_EQ(op.lead_kind, 0);
  EXPECT_EQ(op.transition, 0);
  for (const char* label : {"Circular", "Along the surface", "At the clearance plane", "Along the boundary"})
    EXPECT_NE(line_of(label).find("(disabled)"), std::string::npos) << label;
  EXPECT_EQ(line_of("Direct").find("(disabled)"), std::string::npos);
}

TEST_F(RoughOperation, PatternDecidesWhichCheckBoxTheAdvancedDialogDisables) {
  struct Case {
    const char* pattern;
    const char* disabled;
    const char* enabled;
  } cases[] = {{"Zig-zag", "Island offset", "Profile cut"}, {"Spiral roughing", "Profile cut", "Island offset"}};
  for (const Case& c : cases) {
    // The log collects the lines of each dialog shown. Without clearing it, a line of the previous
    // pattern could answer for this one.
    host::session().log.clear();
    // The choice made in the open main dialog counts, before it is confirmed.
    queue_answers(std::string("dialog \"3D roughing\"\nradio \"") + c.pattern +
                  "\"\npress \"Advanced...\"\ndialog \"3D roughing\"\nok\ncancel\n");
    // The main dialog is cancelled, hence the 0. The advanced dialog was already shown by then,
    // and its logged lines are what the next checks read.
    EXPECT_EQ(op.edit_parameters(ball), 0);
    EXPECT_NE(line_of(c.disabled).find("(disabled)"), std::string::npos) << c.pattern;
    EXPECT_EQ(line_of(c.enabled).find("(disabled)"), std::string::npos) << c.pattern;
  }
}

TEST_F(RoughOperation, EngineRecordTakesTheSettingsAndEachComputationAddsTheZStep) {
  op.step_over = 0.002;
  op.xy_step_over = 0.003;
  op.clearance_z = 0.03;
  op.safety_distance = 0.001;
  op.stock_thickness = 0.0002;
  op.tolerance = 0.0001;  // not what the engine gets: the chordal tolerance is
  op.thinning_tolerance = 0.00001;
  // The operation keeps this angle in radians and the engine takes degrees, so the check below
  // allows for rounding. The ramp angle is in degrees on both sides.
  op.stroke_angle = 30 * degrees_to_radians;
  op.triangles_flipped = 1;
  op.profile_cut = 0;
  op.lead_kind = 1;
  op.ramp_angle = 12;
  op.start_point = K_POINT{0.01, 0.02, 0.03};
  kez_rough_mthd_var* record = nullptr;
  ASSERT_EQ(op.setup_rough_method(ball, &record), 1);
  EXPECT_TRUE(last_call.zig_zag);
  EXPECT_DOUBLE_EQ(last_call.feed_distance, 3.0);  // 1 mm and the 2 mm z step
  // The sum is written back into the operation, so setting up the method is not repeatable without
  // effect: 1 mm becomes 3 with the 2 mm z step, and the second setup below makes it 5. Set the
  // distance anew before a setup that must not accumulate.
  EXPECT_DOUBLE_EQ(op.safety_distance, 0.003);
  EXPECT_DOUBLE_EQ(last_call.allowance, 0.2);
  EXPECT_DOUBLE_EQ(last_call.step, 3.0);
  EXPECT_DOUBLE_EQ(last_call.z_step, 2.0);
  EXPECT_DOUBLE_EQ(last_call.clearance, 30.0);
  EXPECT_NEAR(last_call.angle, 30.0, 1e-12);
  // The thinning tolerance of 0.01 mm serves as both the tolerance and the smallest step; the 0.1
  // mm machining tolerance reaches neither.
  EXPECT_DOUBLE_EQ(last_call.ftol, 0.01);
  EXPECT_DOUBLE_EQ(last_call.min_step, 0.01);
  EXPECT_EQ(last_call.flipped, 1);
  EXPECT_EQ(last_call.island_at_top, 1);
  EXPECT_EQ(last_call.profile_cut, 0);
  EXPECT_EQ(last_call.strokes_both_ways, 1);
  EXPECT_DOUBLE_EQ(last_call.box_max_z, 20.0);
  const kez_engine_parameters& p = kez_params();
  EXPECT_EQ(kez_param_get_int(p.rough_entry_type), 1);
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.ramp_angle), 12.0);
  EXPECT_EQ(kez_param_get_int(p.MCXEntryFromOutside), 0);
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.start_y), 20.0);

  op.rough_pattern = 0;
  op.one_way = 1;
  op.ramp_angle = 90;  // the engine keeps the ramp angle it had
  op.lead_kind = 3;    // the engine takes only 0 and 1: the entry falls back to 0
  ASSERT_EQ(op.setup_rough_method(ball, &record), 1);
  EXPECT_FALSE(last_call.zig_zag);
  EXPECT_DOUBLE_EQ(last_call.feed_distance, 5.0);
  EXPECT_EQ(last_call.island_offset, 1);
  // The 12 comes from the first setup. A ramp angle of 90 is not passed on, so the engine's
  // parameters carry state from one setup to the next.
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.ramp_angle), 12.0);
  EXPECT_EQ(kez_param_get_int(p.rough_entry_type), 0);
}

TEST_F(RoughOperation, StockContourIsTheBoxGrownByTheStockThicknessOrTheBoundary) {
  operation_context().profile_from_points = operation_test::record_wire;
  // The recorded wires are shared between tests, so they are emptied before their number is
  // checked.
  operation_test::built_wires().clear();
  kez_wire* wire = nullptr;
  ASSERT_EQ(op.setup_rough_boundary(&wire), 1);
  // The 40 x 30 mm box grown on each side by the default stock of 0.1 mm, at z 0. The fifth point
  // repeats the first to close the contour.
  const operation_test::Wire expected = {{-0.1, -0.1, 0}, {40.1, -0.1, 0}, {40.1, 30.1, 0}, {-0.1, 30.1, 0},
                                         {-0.1, -0.1, 0}};
  ASSERT_EQ(operation_test::built_wires().size(), 1u);
  const operation_test::Wire& got = operation_test::built_wires()[0];
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], expected[i][k], 1e-9) << i;
  // The growth must work on a copy: if it changed the operation's own box, a second call would
  // grow it again.
  EXPECT_EQ(op.box_max.x, 0.04);  // the operation's box stays

  op.use_boundary = 1;
  List<K_POINT> points(3);
  for (K_POINT p : {K_POINT{0.005, 0.005, 0}, K_POINT{0.035, 0.005, 0}, K_POINT{0.02, 0.025, 0}}) points.append(p);
  op.boundary.create(&points, true);
  ASSERT_EQ(op.setup_rough_boundary(&wire), 1);
  ASSERT_EQ(operation_test::built_wires().size(), 2u);
  EXPECT_EQ(operation_test::built_wires()[1].size(), 4u);  // closed: the first point again
  // Second wire, third point, y: 0.025 m arrives as 25 mm, so a boundary is converted but not
  // grown by the stock thickness.
  EXPECT_DOUBLE_EQ(operation_test::built_wires()[1][2][1], 25.0);
}

TEST_F(RoughOperation, GenerationChoosesTheEngineEntryByThePattern) {
  // Static so that the lambdas, which capture nothing, can write to them.
  static std::string called;
  static double range[2];
  OperationContext& c = operation_context();
  c.rough_spiral_toolpath = [](const kez_wire*, double lo, double hi, fm_grid*, ::tool*, MCX_Lin_List*,
                               kez_rough_mthd_var*, MCX_Lin_List*, fm_toolpath**) {
    called = "spiral", range[0] = lo, range[1] = hi;
    return 1;
  };
  c.rough_zigzag_toolpath = [](const kez_wire*, double lo, double hi, fm_grid*, ::tool*, MCX_Lin_List*,
                               kez_rough_mthd_var*, MCX_Lin_List*, fm_toolpath**) {
    called = "zig-zag", range[0] = lo, range[1] = hi;
    return 0;
  };
  op.min_z = 0.004;
  op.max_z = 0.018;
  fm_toolpath* out = nullptr;
  EXPECT_EQ(op.generate_rough_toolpath(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &out), 0);
  EXPECT_EQ(called, "zig-zag");
  op.rough_pattern = 0;
  EXPECT_EQ(op.generate_rough_toolpath(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &out), 1);
  EXPECT_EQ(called, "spiral");
  EXPECT_DOUBLE_EQ(range[0], 4.0);
  EXPECT_DOUBLE_EQ(range[1], 18.0);
}

TEST_F(RoughOperation, HostOperationCarriesTheKindsValues) {
  // The steps, limits and angle are stored in metres and radians as they are, without conversion,
  // so the checks below compare them exactly.
  op.xy_step_over = 0.003;
  op.min_z = 0.002;
  op.max_z = 0.019;
  op.stroke_angle = 0.25;
  op.rough_pattern = 0;
  op.one_way = 1;
  op.pick_z_range = 1;
  op.profile_cut = 0;
  op.mach_dir = 0;
  op.milling_style = 0;
  op.triangles_flipped = 1;
  op.island_offset = 0;
  // The box comes in 1 mm larger at the bottom and top, -0.001 to 0.021. Storing removes that
  // margin, which gives 0 to 0.02.
  op.box_min.z = -0.001;
  op.box_max.z = 0.021;
  K_MACH_ELEM stored;
  auto* h = dynamic_cast<K_3DROUGHOP*>(operation_test::stored_host_operation(op, ball, stored));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->id, 1);
  EXPECT_EQ(std::u16string(h->name), u"3D roughing");
  EXPECT_DOUBLE_EQ(h->box_min.z, 0.0);  // the stock oversize taken off again
  EXPECT_DOUBLE_EQ(h->box_max.z, 0.02);
  EXPECT_EQ(h->high_limit, 999999.0);
  EXPECT_EQ(h->xy_step_over, 0.003);
  EXPECT_EQ(h->min_z, 0.002);
  EXPECT_EQ(h->max_z, 0.019);
  EXPECT_EQ(h->stroke_angle, 0.25);
  EXPECT_EQ(h->rough_pattern, 0);
  EXPECT_EQ(h->one_way, 1);
  EXPECT_EQ(h->pick_z_range, 1);
  EXPECT_EQ(h->profile_cut, 0);
  EXPECT_EQ(h->mach_dir, 0);
  EXPECT_EQ(h->milling_style, 0);
  EXPECT_EQ(h->triangles_flipped, 1);
  EXPECT_EQ(h->island_offset, 0);
  // The stored operation holds the flipped setting in two fields, and both must follow the one
  // value set above.
  EXPECT_EQ(h->triangles_flipped_copy, 1);
}

}  // namespace
