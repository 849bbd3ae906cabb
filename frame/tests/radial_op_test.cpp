#include "frame/radial_op.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "engine/core/position.hpp"
#include "engine/core/toolpath.hpp"
#include "frame/computation_driver.hpp"
#include "frame/engine_services.hpp"
#include "frame/operation_commands.hpp"
#include "frame/tests/operation_test_support.hpp"
#include "frame/tests/stored_machinings.hpp"

namespace {

using host::testing::queue_answers;

// A stand-in engine for the radial road: records what it is handed, answers a two-point path.
struct RadialEngine {
  // The direction flags start at -1 because 0 and 1 are both real answers; a value still at -1
  // shows that the method function was not reached.
  int method_calls = 0, driver_calls = 0;
  double angle = 0, start = 0, end = 0, diameter = 0;
  fm_position centre{0, 0, 0};
  int32_t zig_zag = -1, direction = -1;
  bool inner = false;
} radial;

// Starts each test with a fresh record, since the object outlives the tests. The functions capture
// nothing and can reach the record only because it stands at namespace scope.
void install_radial_engine() {
  radial = RadialEngine{};
  OperationContext& c = operation_test::stand_in_engine_context();
  c.radial_method = [](kez_box*, kez_lead*, double, double, double, double angle, double, double, int32_t, double,
                       double, int32_t, int32_t zig_zag, int32_t direction, double, method_var** out) {
    ++radial.method_calls;
    radial.angle = angle;
    radial.zig_zag = zig_zag;
    radial.direction = direction;
    return operation_test::token_into(out);
  };
  c.radial_driver = [](method_var*, kez_wire*, kez_wire* inner, double diameter, fm_position* centre, driver** out,
                       double start, double end) {
    ++radial.driver_calls;
    radial.diameter = diameter;
    // The centre arrives by pointer and is copied, so the tests can look at it after the
    // computation has ended.
    radial.centre = *centre;
    radial.start = start;
    radial.end = end;
    radial.inner = inner != nullptr;
    return operation_test::token_into(out);
  };
  c.drive_path_toolpath = [](fm_grid*, ::tool*, driver*, method_var*, fm_toolpath** out) {
    *out = operation_test::straight_result({{20, 15, 5}, {30, 15, 5}});
    return 1;
  };
}

class Radial : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    install_radial_engine();
    on_test_box(op);
    operation_test::piece_and_tool(ball);
  }
  RadialMethod op;
};

