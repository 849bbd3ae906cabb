#pragma once
// The radial operation (menu command 5): strokes radiating from a centre point at a fixed angle
// step between a start and an end angle, inside an outer boundary and optionally outside a
// second curve.
#include <numbers>

#include "frame/operation.hpp"

inline constexpr double full_turn = 2 * std::numbers::pi;

class RadialMethod : public MachiningMethod {
 public:
  double angle_step = 0.0174532925199433;  // radians
  K_POINT centre{};
  Polyline inner_curve;
  double start_angle = 0, end_angle = full_turn;  // radians
  double min_z = 0;
  int16_t use_outer_boundary = 0;
  int16_t use_inner_curve = 0;
  int16_t direction = 1;  // 1 the strokes run outward
  int16_t zig_zag = 1;
  int16_t pick_angles = 0;

  RadialMethod();

  int16_t edit_parameters(ToolShape* shape) override;
  int16_t exchange_advanced_values() override;
  int16_t edit_advanced() override;
  int16_t create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) override;
  // 0 for an angle step of 0 or less: the engine would divide by it.
  int16_t setup_method(const ToolShape* shape, method_var** out) override;
  int16_t setup_boundary(const Polyline* polyline, method_var* record, driver** out) override;
  void reset() override;
};

// The kind's dialog values, kept for the process (degrees, 1-based choices).
struct RadialValues {
  double angle_step = 0, start_angle = 0, end_angle = 0;
  int16_t direction_choice = 1;  // 1 outward
  int16_t zig_zag_choice = 1;    // 1 zig-zag, 2 one way
  int16_t pick_angles = 0, use_outer_boundary = 0, use_inner_curve = 0, use_start_point = 0;
  bool taken_from_operation = false;  // the values above came from the operation once
  AdvancedValues advanced;
};
RadialValues& radial_values();
