// Status bar, debug output, boxes, file dialogs, events and the escape poll of the stand-in.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/c_locale.hpp"
#include "platform/host/error_boxes.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/win32/temp_folder.hpp"

using host::session;

namespace {

std::string narrow(const char16_t* text) { return host::to_utf8(text ? std::u16string_view(text) : u""); }

// Takes the next step when it has `kind`; otherwise records a script error (the step stays).
const host::ScriptStep* take_step(host::StepKind kind, const std::string& call) {
  auto& steps = session().steps;
  // A script that has run out is no error here: callers take null as cancel or no.
  if (steps.empty()) return nullptr;
  if (steps.front().kind != kind) {
    host::script_error(call + " found the wrong step", &steps.front());
    return nullptr;
  }
  // The step is copied because `pop_front` destroys it. The copy is overwritten by the next
  // successful take, so callers must use it at once.
  static host::ScriptStep taken;
  taken = steps.front();
  steps.pop_front();
  return &taken;
}

int16_t copy_out(const std::string& value, char16_t* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  std::u16string wide = host::from_utf8(value);
  // A name that does not fit is refused and `out` emptied, since a cut name would point to a
  // different file.
  if (wide.size() + 1 > size_t(capacity)) {
    out[0] = 0;
    host::log_line("file name too long for the caller: " + value);
    return 0;
  }
  for (size_t i = 0; i < wide.size(); ++i) out[i] = wide[i];
  out[wide.size()] = 0;
  return 1;
}

int16_t file_dialog(const char* what, const char16_t* title, char16_t* out, int capacity) {
  host::log_line(std::string(what) + " \"" + narrow(title) + "\"");
  const host::ScriptStep* step = take_step(host::StepKind::file, what);
  // No step and a step with an empty value both mean cancel. `out` is not written then, so the
  // caller has to go by the return value.
  if (!step || step->value.empty()) return 0;
  return copy_out(step->value, out, capacity);
}

}  // namespace

void sb_draw_text(int line, const char16_t* text) {
  if (line < 0 || line > 1) return;
  auto& s = session();
  s.status[line] = text ? text : u"";
  // The history keeps each text drawn, while `sb_delete_text` clears only the current line and
  // leaves history and log alone.
  s.status_history[line].push_back(s.status[line]);
  const std::string shown = "status " + std::to_string(line) + ": " + host::to_utf8(s.status[line]);
  host::log_line(shown);
  if (s.progress_to_stderr) std::fprintf(stderr, "[%s]\n", shown.c_str());
}

void sb_delete_text(int line) {
  if (line < 0 || line > 1) return;
  session().status[line].clear();
}

void debug_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  session().debug_output += vformat_c_locale(format, args);
  va_end(args);
}

// Returns the state before the call, so a caller can put it back when its work is done.
int kui_wait_cursor(int on) {
  const int before = session().wait_cursor;
  session().wait_cursor = on ? 1 : 0;
  return before;
}

void kui_start_work_in_progress(const char16_t* text) {
  if (session().progress_to_stderr) std::fprintf(stderr, "[work] %s\n", narrow(text).c_str());
}

void kui_update_work_in_progress(int percent) {
  if (session().progress_to_stderr) std::fprintf(stderr, "[work] %d%%\n", percent);
}

void kui_end_work_in_progress() {
  if (session().progress_to_stderr) std::fprintf(stderr, "[work] done\n");
}

// Each call counts as one poll, whether it sees the key or not. With `escape_polls` = {3} the
// third call returns 1 and the fourth 0 again.
int16_t kui_check_escape() {
  auto& s = session();
  ++s.escape_count;
  return s.escape_polls.count(s.escape_count) ? 1 : 0;
}

void kui_beep() { host::log_line("beep"); }

int16_t kui_message_box(const char16_t* title, int kind, const char16_t* text) {
  host::log_line("box " + std::to_string(kind) + " \"" + narrow(title) + "\": " + narrow(text));
  // Kind 388 is the question here; other kinds return 1 at once, use no script step and raise the
  // box count.
  if (kind != 388) {  // inform boxes need no answer
    host::count_error_box();
    return 1;
  }
  const host::ScriptStep* step = take_step(host::StepKind::answer, "question box");
  // Anything but "yes" gives 0, and so does a missing or wrong step.
  return step && step->value == "yes" ? 2 : 0;
}

int16_t kui_printf_box(const char16_t* title, int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat_c_locale(format, args);
  va_end(args);
  host::log_line("box " + std::to_string(kind) + " \"" + narrow(title) + "\": " + text);
  // The question kind is 8 in this function, not the 388 of `kui_message_box`; the return values
  // are the same.
  if (kind != 8) {
    host::count_error_box();
    return 1;
  }
  const host::ScriptStep* step = take_step(host::StepKind::answer, "question box");
  return step && step->value == "yes" ? 2 : 0;
}

// The unnamed parameters play no part: the name comes from the script's next file step, and
// nothing checks that the file exists.
int16_t kui_get_open_filename(const char16_t* title, const char16_t*, const char16_t*, const char16_t* const*, int,
                              char16_t* out, int capacity) {
  return file_dialog("open file", title, out, capacity);
}

int16_t kui_get_save_filename(const char16_t* title, const char16_t*, const char16_t*, const char16_t* const*, int,
                              char16_t* out, int capacity) {
  return file_dialog("save file", title, out, capacity);
}

int16_t kui_get_tmp_filename(const char16_t* prefix, char16_t* out, int capacity) {
  auto& s = session();
  if (s.temp_dir.empty()) {
    // A private folder (mode 0700) of this run: names made in it cannot be taken over by
    // another user of the shared temporary folder.
    s.temp_dir = platform::make_private_folder("morlan-");
    // The folder name stays empty on failure, so the next call tries to make the folder again.
    if (s.temp_dir.empty()) return 0;
  }
  // The counter is shared by all prefixes and, like `temp_dir`, is not touched by `reset_session`,
  // so a prefix does not get the same number again after a reset. Only a name is built here; no
  // file is created.
  static int counter = 0;
  std::string name = s.temp_dir + "/" + narrow(prefix) + std::to_string(++counter);
  return copy_out(name, out, capacity);
}

void host::count_error_box() { ++session().error_boxes; }

void host::uncount_error_box() {
  // Stops at zero, so an uncount whose box was already wiped by `reset_session` cannot make the
  // count negative.
  if (session().error_boxes > 0) --session().error_boxes;
}

int host::error_box_count() { return session().error_boxes; }
