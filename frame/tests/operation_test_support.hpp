#pragma once
// Fixture of the operation tests: a message table of their own (so the dialogs' labels are
// known), the configuration a fresh session has, a clean host, engine and operation context, and
// a 10 mm ball-end tool.
#include <string>
#include <vector>

#include "engine/core/toolpath.hpp"
#include "frame/cam_config.hpp"
#include "frame/constant_z_op.hpp"
#include "frame/drive_curve_op.hpp"
#include "frame/engine_services.hpp"
#include "frame/operation.hpp"
#include "frame/piece.hpp"
#include "frame/piece_model.hpp"
#include "frame/pplane_op.hpp"
#include "frame/radial_op.hpp"
#include "frame/single_surface_op.hpp"
#include "frame/spiral_op.hpp"
#include "frame/tests/frame_session.hpp"
#include "frame/tool_shape.hpp"

namespace operation_test {

inline const char* message_table =
    "18, \"Limits\"\n20, \"One way\"\n22, \"Pick a start point\"\n24, \"Computation error\"\n"
    "26, \"Clearance plane\"\n28, \"Links\"\n29, \"Tolerance\"\n30, \"Step over\"\n31, \"Stroke angle\"\n"
    "33, \"Stock thickness\"\n34, \"Zig-zag\"\n35, \"Direct\"\n38, \"Parallel planes\"\n39, \"X min\"\n"
    "40, \"X max\"\n41, \"Y min\"\n42, \"Y max\"\n43, \"Scallop\"\n46, \"No method\"\n47, \"No cutter\"\n"
    "48, \"Limit strokes\"\n49, \"No pattern\"\n50, \"No toolpath\"\n51, \"Safety distance\"\n"
    "53, \"Advanced\"\n54, \"Tool\"\n62, \"Start point\"\n63, \"Lead\"\n66, \"Boundary mode\"\n"
    "76, \"Carvex\"\n81, \"Invalid piece\"\n82, \"No piece\"\n87, \"No memory\"\n91, \"Use a boundary\"\n"
    "98, \"Computing\"\n99, \"Converting\"\n107, \"Outside\"\n108, \"On\"\n109, \"Inside\"\n"
    "110, \"Along\"\n111, \"Clearance\"\n112, \"Parallel advanced\"\n113, \"Axis\"\n114, \"Point\"\n"
    "115, \"Circular\"\n116, \"Boundary links\"\n140, \"Z min\"\n141, \"Z max\"\n199, \"Use step\"\n"
    "200, \"Use scallop\"\n305, \"Converting %d%%\"\n900, \"Not available\"\n"
    // The other finishing kinds
    "2, \"Z step\"\n27, \"Drive curve\"\n52, \"Constant Z\"\n64, \"Drive curve advanced\"\n67, \"Angle step\"\n"
    "68, \"Radial\"\n69, \"Start angle\"\n70, \"End angle\"\n89, \"Spiral\"\n93, \"Centre\"\n94, \"Second curve\"\n"
    "119, \"Pick Z range\"\n120, \"Climb\"\n121, \"Conventional\"\n123, \"Constant Z advanced\"\n125, \"Top\"\n"
    "126, \"Bottom\"\n127, \"Forward\"\n128, \"Reverse\"\n129, \"Spiral advanced\"\n130, \"Pick angles\"\n"
    "131, \"Outer boundary\"\n132, \"Use second curve\"\n133, \"Start angle point\"\n134, \"Radial advanced\"\n"
    "135, \"Outer boundary pick\"\n136, \"End angle point\"\n142, \"Flipped\"\n146, \"Drive curve pick\"\n"
    "148, \"Entry exit\"\n157, \"Pass %d\"\n190, \"First from\"\n191, \"First to\"\n192, \"Second from\"\n"
    "193, \"Second to\"\n194, \"Curve step\"\n195, \"Order\"\n196, \"Along first\"\n197, \"Along second\"\n"
    "207, \"Single surface\"\n208, \"Single surface advanced\"\n215, \"By level\"\n216, \"By region\"\n";

using frame_test::wide;

// ---- Stand-ins of engine entries ----
using Wire = std::vector<std::vector<double>>;
// Every wire the engine was asked for since the last clear: the boundary hooks' points (mm).
inline std::vector<Wire>& built_wires() {
  static std::vector<Wire> wires;
  return wires;
}
inline int engine_token;  // what stand-in entries hand out as their records, wires and cutters
// The profile entry: records the hooks' points; without points it makes no wire.
inline int record_wire(double, kez_wire** out) {
  int n = 0;
  get_boundary_point_count(&n);
  Wire wire;
  for (int i = 0; i < n; ++i) {
    double p[3];
    get_boundary_point(i, p);
    wire.push_back({p[0], p[1], p[2]});
  }
  built_wires().push_back(wire);
  *out = reinterpret_cast<kez_wire*>(&engine_token);
  return n > 0 ? 1 : 0;
}
// An engine result of one segment through the points (millimetres), all of them cutting.
inline fm_toolpath* straight_result(std::initializer_list<fm_position> points) {
  auto* result = new fm_toolpath;
  auto* segment = new toolpath_seg;
  for (const fm_position& p : points) segment->append(new kez_cutter_tip(p));
  result->add_segment(segment);
  return result;
}
// The tool the operation commands find: `tool`, also when they ask the tool dialog.
inline ToolShape*& command_tool() {
  static ToolShape* tool = nullptr;
  return tool;
}
// What an operation command needs before its dialog: a built piece over (0, 0, 0) to
// (40, 30, 20) mm and a current tool.
inline void piece_and_tool(ToolShape* tool) {
  OperationContext& c = operation_context();
  command_tool() = tool;
  c.current_tool = [] { return command_tool(); };
  c.select_tool = [] { return command_tool(); };
  c.piece_built = []() -> int16_t { return 1; };
  piece.box_max[0] = 0.04, piece.box_max[1] = 0.03, piece.box_max[2] = 0.02;
}
// A cutter that is a token, and frees that do nothing: the stand-ins own nothing.
inline void stand_in_cutter(OperationContext& c) {
  c.finish_cutter = [](const ToolShape*, method_var*, ::tool** out) {
    *out = reinterpret_cast<::tool*>(&engine_token);
    return 1;
  };
  c.free_driver = [](driver*) {};
  c.free_cutter = [](::tool*) {};
  c.free_method = [](method_var*) {};
}

// What a stand-in entry answers: the token as the record (method, driver, wire) it made.
template <class Record>
int token_into(Record** out) {
  *out = reinterpret_cast<Record*>(&engine_token);
  return 1;
}
// The operation context of a road test on stand-in entries: no wire recorded yet, the profile
// entry recording them and the cutter a token. The kind's own entries come on top.
inline OperationContext& stand_in_engine_context() {
  built_wires().clear();
  OperationContext& c = operation_context();
  c.profile_from_points = record_wire;
  stand_in_cutter(c);
  return c;
}

// The operation's host records over a one-point toolpath, read back: the stored host operation
// (held by `holder`), or null when they could not be made.
inline K_OPERATION* stored_host_operation(MachiningMethod& op, const ToolShape* tool, K_MACH_ELEM& holder) {
  K_TOOLPATH path;
  path.New(2);
  path.AppendGoto(K_GOTO{0, 0, 0, 0, 0});
  uint32_t id = 0, operation_id = 0;
  if (!op.create_machining_element(id, tool, path) || !DB_get_machining_operation(id, &operation_id) ||
      !DB_attribute_get_mach_element(operation_id, nullptr, &holder))
    return nullptr;
  return holder.operation();
}

// True when log lines holding these texts come in this order.
inline bool in_log_order(std::initializer_list<const char*> texts) {
  auto it = texts.begin();
  for (const std::string& line : host::session().log)
    if (it != texts.end() && line.find(*it) != std::string::npos) ++it;
  return it == texts.end();
}

inline int count_in_log(const std::string& text) {
  int n = 0;
  for (const std::string& line : host::session().log) n += line.find(text) != std::string::npos;
  return n;
}

class OperationSession : public frame_test::FrameSession {
 protected:
  OperationSession() : FrameSession(message_table) {}
  void SetUp() override {
    FrameSession::SetUp();
    cam_config = CamConfig{};
    cam_config.scallop = 0.00005;
    cam_config.safety_distance = 0.002;
    cam_config.clearance_plane_offset = 0.01;
    cam_config.thinning_tolerance = 0.00001;
    cam_config.stock_oversize = 0.001;
    cam_config.circular_approach_rate = 100;
    cam_config.ball_diameter = 0.006;
    cam_config.feed_rate_1 = 60;
    cam_config.feed_rate_2 = 30;
    cam_config.decimals = 4;
    cam_config.use_defaults = 0;
    reset_operation_context();
    reset_operation_ids();
    for (int k = 0; k < op_kind_count; ++k) values_loaded(OperationKind(k)) = 0;
    parallel_planes_values() = ParallelPlanesValues{};
    spiral_values() = SpiralValues{};
    radial_values() = RadialValues{};
    constant_z_values() = ConstantZValues{};
    drive_curve_values() = DriveCurveValues{};
    single_surface_values() = SingleSurfaceValues{};
    piece_model.chordal_tolerance = 0.00001;
    piece_model.angle = 5 * degrees_to_radians;
    reset_piece();
    ball = make_tool_shape(tool_ball);
    ball->tool.diameter = 0.01;
    ball->tool.feed = 1000;
  }
  void TearDown() override {
    release_tool_shape(ball);
    reset_operation_context();
    FrameSession::TearDown();
  }
  // The log line that shows field `label`, or "".
  static std::string field_line(const std::string& label) {
    for (const std::string& line : host::session().log)
      if (line.find("field \"" + label + "\"") != std::string::npos) return line;
    return "";
  }

