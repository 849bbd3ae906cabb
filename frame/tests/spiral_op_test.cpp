#include "frame/spiral_op.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine_parameters.hpp"
#include "frame/computation_driver.hpp"
#include "frame/tests/operation_test_support.hpp"

namespace {

using host::testing::queue_answers;

// What the spiral's method entry was handed.
struct SpiralCall {
  int calls = 0;
  double clearance = 0, feed = 0, step = 0, min_z = 0;
  int32_t spiral_in = -1, boundary_c = -1, transition = -1;
} spiral_call;

class SpiralDialog : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    on_test_box(op);
    op.safety_distance = cam_config.safety_distance;  // made before the configuration was set
    op.tolerance = op_chordal_tolerance();
    spiral_call = SpiralCall{};
    operation_context().spiral_method = [](kez_box*, kez_lead*, double clearance, double feed, double, double step,
                                           double, double, int32_t transition, int32_t spiral_in, double,
                                           double min_z, int32_t boundary_c, double, method_var**) {
      spiral_call = {spiral_call.calls + 1, clearance, feed, step, min_z, spiral_in, boundary_c, transition};
      return 0;
    };
  }
  SpiralMethod op;
};

// Typing into the step or the scallop field rewrites the other one.
TEST_F(SpiralDialog, StepAndScallopFieldsAreCoupled) {
  ToolShape* flat = make_tool_shape(tool_flat);
  flat->tool.diameter = 0.008;
  // A 10 mm ball leaving 0.02 mm: the step 2 sqrt(2 r h - h^2) = 2 sqrt(0.1996) mm.
  const double ball_step = 0.893533;
  struct Case {
    const char* typing;
    ToolShape* tool;
    double step, scallop;  // millimetres, as confirmed
  } cases[] = {
      {"radio \"Use scallop\"\nset \"Step over\" 1.5\n", ball, 1.5, 0},
      {"radio \"Use scallop\"\nset \"Step over\" 0\n", ball, 0, 0.05},  // the configured scallop
      {"radio \"Use scallop\"\nset \"Scallop\" 0\n", ball, 5, 0},       // half the diameter
      {"radio \"Use scallop\"\nset \"Scallop\" 0.02\n", ball, ball_step, 0.02},
      {"radio \"Use scallop\"\nset \"Scallop\" 0.02\n", flat, 0, 0.02},  // no step from a scallop
  };
  for (const Case& c : cases) {
    queue_answers(std::string("dialog \"Spiral\"\n") + c.typing + "ok\n");
    ASSERT_EQ(op.edit_parameters(c.tool), 1) << c.typing;
    EXPECT_NEAR(op.step_over * 1000, c.step, 1e-4) << c.typing;
    EXPECT_NEAR(op.scallop * 1000, c.scallop, 1e-12) << c.typing;
  }
  release_tool_shape(flat);
}

