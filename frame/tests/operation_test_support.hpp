#pragma once
// Fixture of the operation tests: a message table of their own (so the dialogs' labels are
// known), the configuration a fresh session has, a clean host, engine and operation context, and
// a 10 mm ball-end tool.
#include <string>

#include "frame/cam_config.hpp"
#include "frame/operation.hpp"
#include "frame/piece.hpp"
#include "frame/piece_model.hpp"
#include "frame/pplane_op.hpp"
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
    "200, \"Use scallop\"\n305, \"Converting %d%%\"\n";

using frame_test::wide;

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

  ToolShape* ball = nullptr;
};

}  // namespace operation_test
