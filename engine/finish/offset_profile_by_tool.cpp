#include "engine/finish/offset_profile_by_tool.hpp"

#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/point_in_profile.hpp"
#include "engine/core/profile_conversions.hpp"
#include "engine/core/profile_lists.hpp"
#include "engine/core/profile_overlay.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/library_curve.hpp"
#include "engine/finish/offset_profile.hpp"
#include "engine/finish/wire_drive.hpp"
#include "engine/core/rough_method_record.hpp"

namespace {

void set_tp_display(int on) { kez_param_set_int(&kez_params().external_tp_display, on); }

// The profile through the pass's points, collinear points removed, with the side; null below four
// nodes. The profile made from the points is destroyed once copied.
kez_profile* profile_of_pass(const toolpath_seg& segment, int side) {
  kez_profile* made = nullptr;
  if (profile_from_toolpath(&segment, &made) == 0 || made == nullptr) return nullptr;
  kez_profile* result = nullptr;
  if (made->count >= 4) {
    made->remove_collinear();
    if (made->count >= 4) {
      result = new kez_profile(*made);
      result->side = side;
    }
  }
  delete made;
  return result;
}

bool flat(const tool& cutter) { return cutter.type_code == tool_flat; }

double offset_distance(const tool& cutter, const kez_rough_mthd_var& record, double clearance) {
  return flat(cutter) ? cutter.diameter * 0.5 + record.min_rough_all + clearance : cutter.diameter * 0.5 * 1.01;
}

// A piece of an island's outward offset that the island does not lie in is a bay of the island
// whose mouth the offset closed: its material lies all round it, as a pocket's does, so the
// cutter is pushed out of it, not into it (pushed in, it crosses the bay to the far wall).
bool closed_bay(const kez_profile& island, const kez_profile& piece) {
  return island.head != nullptr && piece.is_closed() &&
         point_in_profile(piece, kez_vector(1.0, 0.0, 0.0), island.head->point()) == 0;
}

// The kept offsets of one profile to the side (1 inside a contour, 2 outside an island), in the
// order they are taken from the end of the offset list.
std::vector<kez_profile*> offsets_of(kez_profile& p, short side, double z0, fm_grid* grid, tool& cutter,
                                     const kez_rough_mthd_var& record, cutter_pass_fn pass, double clearance) {
  std::vector<kez_profile*> kept;
  MCX_Lin_List* results = new MCX_Lin_List();
  offset_profile(p, offset_distance(cutter, record, clearance), side, results);
  const kez_vector up(0.0, 0.0, 1.0);
  while (results->count) {
    auto* g = static_cast<kez_profile*>(lin_pop(results));
    if (flat(cutter)) {
      g->remove_collinear();
      if (g->count >= 3)
        kept.push_back(g);
      else
        delete g;
      continue;
    }
    if (side == 2 && g->is_closed() && g->needs_reversal(up)) g->reverse();
    const bool bay = side == 2 && closed_bay(p, *g);
    g->side = side == 1 || bay ? 1 : 0;
    if (grid) {
      cutter.grid_origin_x = grid->origin.x;
      cutter.grid_origin_y = grid->origin.y;
      cutter.cell_size = grid->cell_size;
    }
    kez_profile* made = (pass ? pass : wire_drive_pass)(*g, z0, grid, cutter, record);
    if (made && bay) made->side = 0;  // still a piece of the island's offset
    if (made) kept.push_back(made);
    delete g;
  }
  lin_destroy(results);
  return kept;
}

void island_offsets(kez_profile& contour, kez_profile& island, double z0, fm_grid* grid, tool& cutter,
                    const kez_rough_mthd_var& record, MCX_Lin_List* extras, cutter_pass_fn pass, double clearance) {
  std::vector<kez_profile*> kept = offsets_of(island, 2, z0, grid, cutter, record, pass, clearance);
  if (kept.empty()) return;
  MCX_Lin_List* by_area = new MCX_Lin_List();
  for (kez_profile* k : kept) lin_append(by_area, k);
  if (by_area->count > 1) sort_profiles_by_area(by_area);
  auto* largest = static_cast<kez_profile*>(lin_item_at(by_area, 0));
  for (int i = 1; i < by_area->count; ++i) {
    auto* piece = static_cast<kez_profile*>(lin_item_at(by_area, i));
    piece->extra = 1;
    piece->set_z(z0);
    piece->container = &contour;
    lin_append(extras, piece);
  }
  largest->set_z(z0);
  island.add_sub_profile(largest);
  lin_destroy(by_area);
}

// An extra piece takes a copy of itself, and clones of the contour's islands whose offsets it
// overlaps.
void adopt_islands(kez_profile& contour, kez_profile& extra) {
  extra.add_sub_profile(new kez_profile(extra));
  for (int i = 0; contour.children && i < contour.children->count; ++i) {
    auto* island = static_cast<kez_profile*>(lin_item_at(contour.children, i));
    kez_profile* v = island->sub_profile_at(0);
    if (!v || v->count < 2) continue;
    MCX_Lin_List* pair = new MCX_Lin_List();
    lin_append(pair, &extra);
    lin_append(pair, v);
    number_profiles(pair, 1);
    lin_destroy(pair);
    std::vector<fm_position> crossings;
    int overlap = 0;
    if (!extra.collect_crossings(*v, crossings, &overlap)) continue;
    if (crossings.empty() && !kez_wire::segment_side_inside(v->head->point(), v->head->next->point(), extra))
      continue;
    extra.add_child(island->clone());
    island->processed = 1;
  }
}

}  // namespace

