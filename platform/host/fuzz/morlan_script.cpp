// Fuzz target: any bytes as a script of the stand-in host. Parsing must never fail on them, and
// every step it accepts must be one the host's calls can take as it stands: finite numbers, and
// rows, ids and event numbers that the host's integer fields hold.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/script_file.hpp"

namespace {

bool whole_in(double v, double low, double high) { return v >= low && v <= high && v == std::floor(v); }

// Traps when a parsed step would give a host call a value it cannot convert.
void check_step(const host::ScriptStep& step) {
  for (double v : step.numbers)
    if (!std::isfinite(v)) __builtin_trap();
  const std::vector<double>& n = step.numbers;
  switch (step.kind) {
    case host::StepKind::node:
      if (n.size() != 1 || !whole_in(n[0], 1, INT32_MAX)) __builtin_trap();
      break;
    case host::StepKind::select:
      if (n.empty()) __builtin_trap();
      for (double r : n)
        if (!whole_in(r, 1, INT32_MAX)) __builtin_trap();
      break;
    case host::StepKind::pick:
      if (step.value != "point")
        for (double id : n)
          if (!whole_in(id, 0, UINT32_MAX)) __builtin_trap();
      if (step.value == "face" && (n.size() != 2 || !whole_in(n[1], 0, INT32_MAX))) __builtin_trap();
      break;
    case host::StepKind::event:
      for (double v : n)
        if (!(v >= INT16_MIN && v <= INT16_MAX)) __builtin_trap();
      break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> errors;
  const std::vector<host::ScriptCommand> commands = host::parse_script(in, errors);
  for (const host::ScriptCommand& c : commands) {
    if (c.verb.empty() || c.line < 1) __builtin_trap();
    for (const host::ScriptStep& step : c.steps) check_step(step);
    for (int poll : c.escape_polls)
      if (poll < 1) __builtin_trap();
  }
  return 0;
}
