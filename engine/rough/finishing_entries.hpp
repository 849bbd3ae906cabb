#pragma once
// The finishing method entries: the frame's settings of one operation, checked, become a
// method_var. Each returns 1 with the new record in out, or 0 with out null when a check fails
// (silently: the frame reports a failed computation itself). A null box or lead is refused before
// anything else, so a refused entry leaves the lead and every engine parameter as they were.
//
// Lengths are in the caller's unit and multiplied by scale_factor; angles are degrees.
#include <cstdint>

#include "engine/core/box.hpp"
#include "engine/core/kez_lead.hpp"

class method_var;

// Refused: step_over <= 0, stroke_angle outside 0..360, ftol, feed_distance or min_stepfwd
// negative, scale_factor below 1e-6. Sets the switch cusp_control to (scallop >= 1e-6).
int kez_set_parallel_method_var(kez_box* box, kez_lead* lead, double clearance,
                                double feed_distance, double ftol, double step_over,
                                double stroke_angle, double min_stepfwd, double stock_thickness,
                                int transition, int zig_zag, int limit_stroke,
                                double check_clearance, double min_z, int boundary_c,
                                double scallop, double scale_factor, method_var** out);

// Refused: scale_factor below 1e-6, step_over negative. A milling_style parameter outside 0..1 is
// set to 0 for good; the record takes the parameter's value.
int kez_set_spiral_method_var(kez_box* box, kez_lead* lead, double clearance,
                              double feed_distance, double ftol, double step_over,
                              double min_stepfwd, double stock_thickness, int transition,
                              int spiral_in, double check_clearance, double min_z, int boundary_c,
                              double scale_factor, method_var** out);

// Refused: radial_angle 0 or negative (the patterns divide by it), scale_factor below 1e-6.
int kez_set_radial_method_var(kez_box* box, kez_lead* lead, double clearance,
                              double feed_distance, double ftol, double radial_angle,
                              double min_stepfwd, double stock_thickness, int transition,
                              double check_clearance, double min_z, int boundary_c, int zig_zag,
                              int radialout, double scale_factor, method_var** out);

// Drive curve, single surface and the rest-machining run. Refused: scale_factor below 1e-6.
int kez_set_drive_curve_method_var(kez_box* box, kez_lead* lead, double clearance,
                                   double feed_distance, double ftol, double min_stepfwd,
                                   double stock_thickness, double check_clearance, double min_z,
                                   int boundary_c, double scale_factor, method_var** out);

// Constant Z. Refused: feed_distance, ftol or min_stepfwd negative, step_over <= 0, and, last,
// scale_factor below 1e-6. Sets cusp_control to (scallop >= 1e-6).
int kez_set_waterline_method_var(kez_box* box, kez_lead* lead, double clearance,
                                 double feed_distance, double ftol, double step_over,
                                 double scallop, double min_stepfwd, double stock_thickness,
                                 int transition, double check_clearance,
                                 std::int16_t triangles_flipped, std::int16_t island_at_top,
                                 double scale_factor, method_var** out);
