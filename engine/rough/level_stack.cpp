/*
 * Keeps the levels of a run in the order they were added and deletes what they own at the end. A
 * level is reached either by its 1-based position or by the number the run gave it, and the
 * lookups go through level_at, which answers null outside the list. add_level raises level_count
 * with each append and destroy zeroes it, so it stays equal to the list's own count.
 */
#include "engine/rough/level_stack.hpp"

#include "engine/rough/profile_tree.hpp"
#include "engine/rough/toolpath_region.hpp"

kez_stack_level::kez_stack_level(int level_number, double level_z, kez_profile_tree* level_tree)
    : number(level_number), z(level_z), tree(level_tree), regions(nullptr) {}

kez_stack::kez_stack() : levels(nullptr), level_count(0), final_drill_points(nullptr), z_group(nullptr) {}

kez_stack::~kez_stack() { destroy(); }

int kez_stack::add_level(int number, double z, kez_profile_tree* tree) {
  if (tree == nullptr) return 0;
  if (levels == nullptr) levels = new MCX_Lin_List();
  lin_append(levels, new kez_stack_level(number, z, tree));
  ++level_count;
  return 1;
}

kez_stack_level* kez_stack::level_at(int i) const {
  if (levels == nullptr || i < 1 || i > levels->count) return nullptr;
  return static_cast<kez_stack_level*>(lin_item_at(levels, i - 1));
}

// Number and position can differ, because add_level never stacks a null tree: if level 2 had none,
// number 3 sits at position 2.
kez_stack_level* kez_stack::find_level(int number) const {
  for (int i = 1; levels != nullptr && i <= levels->count; ++i)
    if (level_at(i)->number == number) return level_at(i);
  return nullptr;
}

kez_stack_level* kez_stack::level_above(const kez_stack_level* level) const {
  for (int i = 2; i <= level_count; ++i)
    if (level_at(i) == level) return level_at(i - 1);
  return nullptr;
}

kez_profile_tree* kez_stack::level_tree(int i) const {
  const kez_stack_level* level = level_at(i);
  return level != nullptr ? level->tree : nullptr;
}

double kez_stack::level_z(int i) const {
  const kez_stack_level* level = level_at(i);
  return level != nullptr ? level->z : 0.0;
}

// The level stays in the list without its tree, so the positions of the others do not shift, and
// the null keeps destroy from deleting the tree twice.
void kez_stack::free_level_tree(int i) {
  kez_stack_level* level = level_at(i);
  if (level == nullptr) return;
  delete level->tree;
  level->tree = nullptr;
}

// The fields are nulled because the destructor calls this again after an explicit destroy and must
// not meet freed lists.
void kez_stack::destroy() {
  while (levels != nullptr && levels->count) {
    auto* level = static_cast<kez_stack_level*>(lin_pop(levels));
    delete level->tree;
    while (level->regions != nullptr && level->regions->count)
      delete static_cast<kez_toolpath_region*>(lin_pop(level->regions));
    lin_destroy(level->regions);
    delete level;
  }
  lin_destroy(levels);
  levels = nullptr;
  level_count = 0;
  while (final_drill_points != nullptr && final_drill_points->count)
    delete static_cast<fm_position*>(lin_pop(final_drill_points));
  lin_destroy(final_drill_points);
  final_drill_points = nullptr;
}
