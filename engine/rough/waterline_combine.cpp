/*
 * Merges one contour's passes in two stages: islands are joined among themselves first, so that
 * each outer pass is then cut by islands already united. Bounding boxes decide which profiles go
 * to the set operations. The lists only carry pointers: destroying one leaves its profiles alive,
 * so a profile must reach a result list or be deleted.
 */
#include "engine/rough/waterline_combine.hpp"

#include "engine/core/box.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/profile_lists.hpp"
#include "engine/core/profile_set_ops.hpp"
#include "engine/rough/waterline_profiles.hpp"

namespace {

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

// Boxes can overlap where the contours do not, so true only makes the island a candidate for the
// union.
bool overlaps_another(MCX_Lin_List* islands, int i) {
  for (int k = 0; k < islands->count; ++k)
    if (k != i && profile_at(islands, i)->boxes_overlap(*profile_at(islands, k))) return true;
  return false;
}

void number_one(kez_profile* profile) {
  auto* one = new MCX_Lin_List();
  lin_append(one, profile);
  number_profiles(one, 0);
  lin_destroy(one);
}

// island_passes is both input and result: of three islands, two with boxes meeting the outer's,
// one goes straight back and two enter the clip.
void clip_one_outer(fm_grid* grid, double z, kez_profile* outer, MCX_Lin_List* island_passes, MCX_Lin_List* outers) {
  number_one(outer);
  auto* overlapping = new MCX_Lin_List(), *others = new MCX_Lin_List();
  for (int i = 0; i < island_passes->count; ++i) {
    kez_profile* island = profile_at(island_passes, i);
    lin_append(island->boxes_overlap(*outer) ? overlapping : others, island);
  }
  // The two lists hold the pointers now; kept here too, the others would appear twice.
  lin_clear(island_passes);
  number_profiles(overlapping, 0);
  auto* clipped = new MCX_Lin_List(), *inside = new MCX_Lin_List();
  lin_append(clipped, outer);
  // The overlapping islands are used up; copies of those inside the outer come back.
  clip_profile_lists(grid, clipped, overlapping, z, outers, inside);
  move_profiles(others, island_passes);
  move_profiles(inside, island_passes);
  for (MCX_Lin_List* list : {overlapping, others, clipped, inside}) lin_destroy(list);
}

}  // namespace

void combine_level_contours(fm_grid* grid, double z, MCX_Lin_List* outer_passes, MCX_Lin_List* island_passes,
                            MCX_Lin_List* outers, MCX_Lin_List* islands) {
  if (island_passes->count > 1) unite_level_islands(grid, z, island_passes);
  if (outer_passes->count == 0 || island_passes->count == 0) {
    move_profiles(outer_passes, outers);
    move_profiles(island_passes, islands);
    return;
  }
  clip_level_outers(grid, z, outer_passes, island_passes, outers, islands);
}

void unite_level_islands(fm_grid* grid, double z, MCX_Lin_List* islands) {
  auto* apart = new MCX_Lin_List(), *overlapping = new MCX_Lin_List();
  for (int i = 0; i < islands->count; ++i) lin_append(overlaps_another(islands, i) ? overlapping : apart, profile_at(islands, i));
  lin_clear(islands);
  auto* none = new MCX_Lin_List(), *unions = new MCX_Lin_List();
  if (overlapping->count > 0) unite_profile_lists(grid, overlapping, none, unions, z, 0);
  // The unions are separate profiles, so the islands they were made from end here.
  delete_profiles(overlapping);
  move_profiles(apart, islands);
  move_profiles(unions, islands);
  for (MCX_Lin_List* list : {apart, overlapping, none, unions}) lin_destroy(list);
}

// Each turn sees the island passes the turn before left, so an island used up by one outer cannot
// cut the next.
void clip_level_outers(fm_grid* grid, double z, MCX_Lin_List* outer_passes, MCX_Lin_List* island_passes,
                       MCX_Lin_List* outers, MCX_Lin_List* islands) {
  while (outer_passes->count) clip_one_outer(grid, z, static_cast<kez_profile*>(lin_pop(outer_passes)), island_passes, outers);
  move_profiles(island_passes, islands);
}
