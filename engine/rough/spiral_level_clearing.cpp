// Spiral clearing of a roughing level's pockets.
#include "engine/core/wire_functions.hpp"
#include "engine/rough/level_pocket_profiles.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/pocket_entry_contours.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_entry_settings.hpp"
#include "engine/rough/rough_list_items.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/spiral_pocket_clearing.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

// What the clearing of one level carries from pocket to pocket.
struct level_clearing {
  kez_stack_level* level;
  kez_profile_tree* tree;
  fm_grid* grid;
  const kez_rough_mthd_var* rough;
  bool ramp;
  int counter = 1;
};

int position_of(const kez_stack& stack, const kez_stack_level* level) {
  for (int i = 1; i <= stack.level_count; ++i)
    if (stack.level_at(i) == level) return i;
  return 0;
}

// Where the level starts: the start point's x and y at the level for the first level and below a
// level without regions, else where the last region of the level above ended.
fm_position level_start(const kez_stack& stack, const kez_stack_level* level, const kez_rough_mthd_var* rough) {
  fm_position s(rough->start_x, rough->start_y, level->z);
  const kez_stack_level* above = stack.level_at(position_of(stack, level) - 1);
  if (above == nullptr || above->regions == nullptr || above->regions->count == 0) return s;
  auto* last = static_cast<kez_toolpath_region*>(lin_item_at(above->regions, above->regions->count - 1));
  fm_position end;
  return last->last_point(end) ? end : s;
}

// A first contour on the stock contour is entered from outside the stock: the same shape, or a
// vertex on it, at which the contour then starts.
void mark_entered_from_outside(MCX_Lin_List* regions, kez_profile& stock) {
  for (int i = 0; i < regions->count; ++i) {
    kez_profile* first = static_cast<kez_toolpath_region*>(lin_item_at(regions, i))->contour_at(0);
    if (first == nullptr) continue;
    if (first->same_as(stock)) {
      mark_profile_entered(*first);
      continue;
    }
    for (const kez_coords* n = first->head; n != nullptr; n = n->next) {
      if (!point_on_wire(stock, n->point())) continue;
      first->start_at_nearest(n->point());
      mark_profile_entered(*first);
      break;
    }
  }
}

void clear_pocket(level_clearing& c, kez_profile* pocket, int tree_level, fm_position& s) {
  current_pocket = pocket;
  if (skip_pocket(pocket, c.grid)) return;
  kez_profile* stock = c.tree->first_at_level(1);
  const bool from_outside = tree_level == 1 && c.tree->top_from_slice == 0 && entry_from_outside_on();
  for (int k = 0; k < pocket->sub_profile_count(); ++k) {
    auto* regions = new MCX_Lin_List();
    clear_level_pocket(pocket, c.rough, c.grid, k, c.level->z, c.level->number, regions, &c.counter);
    if (from_outside && stock != nullptr) mark_entered_from_outside(regions, *stock);
    restart_region_list(regions, c.rough, s);
    if (!c.ramp) register_pocket_entries(pocket, regions);
    for (int i = 0; i < regions->count; ++i) spiral_region_at(regions, i)->show(c.rough->scale_factor);
    move_list_items(c.level->regions, regions);
    lin_destroy(regions);
  }
}

}  // namespace

void kez_stack::cut_level_spiral(int n, fm_grid* grid, fm_grid* offset_grid, kez_rough_mthd_var* record,
                                 tool* cutter) {
  kez_stack_level* level = find_level(n);
  if (level == nullptr || level->tree == nullptr || record == nullptr || cutter == nullptr) return;
  if (level->regions == nullptr) level->regions = new MCX_Lin_List();
  level_clearing c{level, level->tree, grid, record, ramp_entry_on()};
  for (int j = 1; j <= c.tree->level_count; j += 2) {
    MCX_Lin_List* pockets = c.tree->level_list(j);
    auto* extras = new MCX_Lin_List();
    offset_level_profiles(c.tree, pockets, grid, offset_grid, cutter, record, extras, j);
    fm_position s = level_start(*this, level, record);
    for (int i = 0; i < pockets->count; ++i) clear_pocket(c, profile_at(pockets, i), j, s);
    remove_extra_profiles(extras, pockets);
    lin_destroy(extras);
  }
  current_pocket = nullptr;
}
