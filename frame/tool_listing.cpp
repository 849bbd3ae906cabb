// The browser's rows of a tool and of the listing of all tools.
#include "frame/frame_messages.hpp"
#include "frame/listing_values.hpp"
#include "frame/parameter_listing.hpp"

namespace {

// The class that make_tool_shape writes into the tools it makes.
constexpr uint8_t milling_tool_class = 2;

}  // namespace

int tool_kind_message(int kind) {
  // The kind names are consecutive messages, in the order of the kinds: a taper mill gives
  // msg_first_tool_kind + 2. An unknown kind gives 0.
  return kind >= tool_ball && kind <= tool_bull ? msg_first_tool_kind + kind - tool_ball : 0;
}

std::u16string tool_summary(const K_TOOL& tool) {
  return message_value(msg_milling_tool) + u" - " + message_value(tool_kind_message(tool.kind));
}

Listing tool_listing(const K_TOOL& tool) {
  Listing rows;
  // A tool of another class keeps this row with an empty value, so the row positions do not shift.
  rows.push_back({msg_tool_label, tool.tool_class == milling_tool_class ? message_value(msg_milling_tool) : u""});
  rows.push_back({msg_browser_tool_kind, message_value(tool_kind_message(tool.kind))});
  // Sizes that belong to one kind are listed for that kind alone, ahead of the common sizes.
  if (tool.kind == tool_taper) {
    rows.push_back({msg_frustum_length, length_value(tool.frustum_length)});
    rows.push_back({msg_taper_angle, angle_value(tool.taper_angle)});
  }
  if (tool.kind == tool_bull) rows.push_back({msg_corner_radius, length_value(tool.corner_radius)});
  rows.push_back({msg_diameter, length_value(tool.diameter)});
  rows.push_back({msg_usable_length, length_value(tool.usable_length)});
  rows.push_back({msg_length, length_value(tool.length)});
  // Feed, spindle speed and safety distance are stored as float, so they pass through widened
  // before formatting. The feed is shown as a length, matching its conversion in the dialog.
  rows.push_back({msg_feed_rate, length_value(widened(tool.feed))});
  rows.push_back({msg_spindle_speed, number_value(widened(tool.spindle_speed))});
  rows.push_back({msg_m_function, whole_value(tool.m_function)});
  rows.push_back({msg_safety_distance, length_value(widened(tool.safety_distance))});
  rows.push_back({msg_tool_setting_1, whole_value(tool.settings[0])});
  rows.push_back({msg_tool_setting_2, whole_value(tool.settings[1])});
  return rows;
}
