/*
 * Places the cutter and runs its clear test; without a grid it is not moved.
 */
#include "engine/rough/cutter_clear_at.hpp"

#include "engine/finish/tool.hpp"

int cutter_clear_at(tool* cutter, fm_grid* grid, const fm_position& point) {
  if (grid == nullptr) return 0;
  cutter->x = point.x;
  cutter->y = point.y;
  cutter->z = point.z + cutter->tip_offset();
  return cutter->check_clear(grid);
}
