// The icon bar of the stand-in: what the extension shows, so a script can press only what a
// person could press (an icon shown and enabled) and a frame shows the bar as it stood.
#include "platform/host/event_queue.hpp"
#include "platform/host/host_session.hpp"

namespace {

// The columns before this one hold the host's own icons.
constexpr int first_extension_column = 4;

host::Icon* find_icon(int icon) {
  auto& icons = host::session().icons;
  auto it = icons.find(icon);
  return it == icons.end() ? nullptr : &it->second;
}

}  // namespace

int kui_icon_column_base() { return first_extension_column; }

void kui_put_icon(int icon, int column, int row, int bitmap) {
  host::session().icons[icon] = host::Icon{column, row, bitmap, true, false};
}

void kui_remove_icon(int icon) { host::session().icons.erase(icon); }

void kui_enable_icon(int icon, int on) {
  if (host::Icon* i = find_icon(icon)) i->enabled = on != 0;
}

void kui_press_icon(int icon, int pressed) {
  if (host::Icon* i = find_icon(icon)) i->pressed = pressed != 0;
}

void kui_flash_icon(int icon, int milliseconds) {
  if (find_icon(icon)) host::log_line("icon " + std::to_string(icon) + " flashed " + std::to_string(milliseconds) + " ms");
}

namespace host {

bool icon_can_be_pressed(int icon, std::string& why) {
  const Icon* i = find_icon(icon);
  if (!i) why = "icon " + std::to_string(icon) + " is not on the icon bar";
  else if (!i->enabled) why = "icon " + std::to_string(icon) + " is disabled";
  return i && i->enabled;
}

std::string icon_bar_text() {
  std::string out;
  for (const auto& [id, icon] : session().icons) {
    if (!out.empty()) out += ' ';
    out += std::to_string(id) + (!icon.enabled ? ":off" : icon.pressed ? ":on" : "");
  }
  return out;
}

}  // namespace host