TEST_F(Radial, DefaultAnglesGiveAStrokeEveryDegreeOverTheFullTurn) {
  queue_answers("dialog \"Radial\"\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  // Set by hand after the dialog, because calling edit_parameters and compute_operation directly
  // leaves out the command's picking of a centre. The 0.02 and 0.015 m reach the engine as 20 and
  // 15 mm.
  op.centre = K_POINT{0.02, 0.015, 0};
  ASSERT_EQ(compute_operation(ball, op, nullptr), 1);
  EXPECT_NEAR(radial.angle, 1.0, 1e-12);
  EXPECT_NEAR(radial.start, 0.0, 1e-12);
  EXPECT_NEAR(radial.end, 360.0, 1e-12);
  EXPECT_DOUBLE_EQ(radial.centre.x, 20);
  EXPECT_DOUBLE_EQ(radial.centre.y, 15);
  EXPECT_DOUBLE_EQ(radial.diameter, 10);
  EXPECT_EQ(radial.zig_zag, 1);
  EXPECT_EQ(radial.direction, 1);
  EXPECT_FALSE(radial.inner);
  ASSERT_EQ(operation_test::built_wires().size(), 1u);
  EXPECT_EQ(operation_test::built_wires()[0].size(), 5u);  // the limit rectangle
}

// An angle step of 0 would divide the engine's stroke count by zero: the method record is refused.
TEST_F(Radial, AngleStepOfZeroOrLessIsRefused) {
  for (const char* step : {"0", "-2"}) {
    queue_answers(std::string("dialog \"Radial\"\nset \"Angle step\" ") + step + "\nok\n");
    // The dialog accepts the value and still answers 1; the refusal comes only when the operation
    // is computed.
    ASSERT_EQ(op.edit_parameters(ball), 1);
    EXPECT_EQ(compute_operation(ball, op, nullptr), 0) << step;
    EXPECT_TRUE(logged("box 2 \"Computation error\": No method")) << step;
  }
  // Counted over both steps: neither value may get as far as the engine's method function.
  EXPECT_EQ(radial.method_calls, 0);
}

// Ticking the box in the dialog does not supply a curve. The computation has to stop at the
// boundary, before the driver function is called with an inner wire that does not exist.
TEST_F(Radial, SecondCurveWithoutACurveFailsTheBoundary) {
  queue_answers("dialog \"Radial\"\ncheck \"Use second curve\" on\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_EQ(compute_operation(ball, op, nullptr), 0);
  EXPECT_TRUE(logged("box 2 \"Computation error\": No pattern"));
  EXPECT_EQ(radial.driver_calls, 0);
}

TEST_F(Radial, DialogChoicesDisableTheirFieldsAndAreKept) {
  queue_answers(
      "dialog \"Radial\"\nset \"Start angle\" 30\nset \"End angle\" 90\nset \"Angle step\" 2.5\n"
      "radio \"One way\"\nradio \"Reverse\"\ncheck \"Pick angles\" on\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_NE(field_line("Z max").find("(disabled)"), std::string::npos);
  EXPECT_TRUE(logged("radio \"Forward\" (chosen) (disabled)"));  // zig-zag at first: no direction
  // Angles are typed in degrees and held in radians, so 30 is stored as about 0.5236.
  EXPECT_NEAR(op.start_angle, 30 * degrees_to_radians, 1e-15);
  EXPECT_NEAR(op.angle_step, 2.5 * degrees_to_radians, 1e-15);
  EXPECT_EQ(op.zig_zag, 0);
  EXPECT_EQ(op.direction, 0);
  EXPECT_EQ(op.pick_angles, 1);
  RadialMethod second;
  // Cleared so that the next field_line finds the second dialog's line and not the one logged by
  // the first.
  host::session().log.clear();
  queue_answers("dialog \"Radial\"\nok\n");
  // A new object, not the one edited above: its values can only come from the choices kept when
  // the first dialog was accepted.
  ASSERT_EQ(second.edit_parameters(ball), 1);
  EXPECT_NE(field_line("Start angle").find("(disabled)"), std::string::npos);  // angles are picked
  EXPECT_NEAR(second.end_angle, 90 * degrees_to_radians, 1e-15);
  EXPECT_EQ(second.direction, 0);
  EXPECT_EQ(second.pick_angles, 1);
}

// Command 5: the outer boundary, the second curve, the centre and the two angle points.
TEST_F(Radial, CommandPicksBoundariesCentreAndAngles) {
  List<K_POINT> outer(4), inner(4);
  for (K_POINT p : {K_POINT{0, 0, 0}, K_POINT{0.05, 0, 0}, K_POINT{0.05, 0.04, 0}, K_POINT{0, 0.04, 0}}) outer.append(p);
  for (K_POINT p : {K_POINT{0.02, 0.01, 0}, K_POINT{0.03, 0.01, 0}, K_POINT{0.025, 0.02, 0}}) inner.append(p);
  // The curves are stored before the answers are queued, because the script names them by the ids
  // returned here.
  const uint32_t outer_id = DB_add_curve(&outer, true), inner_id = DB_add_curve(&inner, true);
  // The picks stand in the order in which the command asks: outer curve, second curve, centre,
  // start angle, end angle. Point coordinates are in millimetres.
  queue_answers("dialog \"Radial\"\ncheck \"Outer boundary\" on\ncheck \"Use second curve\" on\n"
                "check \"Pick angles\" on\nok\npick curve " + std::to_string(outer_id) + "\npick curve " +
                std::to_string(inner_id) + "\npick point 25 15 3\npick point 35 15 0\npick point 25 5 0\n");
  ASSERT_EQ(define_operation(5), 1);
  for (const char* prompt : {"pick curve \"Outer boundary pick\"", "pick curve \"Second curve\"", "pick point \"Centre\"",
                             "pick point \"Start angle point\"", "pick point \"End angle point\""})
    EXPECT_TRUE(logged(prompt)) << prompt;
  ASSERT_EQ(operation_test::built_wires().size(), 2u);
  // The third corner of the outer curve, stored as 0.05 and 0.04 m.
  EXPECT_EQ(operation_test::built_wires()[0][2], (std::vector<double>{50, 40, 0}));
  EXPECT_EQ(operation_test::built_wires()[1][1], (std::vector<double>{30, 10, 0}));
  EXPECT_TRUE(radial.inner);
  EXPECT_DOUBLE_EQ(radial.centre.x, 25);
  EXPECT_DOUBLE_EQ(radial.centre.z, 3);
  // Angles are measured from the centre (25, 15): the start point lies at (+10, 0), which gives 0,
  // and the end point at (0, -10), which gives 270 and not -90.
  EXPECT_NEAR(radial.start, 0, 1e-9);    // along the workplane's first axis
  EXPECT_NEAR(radial.end, 270, 1e-9);    // straight down in y
  K_MACH_ELEM stored;
  ASSERT_NO_FATAL_FAILURE(stored_machinings::stored_operation(stored));
  auto* h = static_cast<K_RADIALOP*>(stored.operation());
  // The cast above checks nothing, so the kind code has to match before any radial field is read
  // through the pointer.
  ASSERT_EQ(h->kind_code(), 102);
  EXPECT_DOUBLE_EQ(h->centre.x, 0.025);
  EXPECT_NEAR(h->end_angle, 1.5 * std::numbers::pi, 1e-12);
  EXPECT_EQ(h->use_outer_boundary, 1);
  EXPECT_EQ(h->use_inner_curve, 1);
  EXPECT_EQ(h->pick_angles, 1);
  EXPECT_DOUBLE_EQ(h->box_max.x, 0.05);  // widened to the outer boundary

  // A failed centre pick ends the command with nothing more stored.
  queue_answers("dialog \"Radial\"\ncheck \"Outer boundary\" off\ncheck \"Use second curve\" off\nok\npick none\n");
  // Both curve options are switched off because the dialog keeps the earlier choices; that makes
  // the centre the first pick, and it is the one that fails. The count stays at the one machining
  // stored above.
  EXPECT_EQ(define_operation(5), 0);
  EXPECT_EQ(stored_machinings::machining_count(), 1u);
}

}  // namespace
