/*
 * Clears one sub-profile of a pocket by cutting it down to the stock and turning each remaining
 * piece into spiral regions. A pocket without children starts a region per piece and has the inner
 * rings linked on; one with children is offset around copies of its islands, and the resulting
 * contours are sorted into a tree before they become regions. Pieces leave their list before they
 * are worked on, because from then on the region or the offsetting owns them.
 */
#include "engine/rough/spiral_pocket_clearing.hpp"

#include "engine/core/profile_lists.hpp"
#include "engine/core/profile_set_ops.hpp"
#include "engine/rough/contour_tree_regions.hpp"
#include "engine/rough/offset_pocketing.hpp"
#include "engine/rough/profile_list_filters.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_list_items.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/spiral_bridge.hpp"
#include "engine/rough/spiral_linking.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

int child_count(const kez_profile& p) { return p.children != nullptr ? p.children->count : 0; }

MCX_Lin_List* copies_of(MCX_Lin_List* list) {
  auto* copies = new MCX_Lin_List();
  for (int i = 0; i < list->count; ++i) lin_append(copies, new kez_profile(*profile_at(list, i)));
  return copies;
}

// The regions of one piece of the pocket cleared around the islands (the piece and the island
// list are taken).
void clear_piece_around(kez_profile* piece, MCX_Lin_List* islands, const kez_rough_mthd_var* rough, fm_grid* grid,
                        double z, int level, MCX_Lin_List* regions, int* counter) {
  MCX_Lin_List* cutting = islands;
  // Merging empties the islands list, so that list can be destroyed here without losing a profile.
  // From here on cutting is the one list that holds island contours, whether merged or as given,
  // and it is deleted with them after the offsetting.
  if (islands->count > 0 && rough->island_offset == 0) {
    cutting = new MCX_Lin_List();
    merge_island_contours(islands, grid, z, cutting);
    lin_destroy(islands);
  }
  auto* contours = new MCX_Lin_List();
  offset_pocket_recursive(level, counter, piece, cutting, rough->step_over, grid, contours, 0, z, rough->island_offset);
  delete_profile_list(cutting);
  // A piece too small for any contour adds no region.
  if (contours->count > 0) {
    auto* tree = new kez_profile_tree();
    build_profile_tree(tree, contours);
    regions_from_contour_tree(tree, rough, regions);
    tree->release_structure();
    delete tree;
  }
  lin_destroy(contours);
}

}  // namespace

MCX_Lin_List* copy_island_contours(const kez_profile& pocket) {
  auto* islands = new MCX_Lin_List();
  for (int i = 0; i < child_count(pocket); ++i)
    if (kez_profile* contour = profile_at(pocket.children, i)->sub_profile_at(0))
      lin_append(islands, new kez_profile(*contour));
  return islands;
}

int clip_to_stock(kez_profile* contour, MCX_Lin_List* pieces) {
  if (contour == nullptr || contour->head == nullptr) return 0;
  kez_profile* stock = rough_context.stock;
  if (stock == nullptr) {
    lin_append(pieces, new kez_profile(*contour));
    return 1;
  }
  auto* copy = new kez_profile(*contour);
  // Both contours must lie at one height for the common area. The stock is the run's shared
  // contour and not a copy, so it keeps this height until the next clipping moves it.
  stock->set_z(copy->head->z);
  auto* pair = new MCX_Lin_List();
  lin_append(pair, copy);
  lin_append(pair, stock);
  // The pair list exists only for the numbering; destroying it leaves both profiles alive for the
  // intersection below.
  number_profiles(pair, 0);
  lin_destroy(pair);
  // The list may already hold pieces of earlier contours, so the result depends on growth and not
  // on the count itself: 3 before and 3 after gives 0.
  const int before = pieces->count;
  copy->common_area(*stock, pieces);
  delete copy;
  return pieces->count > before ? 1 : 0;
}

void clear_level_pocket(kez_profile* pocket, const kez_rough_mthd_var* rough, fm_grid* grid, int k, double z,
                        int level, MCX_Lin_List* regions, int* counter) {
  if (child_count(*pocket) > 0)
    clear_pocket_offset(pocket, rough, grid, k, z, level, regions, counter);
  else
    clear_pocket_spiral(pocket, rough, k, z, level, regions, counter);
}

void clear_pocket_spiral(kez_profile* pocket, const kez_rough_mthd_var* rough, int k, double z, int level,
                         MCX_Lin_List* regions, int* counter) {
  auto* pieces = new MCX_Lin_List();
  clip_to_stock(pocket->sub_profile_at(k), pieces);
  while (pieces->count > 0) {
    kez_profile* piece = profile_at(pieces, 0);
    lin_remove_at(pieces, 0);
    auto* region = new kez_spiral_toolpath_region();
    orient_counter_clockwise(*piece);
    region->add_contour(piece);
    // The region is appended before its rings are followed, so it stands ahead of the regions that
    // the linking starts for split-off pieces without a bridge.
    lin_append(regions, region);
    link_spiral_contours(level, counter, piece, rough->step_over, region, rough, regions, z);
  }
  lin_destroy(pieces);
}

void clear_pocket_offset(kez_profile* pocket, const kez_rough_mthd_var* rough, fm_grid* grid, int k, double z,
                         int level, MCX_Lin_List* regions, int* counter) {
  MCX_Lin_List* islands = copy_island_contours(*pocket);
  auto* pieces = new MCX_Lin_List();
  clip_to_stock(pocket->sub_profile_at(k), pieces);
  while (pieces->count > 0) {
    kez_profile* piece = profile_at(pieces, 0);
    lin_remove_at(pieces, 0);
    // Each piece gets fresh copies because clearing uses up the island list; the originals stay
    // intact for the next piece and are deleted after the loop.
    clear_piece_around(piece, copies_of(islands), rough, grid, z, level, regions, counter);
  }
  lin_destroy(pieces);
  delete_profile_list(islands);
}

void merge_island_contours(MCX_Lin_List* islands, fm_grid* grid, double z, MCX_Lin_List* out) {
  if (islands->count < 2) {
    move_list_items(out, islands);
    return;
  }
  auto* apart = new MCX_Lin_List();
  // Takes the profiles that overlap no other out of islands. With A and B overlapping and C apart,
  // A and B are united into out first and C follows; when all are apart, nothing is left to unite.
  split_isolated_profiles(islands, apart);
  if (islands->count > 0) {
    number_profiles(islands, 0);
    auto* none = new MCX_Lin_List();
    unite_profile_lists(grid, islands, none, out, z, 0);
    lin_destroy(none);
  }
  move_list_items(out, apart);
  lin_destroy(apart);
  while (islands->count > 0) delete static_cast<kez_profile*>(lin_pop(islands));
}
