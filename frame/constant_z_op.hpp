#pragma once
// The constant Z operation (menu command 6): waterline finishing, passes at constant heights a z
// step apart between a minimum and a maximum z. Its boundary is its own (set_polyline, then
// build_boundary) and its computation the engine's waterline entry (compute_waterline).
#include "frame/operation.hpp"
#include "frame/step_scallop_values.hpp"

class kez_wire;

class ConstantZMethod : public MachiningMethod {
 public:
  double box_floor = 0;  // box_min z when the main dialog opened
  double min_z = 0, max_z = 0;
  double spare_value = 0;
  int16_t climb = 1;  // the engine's milling style
  int16_t spare_flag = 0;
  int16_t pick_z_range = 0;  // the z range comes from two picked points
  int16_t reserved_flag = 1;
  int16_t triangles_flipped = 0;
  int16_t inter_entry_exit = 0;  // engine parameter 19
  int16_t reorder = 1;           // engine parameter 20
  Polyline boundary;

  ConstantZMethod();

  int16_t edit_parameters(ToolShape* shape) override;
  int16_t exchange_advanced_values() override;
  int16_t edit_advanced() override;
  int16_t create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) override;
  // The waterline record. Each call adds the z step to the safety distance (the record and the
  // host operation get the sum).
  int16_t setup_method(const ToolShape* shape, method_var** out) override;
  // Nothing: constant Z builds its boundary with build_boundary.
  int16_t setup_boundary(const Polyline*, method_var*, driver**) override { return 1; }
  void reset() override;
  virtual void set_polyline(const Polyline& polyline);

  // The engine's boundary: the picked one, or the box grown by the tool's radius. 1 made.
  int16_t build_boundary(kez_wire** out, const ToolShape* shape);
};

// The kind's dialog values, kept for the process (user units, 1-based choices).
struct ConstantZValues : StepScallopValues {
  int16_t direction_choice = 1;  // 1 climb
  int16_t pick_z_range = 0;
  bool choices_taken = false;  // the direction and z-range choices came from the operation once
  AdvancedValues advanced;
  int16_t reorder_choice = 1;  // radio 215 (0) or 216 (1)
  int16_t triangles_flipped = 0, inter_entry_exit = 1;
};
ConstantZValues& constant_z_values();