  // The log line of the widget labelled `label` (a field, button or check box), or "".
  static std::string line_of(const std::string& label) {
    for (const std::string& line : host::session().log)
      if (line.find("\"" + label + "\"") != std::string::npos) return line;
    return "";
  }

  // The box the dialog tests give their operations: the piece's, (0, 0, 0) to (40, 30, 20) mm.
  static void on_test_box(MachiningMethod& op) { op.set_box(K_POINT{0, 0, 0}, K_POINT{0.04, 0.03, 0.02}); }

  // `op` on the test box with its main dialog `title` confirmed as it opens, for `tool`: what a
  // further definition of the kind starts from. The dialog's answer.
  static int16_t defined_as_it_opens(MachiningMethod& op, const char* title, ToolShape* tool) {
    on_test_box(op);
    host::testing::queue_answers(std::string("dialog \"") + title + "\"\nok\n");
    return op.edit_parameters(tool);
  }

  // While the z range box `box` of main dialog `title` is checked the z limits take no typing;
  // unchecked again they take it. Each case on a fresh `Method` on the test box.
  template <class Method>
  void expect_z_range_box_locks_z_limits(const char* title, const char* box) {
    const std::string check = std::string("check \"") + box + "\" ";
    const struct Case {
      std::string steps;
      bool refused;
      double min_z, max_z;  // metres
    } cases[] = {
        {check + "on\nset \"Z min\" 4\n", true, 0, 0.02},
        {check + "on\nset \"Z max\" 15\n", true, 0, 0.02},
        {check + "on\n" + check + "off\nset \"Z min\" 4\nset \"Z max\" 15\n", false, 0.004, 0.015},
    };
    for (const Case& c : cases) {
      host::reset_session();
      Method fresh;
      on_test_box(fresh);
      host::testing::queue_answers(std::string("dialog \"") + title + "\"\n" + c.steps + "ok\n");
      ASSERT_EQ(fresh.edit_parameters(ball), 1) << c.steps;
      EXPECT_EQ(host::session().script_errors.empty(), !c.refused) << c.steps;
      EXPECT_DOUBLE_EQ(fresh.min_z, c.min_z) << c.steps;
      EXPECT_DOUBLE_EQ(fresh.max_z, c.max_z) << c.steps;
    }
  }

  ToolShape* ball = nullptr;
};

}  // namespace operation_test
