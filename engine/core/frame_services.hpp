#pragma once
// What the engine needs of the frame that hosts it: a status and debug line, the debug display of
// toolpath points, the escape-key poll, the engine message table and the lead of the rest-machining
// run. The frame installs its implementation once; until then (and in engine tests that install
// none) a quiet service answers: lines and points go nowhere, no escape is pressed, every message
// slot is empty and the lead is built from the engine's lead parameters.
#include <initializer_list>

#include "common/checked_format.hpp"
#include "engine/core/engine_messages.hpp"

struct kez_lead;
struct toolpath_seg;

class frame_services {
 public:
  // Writes a line break and the text to the debug output and, while the status echo is on, the
  // text (widened, at most 255 characters) to status-bar line 1. A null text counts as "".
  virtual void debug_line(const char* text) = 0;
  // first == 0 draws the points collected so far as one polyline and starts a new collection;
  // then the base points of the segment's locations first .. end - 1 are collected, in metres.
  // The double is not used.
  virtual void draw_debug_points(const toolpath_seg* points, int first, int end, double unused) = 0;
  // Non-zero when the user pressed the escape key since the last poll.
  virtual int check_user_escape() = 0;
  virtual const engine_message_table& engine_messages() const = 0;
  // The lead (the caller's) from the engine's named lead parameters as they stand, or null when
  // none can be made. By default the engine builds it itself (kez_lead_from_parameters).
  virtual kez_lead* set_lead_conditions_engine();

 protected:
  ~frame_services() = default;
};

// Installs the frame's services (null goes back to the quiet service); returns the previous one.
frame_services* install_frame_services(frame_services* services);
// The installed services.
frame_services& kez_frame();

// The calls the engine makes, through the installed services.
void debug_line(const char* text);
void draw_debug_points(const toolpath_seg* points, int first, int end, double unused);
int check_user_escape();

// Formats engine message `slot` with its values into kez_message_buffer (bounded, checked) and
// returns the buffer.
const char* kez_format_engine_message(int slot, std::initializer_list<format_arg> args = {});
