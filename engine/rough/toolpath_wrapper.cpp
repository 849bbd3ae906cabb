/*
 * Tags each pass of a list with its order, level and island flag and hands it to a z group.
 */
#include "engine/rough/toolpath_wrapper.hpp"

#include "engine/rough/level_stack.hpp"
#include "engine/rough/z_toolpath_group.hpp"

kez_toolpath_wrapper::kez_toolpath_wrapper(kez_profile* pass, int order, int level, int island_pass)
    : contour(pass),
      order_number(static_cast<std::int16_t>(order)),
      level_number(static_cast<std::int16_t>(level)),
      island(island_pass) {}

void delete_wrapper(kez_toolpath_wrapper* wrapper) {
  if (wrapper == nullptr) return;
  delete wrapper->contour;
  delete wrapper;
}

void wrap_into_z_group(const kez_stack_level& level, int k, kez_z_toolpath_group* group, MCX_Lin_List* passes) {
  while (passes->count) {
    // Passes are added in reverse list order. With k = 2 a pass of side 0 gets order number 3, any
    // other 2.
    auto* pass = static_cast<kez_profile*>(lin_pop(passes));
    const int island = pass->side == 0 ? 1 : 0;
    group->add_wrapper(new kez_toolpath_wrapper(pass, k + island, level.number, island));
  }
}
