#pragma once
// The 3D roughing operation (menu command 7): z-level roughing between a lowest and a highest
// level a z step apart, each level cleared by a spiral or by zig-zag strokes, entered by a plunge
// or a ramp. Its engine inputs are the roughing record (setup_rough_method), the stock contour
// (setup_rough_boundary) and the roughing cutter of the tool; generate_rough_toolpath runs the
// engine's spiral or zig-zag roughing.
#include "frame/operation.hpp"

struct MCX_Lin_List;

class RoughMethod : public MachiningMethod {
 public:
  // step_over is the z step between levels here.
  double xy_step_over = 0;
  double min_z = 0, max_z = 0;
  double stroke_angle = 0;  // radians
  double ramp_angle = 5.0;  // degrees, 0 to 90
  int16_t rough_pattern = 1;  // 1 zig-zag, 0 spiral
  int16_t one_way = 0;
  int16_t pick_z_range = 0;
  int16_t profile_cut = 1;
  int16_t mach_dir = 1;
  int16_t milling_style = 1;
  int16_t spare_flag = 1;
  int16_t island_offset = 1;
  int16_t triangles_flipped = 0;
  Polyline boundary;
  // While the main dialog is open: its pattern choice (1 spiral, 2 zig-zag), which the advanced
  // dialog reads as it opens.
  const int16_t* open_pattern_choice = nullptr;

  RoughMethod();

  int16_t edit_parameters(ToolShape* shape) override;
  int16_t exchange_advanced_values() override;
  int16_t edit_advanced() override;
  int16_t create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) override;
  // The roughing record. Each call adds the z step to the safety distance (the record and the
  // host operation get the sum).
  int16_t setup_rough_method(const ToolShape* shape, kez_rough_mthd_var** out) override;
  // The stock contour: the picked boundary, or the box grown by the stock thickness.
  int16_t setup_rough_boundary(kez_wire** out) override;
  void reset() override;

  // The engine's zig-zag or spiral roughing over the operation's z range. 1 made.
  int16_t generate_rough_toolpath(kez_wire* stock, fm_grid* grid, ::tool* cutter, kez_rough_mthd_var* record,
                                  MCX_Lin_List* flat_lands, MCX_Lin_List* drills, fm_toolpath** out) const;
};

// The kind's dialog values, kept for the process (user units, degrees, 1-based choices).
struct RoughValues {
  double z_step = 0, xy_step = 0, angle = 0;
  int16_t pattern_choice = 2;    // 1 spiral (radio 137), 2 zig-zag (radio 34)
  int16_t direction_choice = 1;  // 1 radio 127, 2 radio 128
  int16_t milling_choice = 1;    // 1 radio 120, 2 radio 121
  int16_t pick_z_range = 0, use_boundary = 0, use_start_point = 0;
  bool first_values_taken = false;  // the first definition's values came from the tool and operation
  AdvancedValues advanced{.transition_choice = 2};  // lead choice 1 plunge, 2 ramp, 3 the third entry
  int16_t spare_flag = 1, triangles_flipped = 0, profile_cut = 1, island_offset = 1;
};
RoughValues& rough_values();

// The ramp angle as the advanced dialog keeps it: within 0 to 90 degrees.
double clamped_ramp_angle(double degrees);
