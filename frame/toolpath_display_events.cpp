// What the user does while the toolpath display animates: icons, keys, buttons and the host's
// ending events. The poll does not wait for an event, except while paused.
#include "frame/tool_preview.hpp"
#include "frame/toolpath_display.hpp"
#include "frame/toolpath_icons.hpp"

namespace {

// The step grows by a tenth up to this length (metres) and shrinks by a tenth down to the least.
constexpr double longest_step = 0.5, shortest_step = 0.0001;
constexpr int flash_milliseconds = 100;

}  // namespace

void ToolpathDisplay::resume(bool& paused) {
  enable_icons(5);
  stop_tool_preview();  // the outline no longer follows the mouse
  set_tool_preview(outline_.get());
  paused = false;
}

void ToolpathDisplay::pause(bool& paused) {
  enable_icons(6);
  start_tool_preview(outline_.get());
  paused = true;
}

void ToolpathDisplay::faster(bool flash) {
  if (step_ < longest_step) step_ *= 1.1;
  if (flash) kui_flash_icon(icon_faster, flash_milliseconds);
}

void ToolpathDisplay::slower(bool flash) {
  if (step_ > shortest_step) step_ -= step_ * 0.1;
  if (flash) kui_flash_icon(icon_slower, flash_milliseconds);
}

void ToolpathDisplay::handle_icon(int icon, bool& stop, bool& paused) {
  switch (icon) {
    case icon_end: outcome_ = done, stop = true; break;
    case icon_resume: resume(paused); break;
    case icon_pause: pause(paused); break;
    case icon_next_machining: outcome_ = next_machining, stop = true; break;
    case icon_faster: faster(true); break;
    case icon_slower: slower(true); break;
    default: break;
  }
}

int16_t ToolpathDisplay::poll_display_events() {
  bool paused = false, stop = false;
  KUI_EVENT e;
  for (;;) {
    if (!kui_check_event(&e)) {
      if (paused) continue;
      return 1;
    }
    if (kui_is_ending_event(e)) {
      outcome_ = left;
      kui_put_back_event(&e);
      stop = true;
    } else if (e.kind == kui_event_button) {
      if (e.code == 2) outcome_ = done, stop = true;
      else kui_handle_event(&e);
    } else if (e.kind == kui_event_icon) {
      handle_icon(e.code, stop, paused);
    } else if (e.kind == kui_event_key) {
      if (e.code == ' ') handle_icon(paused ? icon_resume : icon_pause, stop, paused);
      else if (e.code == '+') faster(false);
      else if (e.code == '-') slower(false);
    } else if (e.kind == kui_event_command && e.code == command_all_levels) {
      outcome_ = next_machining, stop = true;
    }
    if (stop) {
      if (paused) stop_tool_preview();
      return 0;
    }
    if (!paused) return 1;
  }
}
