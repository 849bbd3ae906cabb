// The drive-curve and single-surface operations: dialogs, engine settings and host records.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/toolpath.hpp"
#include "frame/drive_curve_op.hpp"
#include "frame/engine_services.hpp"
#include "frame/operation_commands.hpp"
#include "frame/single_surface_op.hpp"
#include "frame/tests/operation_test_support.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

using host::testing::queue_answers;

// What the drive-curve entries were handed.
struct CurveEngine {
  // Goes up with each call of the method entry, so an unchanged count shows that a refusal came
  // before the engine was asked.
  int method_calls = 0;
  // Kept as the engine receives them, in millimetres, while the operation's own fields are in
  // metres.
  double min_z = 0, clearance = 0;
  int32_t boundary_c = -1;
} engine;

// Clears the record and puts working entries into the shared context. A test that nulls an entry
// must call this again before its next computation, or the old refusal would still be in force.
void install_curve_engine() {
  engine = CurveEngine{};
  OperationContext& c = operation_test::stand_in_engine_context();
  // Only the clearance, the lowest z and the boundary mode are recorded; the unnamed parameters
  // are passed over, so no test here can check them.
  c.drive_curve_method = [](kez_box*, kez_lead*, double clearance, double, double, double, double, double,
                            double min_z, int32_t boundary_c, double, method_var** out) {
    ++engine.method_calls;
    engine.clearance = clearance;
    engine.min_z = min_z;
    engine.boundary_c = boundary_c;
    return operation_test::token_into(out);
  };
  c.drive_curve_driver = [](method_var*, kez_wire*, driver** out) {
    return operation_test::token_into(out);
  };
  // The answer is the same two points at z 20 mm whatever driver comes in. Tests that care about
  // the picked curve must therefore look at the built wires, not at the resulting path.
  c.drive_path_toolpath = [](fm_grid*, ::tool*, driver*, method_var*, fm_toolpath** out) {
    *out = operation_test::straight_result({{5, 5, 20}, {35, 5, 20}});
    return 1;
  };
}

class CurveOperations : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    install_curve_engine();
    operation_test::piece_and_tool(ball);
    on_test_box(drive);
  }
  // The host operation of a machining, into `stored`.
  static const K_OPERATION* stored_operation(uint32_t machining, K_MACH_ELEM& stored) {
    // Goes from the machining to its operation's id, then loads that element. The returned pointer
    // comes out of `stored`, so `stored` must outlive its use, and a second record held at the
    // same time needs an element of its own.
    uint32_t operation_id = 0;
    DB_get_machining_operation(machining, &operation_id);
    DB_attribute_get_mach_element(operation_id, nullptr, &stored);
    return stored.operation();
  }
  // The least path that a record can be made from, for tests that look only at the operation's
  // fields.
  static void one_point_path(K_TOOLPATH& path) {
    path.New(2);
    path.AppendGoto(K_GOTO{0, 0, 0, 0, 0});
  }
  DriveCurveMethod drive;
};

// Dialog values are millimetres and fields are metres: -2 typed becomes -0.002. The z minimum has
// to reach both the operation's own limit and its box.
TEST_F(CurveOperations, DriveCurveDialogEditsTheWholeBox) {
  queue_answers("dialog \"Drive curve\"\nset \"Z min\" -2\nset \"Z max\" 25\nset \"Y max\" 20\nok\n");
  ASSERT_EQ(drive.edit_parameters(ball), 1);
  EXPECT_DOUBLE_EQ(drive.min_z, -0.002);
  EXPECT_DOUBLE_EQ(drive.box_min.z, -0.002);
  EXPECT_DOUBLE_EQ(drive.box_max.z, 0.025);
  EXPECT_DOUBLE_EQ(drive.box_max.y, 0.02);
  EXPECT_EQ(field_line("Z max").find("(disabled)"), std::string::npos);
  EXPECT_DOUBLE_EQ(drive.clearance_z, 0.03);
}

