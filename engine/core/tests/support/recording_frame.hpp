#pragma once
// A frame for engine tests: records what the engine shows and draws, answers the escape poll from
// a script, holds a settable message table and builds the lead from the engine parameters, as the
// frame does, unless told to refuse it. Constructing one installs it; destroying it puts
// back what was installed before.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/frame_services.hpp"
#include "engine/core/position.hpp"

class recording_frame final : public frame_services {
 public:
  recording_frame();
  ~recording_frame();
  recording_frame(const recording_frame&) = delete;
  recording_frame& operator=(const recording_frame&) = delete;

  void debug_line(const char* text) override;
  void draw_debug_points(const toolpath_seg* points, int first, int end, double unused) override;
  int check_user_escape() override;
  const engine_message_table& engine_messages() const override { return messages; }
  kez_lead* set_lead_conditions_engine() override;

  // debug_line
  std::vector<std::string> lines;   // in order
  std::string debug_output;         // "\n" + text per line, as the host's debug output gets it
  bool echo = true;                 // the frame's status echo
  std::u16string status_line_1;     // last echoed text, at most 255 characters
  int status_line_1_writes = 0;

  // draw_debug_points
  std::vector<fm_position> pending;                 // metres
  std::vector<std::vector<fm_position>> polylines;  // drawn, metres

  // check_user_escape
  std::deque<int> escape_script;  // answers in order; 0 once empty
  int escape_polls = 0;

  engine_message_table messages;

  // set_lead_conditions_engine
  bool refuse_lead = false;  // answer null
  int lead_requests = 0;

 private:
  frame_services* previous_;
};
