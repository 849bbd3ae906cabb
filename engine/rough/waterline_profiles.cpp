/*
 * Every list item is cast to kez_profile unchecked, so the lists must hold nothing else. Moving
 * hands over the pointers only; deleting frees the profiles themselves.
 */
#include "engine/rough/waterline_profiles.hpp"

#include "engine/core/profile.hpp"

namespace {

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

}  // namespace

void shift_wire_z(kez_wire& wire, double dz) {
  for (kez_coords* n = wire.head; n != nullptr; n = n->next) n->z += dz;
}

void shift_profiles_z(MCX_Lin_List* profiles, double dz) {
  for (int i = 0; i < profiles->count; ++i) shift_wire_z(*profile_at(profiles, i), dz);
}

void mark_profiles_as_islands(MCX_Lin_List* profiles, bool island) {
  for (int i = 0; i < profiles->count; ++i) profile_at(profiles, i)->side = island ? 0 : 1;
}

void move_profiles(MCX_Lin_List* from, MCX_Lin_List* to) {
  for (int i = 0; i < from->count; ++i) lin_append(to, lin_item_at(from, i));
  // Without this clear both lists would hold the same profiles, and deleting both would free them
  // twice.
  lin_clear(from);
}

void delete_profiles(MCX_Lin_List* profiles) {
  while (profiles->count) delete static_cast<kez_profile*>(lin_pop(profiles));
}
