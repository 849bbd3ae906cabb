/*
 * Hashes the start or end point of each piece into square cells, then answers a point query from
 * the cells around it. Queries need the same vector the grid was built from, since only indices
 * are stored.
 */
#include "pocket/start_grid.hpp"

#include <algorithm>
#include <cmath>

std::int64_t start_grid::cell(double v) { return static_cast<std::int64_t>(std::floor(v / 1e-2)); }

start_grid::start_grid(const std::vector<PktSegment*>& pieces, by which) : which_(which) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const mw_vector p = point_of(pieces[i]);
    cells_[key(cell(p.x), cell(p.y))].push_back(static_cast<int>(i));
  }
}

std::vector<int> start_grid::starting_at(const mw_vector& p,
                                         const std::vector<PktSegment*>& pieces) const {
  std::vector<int> out;
  const std::int64_t cx = cell(p.x), cy = cell(p.y);
  // An equal point may lie just across a cell edge.
  for (std::int64_t dx = -1; dx <= 1; ++dx)
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      const auto it = cells_.find(key(cx + dx, cy + dy));
      if (it == cells_.end()) continue;
      for (int i : it->second)
        if (mw_vector::equals(point_of(pieces[static_cast<std::size_t>(i)]), p)) out.push_back(i);
    }
  std::sort(out.begin(), out.end());
  // Colliding keys can deliver one bucket twice.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}
