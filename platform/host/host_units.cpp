#include <cmath>

#include "platform/host/host_api.hpp"

double convert_to_meter(double value) { return cad_cfg.unit == unit_inch ? value * 0.0254 : value / 1000.0; }

double convert_from_meter(double value) { return cad_cfg.unit == unit_inch ? value / 0.0254 : value * 1000.0; }

double rounds(double value, int decimals) {
  if (decimals < 0 || decimals > 15 || !std::isfinite(value)) return value;
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  if (std::fabs(scaled) > 9e15) return value;
  return std::round(scaled) / scale;
}
