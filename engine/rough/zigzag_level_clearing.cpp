// Zig-zag clearing of a roughing level's pockets.
#include "engine/rough/zigzag_level_clearing.hpp"

#include "engine/core/profile_lists.hpp"
#include "engine/core/profile_set_ops.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/rough/drill_points.hpp"
#include "engine/rough/level_pocket_profiles.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/pocket_islands.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_entry_settings.hpp"
#include "engine/rough/rough_list_items.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/spiral_pocket_clearing.hpp"
#include "engine/rough/toolpath_region.hpp"
#include "engine/rough/zigzag_pocket_strokes.hpp"

namespace {

// What the clearing of one level carries from pocket to pocket: the level, its grid and record,
// ramp entry, and the extra pockets of the pocket level in work.
struct zigzag_level_work {
  kez_stack_level* level;
  fm_grid* grid;
  const kez_rough_mthd_var* rough;
  bool ramp;
  // Replaced for every tree level that is worked on; null before the first.
  MCX_Lin_List* extras;
};

// The full start point (z included) for the first level and below a level without regions, else
// where the last region of the level above ended.
fm_position level_start(const kez_stack& stack, const kez_stack_level* level, const kez_rough_mthd_var* rough) {
  const fm_position s(rough->start_x, rough->start_y, rough->start_z);
  const kez_stack_level* above = stack.level_above(level);
  if (above == nullptr || above->regions == nullptr || above->regions->count == 0) return s;
  // Regions are appended in cutting order, so the last item is where the level above finished. If
  // it has no last point, the record's start point is used.
  auto* last = static_cast<kez_toolpath_region*>(lin_item_at(above->regions, above->regions->count - 1));
  fm_position end;
  return last->last_point(end) ? end : s;
}

bool is_listed(MCX_Lin_List* list, void* item) {
  int index = 0;
  return list != nullptr && lin_find(list, item, &index) != 0;
}

// Sub-profile k of the pocket into one region; a region left without contours is not stored.
void clear_sub_profile(zigzag_level_work& c, kez_profile* pocket, int tree_level, int k, fm_position& s) {
  auto* strokes = new MCX_Lin_List();
  const int ok = clear_pocket_zigzag(pocket, k, c.rough, c.grid, c.level->z, strokes);
  if (!ok) reset_zigzag_results(zigzag_results(), 0);
  const bool extra = is_listed(c.extras, pocket);
  kez_profile* parent = zigzag_parent(pocket, c.extras);
  // Without strokes and without a profile cut there is nothing to put in a region. With the
  // profile cut on, a failed scan still gets a region for its contours.
  if (!ok && c.rough->profile_cut == 0) {
    delete_profile_list(strokes);
    return;
  }
  auto* region = new kez_zigzag_toolpath_region();
  if (ok) assign_strokes(parent, strokes, c.level, k, region);
  delete_profile_list(strokes);
  // Tree levels count from 1 but the callee takes an index from 0, so tree level 1 becomes index
  // 0, the outermost.
  if (c.rough->profile_cut != 0)
    profile_pass_contours(pocket, parent, c.level->tree, tree_level - 1, k, c.level->z, extra, c.rough, c.grid, region);
  fm_position end = s;
  region->order_region_profiles(s, end, pocket, c.ramp ? 1 : 0);
  // Leaves before s is updated, so the next sub-profile starts from the same point as this one
  // did.
  if (region->contour_count() == 0) {
    delete region;
    return;
  }
  // The end of this region becomes the start for the next sub-profile and, through the reference,
  // for the next pocket and tree level.
  s = end;
  lin_append(c.level->regions, region);
  if (!c.ramp) reuse_drill_points(pocket);
}

void clear_pocket(zigzag_level_work& c, kez_profile* pocket, int tree_level, fm_position& s) {
  // Shared state outside this function: set even for a pocket that is then skipped, and cleared
  // once the whole level is done.
  current_pocket = pocket;
  if (skip_pocket(pocket, c.grid)) return;
  for (int k = 0; k < pocket->sub_profile_count(); ++k) clear_sub_profile(c, pocket, tree_level, k, s);
}

}  // namespace

// An extra pocket is only listed while its tree level is in work, so its contours get the pocket
// it belongs to as their parent. A container alone is not enough; a pocket that is not in the
// extras is its own parent.
kez_profile* zigzag_parent(kez_profile* pocket, MCX_Lin_List* extras) {
  if (pocket->container != nullptr && is_listed(extras, pocket)) return pocket->container;
  return pocket;
}

