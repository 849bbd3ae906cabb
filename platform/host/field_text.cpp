/*
 * Turns a number into the short text a dialog field shows, by rounding, printing fixed decimals
 * and trimming.
 */
#include "platform/host/field_text.hpp"

#include <charconv>
#include <cmath>

#include "platform/host/host_api.hpp"

namespace host {

int field_decimals() { return cad_cfg.unit == unit_inch ? 5 : 4; }

std::string field_text(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
  const double shown = rounds(value, field_decimals());
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, field_decimals()).ptr;
  std::string out(text, end);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A tiny negative such as -0.00001 mm prints as -0.0000 and trims to -0.
  return out == "-0" ? "0" : out;
}

}  // namespace host
