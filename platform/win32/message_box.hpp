#pragma once
// Message boxes of the windowless programs. There is no desktop here: a box is one line on
// standard error, "caption: text". Tests catch boxes through a sink instead.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class BoxIcon { none, information, error };

using MessageBoxSink = std::function<void(const std::string& caption, const std::string& text, BoxIcon icon)>;

// Shows the box and returns when it is dismissed (at once here).
void message_box(std::string_view caption, std::string_view text, BoxIcon icon = BoxIcon::none);
// Sends later boxes to `sink` (an empty sink: back to standard error); returns the previous one.
MessageBoxSink set_message_box_sink(MessageBoxSink sink);

}  // namespace platform
