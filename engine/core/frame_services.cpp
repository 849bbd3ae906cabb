/*
 * Routes the engine's debug output, escape poll and message lookups to whichever host object is
 * installed, held in one process-wide pointer. The free functions go through kez_frame() on each
 * call, so an install takes effect from the next call on. The pointer is borrowed: nothing here
 * deletes it, so the host must keep its object alive until it installs another or null.
 */
#include "engine/core/frame_services.hpp"

#include "engine/core/lead_from_parameters.hpp"
#include "engine/core/message_buffer.hpp"

namespace {

class quiet_frame final : public frame_services {
 public:
  void debug_line(const char*) override {}
  void draw_debug_points(const toolpath_seg*, int, int, double) override {}
  int check_user_escape() override { return 0; }
  const engine_message_table& engine_messages() const override { return table_; }

 private:
  engine_message_table table_;
};

quiet_frame& quiet() {
  static quiet_frame frame;
  return frame;
}

frame_services* installed = nullptr;

}  // namespace

kez_lead* frame_services::set_lead_conditions_engine() { return kez_lead_from_parameters(); }

frame_services* install_frame_services(frame_services* services) {
  frame_services* previous = installed;
  installed = services;
  return previous;
}

frame_services& kez_frame() { return installed != nullptr ? *installed : quiet(); }

void debug_line(const char* text) { kez_frame().debug_line(text != nullptr ? text : ""); }

void draw_debug_points(const toolpath_seg* points, int first, int end, double unused) {
  kez_frame().draw_debug_points(points, first, end, unused);
}

int check_user_escape() { return kez_frame().check_user_escape(); }

// The returned pointer is the shared message buffer, so the next call overwrites the text; copy it
// to keep it.
const char* kez_format_engine_message(int slot, std::initializer_list<format_arg> args) {
  kez_frame().engine_messages().format(slot, kez_message_buffer, kez_message_buffer_size,
                                       std::span<const format_arg>(args.begin(), args.size()));
  return kez_message_buffer;
}
