// Events of the stand-in's modal loops: the host's own queue first, then the script's event and
// pause steps. Each read is a frame: the user sees the screen and may act.
#include <cstdio>

#include "platform/host/event_queue.hpp"
#include "platform/host/frames.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/kemo_assert.hpp"

namespace host {
namespace {

// A loop that waits this often with no event left, or checks this often in a row while nothing
// is drawn and nothing is scripted, would never end: the command is stopped.
constexpr int empty_wait_limit = 20;
constexpr int idle_poll_limit = 100000;

KUI_EVENT from_queue(const HostEvent& e) {
  KUI_EVENT out;
  out.kind = int16_t(e.kind);
  out.code = int16_t(e.code);
  out.x = e.x;
  out.y = e.y;
  out.flag = int16_t(e.flag);
  out.modifier = int16_t(e.modifier);
  out.window = int16_t(e.window);
  return out;
}

HostEvent to_queue(const KUI_EVENT& e) { return {e.kind, e.code, e.x, e.y, e.flag, e.modifier, e.window}; }

[[noreturn]] void stop_command(const std::string& why) {
  script_error(why + "; the command is stopped", nullptr);
  throw HostAssertion("kui_get_event", 0);
}

enum class Read { event, none, refused };

// The next scripted event. A pause step lets `checks` see nothing; a waiting read waits it out.
Read next_script_event(KUI_EVENT& out, bool wait) {
  auto& steps = session().steps;
  while (!steps.empty()) {
    ScriptStep& step = steps.front();
    if (step.kind == StepKind::pause) {
      if (wait || --step.numbers[0] <= 0) steps.pop_front();
      if (wait) continue;
      return Read::none;
    }
    if (step.kind != StepKind::event) {
      if (!wait) return Read::none;  // the user is not acting in this loop yet
      script_error("event queue found the wrong step", &step);
      return Read::refused;
    }
    const KUI_EVENT event = event_of_step(step);
    std::string why;
    if (event.kind == kui_event_icon && !icon_can_be_pressed(event.code, why)) {
      script_error(why, &step);
      return Read::refused;
    }
    steps.pop_front();
    out = event;
    return Read::event;
  }
  return Read::none;
}

// One read of the queue; false when a check finds nothing pending.
bool read_event(KUI_EVENT& out, bool wait) {
  Session& s = session();
  out = KUI_EVENT{};
  if (!s.queued_events.empty()) {
    out = from_queue(s.queued_events.front());
    s.queued_events.pop_front();
  } else {
    const Read read = next_script_event(out, wait);
    if (read == Read::none && !wait) {
      if (++s.idle_polls >= idle_poll_limit) stop_command("the loop checks for events that the script never gives");
      record_frame("");
      return false;
    }
    if (read == Read::none && ++s.empty_event_waits >= empty_wait_limit)
      stop_command("the loop waits for events again and again with none left");
    if (read != Read::event) out = KUI_EVENT{};  // the user leaves the loop
  }
  s.idle_polls = 0;
  const std::string shown = describe_event(out);
  log_line("event " + shown);
  record_frame(shown);
  return true;
}

}  // namespace

KUI_EVENT event_of_step(const ScriptStep& step) {
  KUI_EVENT e;
  const auto number = [&](size_t i) { return i < step.numbers.size() ? step.numbers[i] : 0.0; };
  if (step.value == "key") {
    e.kind = kui_event_key;
    e.code = int16_t(number(0));
  } else if (step.value == "button") {
    e.kind = kui_event_button;
    e.code = int16_t(number(0));
    e.x = number(1);
    e.y = number(2);
    e.flag = int16_t(number(3));
    e.window = int16_t(number(4));
  } else if (step.value == "icon") {
    e.kind = kui_event_icon;
    e.code = int16_t(number(0));
  } else if (step.value == "command") {
    e.kind = kui_event_command;
    e.code = int16_t(number(0));
    e.modifier = int16_t(number(1));
  } else {
    e.kind = step.value == "close" ? kui_event_close : step.value == "menu" ? kui_event_menu : kui_event_escape;
  }
  return e;
}

std::string describe_event(const KUI_EVENT& e) {
  const auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return std::string(text);
  };
  switch (e.kind) {
    case kui_event_escape: return "escape";
    case kui_event_close: return "close";
    case kui_event_menu: return "menu";
    case kui_event_key: return "key " + std::to_string(e.code);
    case kui_event_icon: return "icon " + std::to_string(e.code);
    case kui_event_command: return "command " + std::to_string(e.code) + (e.modifier ? " shift" : "");
    case kui_event_button: {
      // Built by appends: g++ 12 warns falsely on a literal + a temporary string here.
      std::string text = "button " + std::to_string(e.code) + " " + number(e.x) + " " + number(e.y);
      if (e.flag) text.append(" ").append(std::to_string(e.flag));
      if (e.window) text.append(" window ").append(std::to_string(e.window));
      return text;
    }
    default: return "kind " + std::to_string(e.kind);
  }
}

bool take_queued_event(int kind) {
  auto& queue = session().queued_events;
  for (auto it = queue.begin(); it != queue.end(); ++it)
    if (it->kind == kind) {
      queue.erase(it);
      return true;
    }
  return false;
}

void note_drawing() { session().idle_polls = 0; }

}  // namespace host

void kui_get_event(KUI_EVENT* event) {
  KUI_EVENT read;
  host::read_event(read, true);
  if (event) *event = read;
}

int16_t kui_check_event(KUI_EVENT* event) {
  KUI_EVENT read;
  if (!host::read_event(read, false)) return 0;
  if (event) *event = read;
  return 1;
}

void kui_put_back_event(const KUI_EVENT* event) {
  if (!event) return;
  host::session().queued_events.push_front(host::to_queue(*event));
  host::log_line("event put back: " + host::describe_event(*event));
}

void kui_post_event(const KUI_EVENT* event) {
  if (!event) return;
  host::session().queued_events.push_back(host::to_queue(*event));
  host::log_line("event posted: " + host::describe_event(*event));
}

void kui_handle_event(const KUI_EVENT* event) {
  if (event) host::log_line("event left to the host: " + host::describe_event(*event));
}
