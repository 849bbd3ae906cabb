/*
 * Runs tables of sizes and stock allowances through the ball and flat factory functions and checks
 * both the cutter that comes back and the globals the call changes. A null result means the size
 * was refused; otherwise the derived radii, the tip offset and the type code are compared and the
 * test deletes the cutter. Because kez_tool_tip_offset and cusp_control outlive a call, each row
 * sets them again before calling the factory.
 */
#include "engine/finish/cutter_factory.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/flat_cutter.hpp"

namespace {

const double nan_value = std::numeric_limits<double>::quiet_NaN();

TEST(CutterFactory, BallSizesAndAllowances) {
  struct ball_case {
    double d, shank, stock, scale;
    bool made;
    double radius;
  };
  // The radius is (d / 2 + stock) * scale: 10 / 2 + 0.5 gives 5.5, and scale 2 makes it 11. A
  // stock of -5 leaves radius 0 and is refused, while -4.9 leaves 0.1. The smallest size of 0.001
  // is itself accepted.
  const ball_case cases[] = {
      {0.0009, 50, 0, 1, false, 0},   {0.001, 50, 0, 1, true, 0.0005}, {10, 0.0009, 0, 1, false, 0},
      {10, 50, -5, 1, false, 0},      {10, 50, -4.9, 1, true, 0.1},    {10, 50, 0.5, 1, true, 5.5},
      {10, 50, 0.5, 2, true, 11},     {nan_value, 50, 0, 1, false, 0}, {10, nan_value, 0, 1, false, 0},
  };
  for (const ball_case& c : cases) {
    // No accepted row gives a negative offset, so finding -1 afterwards shows that a refused call
    // left the global alone.
    kez_tool_tip_offset = -1;
    tool* cutter = make_ball_tool(c.d, c.shank, 30, 2, c.stock, 0.01, c.scale);
    ASSERT_EQ(cutter != nullptr, c.made) << c.d << " " << c.stock;
    if (cutter == nullptr) {
      EXPECT_EQ(kez_tool_tip_offset, -1);
      continue;
    }
    EXPECT_EQ(cutter->type_code, tool_ball);
    EXPECT_NEAR(cutter->radius, c.radius, 1e-12);
    EXPECT_NEAR(cutter->footprint_radius, c.radius, 1e-12);
    EXPECT_NEAR(kez_tool_tip_offset, c.radius, 1e-12);
    EXPECT_EQ(cutter->stock_thickness, c.stock);
    EXPECT_EQ(cutter->clearance_height, 30);
    EXPECT_EQ(cutter->scallop, 0.01);
    delete cutter;
  }
}

TEST(CutterFactory, FlatSizesAndAllowances) {
  const engine_parameters_guard parameters;
  struct flat_case {
    double d, shank, stock;
    bool made;
    double diameter, thickness;
  };
  // A small allowance changes the diameter by stock * sqrt(2) and is stored as stock / sqrt(2):
  // 0.001 gives 10.001414 and 0.000707. For 0.002 with -0.0015 the diameter would be 0.002 -
  // 0.00212, below zero.
  const flat_case cases[] = {
      {0.0009, 50, 0, false, 0, 0},
      {0.001, 50, 0, true, 0.001, 0},
      {10, 0.0009, 0, false, 0, 0},
      {10, 50, 0.001, true, 10.001414213562373, 0.0007071067811865},
      {10, 50, -0.2, true, 9.7171572875254, -0.1414213562373},
      {0.002, 50, -0.0015, false, 0, 0},  // the allowance eats the whole tool
      {nan_value, 50, 0, false, 0, 0},
  };
  for (const flat_case& c : cases) {
    kez_param_set_int(&kez_params().cusp_control, 1);
    kez_tool_tip_offset = -1;
    tool* cutter = make_flat_tool(c.d, c.shank, 30, 2, c.stock, 0.01, 1);
    // Checked before the null test, because cusp control is switched off for refused sizes too.
    EXPECT_EQ(kez_param_get_int(kez_params().cusp_control), 0);
    ASSERT_EQ(cutter != nullptr, c.made) << c.d << " " << c.stock;
    if (cutter == nullptr) continue;
    EXPECT_EQ(cutter->type_code, tool_flat);
    EXPECT_NEAR(cutter->diameter, c.diameter, 1e-12);
    EXPECT_NEAR(cutter->radius, c.diameter / 2, 1e-12);
    EXPECT_NEAR(cutter->footprint_radius, c.diameter / 2, 1e-12);
    EXPECT_NEAR(cutter->stock_thickness, c.thickness, 1e-15);
    EXPECT_EQ(kez_tool_tip_offset, 0.0);
    delete cutter;
  }
  // A larger allowance grows the flat on all sides into a bull-nose shape that stays a flat.
  kez_param_set_int(&kez_params().cusp_control, 1);
  tool* grown = make_flat_tool(10, 50, 30, 2, 0.5, 0.01, 1);
  EXPECT_EQ(kez_param_get_int(kez_params().cusp_control), 0);
  ASSERT_NE(grown, nullptr);
  // The type code still says flat, so it cannot tell a caller that the object is a fillet. The
  // flat keeps its radius 10 / 2 = 5, the allowance becomes the corner radius, and the diameter is
  // 10 + 2 * 0.5 = 11.
  const fillet* shape = static_cast<const fillet*>(grown);
  EXPECT_EQ(shape->type_code, tool_flat);
  EXPECT_EQ(shape->grown_flat, 1);
  EXPECT_DOUBLE_EQ(shape->diameter, 11);
  EXPECT_DOUBLE_EQ(shape->corner_radius, 0.5);
  EXPECT_DOUBLE_EQ(shape->flat_radius, 5);
  EXPECT_DOUBLE_EQ(shape->stock_thickness, 0.5);
  EXPECT_EQ(kez_tool_tip_offset, 0.5);
  delete grown;
}

}  // namespace
