// Spiral clearing of a roughing level's pockets.
#include "engine/rough/level_stack.hpp"

void kez_stack::cut_level_spiral(int n, fm_grid* /*grid*/, fm_grid* /*offset_grid*/, kez_rough_mthd_var* /*record*/,
                                 tool* /*cutter*/) {
  if (find_level(n) == nullptr) return;
  // Spiral pocket clearing is not built yet: the level gets no regions.
}
