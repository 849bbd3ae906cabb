#pragma once
// The boxes of a chain's offset elements as the offset lays them down, so that the crossing
// search at a corner visits only the earlier elements whose boxes reach the new one.
//
// Elements are added and taken away at the end only (a trim takes back the elements it
// skipped).  Above the boxes sit levels of unions over 16 consecutive entries each; a search
// descends only into unions that overlap the box it looks for, so a chain whose elements lie
// near their neighbours costs a few unions per search however long it is.
#include <vector>

#include "pocket/mw_types.hpp"

struct flat_box {
  double lx, ly, hx, hy;

  static flat_box of(const mw_box& b);
  static flat_box empty() { return {1.0, 1.0, 0.0, 0.0}; }
  void extend(const flat_box& o);
  bool overlaps(const flat_box& o) const {
    return lx <= o.hx && o.lx <= hx && ly <= o.hy && o.ly <= hy;
  }
  flat_box widened(double by) const { return {lx - by, ly - by, hx + by, hy + by}; }
};

class offset_box_stack {
 public:
  void push(const flat_box& b);
  // Keeps the first n entries.
  void truncate(int n);
  int size() const { return levels_.empty() ? 0 : static_cast<int>(levels_[0].size()); }

  // Calls visit(j) for every entry j in [lo, hi) whose box overlaps q, from the highest down,
  // until visit returns false.  Returns false when a visit stopped it.
  template <class Visit>
  bool overlapping_down(int lo, int hi, const flat_box& q, Visit visit) const {
    if (levels_.empty() || lo >= hi) return true;
    const int top = static_cast<int>(levels_.size()) - 1;
    for (int i = static_cast<int>(levels_[top].size()) - 1; i >= 0; --i)
      if (!down(top, i, lo, hi, q, visit)) return false;
    return true;
  }

 private:
  static constexpr int fan = 16;
  static int span(int level) { return 1 << (4 * level); }
  template <class Visit>
  bool down(int level, int i, int lo, int hi, const flat_box& q, Visit& visit) const {
    const int first = i * span(level), end = first + span(level);
    if (end <= lo || first >= hi || !levels_[level][i].overlaps(q)) return true;
    if (level == 0) return visit(i);
    const int children = static_cast<int>(levels_[level - 1].size());
    for (int c = (i + 1) * fan - 1; c >= i * fan; --c)
      if (c < children && !down(level - 1, c, lo, hi, q, visit)) return false;
    return true;
  }
  void rebuild(int level);
  flat_box union_of(int level, std::size_t i) const;

  std::vector<std::vector<flat_box>> levels_;  // levels_[0]: the entries' own boxes
};
