#pragma once
// Typed access to the engine lists of the pocket clearing and toolpath output code: profiles and
// toolpath regions by logical index, and the release of a list of profiles it owns.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/toolpath_region.hpp"

inline kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

inline kez_spiral_toolpath_region* spiral_region_at(MCX_Lin_List* list, int i) {
  return static_cast<kez_spiral_toolpath_region*>(lin_item_at(list, i));
}

// Deletes every profile of the list and the list itself; nothing for null.
inline void delete_profile_list(MCX_Lin_List* list) {
  if (list == nullptr) return;
  while (list->count > 0) delete static_cast<kez_profile*>(lin_pop(list));
  lin_destroy(list);
}

// Moves every item of from to the end of to, in order; from is left empty.
inline void move_list_items(MCX_Lin_List* to, MCX_Lin_List* from) {
  lin_append_all(to, from);
  lin_clear(from);
}
