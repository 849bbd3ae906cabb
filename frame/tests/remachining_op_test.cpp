// The remachining operation on its own: its dialogs, the engine parameters it sets and what it
// stores.
#include "frame/remachining_op.hpp"

#include <gtest/gtest.h>

#include "engine/core/box.hpp"
#include "engine/core/engine_parameters.hpp"
#include "frame/tests/operation_test_support.hpp"

namespace {

using host::testing::queue_answers;

int leftover_calls = 0;
// Only its address is used, as a non-null toolpath to hand out. It is an int, so no test may read
// through the returned pointer.
int token;

class Remachining : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    frame_test::load_shipped_messages();
    // The last confirmed values outlive an operation object and seed the next definition, so
    // without this reset a test would open its dialog on what an earlier test typed.
    remachining_values() = RemachiningValues{};
    // In metres: a box of 40 x 30 mm from z -1 to 21. The dialog and engine checks below expect
    // these numbers in millimetres.
    op.set_box(K_POINT{0, 0, -0.001}, K_POINT{0.04, 0.03, 0.021});
    leftover_calls = 0;
    OperationContext& c = operation_context();
    c.leftover_toolpath = [](fm_grid*, kez_box*, fm_toolpath** out) {
      ++leftover_calls;
      *out = reinterpret_cast<fm_toolpath*>(&token);
      return 1;
    };
    // The lambda captures nothing, so the tool has to be static. It is assigned apart from its
    // declaration because a static initialiser runs once per process and would leave later tests
    // with the first test's ball.
    static ToolShape* current = nullptr;
    current = ball;
    c.current_tool = [] { return current; };
    c.reference_tool = [] { return reference(); };
  }
  // Whatever a test puts in reference() belongs to the fixture and is released here, before the
  // base class closes the session. The null afterwards makes the next test start without a
  // reference tool.
  void TearDown() override {
    release_tool_shape(reference());
    reference() = nullptr;
    OperationSession::TearDown();
  }
  // Returns the pointer itself by reference, so a test can assign to it after SetUp and the
  // reference_tool lambda still finds the new tool when it is called.
  static ToolShape*& reference() {
    static ToolShape* shape = nullptr;
    return shape;
  }
  RemachiningMethod op;
};

TEST_F(Remachining, DialogShowsTheLimitsFixedAndTakesStepAndStyle) {
  // The advanced dialog carries the same title as the main one, so the answers name it twice. The
  // first ok closes the advanced dialog, the second the main one.
  queue_answers(
      "dialog \"Remachining\"\nset \"Step over\" 0.8\nradio \"Pencil\"\npress \"Advanced...\"\n"
      "dialog \"Remachining\"\nset \"Safety distance\" 3\nok\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  for (const char* label : {"X min", "X max", "Y min", "Y max", "Z min", "Z max", "Tool axis", "Point to point",
                            "Circular", "Along the surface", "Direct", "At the clearance plane", "Along the boundary",
                            "Limit the strokes"})
    EXPECT_NE(line_of(label).find("(disabled)"), std::string::npos) << label;
  // The session log holds the value the dialog opened with, 1 mm, while the operation holds the
  // typed one: 0.8 mm, kept as 0.0008 m.
  EXPECT_NE(line_of("Step over").find("= 1"), std::string::npos) << line_of("Step over");  // the kind's default
  EXPECT_DOUBLE_EQ(op.step_over, 0.0008);
  EXPECT_EQ(op.left_mach_style, 2);
  EXPECT_EQ(op.use_boundary, 0);
  EXPECT_EQ(op.use_start_point, 0);
  EXPECT_DOUBLE_EQ(op.min_z, -0.001);
  EXPECT_DOUBLE_EQ(op.box_max.x, 0.04);
  EXPECT_DOUBLE_EQ(op.safety_distance, 0.003);
  EXPECT_EQ(op.transition, 1);  // the links' first choice, shown and kept
  EXPECT_EQ(op.limit_stroke, 1);

  // The next definition starts from these values.
  RemachiningMethod second;
  // Nothing is typed here, so the step, style and distance checked below can only come from the
  // definition confirmed above.
  queue_answers("dialog \"Remachining\"\nok\n");
  ASSERT_EQ(second.edit_parameters(ball), 1);
  EXPECT_DOUBLE_EQ(second.step_over, 0.0008);
  EXPECT_EQ(second.left_mach_style, 2);
  EXPECT_DOUBLE_EQ(second.safety_distance, 0.003);
}