// The advanced dialog has the lead choice above the boundary choice and no link choice; a second
// definition takes back the limit and the lead, but links straight and keeps its own boundary mode.
TEST_F(CurveOperations, DriveCurveAdvancedValues) {
  // The first ok closes the advanced dialog, the second the main one; both are needed for the edit
  // to be accepted.
  queue_answers(
      "dialog \"Drive curve\"\npress \"Advanced\"\ndialog \"Drive curve advanced\"\nradio \"Circular\"\n"
      "radio \"Inside\"\ncheck \"Limit strokes\" off\nset \"Safety distance\" 4\nok\nok\n");
  ASSERT_EQ(drive.edit_parameters(ball), 1);
  EXPECT_TRUE(operation_test::in_log_order({"text \"Lead\"", "text \"Boundary mode\""}));
  EXPECT_FALSE(logged("text \"Links\""));
  EXPECT_EQ(drive.boundary_c, 2);
  EXPECT_EQ(drive.limit_stroke, 0);
  DriveCurveMethod second;
  // Set to 0 beforehand so that the 1 expected below must come from the dialog and not from a
  // value left alone.
  second.transition = 0;
  queue_answers("dialog \"Drive curve\"\nok\n");
  ASSERT_EQ(second.edit_parameters(ball), 1);
  EXPECT_EQ(second.limit_stroke, 0);
  EXPECT_EQ(second.lead_kind, 3);
  EXPECT_DOUBLE_EQ(second.safety_distance, 0.004);
  EXPECT_EQ(second.transition, 1);
  // The first definition ended with 2, so a 1 here shows that the boundary mode was not handed on.
  EXPECT_EQ(second.boundary_c, 1);
}

TEST_F(CurveOperations, DriveCurveEngineSettings) {
  drive.min_z = -0.003;
  drive.clearance_z = 0.03;
  drive.limit_stroke = 0;
  drive.start_point = K_POINT{0.001, 0.002, 0.003};
  method_var* record = nullptr;
  ASSERT_EQ(drive.setup_method(ball, &record), 1);
  EXPECT_EQ(kez_param_get_int(kez_params().limit_stroke), 0);
  // 0.002 m arrives as 2.0: the start point is turned into millimetres like the heights.
  EXPECT_DOUBLE_EQ(kez_param_get_double(kez_params().start_y), 2.0);
  EXPECT_DOUBLE_EQ(engine.min_z, -3.0);
  EXPECT_DOUBLE_EQ(engine.clearance, 30.0);
  // A refused stroke limit makes no record; the start point is set all the same.
  drive.limit_stroke = 5;
  // Differs from the first call's 2 mm, so reading 7 afterwards proves that the refused call still
  // set the start point.
  drive.start_point.y = 0.007;
  EXPECT_EQ(drive.setup_method(ball, &record), 0);
  EXPECT_EQ(engine.method_calls, 1);
  EXPECT_DOUBLE_EQ(kez_param_get_double(kez_params().start_y), 7.0);
}

// Their host records hold the fields of their own layout, numbered by the second counter.
TEST_F(CurveOperations, HostRecordsOfTheSecondUnit) {
  // Stored first on purpose: with one counter for all operations the drive curve below would get
  // id 2 instead of 1.
  ParallelPlanesMethod planes;
  K_TOOLPATH path;
  one_point_path(path);
  uint32_t planes_id = 0, drive_id = 0, surface_id = 0;
  ASSERT_EQ(planes.create_machining_element(planes_id, ball, path), 1);
  drive.min_z = -0.001;
  drive.lead_kind = 1;
  drive.boundary_c = 2;
  drive.clearance_z = 0.03;
  drive.limit_stroke = 0;
  // Not zero, so that the zero read back shows the step is left out of the record.
  drive.step_over = 0.002;
  drive.box_min.z = -0.001;
  ASSERT_EQ(drive.create_machining_element(drive_id, ball, path), 1);
  K_MACH_ELEM stored;
  auto* d = static_cast<const K_SINGLEDRIVEOP*>(stored_operation(drive_id, stored));
  ASSERT_EQ(d->kind_code(), 105);
  EXPECT_EQ(d->id, 1);  // the first of the second group, like the parallel planes of the first
  EXPECT_EQ(std::u16string(d->name), u"Drive curve");
  EXPECT_EQ(d->lead_kind, 1);
  EXPECT_EQ(d->boundary_c, 2);
  EXPECT_EQ(d->clearance_z, 0.03);
  EXPECT_EQ(d->min_z, -0.001);
  EXPECT_EQ(d->limit_stroke, 0);
  EXPECT_DOUBLE_EQ(d->box_min.z, 0.0);  // the stock oversize taken off
  EXPECT_EQ(d->step_over, 0.0);         // not part of the record
  EXPECT_EQ(d->high_limit, 0.0);

  SingleSurfaceMethod surface;
  // The two flags get opposite values, so a record that mixed them up would fail.
  surface.zig_zag = 0;
  surface.limit_stroke = 1;
  ASSERT_EQ(surface.create_machining_element(surface_id, ball, path), 1);
  K_MACH_ELEM stored_surface;
  auto* s = static_cast<const K_SINGLESURFOP*>(stored_operation(surface_id, stored_surface));
  ASSERT_EQ(s->kind_code(), 106);
  // Follows the drive curve's 1, which shows that both kinds draw on the same counter.
  EXPECT_EQ(s->id, 2);
  EXPECT_EQ(std::u16string(s->name), u"Single surface");
  EXPECT_EQ(s->zig_zag, 0);
  EXPECT_EQ(s->limit_stroke, 1);
}

