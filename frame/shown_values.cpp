/*
 * Turns numbers into display text, through message formats checked against their values or as
 * plain fixed-point text, and gives the tolerance that goes with the decimals shown.
 */
#include "frame/shown_values.hpp"

#include <charconv>
#include <cmath>

#include "common/checked_format.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"

double shown_half_unit() {
  // The decimals are held to 0 to 15 before the power is taken; 3 decimals give 0.0005.
  const int decimals = cam_config.decimals < 0 ? 0 : cam_config.decimals > 15 ? 15 : cam_config.decimals;
  return 0.5 * std::pow(10.0, -decimals);
}

namespace {

std::u16string formatted(int number, std::initializer_list<format_arg> values) {
  return host::from_utf8(checked_string(host::to_utf8(frame_msg(number)).c_str(), values));
}

}  // namespace

std::u16string message_with(int number, int a, int b) { return formatted(number, {a, b}); }

std::u16string message_with(int number, double v) { return formatted(number, {v}); }

std::u16string message_with(int number, double x, double y, double z) { return formatted(number, {x, y, z}); }

std::u16string fixed_text(double v) {
  // The longest finite double needs 317 characters: a sign, 309 digits, the point and 6 decimals.
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6).ptr;
  return host::from_utf8(std::string(text, end));
}
