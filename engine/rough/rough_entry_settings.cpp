/*
 * Reads the switches from the engine parameters at every call, so a change counts from the next
 * call on.
 */
#include "engine/rough/rough_entry_settings.hpp"

#include "engine/core/engine_parameters.hpp"

bool ramp_entry_on() {
  kez_engine_parameters& p = kez_params();
  return kez_param_get_int(p.rough_entry_type) == 1 && kez_param_get_double(p.ramp_angle) > 0.0;
}

double ramp_entry_angle() { return kez_param_get_double(kez_params().ramp_angle); }

bool entry_from_outside_on() { return kez_param_get_int(kez_params().MCXEntryFromOutside) != 0; }