void assign_strokes(kez_profile* parent, MCX_Lin_List* strokes, kez_stack_level* level, int k,
                    kez_zigzag_toolpath_region* region) {
  const kez_profile_tree* tree = level->tree;
  const kez_profile* stock = tree != nullptr ? tree->first_at_level(1) : nullptr;
  // Entry from outside applies to sub-profile 0 only, and needs a first profile at tree level 1 to
  // act as the stock edge. A stroke is then marked as entered only if one of its ends touches that
  // edge.
  const bool from_outside = k == 0 && stock != nullptr && tree->top_from_slice == 0 && entry_from_outside_on();
  for (int i = 0; i < strokes->count; ++i) {
    kez_profile* stroke = profile_at(strokes, i);
    if (from_outside && contour_end_touches(stroke, stock)) mark_profile_entered(*stroke);
    stroke->container = parent;
  }
  region->add_strokes(strokes);
}

void assign_closed_profiles(MCX_Lin_List* list, kez_profile* parent, const kez_rough_mthd_var* rough,
                            kez_zigzag_toolpath_region* region) {
  for (int i = 0; i < list->count; ++i) {
    kez_profile* p = profile_at(list, i);
    draw_wire(p, rough->scale_factor, 0.0);
    // Comes after draw_wire so that no box from before that call is kept.
    p->clear_box();
    p->container = parent;
  }
  region->add_closed_profiles(list);
}

// Builds the closed contours of the profile pass at height z: the merged islands and, unless the
// pocket is bounded by the stock, its wall clipped against them. Both kinds go to the region under
// the same parent.
void profile_pass_contours(kez_profile* pocket, kez_profile* parent, kez_profile_tree* tree, int tree_level_index,
                           int k, double z, bool extra, const kez_rough_mthd_var* rough, fm_grid* grid,
                           kez_zigzag_toolpath_region* region) {
  // At index 0 the outer contour is the stock edge and not a wall to be finished, so only the
  // islands are cut. An extra pocket at that index still gets its wall.
  const bool stock_on_top = tree_level_index == 0 && tree->top_from_slice == 0 && !extra;
  MCX_Lin_List* copies = copy_island_contours(*pocket);
  set_profiles_z(copies, z);
  auto* islands = new MCX_Lin_List();
  merge_island_contours(copies, grid, z, islands);
  lin_destroy(copies);
  // Set again because the merge fills a new list, whose contours need the height as well.
  set_profiles_z(islands, z);
  auto* pieces = new MCX_Lin_List();
  auto* left_over = new MCX_Lin_List();
  kez_profile* contour = pocket->sub_profile_at(k);
  if (!stock_on_top && contour != nullptr) {
    auto* wall = new MCX_Lin_List();
    // A copy, so that setting the height and clipping leave the pocket's own contour as it is.
    auto* w0 = new kez_profile(*contour);
    w0->set_z(z);
    lin_append(wall, w0);
    number_profiles(wall, 0);
    clip_profile_lists(grid, wall, islands, z, pieces, left_over);
    delete_profile_list(wall);
    lin_destroy(islands);
  } else {
    lin_destroy(left_over);
    // No clipping here: the islands take the place of the empty list, so both branches end with
    // the same two lists to assign and delete. They must not be destroyed separately in this
    // branch.
    left_over = islands;
  }
  assign_closed_profiles(pieces, parent, rough, region);
  assign_closed_profiles(left_over, parent, rough, region);
  delete_profile_list(pieces);
  delete_profile_list(left_over);
}

void kez_stack::cut_level_zigzag(int n, fm_grid* grid, fm_grid* offset_grid, kez_rough_mthd_var* record,
                                 tool* cutter) {
  kez_stack_level* level = find_level(n);
  if (level == nullptr || level->tree == nullptr || record == nullptr || cutter == nullptr) return;
  if (level->regions == nullptr) level->regions = new MCX_Lin_List();
  zigzag_level_work c{level, grid, record, ramp_entry_on(), nullptr};
  // Reads the regions of the level above, so the levels have to be cut from the top down for the
  // path to continue from there.
  fm_position s = level_start(*this, level, record);
  // Only odd tree levels are cleared: a level count of 4 gives j = 1 and 3.
  for (int j = 1; j <= level->tree->level_count; j += 2) {
    MCX_Lin_List* pockets = level->tree->level_list(j);
    c.extras = new MCX_Lin_List();
    // Runs before any pocket of the tree level is cleared, because it fills the extras that
    // zigzag_parent looks in.
    offset_level_profiles(c.level->tree, pockets, grid, offset_grid, cutter, record, c.extras, j);
    for (int i = 0; i < pockets->count; ++i) clear_pocket(c, profile_at(pockets, i), j, s);
    // Has to wait until all pockets are cleared, since each one is checked against the extras to
    // find its parent.
    remove_extra_profiles(c.extras, pockets);
    lin_destroy(c.extras);
  }
  current_pocket = nullptr;
}
