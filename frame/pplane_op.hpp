#pragma once
// The parallel-planes operation (menu command 3): parallel strokes at a stroke angle, zig-zag or
// one way, over the piece within the box or a picked boundary.
#include "frame/operation.hpp"
#include "frame/step_scallop_values.hpp"

class ParallelPlanesMethod : public MachiningMethod {
 public:
  double stroke_angle = 0;  // radians
  double min_z = 0;
  int16_t limit_stroke = 1;
  int16_t zig_zag = 0;

  ParallelPlanesMethod();

  int16_t edit_parameters(ToolShape* shape) override;
  int16_t exchange_advanced_values() override;
  int16_t edit_advanced() override;
  int16_t create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) override;
  int16_t setup_method(const ToolShape* shape, method_var** out) override;
  int16_t setup_boundary(const Polyline* polyline, method_var* record, driver** out) override;
  void reset() override;
};

// The kind's dialog values, kept for the process (user units, degrees, 1-based choices).
struct ParallelPlanesValues : StepScallopValues {
  double angle = 0;
  int16_t zig_zag_choice = 1;  // 1 zig-zag, 2 one way
  AdvancedValues advanced;
};
ParallelPlanesValues& parallel_planes_values();

// True for the tool kinds whose step follows from a scallop height (ball end, bull nose).
bool scallop_kind(uint8_t kind);
// Step and scallop (user units) for a tool: ball and bull nose from "SCALLOP", flat and taper
// half the diameter with no scallop.
void step_and_scallop_for_tool(const ToolShape* shape, double& step, double& scallop);
// The first definition's step and scallop from the tool: only the scallop of a ball end or
// bull nose, or the step of a flat end or taper mill, that is still 0 brings both afresh.
void preset_step_and_scallop(const ToolShape* shape, double& step, double& scallop);
// Button 54 of a dialog with step and scallop fields: both afresh from the chosen tool, the
// scallop field showing "SCALLOP" for every kind.
struct MainDialog;
void refresh_step_and_scallop(MainDialog& dialog);
