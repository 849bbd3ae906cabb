#pragma once
// The sessions of the roads through the frame's own piece and tool parts: the operation tests'
// fixture with the shipped messages, a clean kernel and piece, and the configuration the roads
// compute with (a 2 mm grid, 0.01 mm tolerance, 5 degrees, a 6 mm ball end, a feed of 1.2); on
// the engine's own entries also the engine's services as at start-up, a ball end 50 mm usable of
// 100 mm and every dialog starting from the defaults.
#include "frame/engine_services.hpp"
#include "frame/piece_pick.hpp"
#include "frame/tests/operation_test_support.hpp"
#include "frame/tool_dialog.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace engine_road {

class PieceRoadSession : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    kernel_reset();
    frame_test::load_shipped_messages();
    cam_config.grid_size = 0.002;
    cam_config.machining_tolerance = 0.00001;
    cam_config.max_angle_error = 5 * degrees_to_radians;
    cam_config.ball_diameter = 0.006;
    cam_config.tool_feed_rate = 1.2;
    reset_piece_and_model();
  }
  void TearDown() override {
    reset_piece_and_model();
    release_tools();
    kernel_reset();
    OperationSession::TearDown();
  }
};

class EngineRoadSession : public PieceRoadSession {
 protected:
  void SetUp() override {
    PieceRoadSession::SetUp();
    install_engine_services();  // as at start-up: the engine reads the boundary hooks
    cam_config.ball_usable_length = 0.05;
    cam_config.ball_length = 0.1;
    cam_config.use_defaults = 1;
  }
};

}  // namespace engine_road
