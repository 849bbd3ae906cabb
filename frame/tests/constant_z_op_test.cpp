#include "frame/constant_z_op.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/toolpath.hpp"
#include "frame/computation_driver.hpp"
#include "frame/engine_services.hpp"
#include "frame/operation_commands.hpp"
#include "frame/tests/operation_test_support.hpp"
#include "frame/tests/stored_machinings.hpp"

namespace {

using host::testing::queue_answers;

// A stand-in for the engine's waterline entries (this build's engine has no waterline yet): it
// records what the frame hands it and answers one pass per level.
struct WaterlineEngine {
  int method_calls = 0;
  double feed = 0, step = 0, min_z = 0, max_z = 0, box_top = 0;
  int16_t flipped = -1, island = -1;
} waterline;

void install_waterline_engine() {
  waterline = WaterlineEngine{};
  OperationContext& c = operation_test::stand_in_engine_context();
  c.waterline_method = [](kez_box* box, kez_lead*, double, double feed, double, double step, double, double, double,
                          int32_t, double, int16_t flipped, int16_t island, double, method_var** out) {
    ++waterline.method_calls;
    waterline.feed = feed;
    waterline.step = step;
    waterline.box_top = box->max_z;
    waterline.flipped = flipped;
    waterline.island = island;
    return operation_test::token_into(out);
  };
  c.waterline_toolpath = [](double min_z, double max_z, fm_grid*, ::tool*, method_var*, kez_wire*,
                            fm_toolpath** out) {
    waterline.min_z = min_z;
    waterline.max_z = max_z;
    *out = operation_test::straight_result({{0, 0, min_z}, {10, 0, min_z}});
    return 1;
  };
}

class ConstantZ : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    install_waterline_engine();
    operation_test::piece_and_tool(ball);
    on_test_box(op);
  }
  ConstantZMethod op;
};

// A 6 mm tool: a flat end steps its diameter, a taper half of it; a ball end and a bull nose
// (1 mm corner) the step that leaves the configured 0.05 mm scallop, 2 sqrt(2 r h - h^2) over the
// rounded part, shown to four decimals.
TEST_F(ConstantZ, ZStepIsPresetFromTheTool) {
  struct Case {
    uint8_t kind;
    double expected;  // millimetres
  } cases[] = {{tool_flat, 6}, {tool_taper, 3}, {tool_ball, 1.0909}, {tool_bull, 4.6245}};
  for (const Case& c : cases) {
    values_loaded(op_constant_z) = 0;
    ToolShape* tool = make_tool_shape(c.kind);
    tool->tool.diameter = 0.006;
    if (c.kind == tool_bull) tool->tool.corner_radius = 0.001;
    ConstantZMethod fresh;
    ASSERT_EQ(defined_as_it_opens(fresh, "Constant Z", tool), 1) << int(c.kind);
    EXPECT_NEAR(fresh.step_over * 1000, c.expected, 1e-9) << int(c.kind);
    release_tool_shape(tool);
  }
}

