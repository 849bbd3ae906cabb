/*
 * Buckets borrowed crossing pointers by the floored x and y cell of their position, so a crossing
 * must keep its position once added.
 */
#include "pocket/crossing_index.hpp"

#include <cmath>

void crossing_index::clear() {
  cells_.clear();
  count_ = 0;
}

void crossing_index::add(IntersectionPoint* c) {
  // floor keeps cells even across zero: x = -0.005 gives cell -1, where a bare cast would give 0.
  const auto i = static_cast<std::int64_t>(std::floor(c->position.x / cell));
  const auto j = static_cast<std::int64_t>(std::floor(c->position.y / cell));
  cells_[key(i, j)].emplace_back(count_++, c);
}

IntersectionPoint* crossing_index::find(const mw_vector& p) const {
  const auto i = static_cast<std::int64_t>(std::floor(p.x / cell));
  const auto j = static_cast<std::int64_t>(std::floor(p.y / cell));
  IntersectionPoint* best = nullptr;
  int best_order = 0;
  for (std::int64_t di = -1; di <= 1; ++di) {
    for (std::int64_t dj = -1; dj <= 1; ++dj) {
      const auto it = cells_.find(key(i + di, j + dj));
      if (it == cells_.end()) continue;
      // Buckets are visited by cell, so the stored order decides which equal crossing is earliest.
      for (const auto& [order, c] : it->second) {
        // Hash collisions may bring in far crossings; equals rejects them.
        if ((!best || order < best_order) && mw_vector::equals(c->position, p)) {
          best = c;
          best_order = order;
        }
      }
    }
  }
  return best;
}
