#pragma once
// The one state of the host stand-in: script, log, status bar, allocator ledger, failure
// injection, database and display lists. The extension and the post-processor reach it only
// through the host calls; morlan and the tests drive and inspect it here.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host/database.hpp"
#include "platform/host/display_list.hpp"
#include "platform/host/host_export.hpp"
#include "platform/host/script.hpp"
#include "platform/win32/ipc_process.hpp"

struct KuiWidget;
struct KUI_EVENT;

namespace host {

using DialogHook = void (*)(int hook, KuiWidget* widget, const KUI_EVENT* event, void* data);

struct LiveBlock {
  size_t bytes = 0;
  std::string source, tag;
  int line = 0;
};

// An event of the host's own queue (see KUI_EVENT): put back or posted by the extension, read
// before the script's events.
struct HostEvent {
  int kind = 0;
  int code = 0;
  double x = 0, y = 0;
  int flag = 0, modifier = 0, window = 0;
};

// An icon of the icon bar.
struct Icon {
  int column = 0, row = 0, bitmap = 0;
  bool enabled = true, pressed = false;
};

// One look of the user at the screen, taken each time the extension reads or checks the event
// queue: what was drawn into the temporary list since the frame before (all of it after the list
// was emptied), the tool preview as it stands, the status lines and icons, and what the user did.
struct Frame {
  int number = 0;
  std::string event;   // the event read or the dialog step taken ("" none)
  std::string dialog;  // the title of the dialog the step was taken in ("" a read of the event queue)
  bool cleared = false;
  std::vector<KLST::Polyline> drawn;
  std::vector<KLST::Mark> marks;
  std::vector<KLST::Polyline> tool;
  std::vector<KLST::Circle> tool_circles;
  std::u16string status[2];
  std::string icons;  // "id" for each icon shown, ":off" when disabled, ":on" when pressed
};

// An aggregate element of the drawing: its kind, parent and the points it groups (metres).
struct Aggregate {
  int kind = 0;
  uint32_t parent = 0;
  std::vector<K_POINT> points;
};

struct Session {
  // Script
  std::deque<ScriptStep> steps;
  std::set<int> escape_polls;  // poll numbers (from 1, per command) that see the escape key
  int escape_count = 0;
  // Dialogs shown with no step left, and the count at which the command is stopped (0: never).
  int unanswered_dialogs = 0;
  int unanswered_dialog_limit = 0;
  std::vector<std::string> script_errors;
  // A script run stops at its first error: later steps are dropped, later errors not reported.
  bool stop_at_first_error = false;
  // What the host showed: boxes, dialogs, status lines, script errors, in order.
  std::vector<std::string> log;
  std::u16string status[2];
  std::vector<std::u16string> status_history[2];
  std::string debug_output;
  int wait_cursor = 0;
  std::map<int, Icon> icons;
  bool progress_to_stderr = false;  // progress and status lines also go to stderr
  std::FILE* log_stream = nullptr;  // where each log line is written as it is logged
  int error_boxes = 0;
  // Events put back or posted by the extension, read before the script's.
  std::deque<HostEvent> queued_events;
  // Waits for an event that found none left, and polls in a row that found none while nothing
  // was drawn, in this command; a loop that keeps waiting past the limits is stopped.
  int empty_event_waits = 0;
  int idle_polls = 0;
  // Hooks of the open dialog, by hook number.
  std::map<int, std::pair<DialogHook, void*>> dialog_hooks;
  // The frames shown, and where the temporary list stood at the last one.
  std::vector<Frame> frames;
  uint32_t frame_removals = 0;
  size_t frame_polylines = 0, frame_marks = 0;
  // Allocator
  std::map<void*, LiveBlock> live_blocks;
  // Failure injection: call name -> number of the call from now that fails (1 = the next).
  std::map<std::string, int> failures;
  // Calls that throw `HostAssertion` instead, counted the same way.
  std::map<std::string, int> raises;
  // Machining database and display lists
  Database db;
  KLST main_list = named_list("main"), machining_list = named_list("machining"),
       temporary_list = named_list("temporary"), xor_list = named_list("xor"),
       highlight_list = named_list("highlight");
  static KLST named_list(const char* name) {
    KLST list;
    list.name = name;
    return list;
  }
  // Curves of the model, by element id, and the highlighted keys.
  std::map<uint32_t, std::pair<std::vector<K_POINT>, bool>> curves;
  std::set<uint32_t> highlighted;
  std::map<uint32_t, Aggregate> aggregates;
  int attribute_definitions = 0;
  // Private folder of temporary files (made on first use).
  std::string temp_dir;
  // Outside programs started without a script's `edit` answer; they run on by themselves.
  platform::SpawnLauncher programs;
};

HOSTAPI Session& session();
// Empties the session (script, log, database, lists; live blocks are kept) and points
// `cad_cfg`'s display lists at the session's.
HOSTAPI void reset_session();

// Makes the n-th call of `call` from now fail (1: the next one).
HOSTAPI void fail_call(const std::string& call, int n = 1);
// Makes the n-th call of `call` from now throw `HostAssertion` (a fault inside the host).
HOSTAPI void raise_in_call(const std::string& call, int n = 1);
// True when this call of `call` is to fail; counts the call. Throws when it is to raise.
HOSTAPI bool should_fail(const char* call);

// Clears what one command's loops counted and left queued (at the start of each command).
HOSTAPI void start_command_events();

HOSTAPI void add_step(const ScriptStep& step);
HOSTAPI void log_line(const std::string& line);
HOSTAPI void script_error(const std::string& what, const ScriptStep* step);
// True once a run that stops at its first error has had it.
HOSTAPI bool script_stopped();

// Number of live blocks with `tag` (all tags when empty).
HOSTAPI size_t live_block_count(const std::string& tag = "");

}  // namespace host
