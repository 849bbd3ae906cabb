/*
 * Formats values for the listing along two paths: numbers are converted where needed and end in
 * one five-decimal formatter, while switches and choices pick a message number and end in
 * message_value.
 */
#include "frame/listing_values.hpp"

#include <charconv>

#include "common/checked_format.hpp"
#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"

namespace {

constexpr double degrees_per_radian = 57.29577951308231;

std::u16string fixed5(double value) { return host::from_utf8(checked_string("%6.5f", {value})); }

}  // namespace

// Goes through text because a direct conversion keeps the float's binary error: 0.1f would become
// 0.10000000149, but its shortest text "0.1" reads back as the double 0.1.
double widened(float value) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double wide = value;
  std::from_chars(text, written.ptr, wide);
  return wide;
}

std::u16string length_value(double metres) { return fixed5(convert_from_meter(metres)); }

std::u16string angle_value(double radians) { return fixed5(radians * degrees_per_radian); }

std::u16string number_value(double value) { return fixed5(value); }

std::u16string whole_value(int value) { return host::from_utf8(checked_string("%d", {value})); }

// Number 0 stands for no text and is not looked up, so callers can pass 0 for a state that shows
// nothing.
std::u16string message_value(int number) { return number ? frame_msg(number) : u""; }

std::u16string switch_value(int16_t value, int on, int off) { return message_value(value ? on : off); }

// The first pair with the value wins, so a later duplicate has no effect.
std::u16string choice_value(int value, std::initializer_list<std::pair<int, int>> value_to_message) {
  for (const auto& [v, message] : value_to_message)
    if (v == value) return message_value(message);
  return u"";
}
