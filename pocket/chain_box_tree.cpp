/*
 * Maintains levels of box unions in which each entry covers up to 16 consecutive entries of the
 * level below. Since entries come and go only at the end, push and truncate touch just the last
 * union of each existing level, and rebuild fills a level when it is first needed.
 */
#include "pocket/chain_box_tree.hpp"

#include <algorithm>
#include <cmath>

flat_box flat_box::of(const mw_box& b) {
  if (b.x.high < b.x.low || b.y.high < b.y.low) return empty();
  return {b.x.low, b.y.low, b.x.high, b.y.high};
}

double flat_box::distance_to(const flat_box& o) const {
  const double dx = std::max({0.0, o.lx - hx, lx - o.hx});
  const double dy = std::max({0.0, o.ly - hy, ly - o.hy});
  return std::sqrt(dx * dx + dy * dy);
}

void flat_box::extend(const flat_box& o) {
  // An inverted box is empty and must not stretch the union; an empty receiver likewise takes the
  // other box whole.
  if (o.hx < o.lx) return;
  if (hx < lx) {
    *this = o;
    return;
  }
  lx = std::min(lx, o.lx);
  ly = std::min(ly, o.ly);
  hx = std::max(hx, o.hx);
  hy = std::max(hy, o.hy);
}

void chain_box_tree::push(const flat_box& b) {
  if (levels_.empty()) levels_.emplace_back();
  levels_[0].push_back(b);
  const std::size_t n = levels_[0].size();
  for (int level = 1;; ++level) {
    // A level is added once the one below has two entries: the 2nd push creates level 1, the 17th
    // creates level 2.
    if (level == static_cast<int>(levels_.size())) {
      if (levels_[level - 1].size() <= 1) break;
      levels_.emplace_back();
      rebuild(level);
      continue;
    }
    const std::size_t i = (n - 1) / static_cast<std::size_t>(span(level));
    if (i == levels_[level].size())
      levels_[level].push_back(b);
    else
      levels_[level][i].extend(b);
  }
}

void chain_box_tree::truncate(int n) {
  if (levels_.empty() || n >= size()) return;
  levels_[0].resize(static_cast<std::size_t>(n));
  for (int level = 1; level < static_cast<int>(levels_.size()); ++level) {
    const std::size_t below = levels_[level - 1].size();
    levels_[level].resize((below + fan - 1) / fan);
    // A union cannot shrink in place, so the last one, which may have lost children, is computed
    // afresh; those before it keep full groups.
    if (!levels_[level].empty()) levels_[level].back() = union_of(level, levels_[level].size() - 1);
  }
}

void chain_box_tree::rebuild(int level) {
  const std::size_t below = levels_[level - 1].size();
  levels_[level].resize((below + fan - 1) / fan);
  for (std::size_t i = 0; i < levels_[level].size(); ++i) levels_[level][i] = union_of(level, i);
}

flat_box chain_box_tree::union_of(int level, std::size_t i) const {
  const std::vector<flat_box>& below = levels_[level - 1];
  flat_box u = flat_box::empty();
  for (std::size_t c = i * fan; c < below.size() && c < (i + 1) * fan; ++c) u.extend(below[c]);
  return u;
}
