/*
 * Walks two profile trees from the outside in, pairing their levels and merging each pair into one
 * flat list of new profiles. Parity and depth decide whether a pair is united as islands or
 * intersected as pockets. Both kinds of result pass through a temporary list and get their side
 * before out takes them over. Pocket levels are first marked for cutter fit on the current tree's
 * own profiles, because the copying afterwards reads that mark. The touch test decides whether the
 * pairing starts further down.
 */
#include "engine/rough/level_combine.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/profile_set_ops.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/tool_fit.hpp"

namespace {

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

kez_profile* copy_with_side(const kez_profile& p) {
  auto* copy = new kez_profile(p);
  copy->side = p.side;
  return copy;
}

void append_copies(MCX_Lin_List* level, MCX_Lin_List* out) {
  for (int i = 0; i < level->count; ++i) lin_append(out, copy_with_side(*profile_at(level, i)));
}

void append_subtree(const kez_profile& p, MCX_Lin_List* out) {
  kez_profile* copy = copy_with_side(p);
  copy->extra = p.extra;
  lin_append(out, copy);
  if (p.children == nullptr) return;
  for (int i = 0; i < p.children->count; ++i) append_subtree(*profile_at(p.children, i), out);
}

// Moves every result to out with the given side.
void take_results(MCX_Lin_List* results, int side, MCX_Lin_List* out) {
  for (int i = 0; i < results->count; ++i) {
    kez_profile* p = profile_at(results, i);
    p->side = side;
    lin_append(out, p);
  }
  // out holds these profiles now, so the list is emptied before its caller destroys it.
  lin_clear(results);
}

void combine_pockets(fm_grid* grid, MCX_Lin_List* above, MCX_Lin_List* here, double z, MCX_Lin_List* out,
                     tool* cutter) {
  mark_tool_fit(here, cutter, grid);
  auto* results = new MCX_Lin_List();
  intersect_profile_lists(grid, above, here, results, z);
  for (int i = 0; i < here->count; ++i)
    if (profile_fits_cutter(*profile_at(here, i))) lin_append(out, copy_with_side(*profile_at(here, i)));
  take_results(results, 1, out);
  lin_destroy(results);
}

void combine_islands(fm_grid* grid, MCX_Lin_List* above, MCX_Lin_List* here, double z, MCX_Lin_List* out) {
  auto* results = new MCX_Lin_List();
  unite_profile_lists(grid, above, here, results, z, 1);
  take_results(results, 0, out);
  lin_destroy(results);
}

// The first level of current below the paired ones.
void append_next_level(fm_grid* grid, MCX_Lin_List* level, bool islands, MCX_Lin_List* out, tool* cutter) {
  if (!islands) mark_tool_fit(level, cutter, grid);
  for (int i = 0; i < level->count; ++i) {
    const kez_profile* p = profile_at(level, i);
    // Only this level is tested for fit; what a kept pocket holds comes along untested.
    if (islands || profile_fits_cutter(*p)) append_subtree(*p, out);
  }
}

bool wires_cross(kez_profile& a, kez_profile& b) {
  std::vector<fm_position> points;
  int overlap = 0;
  a.collect_crossings(b, points, &overlap);
  return !points.empty();
}

// When the wires do not cross, one profile's wire lies wholly inside or outside the other, so a
// single node decides.
bool first_node_in(const kez_profile& r, const kez_profile& p) {
  if (r.head == nullptr) return false;
  const fm_position first = r.head->point();
  return point_in_profile(p, kez_vector(1.0, 0.0, 0.0), first) || point_on_wire(p, first);
}

}  // namespace

void combine_with_previous_level(fm_grid* grid, kez_profile_tree* previous, kez_profile_tree* current, int parity,
                                 double z, MCX_Lin_List* out, tool* cutter) {
  const int np = previous->level_count, nn = current->level_count, m = std::min(np, nn);
  int shift = 0;
  // With 1 level above and 3 here, level 1 above is tested against level 3 here; on a touch,
  // levels 1 and 2 are copied and the pairing starts at level 3.
  if (parity == 1 && np + 1 < nn && profile_lists_touch(previous->level_list(1), current->level_list(nn - np + 1))) {
    for (int j = 1; j <= nn - np; ++j) append_copies(current->level_list(j), out);
    shift = nn - np;
  }
  for (int f = 0; f < m; ++f) {
    MCX_Lin_List* above = previous->level_list(f + 1);
    MCX_Lin_List* here = current->level_list(f + shift + 1);
    // With parity 1, f = 0 gives g = 1, an island level; with parity 0 it gives g = 0, a pocket
    // level.
    const int g = parity == 1 ? f + 1 : f;
    if (g % 2 == 0)
      combine_pockets(grid, above, here, z, out, cutter);
    else
      combine_islands(grid, above, here, z, out);
  }
  // After a shift the pairing already ends at current's last level. Otherwise, with 2 levels
  // above, 3 here and parity 1, m is 2 and level 3 comes in as an island level.
  if (np < nn && shift == 0) {
    const bool islands = (parity == 1 && m % 2 == 0) || (parity == 0 && m % 2 == 1);
    append_next_level(grid, current->level_list(m + 1), islands, out, cutter);
  }
}

int profile_lists_touch(MCX_Lin_List* first, MCX_Lin_List* second) {
  for (int i = 0; i < first->count; ++i) {
    kez_profile* r = profile_at(first, i);
    for (int k = 0; k < second->count; ++k) {
      kez_profile* p = profile_at(second, k);
      if (!r->box_xy().overlaps_xy(p->box_xy())) continue;
      if (first_node_in(*r, *p) || wires_cross(*r, *p)) return 1;
    }
  }
  return 0;
}
