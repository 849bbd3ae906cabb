// Rest machining in the roughing harness.
#include "engine/rough/tools/harness_methods.hpp"

std::string run_rest_machining(const harness_settings&, harness_model&, fm_toolpath** out) {
  *out = nullptr;
  return "rest machining is not built yet";
}