// Picking the z range disables the z limits; their values, the box's, are the range until the
// command replaces them with the picked heights.
TEST_F(ConstantZ, ZRangeChoiceAndLimits) {
  queue_answers("dialog \"Constant Z\"\nset \"Z min\" 2\nset \"Z max\" 15\nradio \"Conventional\"\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_DOUBLE_EQ(op.min_z, 0.002);
  EXPECT_DOUBLE_EQ(op.max_z, 0.015);
  EXPECT_EQ(op.climb, 0);
  EXPECT_DOUBLE_EQ(op.box_min.z, 0.0);  // the box keeps its heights
  host::session().log.clear();
  ConstantZMethod second;
  second.set_box(K_POINT{0, 0, 0.001}, K_POINT{0.04, 0.03, 0.02});
  queue_answers("dialog \"Constant Z\"\ncheck \"Pick Z range\" on\nok\n");
  ASSERT_EQ(second.edit_parameters(ball), 1);
  EXPECT_EQ(second.pick_z_range, 1);
  EXPECT_DOUBLE_EQ(second.min_z, 0.001);
  EXPECT_DOUBLE_EQ(second.max_z, 0.02);
  EXPECT_TRUE(logged("radio \"Conventional\" (chosen)"));  // kept from the first
  host::session().log.clear();
  ConstantZMethod third;
  queue_answers("dialog \"Constant Z\"\nok\n");
  ASSERT_EQ(third.edit_parameters(ball), 1);
  EXPECT_NE(field_line("Z min").find("(disabled)"), std::string::npos);
  EXPECT_NE(field_line("Z max").find("(disabled)"), std::string::npos);
}

// While the z range box is checked the z limits take no typing; unchecked they take it again.
TEST_F(ConstantZ, ZRangeBoxLocksTheZLimitsWhileChecked) {
  expect_z_range_box_locks_z_limits<ConstantZMethod>("Constant Z", "Pick Z range");
}

// The ordering choice starts on its first button even though the operation's default is the
// second, so the first confirmed advanced dialog orders level by level.
TEST_F(ConstantZ, AdvancedOrderingAndCheckBoxes) {
  EXPECT_EQ(op.reorder, 1);
  queue_answers(
      "dialog \"Constant Z\"\npress \"Advanced\"\ndialog \"Constant Z advanced\"\ncheck \"Flipped\" on\n"
      "check \"Entry exit\" on\nradio \"Clearance\"\nok\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_TRUE(logged("radio \"Boundary links\" (disabled)"));
  EXPECT_FALSE(logged("text \"Boundary mode\""));
  EXPECT_EQ(op.reorder, 0);
  EXPECT_EQ(op.triangles_flipped, 1);
  EXPECT_EQ(op.inter_entry_exit, 1);
  EXPECT_EQ(op.transition, 2);
  ConstantZMethod second;
  queue_answers(
      "dialog \"Constant Z\"\npress \"Advanced\"\ndialog \"Constant Z advanced\"\nradio \"By region\"\nok\nok\n");
  ASSERT_EQ(second.edit_parameters(ball), 1);
  EXPECT_EQ(second.triangles_flipped, 1);  // exchanged
  EXPECT_EQ(second.reorder, 1);
  ConstantZMethod third;
  queue_answers("dialog \"Constant Z\"\nok\n");
  ASSERT_EQ(third.edit_parameters(ball), 1);
  EXPECT_EQ(third.reorder, 1);  // the ordering is not exchanged: the default
  EXPECT_EQ(third.inter_entry_exit, 1);
}

// Each computation adds the z step to the safety distance; the engine's box stops a z step
// below the top; the boundary is the box grown by the tool's radius.
TEST_F(ConstantZ, ComputationSettings) {
  op.step_over = 0.001;
  op.safety_distance = 0.002;
  op.min_z = 0.001;
  op.max_z = 0.019;
  op.triangles_flipped = 1;
  op.reorder = 0;
  op.inter_entry_exit = 1;
  op.climb = 0;
  ASSERT_EQ(compute_waterline(ball, op), 1);
  EXPECT_DOUBLE_EQ(op.safety_distance, 0.003);
  EXPECT_DOUBLE_EQ(waterline.feed, 3.0);
  EXPECT_DOUBLE_EQ(waterline.step, 1.0);
  EXPECT_DOUBLE_EQ(waterline.box_top, 19.0);
  EXPECT_EQ(waterline.flipped, 1);
  EXPECT_EQ(waterline.island, 1);
  EXPECT_DOUBLE_EQ(waterline.min_z, 1.0);
  EXPECT_DOUBLE_EQ(waterline.max_z, 19.0);
  EXPECT_EQ(kez_param_get_int(kez_params().toolpath_reorder_type), 0);
  EXPECT_EQ(kez_param_get_int(kez_params().inter_entry_exit), 1);
  EXPECT_EQ(kez_param_get_int(kez_params().milling_style), 0);
  ASSERT_EQ(operation_test::built_wires().back().size(), 5u);
  for (int k = 0; k < 2; ++k) {  // grown by the 10 mm tool's radius
    EXPECT_NEAR(operation_test::built_wires().back()[0][k], -5, 1e-9);
    EXPECT_NEAR(operation_test::built_wires().back()[2][k], k == 0 ? 45 : 35, 1e-9);
  }
  EXPECT_DOUBLE_EQ(op.box_min.x, 0.0);  // the operation's box stays
  ASSERT_EQ(compute_waterline(ball, op), 1);
  EXPECT_DOUBLE_EQ(op.safety_distance, 0.004);

  K_MACH_ELEM stored;
  ASSERT_NO_FATAL_FAILURE(stored_machinings::stored_operation(stored, 2, 2));
  auto* h = static_cast<const K_CONSTANTZOP*>(stored.operation());
  ASSERT_EQ(h->kind_code(), 101);
  EXPECT_DOUBLE_EQ(h->safety_distance, 0.004);  // the sum
  EXPECT_EQ(h->min_z, 0.001);
  EXPECT_EQ(h->max_z, 0.019);
  EXPECT_EQ(h->climb, 0);
  EXPECT_EQ(h->triangles_flipped, 1);
  EXPECT_EQ(h->triangles_flipped_copy, 1);
  EXPECT_EQ(std::u16string(h->name), u"Constant Z");
}

