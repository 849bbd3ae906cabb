// Rest machining in the roughing harness: the engine parameters set by number as the frame sets
// them, then the rest-machining generation entry on the model with its box.
#include <cstdio>
#include <string>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/rough/generation_entries.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "engine/rough/tools/harness_methods.hpp"

namespace {

// Counts the run's corner and path lines (engine message slots 20 and 19).
class corner_counting_frame final : public frame_services {
 public:
  // These texts are what debug_line looks for, so the two must change together: "corner" is
  // compared whole, and "path " as a prefix because numbers follow it.
  corner_counting_frame() : previous_(install_frame_services(this)) {
    messages_.set(19, "path %d of corner %d");
    messages_.set(20, "corner");
  }
  ~corner_counting_frame() { install_frame_services(previous_); }
  corner_counting_frame(const corner_counting_frame&) = delete;
  corner_counting_frame& operator=(const corner_counting_frame&) = delete;

  void debug_line(const char* text) override {
    const std::string line = text != nullptr ? text : "";
    if (line == "corner") ++corners;
    if (line.rfind("path ", 0) == 0) ++paths;
  }
  void draw_debug_points(const toolpath_seg*, int, int, double) override {}
  int check_user_escape() override { return 0; }
  const engine_message_table& engine_messages() const override { return messages_; }

  int corners = 0, paths = 0;

 private:
  engine_message_table messages_;
  frame_services* previous_;
};

// The chain stops at the first refusal, and parameters set before it stay set. They live in the
// engine's shared parameters, so they also outlast the run.
bool set_parameters(const harness_settings& s) {
  kez_param_set_int(&kez_params().external_tp_display, 0);
  // The rest cutter goes into the "left" diameter and the previous, larger one into the plain tool
  // diameter; exchanging them would reverse the two tools' roles.
  return kez_set_param_by_id(kez_number_left_tool_dia, s.rest_diameter) != 0 &&
         kez_set_param_by_id(kez_number_tool_diameter, s.previous_diameter) != 0 &&
         kez_set_param_by_id(kez_number_shank_length, s.shank) != 0 &&
         kez_set_param_by_id(kez_number_left_mach_style, s.style) != 0 &&
         kez_set_param_by_id(kez_number_left_stp_over, s.rest_step) != 0 &&
         kez_set_param_by_id(kez_number_ftol, s.tol) != 0;
}

}  // namespace

std::string run_rest_machining(const harness_settings& s, harness_model& model, fm_toolpath** out) {
  *out = nullptr;
  if (!set_parameters(s)) return "the rest machining settings were refused";
  std::printf("rest machining, previous ball %.3f, rest ball %.3f, style %d, step %.3f\n", s.previous_diameter,
              s.rest_diameter, s.style, s.rest_step);
  // Must be in place before the generation entry runs, or its lines would not be counted.
  corner_counting_frame frame;
  // The entry takes a pointer, so it gets a copy and model.box cannot be changed through it.
  kez_box box = model.box;
  kez_gen_leftover_toolpath(model.grid, &box, out);
  std::printf("corners %d, paths %d\n", frame.corners, frame.paths);
  // The entry's outcome is not turned into a message; *out stays null unless the entry sets it.
  return "";
}
