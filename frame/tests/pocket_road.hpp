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
#include "frame/tests/operation_test_support.hpp"
#include "frame/tool_dialog.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace pocket_road {

constexpr double floor_z = 8, island_z = 15, top_z = 20;  // millimetres

class PocketRoad : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    kernel_reset();
    frame_test::load_shipped_messages();
    install_engine_services();
    cam_config.grid_size = 0.002;
    cam_config.machining_tolerance = 0.00001;
    cam_config.curve_tolerance = 0.00001;
    cam_config.max_angle_error = 5 * degrees_to_radians;
    for (double* usable : {&cam_config.ball_usable_length, &cam_config.flat_usable_length,
                           &cam_config.bull_usable_length})
      *usable = 0.05;
    for (double* length : {&cam_config.ball_length, &cam_config.flat_length, &cam_config.bull_length}) *length = 0.1;
    cam_config.tool_feed_rate = 1.2;
    cam_config.use_defaults = 1;
    reset_piece_and_model();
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
  void TearDown() override {
    reset_piece_and_model();
    release_tools();
    kernel_reset();
    OperationSession::TearDown();
  }

  static uint32_t machining_count() {
    List<uint32_t> ids(4);
    DB_attribute_get_machining_list(&ids);
    return ids.positions();
  }
  // The one stored machining's toolpath and host operation.
  static void stored(K_TOOLPATH& path, K_MACH_ELEM& operation, K_MACH_ELEM& tool) {
    List<uint32_t> ids(4);
    DB_attribute_get_machining_list(&ids);
    ASSERT_EQ(ids.positions(), 1u);
    ASSERT_EQ(DB_get_toolpath(*ids.get(1), &path), 1);
    uint32_t operation_id = 0, tool_id = 0;
    DB_get_machining_operation(*ids.get(1), &operation_id);
    DB_attribute_get_mach_element(operation_id, nullptr, &operation);
    DB_get_operation_tool(operation_id, &tool_id);
    DB_attribute_get_mach_element(tool_id, nullptr, &tool);
  }
  static bool no_errors() {
    for (const std::string& line : host::session().log)
      if (line.find("box 2") != std::string::npos || line.find("script error") != std::string::npos) return false;
    return true;
  }
  // A closed rectangle curve of the host (millimetres), its id.
  static uint32_t rectangle(double x0, double y0, double x1, double y1) {
    List<K_POINT> points(4);
    for (K_POINT p : {K_POINT{x0, y0, 0}, K_POINT{x1, y0, 0}, K_POINT{x1, y1, 0}, K_POINT{x0, y1, 0}})
      points.append(K_POINT{p.x * 0.001, p.y * 0.001, 0.03});
    return DB_add_curve(&points, true);
  }

  uint32_t solid = 0;
  std::vector<test_triangle> triangles;
};

}  // namespace pocket_road
