// Waterline finishing in the roughing harness.
#include "engine/rough/tools/harness_methods.hpp"

std::string run_waterline(const harness_settings&, harness_model&, fm_toolpath** out) {
  *out = nullptr;
  return "waterline finishing is not built yet";
}
