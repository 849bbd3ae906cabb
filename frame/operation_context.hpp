#pragma once
// What the operations ask of the piece, the tools and the engine: the piece model, the current
// tool and its behaviour, the tool preview, and the engine's finishing entries. Each is one entry
// of a table, so tests can stand in for any of them; an empty entry answers as a refusal (null,
// 0) does.
#include <cstdint>

#include "platform/host/host_records.hpp"

class ToolShape;
struct ToolOutline;
class method_var;
class tool;
class driver;
class kez_wire;
struct kez_box;
struct kez_lead;
struct fm_grid;
struct fm_toolpath;
struct fm_position;
struct kez_rough_mthd_var;
struct MCX_Lin_List;

struct OperationContext {
  // Piece
  int16_t (*piece_built)() = nullptr;
  int16_t (*piece_valid)() = nullptr;
  int16_t (*pick_piece)() = nullptr;
  fm_grid* (*piece_grid)() = nullptr;
  double (*chordal_tolerance)() = nullptr;  // metres
  double (*max_angle_error)() = nullptr;    // radians
  // Tools
  ToolShape* (*current_tool)() = nullptr;
  ToolShape* (*select_tool)() = nullptr;
  void (*copy_tool_to_reference)() = nullptr;
  const K_TOOL* (*tool_record)(const ToolShape* shape) = nullptr;
  double (*step_from_scallop)(const ToolShape* shape, double& scallop) = nullptr;
  void (*show_status)(const ToolShape* shape) = nullptr;
  int (*finish_cutter)(const ToolShape* shape, method_var* record, ::tool** out) = nullptr;
  int (*rough_cutter)(const ToolShape* shape, kez_rough_mthd_var* record, ::tool** out) = nullptr;
  ToolShape* (*reference_tool)() = nullptr;
  ToolShape* (*select_reference_tool)() = nullptr;
  // Tool preview: the outline is the caller's, released with release_outline.
  ToolOutline* (*tool_outline)(const ToolShape* shape) = nullptr;
  void (*start_preview)(ToolOutline* outline) = nullptr;
  void (*stop_preview)() = nullptr;
  void (*release_outline)(ToolOutline* outline) = nullptr;
  // Engine finishing entries (millimetres, degrees).
  int (*parallel_method)(kez_box* box, kez_lead* lead, double clearance, double feed_distance, double ftol,
                         double step_over, double stroke_angle, double min_stepfwd, double stock_thickness,
                         int32_t transition, int32_t zig_zag, int32_t limit_stroke, double check_clearance,
                         double min_z, int32_t boundary_c, double scallop, double scale, method_var** out) = nullptr;
  int (*spiral_method)(kez_box* box, kez_lead* lead, double clearance, double feed_distance, double ftol,
                       double step_over, double min_stepfwd, double stock_thickness, int32_t transition,
                       int32_t spiral_in, double check_clearance, double min_z, int32_t boundary_c, double scale,
                       method_var** out) = nullptr;
  int (*radial_method)(kez_box* box, kez_lead* lead, double clearance, double feed_distance, double ftol,
                       double radial_angle, double min_stepfwd, double stock_thickness, int32_t transition,
                       double check_clearance, double min_z, int32_t boundary_c, int32_t zig_zag, int32_t radial_out,
                       double scale, method_var** out) = nullptr;
  int (*drive_curve_method)(kez_box* box, kez_lead* lead, double clearance, double feed_distance, double ftol,
                            double min_stepfwd, double stock_thickness, double check_clearance, double min_z,
                            int32_t boundary_c, double scale, method_var** out) = nullptr;
  int (*waterline_method)(kez_box* box, kez_lead* lead, double clearance, double feed_distance, double ftol,
                          double step_over, double scallop, double min_stepfwd, double stock_thickness,
                          int32_t transition, double check_clearance, int16_t triangles_flipped, int16_t island_at_top,
                          double scale, method_var** out) = nullptr;
  int (*profile_from_points)(double scale, kez_wire** out) = nullptr;
  int (*parallel_driver)(method_var* record, kez_wire* boundary, double tool_diameter, driver** out) = nullptr;
  int (*spiral_driver)(method_var* record, kez_wire* boundary, double tool_diameter, driver** out) = nullptr;
  int (*radial_driver)(method_var* record, kez_wire* outer, kez_wire* inner, double tool_diameter,
                       fm_position* centre, driver** out, double start_angle, double end_angle) = nullptr;
  int (*drive_curve_driver)(method_var* record, kez_wire* curve, driver** out) = nullptr;
  // The waterline generation (min z, max z, grid, cutter, record, boundary or null, out). This
  // build's engine has none yet: constant Z is not available while the entry is empty.
  int (*waterline_toolpath)(double min_z, double max_z, fm_grid* grid, ::tool* cutter, method_var* record,
                            kez_wire* boundary, fm_toolpath** out) = nullptr;
  // Engine roughing entries (millimetres, degrees).
  int (*rough_spiral_method)(kez_box* box, double min_rough_all, double step_over, double z_step_over,
                             double clearance, double feed_distance, int16_t mach_dir, int16_t triangles_flipped,
                             int16_t island_at_top, double min_stepfor, double ftol, int16_t milling_style,
                             int16_t island_offset, double scale, kez_rough_mthd_var** out) = nullptr;
  int (*rough_zigzag_method)(kez_box* box, double min_rough_all, double step_over, double z_step_over,
                             double clearance, double feed_distance, int16_t mach_dir, int16_t triangles_flipped,
                             int16_t island_at_top, int16_t profile_cut, double stroke_angle, int16_t zig_zag,
                             double min_stepfor, double ftol, int16_t milling_style, double scale,
                             kez_rough_mthd_var** out) = nullptr;
  // Roughing generation (stock contour, min z, max z, grid, cutter, flat lands, record, drill
  // points filled, out).
  using RoughEntry = int (*)(const kez_wire* stock, double min_z, double max_z, fm_grid* grid, ::tool* cutter,
                             MCX_Lin_List* flat_lands, kez_rough_mthd_var* record, MCX_Lin_List* drills,
                             fm_toolpath** out);
  RoughEntry rough_spiral_toolpath = nullptr;
  RoughEntry rough_zigzag_toolpath = nullptr;
  // Rest machining over the grid within the box, from the engine parameters set before.
  int (*leftover_toolpath)(fm_grid* grid, kez_box* box, fm_toolpath** out) = nullptr;
  int (*drive_path_toolpath)(fm_grid* grid, ::tool* cutter, driver* generator, method_var* record,
                             fm_toolpath** out) = nullptr;
  void (*free_toolpath)(fm_toolpath* result) = nullptr;
  void (*free_driver)(driver* generator) = nullptr;
  void (*free_cutter)(::tool* cutter) = nullptr;
  void (*free_method)(method_var* record) = nullptr;
};

// The context in use: filled with the frame's own parts at start; tests replace entries.
OperationContext& operation_context();
// Back to the frame's own parts.
void reset_operation_context();

// Shorthands of the entries, each answering null or 0 when its entry is empty.
ToolShape* op_current_tool();
const K_TOOL* op_tool_record(const ToolShape* shape);
double op_tool_diameter(const ToolShape* shape);  // metres, 0 without a tool
uint8_t op_tool_kind(const ToolShape* shape);     // 0 without a tool
double op_chordal_tolerance();
double op_max_angle_error();
