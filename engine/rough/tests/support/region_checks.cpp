/*
 * Checks a level's region tree by sampling it on a grid and comparing each point with the
 * triangles themselves. The tree is read in two independent ways: flattened into loops, where the
 * parity of the loops around a point decides, and by descending from holder to children, where the
 * depth reached decides. Both must match the truth, so a loop hung under the wrong parent shows up
 * even when the parity is right.
 */
#include "engine/rough/tests/support/region_checks.hpp"

#include <algorithm>
#include <sstream>

#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/rough/tests/support/section_checks.hpp"

namespace {

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

std::vector<std::vector<fm_position>> loops_of(const kez_profile_tree* tree) {
  std::vector<std::vector<fm_position>> loops;
  // Levels count from 1 while the items inside a level count from 0; a null tree gives no loops.
  for (int j = 1; tree != nullptr && j <= tree->level_count; ++j) {
    MCX_Lin_List* level = tree->level_list(j);
    for (int i = 0; i < level->count; ++i) loops.push_back(profile_points(*profile_at(level, i)));
  }
  return loops;
}

bool near_any(const std::vector<std::vector<fm_position>>& loops, double x, double y) {
  for (const auto& loop : loops)
    if (distance_to_polyline_xy(loop, x, y) < 0.01) return true;
  return false;
}

// The level of the deepest profile holding (x, y), going down the tree from level 1 through the
// children of each holder; 0 outside level 1.
int holding_level(const kez_profile_tree* tree, double x, double y) {
  MCX_Lin_List* candidates = tree != nullptr ? tree->level_list(1) : nullptr;
  int level = 0;
  while (candidates != nullptr) {
    const kez_profile* holder = nullptr;
    for (int i = 0; i < candidates->count && holder == nullptr; ++i)
      if (inside_polygon_xy(profile_points(*profile_at(candidates, i)), x, y)) holder = profile_at(candidates, i);
    if (holder == nullptr) break;
    ++level;
    candidates = holder->children;
  }
  // With three profiles nested as S, 0, 1, a point inside all of them gives 3, and one between the
  // second and the third gives 2.
  return level;
}

}  // namespace

std::string tree_text(const kez_profile_tree* tree) {
  std::string text;
  for (int j = 1; tree != nullptr && j <= tree->level_count; ++j) {
    if (j > 1) text += " | ";
    MCX_Lin_List* level = tree->level_list(j);
    for (int i = 0; i < level->count; ++i) {
      const kez_profile* p = profile_at(level, i);
      if (i > 0) text += " ";
      text += p == tree->stock ? "S" : std::to_string(p->side);
    }
  }
  return text;
}

bool in_region(const kez_profile_tree* tree, double x, double y) {
  int around = 0;
  for (const auto& loop : loops_of(tree))
    if (inside_polygon_xy(loop, x, y)) ++around;
  return around % 2 == 1;
}

std::string region_grid_faults(const kez_profile_tree* tree, const std::vector<test_triangle>& triangles,
                               const kez_profile& stock, double z, double stock_top, MCX_Lin_List* sections, int n) {
  std::vector<std::vector<fm_position>> near = loops_of(tree);
  for (int i = 0; sections != nullptr && i < sections->count; ++i) near.push_back(profile_points(*profile_at(sections, i)));
  const std::vector<fm_position> stock_loop = profile_points(stock);
  near.push_back(stock_loop);
  // The box grows from the first point, so the stock contour must have at least one.
  double x0 = stock_loop[0].x, y0 = stock_loop[0].y, x1 = x0, y1 = y0;
  for (const fm_position& p : stock_loop) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  std::ostringstream faults;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // For a box from 0 to 100 and n = 10 the first point is (5.137, 4.731); both fractions are
      // below 1, so the samples stay inside the box.
      const double x = x0 + (x1 - x0) * (i + 0.5137) / n, y = y0 + (y1 - y0) * (j + 0.4731) / n;
      if (near_any(near, x, y)) continue;
      const bool truth = inside_polygon_xy(stock_loop, x, y) && column_free(triangles, x, y, z + 1e-6, stock_top);
      // The machining reads the nesting: odd levels are pockets.
      const bool by_nesting = holding_level(tree, x, y) % 2 == 1;
      // The count rises only on a disagreement and goes on past five, so the text names five
      // points at most while the total stays complete.
      if ((truth != in_region(tree, x, y) || truth != by_nesting) && ++count <= 5)
        faults << "(" << x << ", " << y << ") is " << (truth ? "reachable" : "not reachable")
               << (truth == in_region(tree, x, y) ? " but nested wrongly" : "") << "; ";
    }
  }
  if (count > 0) faults << count << " points in all at z " << z;
  return faults.str();
}
