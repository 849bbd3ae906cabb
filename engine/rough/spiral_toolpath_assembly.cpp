// The spiral roughing toolpath over all levels of the stack.
#include "engine/rough/level_stack.hpp"

void kez_stack::assemble_spiral_toolpath(kez_rough_mthd_var* /*record*/, tool* /*cutter*/, fm_toolpath** result) {
  // The spiral toolpath output is not built yet: no toolpath.
  *result = nullptr;
}
