/*
 * Converts lengths between metres and the user's unit, which cad_cfg.unit selects at the moment of
 * the call, and rounds values to a number of decimals.
 */
#include <cmath>

#include "common/units.hpp"
#include "platform/host/host_api.hpp"

double convert_to_meter(double value) { return cad_cfg.unit == unit_inch ? value * metres_per_inch : value / millimetres_per_metre; }

double convert_from_meter(double value) { return cad_cfg.unit == unit_inch ? value / metres_per_inch : value * millimetres_per_metre; }

double rounds(double value, int decimals) {
  if (decimals < 0 || decimals > 15 || !std::isfinite(value)) return value;
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  // This close to 2^53 a scaled double has no fraction left to round; a product that overflowed to
  // infinity leaves here too.
  if (std::fabs(scaled) > 9e15) return value;
  return std::round(scaled) / scale;
}
