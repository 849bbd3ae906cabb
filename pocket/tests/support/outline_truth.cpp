/*
 * Computes reference answers straight from the outlines: the distance from a point to the nearest
 * edge, the area of an ideal shape after an offset, and the parts of a line that keep a given
 * distance from every edge. outline_distance builds a tree of bounding boxes once and uses it to
 * skip edges in each query. clear_stretches works by subtraction, starting from the line's
 * intervals inside the boundary and removing the islands and then the neighbourhood of each edge.
 * Positions on a line are multiples of u, which must have unit length.
 */
#include "outline_truth.hpp"

#include <algorithm>
#include <cmath>

namespace pocket_test {

namespace {

// Boxes grouped under one parent. The constructor and nearest both rely on it: the children of box
// i are i * fan onwards, so box 2 covers boxes 16 to 23 of the level below.
constexpr int fan = 8;

double segment_distance(const mw_vector& p, xy a, xy b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // The clamp keeps the foot of the perpendicular on the edge. Repeated points make an edge
  // without length, which is measured as the point a.
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

using stretch = std::pair<double, double>;

// The positions s where origin + s u lies within r of the segment a..b: one interval (the
// band along the segment and the discs at its ends make a convex capsule).
bool near_segment(const mw_vector& origin, const mw_vector& u, xy a, xy b, double r, stretch* out) {
  // The limits start inverted to mean that nothing is in reach. Both discs and the band only widen
  // them, which is right because their union meets the line in a single interval.
  double lo = 1e300, hi = -1e300;
  auto disc = [&](xy c) {
    const double fx = origin.x - c.x, fy = origin.y - c.y;
    const double along = fx * u.x + fy * u.y;
    // The discriminant of |f + s u| = r for a unit u; below 0 the line misses the disc. From
    // origin (0, 0) along x, a disc at (5, 3) with r = 5 has along = -5 and a discriminant of 16,
    // so s runs from 1 to 9.
    const double disc = along * along - (fx * fx + fy * fy - r * r);
    if (disc < 0) return;
    lo = std::min(lo, -along - std::sqrt(disc));
    hi = std::max(hi, -along + std::sqrt(disc));
  };
  disc(a);
  disc(b);
  const double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
  if (len > 0) {
    const double tx = ex / len, ty = ey / len;  // along the segment, then across it
    const double fx = origin.x - a.x, fy = origin.y - a.y;
    double s0 = -1e300, s1 = 1e300;
    auto keep = [&](double value, double rate, double low, double high) {
      // low <= value + rate s <= high
      if (rate == 0) {
        // The value is constant along the line and out of range, so s0 is raised to empty the
        // interval. The line cannot be both parallel and square to the segment, so the other call
        // brings s1 below 1e300 and s0 <= s1 fails.
        if (value < low || value > high) s0 = 1e300;
        return;
      }
      double p = (low - value) / rate, q = (high - value) / rate;
      if (p > q) std::swap(p, q);
      s0 = std::max(s0, p);
      s1 = std::min(s1, q);
    };
    // The first call bounds the position along the segment to its length, the second the offset
    // across it to r on either side.
    keep(fx * tx + fy * ty, u.x * tx + u.y * ty, 0.0, len);
    keep(-fx * ty + fy * tx, -u.x * ty + u.y * tx, -r, r);
    if (s0 <= s1) {
      lo = std::min(lo, s0);
      hi = std::max(hi, s1);
    }
  }
  if (lo > hi) return false;
  *out = {lo, hi};
  return true;
}

// Positions where the line crosses the polygon's edges (each edge counted on one side of a
// vertex only), sorted: between the first and second the line is inside, and so on.
std::vector<double> crossings(const std::vector<xy>& polygon, const mw_vector& origin,
                              const mw_vector& u) {
  std::vector<double> s;
  const mw_vector n(-u.y, u.x, 0.0);
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const xy a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const double da = (a.x - origin.x) * n.x + (a.y - origin.y) * n.y;
    const double db = (b.x - origin.x) * n.x + (b.y - origin.y) * n.y;
    // A point exactly on the line counts with the negative side. An outline passing through the
    // line at a vertex is thus counted once, and an edge lying along the line not at all. The
    // sides differ past this test, so da - db cannot be 0.
    if ((da > 0) == (db > 0)) continue;
    const double t = da / (da - db);
    const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
    s.push_back((x - origin.x) * u.x + (y - origin.y) * u.y);
  }
  std::sort(s.begin(), s.end());
  return s;
}

std::vector<stretch> subtract(const std::vector<stretch>& from, const stretch& cut) {
  std::vector<stretch> out;
  for (const stretch& f : from) {
    // A cut that only touches an end changes nothing. Otherwise up to two parts remain: (0, 10)
    // less (3, 5) leaves (0, 3) and (5, 10), and a cut over the whole stretch leaves none.
    if (cut.second <= f.first || cut.first >= f.second) {
      out.push_back(f);
      continue;
    }
    if (cut.first > f.first) out.push_back({f.first, cut.first});
    if (cut.second < f.second) out.push_back({cut.second, f.second});
  }
  return out;
}

double rectangle_area(const ideal_shape& s, double grow) {
  const double w = std::fabs(s.c - s.a), h = std::fabs(s.d - s.b);
  // Growing rounds the corners: the sides add four strips and the corners four quarter discs. A 10
  // x 4 rectangle grown by 1 has 40 + 28 + pi; shrunk by 1 it keeps sharp corners and has 8 x 2 =
  // 16.
  if (grow >= 0) return w * h + 2 * (w + h) * grow + M_PI * grow * grow;
  return std::max(w + 2 * grow, 0.0) * std::max(h + 2 * grow, 0.0);
}

double circle_area(const ideal_shape& s, double grow) {
  // Held at 0, because squaring a negative radius would give a vanished circle an area again.
  const double r = std::max(s.c + grow, 0.0);
  return M_PI * r * r;
}

double shape_area(const ideal_shape& s, double grow) {
  return s.kind == ideal_shape::form::rectangle ? rectangle_area(s, grow) : circle_area(s, grow);
}

}  // namespace

double outline_distance::box::distance(const mw_vector& p) const {
  // At most one of the two differences is positive, and inside the box's range neither is, which
  // gives 0. The result is never more than the distance to an edge in the box.
  const double dx = std::max({0.0, lx - p.x, p.x - hx});
  const double dy = std::max({0.0, ly - p.y, p.y - hy});
  return std::hypot(dx, dy);
}

outline_distance::outline_distance(const std::vector<std::vector<xy>>& polygons) {
  for (const auto& poly : polygons)
    for (std::size_t i = 0; i < poly.size(); ++i) edges_.push_back({poly[i], poly[(i + 1) % poly.size()]});
  // Level 0 has one box per edge under the same index, and each level above groups the one below
  // until a single box is left: 100 edges give levels of 100, 13, 2 and 1.
  levels_.emplace_back();
  for (const edge& e : edges_)
    levels_[0].push_back({std::min(e.a.x, e.b.x), std::min(e.a.y, e.b.y), std::max(e.a.x, e.b.x),
                          std::max(e.a.y, e.b.y)});
  while (levels_.back().size() > 1) {
    const std::vector<box>& below = levels_.back();
    std::vector<box> up;
    for (std::size_t i = 0; i < below.size(); i += fan) {
      box b = below[i];
      for (std::size_t k = i + 1; k < below.size() && k < i + fan; ++k) {
        b.lx = std::min(b.lx, below[k].lx);
        b.ly = std::min(b.ly, below[k].ly);
        b.hx = std::max(b.hx, below[k].hx);
        b.hy = std::max(b.hy, below[k].hy);
      }
      up.push_back(b);
    }
    // This may move the levels and invalidate the reference below, so it has to come after the
    // last use of it.
    levels_.push_back(up);
  }
}

void outline_distance::nearest(int level, int i, const mw_vector& p, double* best) const {
  // Nothing in a box can be nearer than the box itself, so one no closer than the best so far is
  // skipped with all its children.
  if (levels_[level][i].distance(p) >= *best) return;
  if (level == 0) {
    *best = std::min(*best, segment_distance(p, edges_[i].a, edges_[i].b));
    return;
  }
  // The nearer children first, so that the far ones are cut off.
  std::vector<std::pair<double, int>> children;
  const int count = static_cast<int>(levels_[level - 1].size());
  // The last parent of a level may have fewer than fan children, hence the second limit.
  for (int c = i * fan; c < count && c < (i + 1) * fan; ++c)
    children.emplace_back(levels_[level - 1][c].distance(p), c);
  std::sort(children.begin(), children.end());
  for (const auto& [distance, c] : children) nearest(level - 1, c, p, best);
}

double outline_distance::operator()(const mw_vector& p) const {
  double best = 1e300;
  // The root is the only box of the top level. Without edges there is no root to visit, and the
  // distance stays 1e300.
  if (!edges_.empty()) nearest(static_cast<int>(levels_.size()) - 1, 0, p, &best);
  return best;
}

double ideal_offset_area(const std::vector<ideal_shape>& ideal, int side, double d) {
  if (ideal.empty()) return 0.0;
  // Side 1 shrinks the boundary and grows the islands by the same d. A 10 x 10 square with a round
  // island of radius 1 and d = 1 gives 64 - 4 pi. The subtraction presumes that the moved islands
  // stay apart and inside the moved boundary.
  const double grow = side == 1 ? -d : d;
  double area = shape_area(ideal[0], grow);
  for (std::size_t k = 1; k < ideal.size(); ++k) area -= shape_area(ideal[k], -grow);
  return std::max(area, 0.0);
}

std::vector<std::pair<double, double>> clear_stretches(const std::vector<xy>& boundary,
                                                       const std::vector<std::vector<xy>>& islands,
                                                       const mw_vector& origin, const mw_vector& u,
                                                       double r) {
  std::vector<stretch> clear;
  const std::vector<double> in = crossings(boundary, origin, u);
  // Sorted crossings alternate between entering and leaving, so each pair bounds a stretch inside.
  for (std::size_t k = 0; k + 1 < in.size(); k += 2) clear.push_back({in[k], in[k + 1]});
  for (const auto& island : islands) {
    const std::vector<double> s = crossings(island, origin, u);
    for (std::size_t k = 0; k + 1 < s.size(); k += 2) clear = subtract(clear, {s[k], s[k + 1]});
  }
  std::vector<const std::vector<xy>*> all = {&boundary};
  for (const auto& island : islands) all.push_back(&island);
  for (const auto* poly : all)
    for (std::size_t i = 0; i < poly->size(); ++i) {
      stretch near;
      // For a 10 x 10 square crossed at mid-height with r = 1, the side edges remove (-1, 1) and
      // (9, 11) from (0, 10), leaving (1, 9).
      if (near_segment(origin, u, (*poly)[i], (*poly)[(i + 1) % poly->size()], r, &near))
        clear = subtract(clear, near);
    }
  return clear;
}

bool inside_polygon(const mw_vector& p, const std::vector<xy>& polygon) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const xy a = polygon[i], b = polygon[j];
    // Counts the edges crossed by a ray from p towards larger x; an odd count means inside. The
    // first test treats a vertex level with p as belonging to one side, and it also rules out
    // horizontal edges, so the division is never by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace pocket_test
