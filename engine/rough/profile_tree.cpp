/*
 * Builds the nesting of closed profiles by area and containment, and settles who owns them.
 * build_profile_tree sorts the list, links each profile to its container, then reads the levels
 * off the child lists; wrap_with_stock can put one more level on top. Levels and child lists only
 * point to profiles, while the profile list and the stock field decide what release deletes.
 */
#include "engine/rough/profile_tree.hpp"

#include "engine/core/profile_lists.hpp"

namespace {

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

// The next level: the children of the level's profiles, profile by profile, in order.
MCX_Lin_List* children_of(MCX_Lin_List* level) {
  auto* next = new MCX_Lin_List();
  for (int i = 0; i < level->count; ++i) {
    MCX_Lin_List* children = profile_at(level, i)->children;
    if (children != nullptr) lin_append_all(next, children);
  }
  return next;
}

// Walks from the smallest profile up, so that every list comes out smallest first.
MCX_Lin_List* nest_by_containment(MCX_Lin_List* sorted) {
  auto* top = new MCX_Lin_List();
  for (int i = sorted->count - 1; i >= 0; --i) {
    kez_profile* p = profile_at(sorted, i);
    kez_profile* container = nullptr;
    // The largest profile, at index 0, has nothing larger to lie in and goes to the top list
    // without a search.
    if (i > 0) p->find_container(sorted, &container);
    if (container == nullptr) {
      lin_append(top, p);
      continue;
    }
    p->container = container;
    container->add_child(p);
  }
  return top;
}

}  // namespace

kez_profile_tree::kez_profile_tree()
    : level_count(0), top_from_slice(0), levels(nullptr), profiles(nullptr), stock(nullptr) {}

kez_profile_tree::~kez_profile_tree() { release(); }

MCX_Lin_List* kez_profile_tree::level_list(int i) const {
  if (levels == nullptr || i < 1 || i > level_count) return nullptr;
  return static_cast<MCX_Lin_List*>(lin_item_at(levels, i - 1));
}

kez_profile* kez_profile_tree::first_at_level(int i) const {
  MCX_Lin_List* level = level_list(i);
  return level != nullptr ? profile_at(level, 0) : nullptr;
}

void kez_profile_tree::release() {
  // The profile list and the stock are set aside first, because release_structure would otherwise
  // free the list and forget the stock before the profiles could be deleted.
  MCX_Lin_List* owned = profiles;
  kez_profile* owned_stock = stock;
  profiles = nullptr;
  release_structure();
  if (owned != nullptr) {
    while (owned->count) delete static_cast<kez_profile*>(lin_pop(owned));
    lin_destroy(owned);
  }
  delete owned_stock;
}

void kez_profile_tree::release_structure() {
  if (levels != nullptr) {
    while (levels->count) lin_destroy(static_cast<MCX_Lin_List*>(lin_pop(levels)));
    lin_destroy(levels);
  }
  lin_destroy(profiles);
  levels = nullptr;
  profiles = nullptr;
  stock = nullptr;
  level_count = 0;
}

int kez_profile_tree::find_profile_level(kez_profile& p, int* level) {
  for (int i = 1; i <= level_count; ++i) {
    MCX_Lin_List* list = level_list(i);
    for (int k = 0; k < list->count; ++k) {
      if (!profile_at(list, k)->same_as(p)) continue;
      *level = i;
      return 1;
    }
  }
  return 0;
}

// The tree goes on listing the profiles it hands out, so a caller that keeps them must call
// release_structure before the tree is deleted.
void kez_profile_tree::collect_profiles(MCX_Lin_List* out) {
  if (profiles == nullptr) return;
  for (int i = 0; i < profiles->count; ++i) {
    kez_profile* p = profile_at(profiles, i);
    p->clear_children();
    lin_append(out, p);
  }
}

void kez_profile_tree::wrap_with_stock(kez_profile* stock_profile) {
  if (levels == nullptr) levels = new MCX_Lin_List();
  // Level 1 is read before the new list goes in at index 0, which turns the old level 1 into level
  // 2.
  if (MCX_Lin_List* old_top = level_list(1))
    for (int i = 0; i < old_top->count; ++i) stock_profile->add_child(profile_at(old_top, i));
  auto* top = new MCX_Lin_List();
  lin_append(top, stock_profile);
  lin_insert_at(levels, top, 0);
  ++level_count;
  // A stock wrapped before is a profile of level 2 now, owned with the others.
  if (stock != nullptr) {
    if (profiles == nullptr) profiles = new MCX_Lin_List();
    lin_append(profiles, stock);
  }
  stock = stock_profile;
}

void build_profile_tree(kez_profile_tree* tree, MCX_Lin_List* list) {
  sort_profiles_by_area(list);
  tree->levels = new MCX_Lin_List();
  MCX_Lin_List* level = nest_by_containment(list);
  // For A around B around C the levels become {A}, {B} and {C}; the children of C give an empty
  // fourth list, which ends the loop and is destroyed.
  while (level->count > 0) {
    lin_append(tree->levels, level);
    ++tree->level_count;
    level = children_of(level);
  }
  lin_destroy(level);
  // The list is emptied only now, since the nesting searches it for containers.
  tree->profiles = new MCX_Lin_List();
  while (list->count) lin_append(tree->profiles, lin_pop(list));
}
