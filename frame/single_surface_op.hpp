#pragma once
// The single surface operation (menu command 9): one picked face of the piece machined along a
// family of its iso-parameter curves, each curve a drive curve; zig-zag alternates their
// direction. The computation is compute_single_surface (single_surface.hpp).
#include "frame/operation.hpp"

class SingleSurfaceMethod : public MachiningMethod {
 public:
  double min_z = 0;
  int16_t zig_zag = 1;
  int16_t limit_stroke = 1;  // engine parameter 4
  Polyline curve;            // not used by the frame
  uint32_t face = 0;         // the kernel's tag of the picked face
  // The part of the face's parameter ranges to machine, as fractions 0 to 1 of each range.
  double first_start = 0, second_start = 0, first_end = 1, second_end = 1;
  double curve_step = 0.1;    // spacing of the curves, a fraction of their range
  int16_t iso_direction = 1;  // 1 the curves run along the first parameter, 2 along the second
  int16_t spline_option_a = 0, spline_option_b = 0;
  double spline_tolerance = 1e-6;  // metres

  SingleSurfaceMethod();

  // Picks the face, then the dialog. 0 when the pick or the dialog is abandoned.
  int16_t edit_parameters(ToolShape* shape) override;
  int16_t exchange_advanced_values() override;
  int16_t edit_advanced() override;
  int16_t create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) override;
  int16_t setup_method(const ToolShape* shape, method_var** out) override;
  // The drive-curve pattern along `polyline` (one iso curve, or all of them joined).
  int16_t setup_boundary(const Polyline* polyline, method_var* record, driver** out) override;
  void reset() override;

  // Prepares the face's iso curves for make_iso_curve (iso_curves.hpp); their number in
  // `count`. 0 on success, 1 when the face or the fractions give none. The fractions move 0.01
  // inward and the curve step becomes the one the count gives: both stay so in the operation.
  int16_t prepare_iso_curves(int32_t& count);
};

// The kind's dialog values, kept for the process.
struct SingleSurfaceValues {
  int16_t use_start_point = 0;
  int16_t zig_zag_choice = 1;  // 1 zig-zag, 2 one way
  AdvancedValues advanced;
};
SingleSurfaceValues& single_surface_values();
