#include "engine/rough/waterline_level_passes.hpp"

#include <algorithm>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/profile_conversions.hpp"
#include "engine/core/profile_lists.hpp"
#include "engine/core/segment_editing.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/offset_profile_by_tool.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tool.hpp"
#include "engine/finish/wire_drive.hpp"
#include "engine/rough/flat_extra_passes.hpp"
#include "engine/rough/level_island_material.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/pass_loops.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/waterline_combine.hpp"
#include "engine/rough/waterline_profiles.hpp"

namespace {

constexpr int pass_message = 17;
// offset_profile_by_cutter offsets to the inside for an odd nesting index, outside for an even.
constexpr int outer_offset = 1, island_offset = 2;
constexpr double display_style = 0.0;
constexpr int min_pass_nodes = 4;  // closed: the first point again at the end

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

void announce_pass(int level_number, level_pass_counts& counts) {
  ++counts.passes;
  debug_line(kez_format_engine_message(pass_message, {level_number, counts.passes}));
}

// The island's outward offsets: the largest piece into islands, the others into extras.
void offset_island(kez_profile& island, tool* cutter, MCX_Lin_List* islands, MCX_Lin_List* extras) {
  auto* pieces = new MCX_Lin_List();
  offset_profile_by_cutter(&island, cutter, island_offset, pieces);
  if (pieces->count > 1) sort_profiles_by_area(pieces);
  for (int i = 1; i < pieces->count; ++i) lin_append(extras, lin_item_at(pieces, i));
  if (pieces->count > 0) lin_append(islands, lin_item_at(pieces, 0));
  lin_destroy(pieces);
}

void set_side_and_z(MCX_Lin_List* profiles, int side, double z) {
  for (int i = 0; i < profiles->count; ++i) profile_at(profiles, i)->side = side;
  set_profiles_z(profiles, z);
}

// The pass's forward step: its chord sags by the tolerance on the narrowest circle the cutter
// rolls with about a corner of the model (a vertex, an edge rising through the level). That is
// the cutter's section at the corner's height: the taper's is as narrow as its tip circle, and a
// step sized for its top circle cut the corners it rolled about near the tip (the 6 mm taper of
// 10 degrees by 0.024 mm across). A chord cannot sag by more than the circle's radius, so the
// circle is taken at least as wide as the tolerance (a pointed taper's).
void set_pass_step(const tool& cutter, w_drive& wire) {
  if (cutter.type_code != tool_taper) {
    set_step_from_scallop(cutter, wire);
    return;
  }
  set_step_for_radius(std::max(static_cast<const taper&>(cutter).tip_radius, wire.tolerance), wire);
}

// One wire-drive pass of the cutter around the offset, its tip at the offset's height, thinned;
// with cusp control the level step follows the slopes the pass met.
toolpath_seg* drive_around(kez_profile& offset, fm_grid* grid, const method_var& record, tool* cutter,
                           double& level_step, passed_material* material) {
  auto* segment = new toolpath_seg();
  w_drive* wire = make_w_drive(&offset, record.step_over, record.min_stepfwd, record.ftol, record.transition,
                               record.zig_zag);
  set_pass_step(*cutter, *wire);
  wire->far_push_guard = true;
  if (offset.head != nullptr && wire->start(cutter) != 0) {
    cutter->x = wire->current.x;
    cutter->y = wire->current.y;
    cutter->z = offset.head->z + cutter->tip_offset();
    cutter->passed_by = material;
    drive_wire(cutter, grid, wire, 0, segment);
    cutter->passed_by = nullptr;
  }
  if (kez_param_get_int(kez_params().cusp_control) != 0) level_step = slope_adaptive_step(segment, cutter, grid, wire);
  thin_points(segment, cutter->diameter, kez_param_get_double(kez_params().thinning_tol), 0);
  delete wire;
  return segment;
}

}  // namespace

