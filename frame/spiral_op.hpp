#pragma once
// The spiral operation (menu command 4): a finishing pass along nested rings of the boundary,
// turning inward or outward in one milling direction.
#include "frame/operation.hpp"
#include "frame/step_scallop_values.hpp"

class SpiralMethod : public MachiningMethod {
 public:
  double min_z = 0;
  int16_t spiral_in = 1;  // 1 the rings run inward
  int16_t climb = 1;      // the engine's milling style

  SpiralMethod();

  int16_t edit_parameters(ToolShape* shape) override;
  int16_t exchange_advanced_values() override;
  int16_t edit_advanced() override;
  int16_t create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) override;
  // 0 for a step of 0 or less: the ring offsets would never end.
  int16_t setup_method(const ToolShape* shape, method_var** out) override;
  int16_t setup_boundary(const Polyline* polyline, method_var* record, driver** out) override;
  // Keeps `climb`.
  void reset() override;
};

// The kind's dialog values, kept for the process (user units, 1-based choices).
struct SpiralValues : StepScallopValues {
  int16_t ring_choice = 1;     // 1 inward, 2 outward
  int16_t milling_choice = 1;  // 1 climb, 2 conventional
  bool choices_taken = false;  // the choices came from the operation once
  AdvancedValues advanced;
};
SpiralValues& spiral_values();
