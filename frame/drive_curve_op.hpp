#pragma once
// The single drive curve operation (menu command 8): the tool follows one picked curve, dropped
// onto the piece, within the box.
#include "frame/operation.hpp"

class DriveCurveMethod : public MachiningMethod {
 public:
  double min_z = 0;
  int16_t limit_stroke = 1;  // engine parameter 4
  Polyline curve;            // not used by the frame

  DriveCurveMethod();

  int16_t edit_parameters(ToolShape* shape) override;
  int16_t exchange_advanced_values() override;
  int16_t edit_advanced() override;
  int16_t create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) override;
  int16_t setup_method(const ToolShape* shape, method_var** out) override;
  // The drive curve's pattern along `polyline` (the picked curve).
  int16_t setup_boundary(const Polyline* polyline, method_var* record, driver** out) override;
  void reset() override;
};

// The kind's dialog values, kept for the process.
struct DriveCurveValues {
  int16_t use_start_point = 0;
  AdvancedValues advanced;
};
DriveCurveValues& drive_curve_values();

// What the drive-curve and single-surface kinds share (the second operation unit): the
// drive-curve method record with `limit_stroke` and the drive-curve pattern generator along a
// curve.
int16_t setup_curve_method(MachiningMethod& op, const ToolShape* shape, double min_z, int16_t limit_stroke,
                           method_var** out);
int16_t setup_curve_driver(MachiningMethod& op, const Polyline* polyline, method_var* record, driver** out);
// The parts of their host records up to the box, in the kinds' own order, and the box with the
// stock oversize taken off its z again.
void fill_curve_operation(K_MILL3D& host_op, const MachiningMethod& op, OperationKind kind, int title, double min_z);