TEST_F(ConstantZ, RefusalsOnTheRoad) {
  op.step_over = 0.001;
  operation_context().waterline_method = [](kez_box*, kez_lead*, double, double, double, double, double, double,
                                            double, int32_t, double, int16_t, int16_t, double, method_var**) {
    return 0;
  };
  EXPECT_EQ(compute_waterline(ball, op), 0);
  EXPECT_TRUE(logged("box 2 \"Computation error\": No method"));
  install_waterline_engine();
  operation_context().profile_from_points = nullptr;
  EXPECT_EQ(compute_waterline(ball, op), 0);
  EXPECT_TRUE(logged("box 2 \"Computation error\": No cutter"));
  install_waterline_engine();
  operation_context().waterline_toolpath = [](double, double, fm_grid*, ::tool*, method_var*, kez_wire*,
                                              fm_toolpath**) { return 0; };
  EXPECT_EQ(compute_waterline(ball, op), 0);
  EXPECT_TRUE(logged("box 2 \"Computation error\": No toolpath"));
  EXPECT_EQ(stored_machinings::machining_count(), 0u);
}

// Command 6: the boundary goes to the operation, the z range comes from two picks in either order.
TEST_F(ConstantZ, CommandPicksBoundaryAndZRange) {
  List<K_POINT> points(4);
  for (K_POINT p : {K_POINT{-0.01, 0, 0}, K_POINT{0.02, 0, 0}, K_POINT{0.02, 0.02, 0}}) points.append(p);
  const uint32_t curve = DB_add_curve(&points, true);
  queue_answers("dialog \"Constant Z\"\ncheck \"Use a boundary\" on\ncheck \"Pick Z range\" on\nset \"Z step\" 2\n"
                "ok\npick curve " + std::to_string(curve) + "\npick point 0 0 3\npick point 0 0 12\n");
  ASSERT_EQ(define_operation(6), 1);
  EXPECT_TRUE(operation_test::in_log_order({"pick curve \"Use a boundary\"", "pick point \"Top\"", "pick point \"Bottom\""}));
  EXPECT_DOUBLE_EQ(waterline.min_z, 3.0);  // the first pick's height, after the swap
  EXPECT_DOUBLE_EQ(waterline.max_z, 12.0);
  ASSERT_EQ(operation_test::built_wires().back().size(), 4u);  // the picked boundary, closed
  EXPECT_EQ(operation_test::built_wires().back()[0], (std::vector<double>{-10, 0, 0}));
  K_MACH_ELEM stored;
  ASSERT_NO_FATAL_FAILURE(stored_machinings::stored_operation(stored));
  EXPECT_DOUBLE_EQ(stored.operation()->box_min.x, -0.01);  // widened to the boundary
  EXPECT_EQ(stored.operation()->use_boundary, 1);

  queue_answers("dialog \"Constant Z\"\ncheck \"Use a boundary\" off\nok\npick point 0 0 3\npick none\n");
  EXPECT_EQ(define_operation(6), 0);
  EXPECT_EQ(stored_machinings::machining_count(), 1u);
}

}  // namespace
