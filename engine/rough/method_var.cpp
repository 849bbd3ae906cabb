/*
 * Builds the settings record of each finishing method in three steps: start makes it and stores
 * the shared arguments, the maker adds the fields of its own kind, and complete derives the rest.
 * Lengths are scaled on the way in, so later steps must not scale a stored field again. The box
 * and lead are the caller's; the lead is changed in place, and the engine's ftol parameter is set
 * as well, so making a record has effects outside it.
 */
#include "engine/rough/method_var.hpp"

#include <algorithm>

#include "engine/core/engine_parameters.hpp"

namespace {

// The steps every kind shares, after its own fields: the engine tolerance, the clearance height
// above the box and the feed distance, the floor height and the lead.
method_var* complete(method_var* m, double clearance, double min_z) {
  const double s = m->scale_factor;
  // This is a setting of the whole engine, not of the record: when two records are made, the
  // tolerance of the later one is in force for both.
  kez_param_set_double(&kez_params().ftol, m->ftol);
  // Keeps the plane at least a feed distance above the box. The feed distance is already scaled
  // and the box is not: with scale 25.4, clearance 1, box top 2 and feed distance 0.1, the choice
  // is between 25.4 and 50.8 + 2.54, and 53.34 is stored.
  m->clearance_pln = std::max(clearance * s, m->box->max_z * s + m->feed_distance);
  m->min_z = min_z * s;
  // The lead receives scaled values, and a lead shared by two records keeps those of the record
  // made last. Types not named below keep the engage distances and arc tolerance they came with.
  kez_lead& lead = *m->lead;
  if (lead.type == KEZ_TOOL_AXIS || lead.type == KEZ_POINT_POINT) {
    lead.start_engage_distance = m->feed_distance;
    lead.end_engage_distance = m->feed_distance;
  } else if (lead.type == KEZ_CIRCULAR_ENGAGE) {
    lead.arc_tolerance = m->ftol;
  }
  lead.clearance_height = m->clearance_pln;
  return m;
}

// The fields every kind takes from its first arguments.
method_var* start(kez_box* box, kez_lead* lead, double feed_distance, double ftol,
                  double step_over, double stroke_angle, double radial_angle, double min_stepfwd,
                  double stock_thickness, std::int32_t transition, double check_clearance,
                  double scale) {
  // Fields that neither this nor the maker sets keep the zeros of their initialisers, among them
  // the start point and milling_style.
  method_var* m = new method_var();
  m->box = box;
  m->lead = lead;
  // Stored for complete, which scales the clearance, the box top and the floor height with it.
  m->scale_factor = scale;
  m->feed_distance = feed_distance * scale;
  m->ftol = ftol * scale;
  m->step_over = step_over * scale;
  // Angles are stored as given, since a change of length unit does not affect them.
  m->stroke_angle = stroke_angle;
  m->radial_angle = radial_angle;
  m->min_stepfwd = min_stepfwd * scale;
  m->stock_thickness = stock_thickness * scale;
  m->transition = transition;
  m->check_clearance = check_clearance * scale;
  return m;
}

}  // namespace

method_var* make_parallel_method_var(kez_box* box, kez_lead* lead, double clearance,
                                     double feed_distance, double ftol, double step_over,
                                     double stroke_angle, double radial_angle, double min_stepfwd,
                                     double stock_thickness, std::int32_t transition,
                                     std::int32_t zig_zag, std::int32_t limit_stroke,
                                     double check_clearance, double min_z, std::int32_t boundary_c,
                                     double scallop, double scale) {
  method_var* m = start(box, lead, feed_distance, ftol, step_over, stroke_angle, radial_angle,
                        min_stepfwd, stock_thickness, transition, check_clearance, scale);
  m->zig_zag = zig_zag;
  m->limit_stroke = limit_stroke;
  m->boundary_c = boundary_c;
  // A length here, so it is scaled, unlike the scallop of the waterline record. A reader of the
  // field has to know which kind of record it holds.
  m->scallop = scallop * scale;
  return complete(m, clearance, min_z);
}

method_var* make_spiral_method_var(kez_box* box, kez_lead* lead, double clearance,
                                   double feed_distance, double ftol, double step_over,
                                   double stroke_angle, double radial_angle, double min_stepfwd,
                                   double stock_thickness, std::int32_t transition,
                                   std::int16_t spiral_in, std::int32_t limit_stroke,
                                   double check_clearance, double min_z, std::int32_t boundary_c,
                                   double scale) {
  method_var* m = start(box, lead, feed_distance, ftol, step_over, stroke_angle, radial_angle,
                        min_stepfwd, stock_thickness, transition, check_clearance, scale);
  // Shares its storage with radialout, so a record can hold only one of the two, and radialout
  // must not be set on a spiral record.
  m->spiral_in = spiral_in;
  m->limit_stroke = limit_stroke;
  m->boundary_c = boundary_c;
  return complete(m, clearance, min_z);
}

method_var* make_radial_method_var(kez_box* box, kez_lead* lead, double clearance,
                                   double feed_distance, double ftol, double step_over,
                                   double stroke_angle, double radial_angle, double min_stepfwd,
                                   double stock_thickness, std::int32_t transition,
                                   std::int32_t zig_zag, std::int16_t radialout,
                                   double check_clearance, double min_z, std::int32_t boundary_c,
                                   double scale) {
  method_var* m = start(box, lead, feed_distance, ftol, step_over, stroke_angle, radial_angle,
                        min_stepfwd, stock_thickness, transition, check_clearance, scale);
  m->zig_zag = zig_zag;
  // Written into the same storage as spiral_in; only the kind of record tells which meaning
  // applies.
  m->radialout = radialout;
  m->limit_stroke = 0;
  m->boundary_c = boundary_c;
  return complete(m, clearance, min_z);
}

method_var* make_waterline_method_var(kez_box* box, kez_lead* lead, double clearance,
                                      double feed_distance, double ftol, double step_over,
                                      double min_stepfwd, double stock_thickness,
                                      std::int32_t transition, double check_clearance,
                                      std::int16_t triangles_flipped, std::int16_t island_at_top,
                                      double scallop, double scale) {
  // The zeros stand for the stroke and radial angles, which this kind does not take. zig_zag,
  // limit_stroke and boundary_c are not set either and stay 0.
  method_var* m = start(box, lead, feed_distance, ftol, step_over, 0.0, 0.0, min_stepfwd,
                        stock_thickness, transition, check_clearance, scale);
  m->triangles_flipped = triangles_flipped;
  m->island_at_top = island_at_top;
  m->scallop = scallop;
  // The floor comes from the box instead of an argument and is passed unscaled: a box bottom of -2
  // with scale 25.4 is stored as -50.8, and scaling it here too would apply the factor twice.
  return complete(m, clearance, box->min_z);
}
