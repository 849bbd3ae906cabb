#pragma once
// The per-operation settings of the finishing methods (parallel planes, drive curve and single
// surface, spiral, radial, constant Z). Only the method entries make them, after their checks.
//
// Every length is multiplied by the scale factor when stored; angles are degrees, never scaled.
// Making a record also sets the engine parameter ftol to the stored tolerance and completes the
// lead: types 0 and 1 get the feed distance as both engage distances, type 3 the tolerance as its
// arc tolerance, and every type the clearance height.
#include <cstdint>

#include "engine/core/box.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/kez_lead.hpp"

class method_var {
 public:
  kez_box* box = nullptr;     // the piece's box, caller units; not owned, not scaled
  kez_lead* lead = nullptr;   // not owned; completed at construction
  double clearance_pln = 0.0; // max(clearance, box max z + feed distance), scaled
  double feed_distance = 0.0;
  double ftol = 0.0;
  double step_over = 0.0;
  double stroke_angle = 0.0;  // degrees
  double radial_angle = 0.0;  // degrees
  double min_stepfwd = 0.0;
  double stock_thickness = 0.0;
  union {
    std::int16_t spiral_in = 0;  // spiral: offset rings from the outside in
    std::int16_t radialout;      // radial: strokes run outwards
  };
  std::int32_t transition = 0;
  std::int32_t zig_zag = 0;
  std::int32_t limit_stroke = 0;
  double start_x = 0.0, start_y = 0.0, start_z = 0.0;  // written by the constant Z entry
  double scallop = 0.0;       // constant Z: not scaled
  std::int32_t boundary_c = 0;  // 0 offset to side 1, 2 to side 2, other: no offset
  double check_clearance = 0.0; // the cutter's trim distance
  double min_z = 0.0;           // the cutter's floor height
  double scale_factor = 0.0;
  std::int16_t triangles_flipped = 0;
  std::int16_t island_at_top = 0;
  std::int16_t milling_style = 0;  // 0 counter-clockwise; 0..2 (constant Z writes 2)

  // Every field zero; the makers below fill the kind's fields.
  method_var() = default;
  virtual ~method_var() = default;
  method_var(const method_var&) = delete;
  method_var& operator=(const method_var&) = delete;
  KEZ_POOLED(method_var)
};
static_assert(sizeof(method_var) <= kez_pool_block_bytes);

// Parallel planes; the drive-curve and single-surface entries use it with zeros.
method_var* make_parallel_method_var(kez_box* box, kez_lead* lead, double clearance,
                                     double feed_distance, double ftol, double step_over,
                                     double stroke_angle, double radial_angle, double min_stepfwd,
                                     double stock_thickness, std::int32_t transition,
                                     std::int32_t zig_zag, std::int32_t limit_stroke,
                                     double check_clearance, double min_z, std::int32_t boundary_c,
                                     double scallop, double scale);

method_var* make_spiral_method_var(kez_box* box, kez_lead* lead, double clearance,
                                   double feed_distance, double ftol, double step_over,
                                   double stroke_angle, double radial_angle, double min_stepfwd,
                                   double stock_thickness, std::int32_t transition,
                                   std::int16_t spiral_in, std::int32_t limit_stroke,
                                   double check_clearance, double min_z, std::int32_t boundary_c,
                                   double scale);

// limit_stroke is 0.
method_var* make_radial_method_var(kez_box* box, kez_lead* lead, double clearance,
                                   double feed_distance, double ftol, double step_over,
                                   double stroke_angle, double radial_angle, double min_stepfwd,
                                   double stock_thickness, std::int32_t transition,
                                   std::int32_t zig_zag, std::int16_t radialout,
                                   double check_clearance, double min_z, std::int32_t boundary_c,
                                   double scale);

// Constant Z: min_z is the box's min z (scaled) and the scallop is stored unscaled.
method_var* make_waterline_method_var(kez_box* box, kez_lead* lead, double clearance,
                                      double feed_distance, double ftol, double step_over,
                                      double min_stepfwd, double stock_thickness,
                                      std::int32_t transition, double check_clearance,
                                      std::int16_t triangles_flipped, std::int16_t island_at_top,
                                      double scallop, double scale);