// The coupling works with the tool chosen in the dialog, not the one it opened with.
TEST_F(SpiralDialog, CouplingUsesTheToolChosenLast) {
  static ToolShape* flat = nullptr;
  flat = make_tool_shape(tool_flat);
  flat->tool.diameter = 0.008;
  operation_context().select_tool = [] { return flat; };
  queue_answers("dialog \"Spiral\"\npress \"Tool\"\nradio \"Use scallop\"\nset \"Scallop\" 0\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_EQ(op.tool, flat);
  EXPECT_NEAR(op.step_over, 0.004, 1e-12);  // half the flat's diameter, not the ball's
  release_tool_shape(flat);
}

TEST_F(SpiralDialog, ChoicesAndLimitsReachTheOperationAndTheEngine) {
  queue_answers(
      "dialog \"Spiral\"\nradio \"Use step\"\nset \"Step over\" 2\nradio \"Reverse\"\nradio \"Conventional\"\n"
      "set \"X min\" 5\nset \"Z min\" -1\ncheck \"Use a boundary\" on\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_EQ(op.spiral_in, 0);
  EXPECT_EQ(op.climb, 0);
  EXPECT_EQ(op.use_boundary, 1);
  EXPECT_DOUBLE_EQ(op.box_min.x, 0.005);
  EXPECT_DOUBLE_EQ(op.min_z, -0.001);
  EXPECT_NE(field_line("Z max").find("(disabled)"), std::string::npos);
  method_var* record = nullptr;
  op.setup_method(ball, &record);
  ASSERT_EQ(spiral_call.calls, 1);
  EXPECT_DOUBLE_EQ(spiral_call.step, 2.0);
  EXPECT_DOUBLE_EQ(spiral_call.clearance, 30.0);
  EXPECT_DOUBLE_EQ(spiral_call.feed, 2.0);
  EXPECT_DOUBLE_EQ(spiral_call.min_z, -1.0);
  EXPECT_EQ(spiral_call.spiral_in, 0);
  EXPECT_EQ(spiral_call.boundary_c, 1);
  EXPECT_EQ(kez_param_get_int(kez_params().milling_style), 0);  // the climb choice
}

// A step of 0 would make the engine offset the rings for ever: the method record is refused and
// the computation says so.
TEST_F(SpiralDialog, StepOfZeroOrLessIsRefused) {
  for (double step : {0.0, -0.001}) {
    host::reset_session();
    op.step_over = step;
    method_var* record = nullptr;
    EXPECT_EQ(op.setup_method(ball, &record), 0) << step;
    EXPECT_EQ(compute_operation(ball, op, nullptr), 0) << step;
    EXPECT_TRUE(logged("box 2 \"Computation error\": No method")) << step;
  }
  EXPECT_EQ(spiral_call.calls, 0);
}

TEST_F(SpiralDialog, DefaultsResetAllButTheMillingDirection) {
  op.climb = 0;
  op.spiral_in = 0;
  queue_answers("dialog \"Spiral\"\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);  // the first definition takes both choices
  cam_config.use_defaults = 1;
  queue_answers("dialog \"Spiral\"\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_EQ(op.spiral_in, 1);
  EXPECT_EQ(op.climb, 0);
  EXPECT_TRUE(logged("radio \"Conventional\" (chosen)"));
  EXPECT_TRUE(logged("radio \"Forward\" (chosen)"));
}

TEST_F(SpiralDialog, AdvancedValuesComeBackWithTheChordalTolerance) {
  queue_answers("dialog \"Spiral\"\npress \"Advanced\"\ndialog \"Spiral advanced\"\nradio \"Boundary links\"\nok\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_FALSE(logged("check \"Limit strokes\""));  // the spiral has no stroke limit
  EXPECT_EQ(op.transition, 4);
  spiral_values().advanced.tolerance = 0.001;  // below the piece's 0.01 mm
  SpiralMethod second;
  queue_answers("dialog \"Spiral\"\nok\n");
  ASSERT_EQ(second.edit_parameters(ball), 1);
  EXPECT_DOUBLE_EQ(second.tolerance, 0.00001);
  EXPECT_EQ(second.transition, 4);
}

TEST_F(SpiralDialog, HostRecordCarriesTheRingAndMillingDirections) {
  op.min_z = -0.002;
  op.spiral_in = 0;
  op.climb = 1;
  K_TOOLPATH path;
  path.New(2);
  path.AppendGoto(K_GOTO{0, 0, 0, 0, 0});
  uint32_t id = 0;
  ASSERT_EQ(op.create_machining_element(id, ball, path), 1);
  uint32_t operation_id = 0;
  ASSERT_EQ(DB_get_machining_operation(id, &operation_id), 1);
  K_MACH_ELEM stored;
  ASSERT_EQ(DB_attribute_get_mach_element(operation_id, nullptr, &stored), 1);
  auto* h = static_cast<K_SPIRALOP*>(stored.operation());
  ASSERT_EQ(h->kind_code(), 103);
  EXPECT_EQ(std::u16string(h->name), u"Spiral");
  EXPECT_EQ(h->id, 1);
  EXPECT_EQ(h->min_z, -0.002);
  EXPECT_EQ(h->spiral_in, 0);
  EXPECT_EQ(h->climb, 1);
  EXPECT_EQ(h->high_limit, 999999.0);
}

}  // namespace
