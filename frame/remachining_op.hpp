#pragma once
// The remachining operation (menu command 10): rest machining, with the current (smaller) tool,
// of the material a larger reference tool left in the piece's concave corners. It makes no method
// record, boundary or pattern of its own: the remachining driver asks it for the engine box
// (remachining_box) and lets it set the engine's rest-machining parameters and run the engine's
// left-over entry (setup_leftover).
#include "frame/operation.hpp"

class RemachiningMethod : public MachiningMethod {
 public:
  // step_over is the step between the rest passes here.
  double min_z = 0;
  int16_t limit_stroke = 1;
  int16_t left_mach_style = 1;  // 0 along the corners, 1 across them, 2 pencil
  int16_t reference_kind = 0;   // the kind (10 to 13) of the reference tool the last computation used

  RemachiningMethod();

  int16_t edit_parameters(ToolShape* shape) override;
  int16_t exchange_advanced_values() override;
  int16_t edit_advanced() override;
  // The host operation records the box as it was machined: this kind's box was never grown by
  // the stock oversize, so it is not shrunk by it either.
  int16_t create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) override;
  void reset() override;

  // The operation's box in millimetres into `out` (made when null). 1 made.
  int16_t remachining_box(kez_box** out) const;
  // The engine's named parameters, each only while the earlier ones were taken, then the
  // engine's left-over entry over `box` and `grid`. Without a reference tool the comparison is
  // with a ball end of the configuration's default sizes, made for this call and released. 1 made.
  int16_t setup_leftover(kez_box* box, fm_grid* grid, fm_toolpath** out);
};

// The kind's dialog values, kept for the process (user units, 1-based choices).
struct RemachiningValues {
  double step = 1.0;
  int16_t style_choice = 1;  // 1 along, 2 across, 3 pencil
  AdvancedValues advanced;
};
RemachiningValues& remachining_values();
