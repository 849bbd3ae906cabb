// Picks of the stand-in, answered by the script's pick steps.
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

// The next pick step of kind `what` ("solid", "curve", "point", "face"); null on "pick none",
// an empty queue or a step that does not fit (a script error).
const host::ScriptStep* take_pick(const char* what, const char16_t* prompt) {
  host::log_line(std::string("pick ") + what + " \"" + host::to_utf8(prompt ? prompt : u"") + "\"");
  auto& steps = host::session().steps;
  if (steps.empty()) return nullptr;
  const host::ScriptStep& step = steps.front();
  if (step.kind != host::StepKind::pick || (step.value != what && step.value != "none")) {
    host::script_error(std::string("pick ") + what + " found the wrong step", &step);
    return nullptr;
  }
  static host::ScriptStep taken;
  taken = step;
  steps.pop_front();
  return taken.value == "none" ? nullptr : &taken;
}

}  // namespace

int16_t pick_solid(PICK_PAR* pick, const char16_t* prompt) {
  const host::ScriptStep* step = take_pick("solid", prompt);
  if (!step || !pick) return 0;
  pick->id = uint32_t(step->numbers[0]);
  pick->parent = 0;
  pick->kind = 30;
  return 1;
}

int16_t pick_element_ext(PICK_PAR* pick, const char16_t* prompt) {
  const host::ScriptStep* step = take_pick("curve", prompt);
  if (!step || !pick) return 0;
  pick->id = uint32_t(step->numbers[0]);
  pick->parent = 0;
  pick->kind = 10;
  return 1;
}

// The script names a face by its solid and its number in the solid (from 1).
int16_t pick_face(PICK_PAR* pick, const char16_t* prompt) {
  const host::ScriptStep* step = take_pick("face", prompt);
  if (!step || !pick) return 0;
  uint32_t face = 0;
  if (kernel_solid_face(uint32_t(step->numbers[0]), int(step->numbers[1]), &face) != 0) {
    host::script_error("pick face: the solid has no such face", step);
    return 0;
  }
  pick->parent = uint32_t(step->numbers[0]);
  pick->id = face;
  pick->kind = 31;
  return 1;
}

int16_t pick_point(PICK_PAR* pick, const char16_t* prompt, K_POINT* out) {
  const host::ScriptStep* step = take_pick("point", prompt);
  if (!step) return 0;
  // Script coordinates are in the user's unit, as a person would type them.
  K_POINT p{convert_to_meter(step->numbers[0]), convert_to_meter(step->numbers[1]), convert_to_meter(step->numbers[2])};
  if (out) *out = p;
  if (pick) {
    pick->point = p;
    pick->kind = 1;
  }
  return 1;
}