// Command 8 always picks its curve, whatever the boundary flag says, and drives along it.
TEST_F(CurveOperations, DriveCurveCommandPicksAndDrivesTheCurve) {
  List<K_POINT> points(4);
  for (K_POINT p : {K_POINT{0.005, 0.005, 0.02}, K_POINT{0.035, 0.005, 0.02}, K_POINT{0.035, 0.025, 0.02}})
    points.append(p);
  const uint32_t curve = DB_add_curve(&points, false);
  const std::u16string dir = operation_test::wide(folder.path);
  // The copy brings no terminator along, so the next line has to end the string.
  std::copy(dir.begin(), dir.end(), cad_cfg.work_dir);
  cad_cfg.work_dir[dir.size()] = 0;
  // With debug on, the command writes the curve into the work folder. Both settings are global and
  // are put back after the run.
  cam_config.debug = 1;
  queue_answers("dialog \"Drive curve\"\nok\npick curve " + std::to_string(curve) + "\n");
  ASSERT_EQ(define_operation(8), 1);
  cam_config.debug = 0;
  cad_cfg.work_dir[0] = 0;
  EXPECT_TRUE(logged("pick curve \"Drive curve pick\""));
  ASSERT_EQ(operation_test::built_wires().size(), 1u);
  const operation_test::Wire& curve_points = operation_test::built_wires()[0];
  ASSERT_EQ(curve_points.size(), 3u);  // an open curve: its own points
  // The curve's second point, 0.035, 0.005, 0.02 m, in millimetres.
  EXPECT_EQ(curve_points[1], (std::vector<double>{35, 5, 20}));
  std::ifstream dump(folder / "cxsdrive.dbg");
  std::string first_line;
  std::getline(dump, first_line);
  // The dump starts with the number of curve points.
  EXPECT_EQ(first_line, "3");
  List<uint32_t> ids(4);
  DB_attribute_get_machining_list(&ids);
  ASSERT_EQ(ids.positions(), 1u);
  K_MACH_ELEM stored;
  EXPECT_DOUBLE_EQ(stored_operation(*ids.get(1), stored)->box_max.x, 0.041);  // the dialog's box, grown

  // A pick of nothing ends the command with 0, and the list still holds just the machining from
  // the first run.
  queue_answers("dialog \"Drive curve\"\nok\npick none\n");
  EXPECT_EQ(define_operation(8), 0);
  DB_attribute_get_machining_list(&ids);
  EXPECT_EQ(ids.positions(), 1u);
}

// Adds a solid of 40 x 30 x 20 mm to the drive curve's session, because this operation asks for a
// face before its dialog. The kernel is emptied before and after each test, so solids do not pass
// from one to the next.
class SingleSurfaceDialog : public CurveOperations {
 protected:
  void SetUp() override {
    CurveOperations::SetUp();
    kernel_reset();
    const double lo[3] = {0, 0, 0}, hi[3] = {0.04, 0.03, 0.02};
    box = kernel_make_box(lo, hi);
    // The handle of face 2, which the scripted picks name by solid and number; the test compares
    // it with the face the operation keeps.
    kernel_solid_face(box, 2, &top);
    on_test_box(surface);
  }
  void TearDown() override {
    kernel_reset();
    CurveOperations::TearDown();
  }
  uint32_t box = 0, top = 0;
  SingleSurfaceMethod surface;
};