TEST_F(Remachining, ReferenceButtonChoosesTheReferenceTool) {
  ToolShape* flat = make_tool_shape(tool_flat);
  static ToolShape* chosen = nullptr;
  chosen = flat;
  operation_context().select_reference_tool = [] { return chosen; };
  queue_answers("dialog \"Remachining\"\npress \"Reference tool...\"\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_EQ(op.tool, flat);
  release_tool_shape(flat);
}

TEST_F(Remachining, InchSessionShowsAndTakesInches) {
  cad_cfg.unit = unit_inch;
  // Five decimals are needed to see the tolerance at all: 0.00001 / 0.0254 is 0.000394, which
  // three decimals would show as zero.
  cam_config.decimals = 5;
  op.tolerance = 0.00001;  // 0.01 mm: 0.00039 in
  queue_answers(
      "dialog \"Remachining\"\nset \"Step over\" 0.0125\npress \"Advanced...\"\ndialog \"Remachining\"\nok\nok\n");
  ASSERT_EQ(op.edit_parameters(ball), 1);
  EXPECT_NE(line_of("Tolerance").find("= 0.00039"), std::string::npos) << line_of("Tolerance");
  // 0.04 m / 0.0254 is 1.5748 in. Typing goes the other way: 0.0125 in becomes 0.0003175 m, since
  // the operation keeps metres whatever the session's unit.
  EXPECT_NE(line_of("X max").find("= 1.5748"), std::string::npos) << line_of("X max");
  EXPECT_DOUBLE_EQ(op.step_over, 0.0125 * 0.0254);
  cad_cfg.unit = 0;  // millimetres again
}

TEST_F(Remachining, ParametersGoToTheEngineInTheirChain) {
  ToolShape* large = make_tool_shape(tool_bull);
  // The two tools differ in diameter (12 and 10 mm) and in usable length (30 and 20 mm), so
  // swapped engine parameters would show in the checks.
  large->tool.diameter = 0.012;
  large->tool.usable_length = 0.03;
  reference() = large;
  ball->tool.usable_length = 0.02;
  op.clearance_z = 0.03;
  op.safety_distance = 0.002;
  op.tolerance = 0.00002;
  op.thinning_tolerance = 0.00001;
  op.step_over = 0.0005;
  op.left_mach_style = 1;
  kez_box* box = nullptr;
  ASSERT_EQ(op.remachining_box(&box), 1);
  EXPECT_DOUBLE_EQ(box->max_z, 21.0);
  EXPECT_DOUBLE_EQ(box->min_x, 0.0);
  fm_toolpath* out = nullptr;
  ASSERT_EQ(op.setup_leftover(box, nullptr, &out), 1);
  EXPECT_EQ(leftover_calls, 1);
  const kez_engine_parameters& p = kez_params();
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.clearance_pln), 30.0);
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.feed_distance), 2.0);
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.ftol), 0.02);
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.min_stepfor), 0.01);  // the chordal tolerance
  // The left_ parameters describe the current tool that does the remachining, here the 10 mm ball.
  // The plain tool_diameter and shank_length describe the reference tool, which is easy to mix up.
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.left_tool_dia), 10.0);
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.left_shank_len), 20.0);
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.tool_diameter), 12.0);
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.shank_length), 30.0);
  EXPECT_EQ(kez_param_get_int(p.prev_tool_type), 3);
  EXPECT_EQ(kez_param_get_int(p.left_tool_type), 0);
  EXPECT_DOUBLE_EQ(kez_param_get_double(p.left_stp_over), 0.5);
  EXPECT_EQ(kez_param_get_int(p.left_mach_style), 1);
  EXPECT_EQ(kez_param_get_int(p.mach_mode), 7);
  EXPECT_EQ(op.reference_kind, tool_bull);

  // A refused value stops the chain: the later parameters keep theirs and the engine is not asked.
  struct Case {
    const char* what;
    // In metres. Each row makes just one of the two negative, so the row shows at which link the
    // chain stopped.
    double safety_distance, step_over;
    double ftol;  // what the engine holds afterwards: set only when the chain got that far
  } refusals[] = {{"negative feed distance", -0.001, 0.0005, 0.02}, {"negative step", 0.002, -0.0005, 0.03}};
  // The order of the chain shows in ftol. The feed distance comes before it, so the first row
  // leaves the 0.02 of the successful run; the step comes after it, so the second row has already
  // stored 0.03. The style comes later than both refusals and stays 1.
  for (const Case& c : refusals) {
    op.safety_distance = c.safety_distance;
    op.step_over = c.step_over;
    op.tolerance = 0.00003;
    op.left_mach_style = 2;
    EXPECT_EQ(op.setup_leftover(box, nullptr, &out), 0) << c.what;
    EXPECT_EQ(leftover_calls, 1) << c.what;
    EXPECT_EQ(kez_param_get_int(p.left_mach_style), 1) << c.what;
    EXPECT_DOUBLE_EQ(kez_param_get_double(p.ftol), c.ftol) << c.what;
  }
}

TEST_F(Remachining, HostOperationRecordsTheBoxAsMachined) {
  op.min_z = -0.001;
  // Transition and boundary are given values other than 0 on purpose: the zeros expected in the
  // stored operation then prove that storing overrides them instead of copying them.
  op.transition = 2;
  op.use_boundary = 1;
  op.left_mach_style = 2;
  op.reference_kind = tool_flat;
  K_MACH_ELEM stored;
  auto* h = dynamic_cast<K_REMACHININGOP*>(operation_test::stored_host_operation(op, ball, stored));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->id, 1);  // the second group's counter
  EXPECT_EQ(std::u16string(h->name), u"Remachining");
  // Never grown by the stock oversize, so not shrunk by it either.
  EXPECT_DOUBLE_EQ(h->box_min.z, -0.001);
  EXPECT_DOUBLE_EQ(h->box_max.z, 0.021);
  EXPECT_EQ(h->transition, 0);
  EXPECT_EQ(h->use_boundary, 0);
  // The wide limit is written to the stored operation only; the operation being defined keeps its
  // 0, as the next check confirms.
  EXPECT_EQ(h->high_limit, 999999.0);
  EXPECT_EQ(op.high_limit, 0.0);
  EXPECT_EQ(h->min_z, -0.001);
  EXPECT_EQ(h->limit_stroke, 1);
  EXPECT_EQ(h->left_mach_style, 2);
  EXPECT_EQ(h->reference_kind, tool_flat);
}

}  // namespace
