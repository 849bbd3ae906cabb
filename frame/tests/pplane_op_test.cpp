/*
 * Tests the parallel planes method from its dialog to the records stored in the host. Each dialog
 * test queues a script, calls edit_parameters with the fixture's ball tool and reads the result
 * from the method, which holds metres and radians while the dialog works in millimetres and
 * degrees. Confirmed values are also kept for the kind, outside the method, so a later method can
 * open with them. The last test skips the dialog, stores machinings from fields set by hand and
 * reads them back.
 */
#include "frame/pplane_op.hpp"

#include <gtest/gtest.h>

#include "frame/tests/operation_test_support.hpp"

namespace {

using host::testing::queue_answers;

// The fixture's 10 mm ball at the configured scallop of 0.05 mm steps over
// 2 sqrt(2 x 5 x 0.05 - 0.05^2) = 1.410674 mm, kept as the dialog shows it, to four decimals.
constexpr double ball_step_at_configured_scallop = 0.0014107;

// SetUp puts op on the test box. Methods that a test makes itself do not get that box.
class ParallelPlanesDialog : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    on_test_box(op);
  }
  ParallelPlanesMethod op;
};

TEST_F(ParallelPlanesDialog, FirstDefinitionTakesStepAndScallopFromTheBallTool) {
  queue_answers("dialog \"Parallel planes\"\nset \"Stroke angle\" 45\nradio \"Use scallop\"\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  // Shown in millimetres and rounded there: 0.05 mm survives four decimals.
  EXPECT_NE(field_line("Scallop").find("= 0.05"), std::string::npos) << field_line("Scallop");
  // The narrow tolerance tells the rounded step from the exact one: 1.4107 and 1.410674 mm differ
  // by 2.6e-8 m, far more than 1e-12.
  EXPECT_NEAR(op.step_over, ball_step_at_configured_scallop, 1e-12);
  EXPECT_DOUBLE_EQ(op.scallop, 0.00005);
  EXPECT_DOUBLE_EQ(op.stroke_angle, 45 * 0.0174532925199433);
  EXPECT_EQ(op.zig_zag, 1);
  // The box ends at 0.02 m, which leaves 0.01 m for the offset.
  EXPECT_DOUBLE_EQ(op.clearance_z, 0.03);  // offset + box max z
  EXPECT_DOUBLE_EQ(op.thinning_tolerance, 0.00001);
  EXPECT_EQ(values_loaded(op_parallel_planes), 1);
}

TEST_F(ParallelPlanesDialog, StepChoiceSendsNoScallopAndLimitsGoBack) {
  queue_answers(
      "dialog \"Parallel planes\"\nset \"Step over\" 1.5\nradio \"Use step\"\nradio \"One way\"\n"
      "set \"X min\" 5\nset \"Y max\" 25\nset \"Z min\" -3\nset \"Z max\" 99\ncheck \"Pick a start point\" on\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_DOUBLE_EQ(op.step_over, 0.0015);
  // With the step chosen, a scallop of 0 tells that it is not in use, whatever the dialog showed.
  EXPECT_EQ(op.scallop, 0.0);
  EXPECT_EQ(op.zig_zag, 0);
  EXPECT_DOUBLE_EQ(op.box_min.x, 0.005);
  EXPECT_DOUBLE_EQ(op.box_max.y, 0.025);
  EXPECT_DOUBLE_EQ(op.min_z, -0.003);
  EXPECT_DOUBLE_EQ(op.box_max.z, 0.02);  // the typed maximum z has no effect
  EXPECT_EQ(op.box_min.z, 0.0);
  EXPECT_EQ(op.use_start_point, 1);
  EXPECT_NE(field_line("Z max").find("(disabled)"), std::string::npos);
}

TEST_F(ParallelPlanesDialog, ValuesAreKeptUnlessUseDefaults) {
  // The advanced dialog opens inside the main one, so its lines come in the middle and the first
  // ok closes it, the second the main dialog.
  queue_answers(
      "dialog \"Parallel planes\"\nset \"Step over\" 1.25\nradio \"Use step\"\npress \"Advanced\"\n"
      "dialog \"Parallel advanced\"\nset \"Safety distance\" 3\nset \"Stock thickness\" 0.2\nradio \"Circular\"\n"
      "radio \"Inside\"\nradio \"Boundary links\"\ncheck \"Limit strokes\" off\nok\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  // The radio choices arrive as numbers: "Circular" is 3, "Inside" is 2 and "Boundary links" is 4.
  EXPECT_EQ(op.lead_kind, 3);
  EXPECT_EQ(op.boundary_c, 2);
  EXPECT_EQ(op.transition, 4);
  EXPECT_EQ(op.limit_stroke, 0);

  // A new object has none of the values typed above, so what it shows after a plain ok must come
  // from the values kept for the kind.
  ParallelPlanesMethod second;
  ASSERT_EQ(defined_as_it_opens(second, "Parallel planes", ball), 1);
  EXPECT_DOUBLE_EQ(second.step_over, 0.00125);
  EXPECT_DOUBLE_EQ(second.safety_distance, 0.003);
  EXPECT_DOUBLE_EQ(second.stock_thickness, 0.0002);
  EXPECT_EQ(second.lead_kind, 3);
  EXPECT_EQ(second.boundary_c, 2);
  EXPECT_EQ(second.transition, 4);
  EXPECT_EQ(second.limit_stroke, 0);

  // With this set, the values kept a moment ago are passed over: the step comes from the
  // configured scallop again and the other fields return to their defaults.
  cam_config.use_defaults = 1;
  ParallelPlanesMethod third;
  ASSERT_EQ(defined_as_it_opens(third, "Parallel planes", ball), 1);
  EXPECT_NEAR(third.step_over, ball_step_at_configured_scallop, 1e-12);
  EXPECT_DOUBLE_EQ(third.safety_distance, 0.002);
  EXPECT_EQ(third.stock_thickness, 0.0);
  EXPECT_EQ(third.lead_kind, 0);
  EXPECT_EQ(third.boundary_c, 1);
  EXPECT_EQ(third.transition, 1);
  EXPECT_EQ(third.limit_stroke, 1);
  EXPECT_DOUBLE_EQ(third.box_max.x, 0);  // reset takes the piece box
}

TEST_F(ParallelPlanesDialog, CancelLeavesTheKindValues) {
  queue_answers("dialog \"Parallel planes\"\nset \"Step over\" 7\ncancel\n");
  EXPECT_EQ(op.edit_parameters(ball), 0);
  // The kind's values are kept in millimetres, so an accepted entry would read 7.0 here. Cancel
  // must change neither them nor the method.
  EXPECT_NE(parallel_planes_values().step, 7.0);
  EXPECT_EQ(op.step_over, 0.0);
}

TEST_F(ParallelPlanesDialog, AdvancedToleranceIsShownInMillimetresAndRaisedToTheChordal) {
  op.tolerance = 0.00001;  // 0.01 mm
  queue_answers("dialog \"Parallel planes\"\npress \"Advanced\"\ndialog \"Parallel advanced\"\nok\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_NE(field_line("Tolerance").find("= 0.01"), std::string::npos) << field_line("Tolerance");
  EXPECT_DOUBLE_EQ(op.tolerance, 0.00001);

  // The chordal tolerance is the lower limit: 0.001 mm is typed, but 0.02 mm is stored.
  piece_model.chordal_tolerance = 0.00002;
  queue_answers(
      "dialog \"Parallel planes\"\npress \"Advanced\"\ndialog \"Parallel advanced\"\nset \"Tolerance\" 0.001\n"
      "ok\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_DOUBLE_EQ(op.tolerance, 0.00002);
}

TEST_F(ParallelPlanesDialog, ChangeToolUsesTheNewToolAndSkipsANullChoice) {
  ToolShape* flat = make_tool_shape(tool_flat);
  flat->tool.diameter = 0.008;
  // Static, so that the lambda can read it without a capture and the test can change the choice
  // between the two dialogs.
  static ToolShape* chosen = nullptr;
  chosen = flat;
  operation_context().select_tool = [] { return chosen; };
  queue_answers("dialog \"Parallel planes\"\npress \"Tool\"\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_EQ(op.tool, flat);
  // A flat tool takes its step from the diameter, 8 mm / 2 = 4 mm, and not from a scallop.
  EXPECT_DOUBLE_EQ(op.step_over, 0.004);  // half the flat tool's diameter
  EXPECT_DOUBLE_EQ(parallel_planes_values().scallop, 0.05);  // "SCALLOP" for every kind

  chosen = nullptr;
  // A step of 3 is typed before the tool button is pressed, so a refresh after the null choice
  // would overwrite it and be noticed.
  queue_answers("dialog \"Parallel planes\"\nset \"Step over\" 3\npress \"Tool\"\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_EQ(op.tool, nullptr);
  EXPECT_DOUBLE_EQ(op.step_over, 0.003);  // no refresh without a tool
  // The test made this shape and releases it. By now op.tool is null, so the method no longer
  // points at it.
  release_tool_shape(flat);
}

TEST_F(ParallelPlanesDialog, HostRecordsCarryTheCommonBlockAndTheKindsValues) {
  op.clearance_z = 0.03;
  op.step_over = 0.001;
  op.stroke_angle = 0.5;
  op.min_z = -0.002;
  op.zig_zag = 1;
  op.use_boundary = 1;
  op.transition = 2;
  // The box is set 1 mm larger than the test box at both ends in z, and the stored record must
  // show 0 and 0.02 again.
  op.box_min.z = -0.001;
  op.box_max.z = 0.021;
  K_TOOLPATH path;
  path.New(2);
  path.AppendGoto(K_GOTO{0, 0, 0, 0, 0});
  uint32_t first = 0, second = 0;
  ASSERT_EQ(op.create_machining_element(first, ball, path), 1);
  // Stores the same tool and path a second time, to show that operations are numbered 1 and 2
  // while the tool is shared.
  ASSERT_EQ(op.create_machining_element(second, ball, path), 1);
  uint32_t operation_id = 0, tool_id = 0;
  ASSERT_EQ(DB_get_machining_operation(first, &operation_id), 1);
  K_MACH_ELEM stored;
  ASSERT_EQ(DB_attribute_get_mach_element(operation_id, nullptr, &stored), 1);
  // The record hands back the base type, so the cast also proves that the kind survived storing.
  // The pointer belongs to stored, so its checks come before stored is filled again below.
  auto* h = dynamic_cast<K_PPLANEOP*>(stored.operation());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->id, 1);
  EXPECT_EQ(std::u16string(h->name), u"Parallel planes");
  EXPECT_DOUBLE_EQ(h->box_min.z, 0.0);  // the stock oversize taken off again
  EXPECT_DOUBLE_EQ(h->box_max.z, 0.02);
  EXPECT_EQ(h->high_limit, 999999.0);
  EXPECT_EQ(h->transition, 2);
  EXPECT_EQ(h->use_boundary, 1);
  EXPECT_EQ(h->stroke_angle, 0.5);
  EXPECT_EQ(h->min_z, -0.002);
  EXPECT_EQ(h->zig_zag, 1);
  EXPECT_EQ(h->limit_stroke, 1);
  ASSERT_EQ(DB_get_operation_tool(operation_id, &tool_id), 1);
  EXPECT_EQ(h->tool_id, tool_id);
  List<uint32_t> tools(4);
  DB_get_tools(&tools);
  EXPECT_EQ(tools.positions(), 1u);  // the equal tool is stored once
  K_TOOLPATH copy;
  ASSERT_EQ(DB_get_toolpath(second, &copy), 1);
  EXPECT_EQ(copy.points->positions(), 1u);
  DB_get_machining_operation(second, &operation_id);
  DB_attribute_get_mach_element(operation_id, nullptr, &stored);
  EXPECT_EQ(stored.operation()->id, 2);

  // When the host cannot append the element, the method reports 0 to its caller.
  host::fail_call("DB_append_mach_element");
  EXPECT_EQ(op.create_machining_element(first, ball, path), 0);
}

}  // namespace