kez_profile* wire_drive_pass(kez_profile& g, double z0, fm_grid* grid, tool& cutter,
                             const kez_rough_mthd_var& record) {
  if (grid == nullptr) return nullptr;  // no model to drive against
  w_drive* wire = make_w_drive(&g, record.z_step_over, record.min_stepfor, record.ftol, 0, 0);
  if (wire == nullptr) return nullptr;
  auto* segment = new toolpath_seg();
  cutter.z = cutter.tip_offset() + z0;
  if (wire->start(&cutter) != 0) {
    set_step_from_scallop(cutter, *wire);
    cutter.x = wire->current.x;
    cutter.y = wire->current.y;
    set_tp_display(0);
    drive_wire(&cutter, grid, wire, 0, segment);
  }
  set_tp_display(1);
  kez_profile* result = segment->count() > 0 ? profile_of_pass(*segment, g.side) : nullptr;
  segment->free_points();
  delete segment;
  delete wire;
  return result;
}

void offset_profiles_by_tool(MCX_Lin_List* profiles, fm_grid* grid, tool* cutter,
                             const kez_rough_mthd_var* record, int keep_only, MCX_Lin_List* extras,
                             cutter_pass_fn pass, double clearance) {
  if (!profiles || !cutter || !record || !extras) return;
  for (int i = 0; i < profiles->count; ++i) {
    auto* contour = static_cast<kez_profile*>(lin_item_at(profiles, i));
    const double z0 = contour->head ? contour->head->z : 0.0;
    if (keep_only == 1) {
      contour->add_sub_profile(new kez_profile(*contour));
    } else {
      for (kez_profile* g : offsets_of(*contour, 1, z0, grid, *cutter, *record, pass, clearance))
        contour->add_sub_profile(g);
    }
    for (int k = 0; contour->children && k < contour->children->count; ++k)
      island_offsets(*contour, *static_cast<kez_profile*>(lin_item_at(contour->children, k)), z0, grid, *cutter,
                     *record, extras, pass, clearance);
    for (int e = 0; e < extras->count; ++e) adopt_islands(*contour, *static_cast<kez_profile*>(lin_item_at(extras, e)));
  }
}

int offset_profile_by_cutter(kez_profile* profile, tool* cutter, int index, MCX_Lin_List* list) {
  const short side = index % 2 != 0 ? 1 : 2;
  if (!flat(*cutter)) {
    offset_profile(*profile, (cutter->diameter + 2.0 * cutter->stock_thickness) * 0.5208333333333334, side, list);
    return 1;
  }
  // The flat's offset is its pass. The chords of an offset arc lie inside it, by up to 9/8 of the
  // tolerance they are made at, and where two offsets meet their chords cross inside both: so the
  // offset lies half the chord tolerance further out with its arcs made at a quarter of it. Its
  // chords then keep a fifth of the tolerance off the radius; the walls keep half of it.
  const double tolerance = library_arc_tolerance();
  offset_profile(*profile, cutter->diameter * 0.5 + 0.5 * tolerance, side, list, 0.25 * tolerance);
  return 1;
}
