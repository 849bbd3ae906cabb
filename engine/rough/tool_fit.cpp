#include "engine/rough/tool_fit.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/tolerances.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/flat_cutter.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"

namespace {

// Beside a wall the cutter stands this many radii off it, so that it does not touch the wall.
constexpr double wall_clearance_radii = 1.01;
// Of a long profile about this many wall positions are tried.
constexpr int wall_samples = 10;

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

bool clear_at(tool& cutter, fm_grid* grid, double x, double y, double z) {
  cutter.x = x;
  cutter.y = y;
  cutter.z = z + kez_tool_tip_offset;
  return flat::clear_at_point(cutter, grid, nullptr, 1.0) != 0;
}

std::vector<fm_position> counter_clockwise_nodes(const kez_profile& p) {
  std::vector<fm_position> nodes;
  for (const kez_coords* n = p.head; n != nullptr; n = n->next) nodes.push_back(n->point());
  if (p.plane_normal().z < kez_zero_product) std::reverse(nodes.begin(), nodes.end());
  return nodes;
}

// The cutter stands off the wall by its contact radius, the radius the clear test reads: a ball
// or bull-nose grown by an allowance is wider than half its diameter, and at half the diameter
// off the wall it would always touch it.
bool clear_beside(tool& cutter, fm_grid* grid, const fm_position& a, const fm_position& b) {
  const kez_unit_vector left(-(b.y - a.y), b.x - a.x, 0.0);
  const double off = wall_clearance_radii * cutter.radius;
  return clear_at(cutter, grid, (a.x + b.x) / 2 + off * left.x, (a.y + b.y) / 2 + off * left.y, a.z);
}

bool cutter_fits(kez_profile& p, tool& cutter, fm_grid* grid) {
  if (p.head == nullptr) return false;
  const kez_box box = p.box_xy();
  if (clear_at(cutter, grid, (box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2, p.head->z)) return true;
  const std::vector<fm_position> nodes = counter_clockwise_nodes(p);
  const int count = static_cast<int>(nodes.size());
  const int k = std::max(1, (count - 1) / wall_samples);
  for (int s = 0; s + 1 < count; s += k)
    if (clear_beside(cutter, grid, nodes[s], nodes[s + 1])) return true;
  return false;
}

void exclude_subtree(kez_profile& p) {
  mark_profile_excluded(p);
  if (p.children == nullptr) return;
  for (int i = 0; i < p.children->count; ++i) exclude_subtree(*profile_at(p.children, i));
}

void drop_unfit(MCX_Lin_List* level) {
  for (int i = 0; i < level->count; ++i) {
    kez_profile* p = profile_at(level, i);
    if (profile_excluded(*p)) continue;
    if (profile_fits_cutter(*p))
      set_profile_fits_cutter(*p, false);
    else
      exclude_subtree(*p);
  }
}

}  // namespace

int mark_tool_fit(MCX_Lin_List* profiles, tool* cutter, fm_grid* grid) {
  int failed = 0;
  for (int i = 0; i < profiles->count; ++i) {
    kez_profile* p = profile_at(profiles, i);
    if (cutter_fits(*p, *cutter, grid))
      set_profile_fits_cutter(*p, true);
    else
      failed = 1;
  }
  return failed;
}

int filter_unfit_pockets(kez_profile_tree* tree, int island_at_top, tool* cutter, fm_grid* grid) {
  int failed = 0;
  for (int j = island_at_top ? 2 : 1; j <= tree->level_count; j += 2) {
    MCX_Lin_List* level = tree->level_list(j);
    if (!mark_tool_fit(level, cutter, grid)) continue;
    failed = 1;
    drop_unfit(level);
  }
  return failed;
}
