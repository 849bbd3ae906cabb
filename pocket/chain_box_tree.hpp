#pragma once
// The boxes of a chain's elements in chain order, under levels of unions over 16 consecutive
// entries each, so that a search for the elements whose boxes reach a box descends only into
// unions that overlap it: a chain whose elements lie near their neighbours costs a few unions
// per search however long it is.  Entries are added and taken away at the end only, which is
// how a chain offset lays its elements down and how a trim takes them back.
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
  // Distance between the nearest points of two boxes (0 when they overlap).
  double distance_to(const flat_box& o) const;
};

class chain_box_tree {
 public:
  void push(const flat_box& b);
  // Keeps the first n entries.
  void truncate(int n);
  int size() const { return levels_.empty() ? 0 : static_cast<int>(levels_[0].size()); }

  // Calls visit(j) for every entry j in [lo, hi) whose box overlaps q, from the highest down,
  // until visit returns false.  Returns false when a visit stopped it.
  template <class Visit>
  bool overlapping_down(int lo, int hi, const flat_box& q, Visit visit) const {
    return reaching_down(lo, hi, [&](const flat_box& b) { return b.overlaps(q); }, visit);
  }
  // The same with any test of the boxes that holds for a union whenever it holds for one of
  // the boxes under it (such as coming within some distance of a box).
  template <class Reaches, class Visit>
  bool reaching_down(int lo, int hi, Reaches reaches, Visit visit) const {
    if (levels_.empty() || lo >= hi) return true;
    const int top = static_cast<int>(levels_.size()) - 1;
    for (int i = static_cast<int>(levels_[top].size()) - 1; i >= 0; --i)
      if (!down(top, i, lo, hi, reaches, visit)) return false;
    return true;
  }

 private:
  static constexpr int fan = 16;
  static int span(int level) { return 1 << (4 * level); }
  template <class Reaches, class Visit>
  bool down(int level, int i, int lo, int hi, Reaches& reaches, Visit& visit) const {
    const int first = i * span(level), end = first + span(level);
    if (end <= lo || first >= hi || !reaches(levels_[level][i])) return true;
    if (level == 0) return visit(i);
    const int children = static_cast<int>(levels_[level - 1].size());
    for (int c = (i + 1) * fan - 1; c >= i * fan; --c)
      if (c < children && !down(level - 1, c, lo, hi, reaches, visit)) return false;
    return true;
  }
  void rebuild(int level);
  flat_box union_of(int level, std::size_t i) const;

  std::vector<std::vector<flat_box>> levels_;  // levels_[0]: the entries' own boxes
};