TEST_F(SingleSurfaceDialog, FacePickComesFirstAndFractionsArePlainNumbers) {
  // In inches a typed length is scaled, so -0.1 gives -0.00254 m, while the fraction 0.2 must stay
  // 0.2.
  cad_cfg.unit = unit_inch;  // fractions are no lengths
  queue_answers("pick face " + std::to_string(box) +
                " 2\ndialog \"Single surface\"\nset \"First from\" 0.2\nset \"Second to\" 0.5\n"
                "set \"Curve step\" 0.25\nradio \"Along second\"\nradio \"One way\"\nset \"Z min\" -0.1\nok\n");
  ASSERT_EQ(surface.edit_parameters(ball), 1);
  cad_cfg.unit = 0;
  EXPECT_TRUE(operation_test::in_log_order({"status 0: Single surface", "pick face", "dialog 264 \"Single surface\""}));
  EXPECT_EQ(surface.face, top);
  EXPECT_EQ(surface.first_start, 0.2);
  EXPECT_EQ(surface.second_end, 0.5);
  EXPECT_EQ(surface.curve_step, 0.25);
  EXPECT_EQ(surface.iso_direction, 2);
  EXPECT_EQ(surface.zig_zag, 0);
  EXPECT_NEAR(surface.min_z, -0.00254, 1e-12);
  EXPECT_EQ(surface.box_min.z, surface.min_z);

  queue_answers("pick none\n");
  EXPECT_EQ(surface.edit_parameters(ball), 0);
  // The log still holds the first edit, so a count of one means the second opened no dialog.
  EXPECT_EQ(operation_test::count_in_log("dialog 264 \"Single surface\""), 1);  // no dialog without a face
}

TEST_F(SingleSurfaceDialog, AdvancedLinksMapWithoutTheFourth) {
  queue_answers("pick face " + std::to_string(box) +
                " 2\ndialog \"Single surface\"\npress \"Advanced\"\ndialog \"Single surface advanced\"\n"
                "radio \"Clearance\"\ncheck \"Limit strokes\" off\nok\nok\n");
  ASSERT_EQ(surface.edit_parameters(ball), 1);
  EXPECT_TRUE(logged("radio \"Boundary links\" (disabled)"));
  EXPECT_EQ(surface.transition, 2);
  EXPECT_EQ(surface.limit_stroke, 0);
  SingleSurfaceMethod second;
  queue_answers("pick face " + std::to_string(box) + " 2\ndialog \"Single surface\"\nok\n");
  ASSERT_EQ(second.edit_parameters(ball), 1);
  // The link choice is carried over from the first definition, unlike the stroke limit below.
  EXPECT_EQ(second.transition, 2);
  EXPECT_EQ(second.limit_stroke, 1);  // the stroke limit is not carried over
}

}  // namespace

namespace {

// Each refusal on the drive curve's road shows its message and stores nothing.
TEST_F(CurveOperations, DriveCurveFailureMessages) {
  List<K_POINT> points(2);
  points.append(K_POINT{0.005, 0.005, 0.02});
  points.append(K_POINT{0.035, 0.005, 0.02});
  const uint32_t curve = DB_add_curve(&points, false);
  struct Case {
    // Takes one entry out of the context; each case breaks a later stage than the one before, so
    // the message tells how far the computation got.
    void (*refuse)(OperationContext& c);
    const char* message;
  } cases[] = {
      {[](OperationContext& c) { c.drive_curve_method = nullptr; }, "No method"},
      {[](OperationContext& c) { c.finish_cutter = nullptr; }, "No cutter"},
      {[](OperationContext& c) { c.drive_curve_driver = nullptr; }, "No pattern"},
      {[](OperationContext& c) { c.drive_path_toolpath = nullptr; }, "No toolpath"},
  };
  for (const Case& c : cases) {
    // Without this a message from an earlier case could satisfy the check.
    host::session().log.clear();
    install_curve_engine();
    c.refuse(operation_context());
    queue_answers("dialog \"Drive curve\"\nok\npick curve " + std::to_string(curve) + "\n");
    // The command returns 1 even though the computation fails; 0 is its answer to a cancelled
    // pick. The message and the empty list are what show the failure.
    EXPECT_EQ(define_operation(8), 1) << c.message;
    EXPECT_TRUE(logged(std::string("box 2 \"Computation error\": ") + c.message)) << c.message;
    List<uint32_t> ids(4);
    DB_attribute_get_machining_list(&ids);
    EXPECT_EQ(ids.positions(), 0u) << c.message;
  }
}

}  // namespace
