/*
 * Joins offset pieces into loops and measures them against the outline they came from.
 * closed_loops walks from end to start, finding candidates through a hash of small square cells
 * instead of scanning all the pieces. sampled_distances then records how far points on the loops
 * stray to either side of the wanted distance, with a separate figure for lines that replace short
 * arcs, and loops_area sums what the loops enclose.
 */
#include "offset_checks.hpp"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <unordered_map>

#include "front_end_fixtures.hpp"

namespace pocket_test {

namespace {

// Starts on cells far wider than the tolerance; a point and every start equal to it lie in the
// 3 x 3 cells about the point's own.
class start_cells {
 public:
  explicit start_cells(const std::vector<PktSegment*>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const mw_vector s = pieces[i]->start();
      // The cells hold indices, which are only meaningful for the same vector in the same order.
      cells_[key(cell(s.x), cell(s.y))].push_back(i);
    }
  }
  template <class Visit>
  void near(const mw_vector& p, Visit visit) const {
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = cells_.find(key(cell(p.x) + dx, cell(p.y) + dy));
        if (it != cells_.end())
          for (std::size_t i : it->second) visit(i);
      }
  }

 private:
  // floor keeps the cells even across zero: -0.0005 falls in cell -1 and 0.0005 in cell 0, where a
  // plain cast would put both in 0.
  static std::int64_t cell(double v) { return static_cast<std::int64_t>(std::floor(v / 1e-3)); }
  // Distant cells can share a key, as (0, 1000003) and (1, 0) do, so a visitor must compare the
  // points itself. The nine keys about one cell always differ, so no start is visited twice in a
  // lookup.
  static std::int64_t key(std::int64_t i, std::int64_t j) { return i * 1000003 + j; }
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

}  // namespace

std::vector<std::vector<PktSegment*>> closed_loops(const std::vector<PktSegment*>& pieces,
                                                    int* left_over) {
  const start_cells starts(pieces);
  std::vector<bool> used(pieces.size(), false);
  std::vector<std::vector<PktSegment*>> loops;
  *left_over = 0;
  for (std::size_t first = 0; first < pieces.size(); ++first) {
    if (used[first]) continue;
    std::vector<std::size_t> loop = {first};
    used[first] = true;
    // A circle or an arc whose ends compare equal is a loop by itself. A line with equal ends is
    // not, and goes on to look for a successor.
    bool closed = mw_vector::equals(pieces[first]->end(), pieces[first]->start()) &&
                  pieces[first]->curve->kind() != 0;
    while (!closed) {
      const mw_vector end = pieces[loop.back()]->end();
      if (loop.size() > 1 && mw_vector::equals(end, pieces[first]->start())) {
        closed = true;
        break;
      }
      std::size_t next = pieces.size();
      double nearest = 1e300;
      // Several starts can compare equal to the same end; the smallest gap picks among them
      // whatever their order in the list.
      starts.near(end, [&](std::size_t i) {
        const mw_vector s = pieces[i]->start();
        const double gap = std::hypot(s.x - end.x, s.y - end.y);
        if (!used[i] && mw_vector::equals(s, end) && gap < nearest) {
          nearest = gap;
          next = i;
        }
      });
      if (next == pieces.size()) break;
      used[next] = true;
      loop.push_back(next);
    }
    // Pieces of a walk that fails stay marked as used, so each piece ends up either in one loop or
    // in the count, never in both.
    if (!closed) {
      *left_over += static_cast<int>(loop.size());
      continue;
    }
    loops.emplace_back();
    for (std::size_t i : loop) loops.back().push_back(pieces[i]);
  }
  return loops;
}

bool stands_for_short_arc(const PktSegment& piece) {
  return piece.curve->kind() == 0 && piece.source_segment &&
         !piece.source_segment->input_segment;
}

// Half of the 0.1 arc length at radius d spans the angle 0.05 / d, and tangents at the arc's ends
// meet at d / cos of that angle from the centre. For d = 1 the excess is about 0.00125. The angle
// must stay below a right angle, so d must exceed about 0.032.
double short_arc_excess(double d) { return d * (1 / std::cos(0.05 / d) - 1); }

distance_spread sampled_distances(const std::vector<std::vector<PktSegment*>>& loops,
                                 const outline_distance& distance, double d) {
  distance_spread range;
  for (const auto& loop : loops)
    for (const PktSegment* piece : loop)
      for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const mw_vector p = piece->curve->point_at(t);
        // Positive means beyond the distance, negative too close: with d = 2, a point 1.9995 away
        // gives -0.0005 and raises below to 0.0005.
        const double off = distance(p) - d;
        if (-off > range.below) {
          range.below = -off;
          std::ostringstream where;
          where << "(" << p.x << ", " << p.y << ")";
          range.worst = where.str();
        }
        double& above = stands_for_short_arc(*piece) ? range.above_short_arcs : range.above;
        above = std::max(above, off);
      }
  return range;
}

double loops_area(const std::vector<std::vector<PktSegment*>>& loops) {
  double area = 0.0;
  // The areas are signed, so a clockwise hole subtracts: a 10 x 10 outline with a 2 x 2 hole gives
  // 96.
  for (const auto& loop : loops) area += contour_area(loop);
  return area;
}

}  // namespace pocket_test
