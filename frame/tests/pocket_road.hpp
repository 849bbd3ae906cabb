#pragma once
// The fixture of the roads on the example plate with a pocket and an island (examples/pocket.stl:
// 60 x 40 x 20 mm, a pocket over x 10..50 and y 8..32 down to z 8, an island over x 25..35 and
// y 16..24 up to z 15): a session with the shipped messages and the engine's services, the plate
// picked and faceted as the piece, its triangles for the checks, and the stored machinings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/engine_services.hpp"
#include "frame/piece_model.hpp"
#include "frame/piece_pick.hpp"
#include "frame/rough_op.hpp"
#include "frame/tests/engine_road.hpp"
#include "frame/tests/engine_road_session.hpp"
#include "frame/tests/operation_test_support.hpp"
#include "frame/tests/stored_machinings.hpp"
#include "frame/tool_dialog.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace pocket_road {

constexpr double floor_z = 8, island_z = 15, top_z = 20;  // millimetres

class PocketRoad : public engine_road::EngineRoadSession {
 protected:
  void SetUp() override {
    EngineRoadSession::SetUp();
    cam_config.curve_tolerance = 0.00001;
    // The flat end and the bull nose as long as the ball end.
    for (double* usable : {&cam_config.flat_usable_length, &cam_config.bull_usable_length}) *usable = 0.05;
    for (double* length : {&cam_config.flat_length, &cam_config.bull_length}) *length = 0.1;
    rough_values() = RoughValues{};
    engine_road::record_rough_paths();
    std::string error;
    solid = kernel_read_stl(std::string(CARVEX_SOURCE_DIR) + "/examples/pocket.stl", 0.001, &error);
    ASSERT_NE(solid, 0u) << error;
    host::testing::queue_answers("pick solid " + std::to_string(solid) + "\npick none\ndialog \"Piece parameters\"\nok\n");
    ASSERT_EQ(pick_piece(), 1);
    triangles = engine_road::solid_triangles(solid, cam_config.machining_tolerance, cam_config.max_angle_error);
    ASSERT_FALSE(triangles.empty());
  }


  uint32_t solid = 0;
  std::vector<test_triangle> triangles;
};

}  // namespace pocket_road
