#pragma once
// The frames the extension shows to the user: one each time it reads or checks the event queue,
// and one after each step the user takes in a dialog (host::Frame). They are kept in the session and written after the picture of the SVG file.
#include <string>

namespace host {

// Takes a frame; `event` is what the user did at it ("" nothing), in the dialog titled `dialog`
// ("" none).
void record_frame(const std::string& event, const std::string& dialog = "");
// The frames as hidden SVG layers in the picture's coordinates (empty when there are none);
// `stroke` is the picture's line width.
std::string svg_frames(double stroke);
// The icon bar as a frame shows it.
std::string icon_bar_text();

// The most frames one run keeps; later ones are not kept.
inline constexpr size_t frame_limit = 20000;

}  // namespace host