void offset_level_contours(int top_from_slice, double z, int index, kez_profile& contour, tool* cutter,
                           MCX_Lin_List* outers, MCX_Lin_List* islands, MCX_Lin_List* extras) {
  if (index != 0 || top_from_slice != 0) offset_profile_by_cutter(&contour, cutter, outer_offset, outers);
  for (int i = 0; contour.children != nullptr && i < contour.children->count; ++i)
    offset_island(*profile_at(contour.children, i), cutter, islands, extras);
  set_side_and_z(outers, 1, z);
  set_side_and_z(extras, 1, z);
  set_side_and_z(islands, 0, z);
}

void drive_level_contours(MCX_Lin_List* offsets, MCX_Lin_List* passes, int level_number, fm_grid* grid,
                          method_var* record, tool* cutter, level_pass_counts& counts, double& level_step,
                          level_island_material* material, bool island_offsets) {
  while (offsets->count) {
    auto* offset = static_cast<kez_profile*>(lin_pop(offsets));
    if (material != nullptr) material->drive_around(island_offsets ? offsets->count : -1);
    announce_pass(level_number, counts);
    toolpath_seg* segment = drive_around(*offset, grid, *record, cutter, level_step, material);
    kez_profile* pass = nullptr;
    profile_from_toolpath(segment, &pass);
    // A pass of fewer than three distinct points encloses nothing.
    if (pass != nullptr && pass->count >= min_pass_nodes) {
      shift_wire_z(*pass, cutter->stock_thickness);
      split_pass_loops(*pass, record->ftol, passes);
    }
    delete pass;
    counts.points += segment->count();
    segment->free_points();
    delete segment;
    delete offset;
  }
}

void show_level_contours(MCX_Lin_List* profiles, int level_number, level_pass_counts& counts) {
  for (int i = 0; i < profiles->count; ++i) {
    announce_pass(level_number, counts);
    draw_wire(profile_at(profiles, i), display_style, 0.0);
  }
}

void waterline_level_passes(const kez_stack_level& level, int index, fm_grid* grid, method_var* record, tool* cutter,
                            level_pass_counts& counts, double& level_step, MCX_Lin_List* pockets,
                            MCX_Lin_List* islands) {
  MCX_Lin_List* contours = level.tree->level_list(index + 1);
  const bool flat = cutter->type_code == tool_flat;
  for (int c = 0; contours != nullptr && c < contours->count; ++c) {
    auto* outers = new MCX_Lin_List(), *island_offsets = new MCX_Lin_List(), *extras = new MCX_Lin_List();
    auto* outer_passes = new MCX_Lin_List(), *island_passes = new MCX_Lin_List();
    kez_profile& contour = *profile_at(contours, c);
    offset_level_contours(level.tree->top_from_slice, level.z, index, contour, cutter, outers, island_offsets, extras);
    if (flat) {
      for (MCX_Lin_List* list : {outers, extras, island_offsets}) {
        shift_profiles_z(list, cutter->stock_thickness);
        show_level_contours(list, level.number, counts);
      }
      clip_flat_extras(grid, level.z + cutter->stock_thickness, extras, island_offsets);
      move_profiles(outers, outer_passes);
      move_profiles(island_offsets, island_passes);
    } else {
      auto* extra_passes = new MCX_Lin_List();
      // Each pass meets only the material it goes round; the union and the clip below join
      // them. An island's offset is told by its place when every island gave one.
      level_island_material material(contour, level.z);
      const int island_count = contour.children != nullptr ? contour.children->count : 0;
      drive_level_contours(outers, outer_passes, level.number, grid, record, cutter, counts, level_step, &material);
      drive_level_contours(extras, extra_passes, level.number, grid, record, cutter, counts, level_step);
      drive_level_contours(island_offsets, island_passes, level.number, grid, record, cutter, counts, level_step,
                           island_offsets->count == island_count ? &material : nullptr, true);
      move_profiles(extra_passes, extras);
      lin_destroy(extra_passes);
    }
    // The passes run the allowance above the level, and the union and the clip give their
    // results the height they are given.
    combine_level_contours(grid, level.z + cutter->stock_thickness, outer_passes, island_passes, outers,
                           island_offsets);
    move_profiles(outers, pockets);
    move_profiles(extras, pockets);
    move_profiles(island_offsets, islands);
    for (MCX_Lin_List* list : {outers, island_offsets, extras, outer_passes, island_passes}) lin_destroy(list);
  }
}
