// The zig-zag roughing toolpath over all levels of the stack.
#include "engine/rough/level_stack.hpp"

void kez_stack::assemble_zigzag_toolpath(kez_rough_mthd_var* /*record*/, tool* /*cutter*/, kez_profile* /*stock*/,
                                         fm_toolpath** result) {
  // The zig-zag toolpath output is not built yet: no toolpath.
  *result = nullptr;
}
