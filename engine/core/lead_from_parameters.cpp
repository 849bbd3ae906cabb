/*
 * Reads the engine's current lead parameters into the value record of the selected lead type and
 * has the lead factory build the lead from it. The values are passed on unscaled, and the scale
 * factor goes to the factory separately, so lengths are multiplied just once. The type number and
 * the record are chosen together in one switch, which keeps them in the agreement the factory
 * demands.
 */
#include "engine/core/lead_from_parameters.hpp"

#include "engine/core/engine_parameters.hpp"
#include "engine/core/lead_create.hpp"

namespace {

double value(const kez_param& p) { return kez_param_get_double(p); }

kez_vector vector_of(const kez_param& i, const kez_param& j, const kez_param& k) {
  return kez_vector(value(i), value(j), value(k));
}

kez_vector_distance_values vector_distance_values(const kez_engine_parameters& p, std::int32_t with_inter) {
  kez_vector_distance_values v;
  v.flag = with_inter;
  v.engage_vector = vector_of(p.start_i, p.start_j, p.start_k);
  v.engage_distance = value(p.engage_distance);
  v.exit_vector = vector_of(p.exit_i, p.exit_j, p.exit_k);
  v.exit_distance = value(p.exit_distance);
  // Without intermediate leads these fields keep their zero defaults, and the factory does not
  // read them while the flag is 0.
  if (with_inter != 0) {
    v.inter_engage_vector = vector_of(p.inter_si, p.inter_sj, p.inter_sk);
    v.inter_engage_distance = value(p.inter_distance);
    v.inter_exit_vector = vector_of(p.inter_ei, p.inter_ej, p.inter_ek);
    v.inter_exit_distance = value(p.inter_distance);  // the intermediate length twice
  }
  return v;
}

kez_circular_engage_values circular_values(const kez_engine_parameters& p, std::int32_t with_inter) {
  kez_circular_engage_values v;
  v.flag = with_inter;
  v.start_angle = value(p.engage_angle);
  v.start_radius = value(p.engage_arc_radius);
  v.end_angle = value(p.exit_angle);
  v.end_radius = value(p.exit_arc_radius);
  if (with_inter != 0) {
    v.inter_angle = value(p.inter_angle);
    v.inter_radius = value(p.inter_arc_radius);
  }
  return v;
}

// The values of the current lead type, its type in `type`.
kez_lead_values lead_values(const kez_engine_parameters& p, int& type) {
  // Any non-zero setting is reduced to 1, so the flag stored in the lead is 0 or 1.
  const std::int32_t with_inter = kez_param_get_int(p.inter_entry_exit) != 0 ? 1 : 0;
  switch (kez_param_get_int(p.lead_type)) {
    case 1: {
      type = 1;
      kez_point_point_values v;
      v.engage_point = fm_position(value(p.engage_x), value(p.engage_y), value(p.engage_z));
      return v;  // the point-to-point lead takes the engage point only
    }
    case 2:
      type = 2;
      return vector_distance_values(p, with_inter);
    case 3:
      type = 3;
      return circular_values(p, with_inter);
    // Types 4 to 7 exist in the factory but cannot be selected here: a lead_type of 5, for
    // example, gives the tool-axis lead.
    default:
      type = 0;
      return kez_tool_axis_values{};
  }
}

}  // namespace

kez_lead* kez_lead_from_parameters() {
  const kez_engine_parameters& p = kez_params();
  int type = 0;
  // This call has to come before the factory call, as it also sets `type`.
  const kez_lead_values values = lead_values(p, type);
  kez_lead* lead = nullptr;
  // The scaling happens in here: an engage distance of 0.5 with a scale factor of 10 is stored as
  // 5.
  if (kez_create_lead(type, value(p.scale_factor), lead, values) == 0) return nullptr;
  return lead;
}
