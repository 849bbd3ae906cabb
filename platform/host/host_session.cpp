#include "platform/host/host_session.hpp"

#include "platform/host/host_api.hpp"
#include "platform/host/kemo_assert.hpp"

CAD_CFG cad_cfg;
K_WORKPLANE wpl;
double kemotoll[kemotoll_count] = {1e-6, 1e-6, 1e-6, 1e-9};

namespace host {

Session& session() {
  // The initialiser runs once, on the first call; until then the list pointers in `cad_cfg` are
  // null.
  static Session* state = [] {
    auto* s = new Session;  // lives for the process: extensions may call in at exit
    cad_cfg.main_list = &s->main_list;
    cad_cfg.machining_list = &s->machining_list;
    cad_cfg.temporary_list = &s->temporary_list;
    cad_cfg.xor_list = &s->xor_list;
    cad_cfg.highlight_list = &s->highlight_list;
    return s;
  }();
  return *state;
}

void reset_session() {
  Session& s = session();
  s.steps.clear();
  s.escape_polls.clear();
  s.escape_count = 0;
  s.unanswered_dialogs = 0;
  s.unanswered_dialog_limit = 0;
  s.script_errors.clear();
  s.stop_at_first_error = false;
  s.error_boxes = 0;
  s.log.clear();
  for (int i = 0; i < 2; ++i) {
    s.status[i].clear();
    s.status_history[i].clear();
  }
  s.debug_output.clear();
  s.wait_cursor = 0;
  s.icons.clear();
  s.dialog_hooks.clear();
  s.frames.clear();
  start_command_events();
  // Armed failures are dropped too, so a test arms them after the reset, not before.
  s.failures.clear();
  s.raises.clear();
  s.db.clear();
  s.curves.clear();
  s.highlighted.clear();
  s.aggregates.clear();
  for (KLST* list : {&s.main_list, &s.machining_list, &s.temporary_list, &s.xor_list, &s.highlight_list})
    list->clear();
  // Read after the lists are cleared, so the next frame is measured from the state the clearing
  // left.
  s.frame_removals = s.temporary_list.removals;
  s.frame_polylines = s.frame_marks = 0;
}

void fail_call(const std::string& call, int n) { session().failures[call] = n; }

void raise_in_call(const std::string& call, int n) { session().raises[call] = n; }

// With n = 3 the counter goes 2, 1, 0: two calls pass and the third fails. The entry is then
// erased, so each arming fires once.
bool should_fail(const char* call) {
  auto& raises = session().raises;
  auto raise = raises.find(call);
  // Raises are looked at first; a call that throws leaves the failure counter of the same name
  // untouched.
  if (raise != raises.end() && --raise->second <= 0) {
    raises.erase(raise);
    throw HostAssertion(call, 0);
  }
  auto& failures = session().failures;
  auto it = failures.find(call);
  if (it == failures.end()) return false;
  if (--it->second > 0) return false;
  failures.erase(it);
  return true;
}

void start_command_events() {
  Session& s = session();
  s.queued_events.clear();
  s.empty_event_waits = 0;
  s.idle_polls = 0;
}

void add_step(const ScriptStep& step) { session().steps.push_back(step); }

void log_line(const std::string& line) {
  Session& s = session();
  s.log.push_back(line);
  if (s.log_stream) {
    std::fputs(line.c_str(), s.log_stream);
    std::fputc('\n', s.log_stream);
    std::fflush(s.log_stream);
  }
}

void script_error(const std::string& what, const ScriptStep* step) {
  Session& s = session();
  if (script_stopped()) return;  // what follows the first error is its consequence
  std::string text = "script error: " + what;
  if (step) text += " (line " + std::to_string(step->line) + ": " + step_name(step->kind) + ")";
  s.script_errors.push_back(text);
  log_line(text);
  // Clearing comes last because `step` may point into this queue, as it does when `take_step`
  // reports the front step.
  if (s.stop_at_first_error) s.steps.clear();  // every later call answers cancel or no
}

bool script_stopped() { return session().stop_at_first_error && !session().script_errors.empty(); }

size_t live_block_count(const std::string& tag) {
  size_t n = 0;
  for (const auto& [block, info] : session().live_blocks)
    if (tag.empty() || info.tag == tag) ++n;
  return n;
}

}  // namespace host
