#include "frame/lead_conditions.hpp"

#include "common/units.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/lead_create.hpp"
#include "frame/cam_config.hpp"
#include "frame/operation.hpp"

namespace {

double value(const kez_param& p) { return kez_param_get_double(p); }

kez_vector vector_of(const kez_param& i, const kez_param& j, const kez_param& k) {
  kez_vector v;
  v.x = value(i);
  v.y = value(j);
  v.z = value(k);
  return v;
}

// The values of the current lead type, read from the parameters; the type in `type`.
kez_lead_values lead_values(int& type) {
  kez_engine_parameters& p = kez_params();
  const int32_t with_inter = kez_param_get_int(p.inter_entry_exit) != 0 ? 1 : 0;
  switch (kez_param_get_int(p.lead_type)) {
    case 1: {
      type = 1;
      kez_point_point_values v;
      v.engage_point.x = value(p.engage_x);
      v.engage_point.y = value(p.engage_y);
      v.engage_point.z = value(p.engage_z);
      return v;  // the engine's point-to-point lead takes the engage point only
    }
    case 2: {
      type = 2;
      kez_vector_distance_values v;
      v.flag = with_inter;
      v.engage_vector = vector_of(p.start_i, p.start_j, p.start_k);
      v.engage_distance = value(p.engage_distance);
      v.exit_vector = vector_of(p.exit_i, p.exit_j, p.exit_k);
      v.exit_distance = value(p.exit_distance);
      if (with_inter) {
        v.inter_engage_vector = vector_of(p.inter_si, p.inter_sj, p.inter_sk);
        v.inter_engage_distance = value(p.inter_distance);
        v.inter_exit_vector = vector_of(p.inter_ei, p.inter_ej, p.inter_ek);
        v.inter_exit_distance = value(p.inter_distance);  // the intermediate length twice
      }
      return v;
    }
    case 3: {
      type = 3;
      kez_circular_engage_values v;
      v.flag = with_inter;
      v.start_angle = value(p.engage_angle);
      v.start_radius = value(p.engage_arc_radius);
      v.end_angle = value(p.exit_angle);
      v.end_radius = value(p.exit_arc_radius);
      if (with_inter) {
        v.inter_angle = value(p.inter_angle);
        v.inter_radius = value(p.inter_arc_radius);
      }
      return v;
    }
    default:
      type = 0;
      return kez_tool_axis_values{};
  }
}

}  // namespace

kez_lead* set_lead_conditions_engine() {
  int type = 0;
  const kez_lead_values values = lead_values(type);
  kez_lead* lead = nullptr;
  if (!kez_create_lead(type, value(kez_params().scale_factor), lead, values) || !lead) {
    debug_line("Cannot set entry exit conditions");
    return nullptr;
  }
  return lead;
}

kez_lead* set_lead_conditions(const MachiningMethod& op, const ToolShape* shape) {
  kez_engine_parameters& p = kez_params();
  kez_param_set_int(&p.lead_type, op.lead_kind);
  if (op.use_start_point == 1) {
    kez_param_set_double(&p.engage_x, in_millimetres(op.start_point.x));
    kez_param_set_double(&p.engage_y, in_millimetres(op.start_point.y));
    kez_param_set_double(&p.engage_z, in_millimetres(op.clearance_z));
  }
  const double diameter = shape ? op_tool_diameter(shape) : cam_config.ball_diameter;
  const double radius = diameter * 500 * cam_config.circular_approach_rate * 0.01;
  kez_param_set_double(&p.engage_arc_radius, radius);
  kez_param_set_double(&p.exit_arc_radius, radius);
  return set_lead_conditions_engine();
}
