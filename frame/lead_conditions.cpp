/*
 * Builds a lead in two steps: the operation's values go into the engine parameters, then the lead
 * is made from whatever those parameters hold.
 */
#include "frame/lead_conditions.hpp"

#include "common/units.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/lead_from_parameters.hpp"
#include "frame/cam_config.hpp"
#include "frame/operation.hpp"

kez_lead* set_lead_conditions_engine() {
  kez_lead* lead = kez_lead_from_parameters();
  if (!lead) debug_line("Cannot set entry exit conditions");
  return lead;
}

kez_lead* set_lead_conditions(const MachiningMethod& op, const ToolShape* shape) {
  kez_engine_parameters& p = kez_params();
  kez_param_set_int(&p.lead_type, op.lead_kind);
  // Without a picked start point the engage values are not written, so the lead is built with
  // those already in the parameters.
  if (op.use_start_point == 1) {
    kez_param_set_double(&p.engage_x, in_millimetres(op.start_point.x));
    kez_param_set_double(&p.engage_y, in_millimetres(op.start_point.y));
    kez_param_set_double(&p.engage_z, in_millimetres(op.clearance_z));
  }
  const double diameter = shape ? op_tool_diameter(shape) : cam_config.ball_diameter;
  // The factor 500 halves a diameter in metres and turns it into millimetres; 0.01 takes the rate
  // as a percentage. A 0.02 m tool at a rate of 50 gives 0.02 * 500 * 50 * 0.01 = 5 mm.
  const double radius = diameter * 500 * cam_config.circular_approach_rate * 0.01;
  kez_param_set_double(&p.engage_arc_radius, radius);
  kez_param_set_double(&p.exit_arc_radius, radius);
  return set_lead_conditions_engine();
}
