/*
 * Builds the single parameter record by expanding the parameter list into constructor
 * initialisers, and maps the frame's numbers to members of that record. Both lookups go through
 * kez_params(), so they reach the same object.
 */
#include "engine/core/engine_parameters.hpp"

#define KEZ_PARAM_INT_INIT(name, value) name(#name, static_cast<std::int32_t>(value)),
#define KEZ_PARAM_DOUBLE_INIT(name, value) name(#name, static_cast<double>(value)),
// Reads the base member while the record is still being built, so the base must come earlier in
// the list: tool_diameter 10.0 times 0.5 gives engage_arc_radius 5.0.
#define KEZ_PARAM_DERIVED_INIT(name, base, factor) name(#name, kez_param_get_double(base) * factor),

kez_engine_parameters::kez_engine_parameters()
    : KEZ_ENGINE_PARAMETERS(KEZ_PARAM_INT_INIT, KEZ_PARAM_DOUBLE_INIT, KEZ_PARAM_DERIVED_INIT)
      count(kez_param_count) {}

kez_engine_parameters& kez_params() {
  static kez_engine_parameters parameters;
  return parameters;
}

kez_param* kez_param_by_number(int number) {
  kez_engine_parameters& p = kez_params();
  // In the order of kez_param_number, from 1.
  kez_param* const by_number[kez_numbered_param_count + 1] = {
      nullptr,             &p.milling_style,   &p.rough_entry_type, &p.ramp_angle,
      &p.limit_stroke,     &p.tool_diameter,   &p.prev_tool_type,   &p.left_tool_type,
      &p.left_tool_dia,    &p.mach_mode,       &p.left_mach_style,  &p.left_stp_over,
      &p.clearance_pln,    &p.feed_distance,   &p.ftol,             &p.min_stepfor,
      &p.shank_length,     &p.left_shank_len,  &p.thinning_tol,     &p.inter_entry_exit,
      &p.toolpath_reorder_type, &p.start_x,    &p.start_y,          &p.start_z,
      &p.MCXEntryFromOutside};
  // Entry 0 is a null filler that lets numbers index directly; this test keeps the index inside
  // the array.
  if (number < kez_number_milling_style || number > kez_numbered_param_count) return nullptr;
  return by_number[number];
}
