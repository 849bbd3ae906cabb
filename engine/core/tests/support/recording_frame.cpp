/*
 * Captures the engine's frame calls in public members for a test to read afterwards. The
 * constructor keeps the frame it replaces and the destructor reinstalls it, so nested frames must
 * go in reverse order of their making.
 */
#include "engine/core/tests/support/recording_frame.hpp"

#include "engine/core/toolpath.hpp"

recording_frame::recording_frame() : previous_(install_frame_services(this)) {}

recording_frame::~recording_frame() { install_frame_services(previous_); }

void recording_frame::debug_line(const char* text) {
  const std::string line = text != nullptr ? text : "";
  lines.push_back(line);
  debug_output += "\n" + line;
  if (!echo) return;
  status_line_1.clear();
  // Going through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (std::size_t k = 0; k < line.size() && k < 255; ++k)
    status_line_1.push_back(static_cast<char16_t>(static_cast<unsigned char>(line[k])));
  ++status_line_1_writes;
}

void recording_frame::draw_debug_points(const toolpath_seg* points, int first, int end, double) {
  // A batch starting at index 0 opens a new polyline, so the collected one is filed first; the
  // latest polyline stays in pending until then.
  if (first == 0 && !pending.empty()) {
    polylines.push_back(pending);
    pending.clear();
  }
  if (points == nullptr) return;
  for (int i = first; i < end; ++i) {
    const kez_cutter_tip* tip = points->at(i);
    if (tip == nullptr) continue;
    pending.emplace_back(tip->position.x * 0.001, tip->position.y * 0.001, tip->position.z * 0.001);
  }
}

int recording_frame::check_user_escape() {
  ++escape_polls;
  if (escape_script.empty()) return 0;
  const int answer = escape_script.front();
  escape_script.pop_front();
  return answer;
}

kez_lead* recording_frame::set_lead_conditions_engine() {
  ++lead_requests;
  return refuse_lead ? nullptr : frame_services::set_lead_conditions_engine();
}
