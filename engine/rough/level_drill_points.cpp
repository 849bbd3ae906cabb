// The final drill points over all levels of a roughing run: the plunge points left on the
// pockets by the level clearing, merged so that each x, y is drilled once, to its lowest depth.
#include <cmath>

#include "engine/core/tolerances.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_toolpath_points.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

// Calls take(pocket, z) for every pocket (tree levels 1, 3, ...) of every level, in order.
template <class Take>
void for_each_pocket(const kez_stack& stack, Take take) {
  for (int i = 1; i <= stack.level_count; ++i) {
    const kez_stack_level* level = stack.level_at(i);
    if (level == nullptr || level->tree == nullptr) continue;
    for (int j = 1; j <= level->tree->level_count; j += 2) {
      MCX_Lin_List* pockets = level->tree->level_list(j);
      for (int k = 0; k < pockets->count; ++k) take(*profile_at(pockets, k), level->z);
    }
  }
}

// Takes the pocket's entries off from the front, each handed to use and then deleted as a T.
template <class T, class Use>
void empty_entries(kez_profile& pocket, Use use) {
  while (pocket.entries != nullptr && pocket.entries->count > 0) {
    auto* entry = static_cast<T*>(lin_item_at(pocket.entries, 0));
    lin_remove_at(pocket.entries, 0);
    use(*entry);
    delete entry;
  }
  lin_destroy(pocket.entries);
  pocket.entries = nullptr;
}

bool listed_xy(MCX_Lin_List* list, const fm_position& p) {
  for (int i = 0; i < list->count; ++i) {
    const auto* q = static_cast<const fm_position*>(lin_item_at(list, i));
    if (std::fabs(q->x - p.x) < kez_coordinate_tolerance && std::fabs(q->y - p.y) < kez_coordinate_tolerance)
      return true;
  }
  return false;
}

}  // namespace

void kez_stack::collect_drill_points(MCX_Lin_List* drills) {
  for_each_pocket(*this, [&](kez_profile& pocket, double z) {
    empty_entries<kez_profile>(pocket, [&](kez_profile& contour) {
      if (profile_entered(contour) || contour.head == nullptr) return;
      if (final_drill_points == nullptr) final_drill_points = new MCX_Lin_List();
      merge_drill_point(final_drill_points, drills, contour.head->point(), z);
    });
  });
}

void kez_stack::collect_zigzag_drill_points(MCX_Lin_List* drills) {
  for_each_pocket(*this, [&](kez_profile& pocket, double z) {
    empty_entries<kez_drill_point>(pocket, [&](kez_drill_point& point) {
      if (point.used) return;
      if (final_drill_points == nullptr) final_drill_points = new MCX_Lin_List();
      merge_drill_point(final_drill_points, drills, fm_position(point.x, point.y, point.z), z);
    });
  });
}

void kez_stack::update_final_drill_points(MCX_Lin_List* drills) {
  if (final_drill_points == nullptr || final_drill_points->count == 0 || final_drill_points->count == drills->count)
    return;
  for (int i = 0; i < final_drill_points->count; ++i) {
    const auto* p = static_cast<const fm_position*>(lin_item_at(final_drill_points, i));
    if (!listed_xy(drills, *p)) lin_append(drills, new fm_position(*p));
  }
}
