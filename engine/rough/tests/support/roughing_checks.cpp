/*
 * Checks roughing toolpaths and returns the faults as texts, an empty list meaning that none was
 * found. The material check compares where a slightly grown flat cutter could stand on a grid over
 * the stock with where the cutting moves pass at each level. The structure checks test the path's
 * opening for their own pattern, then share one routine for the closing lift, point classes and
 * pass numbers. The drill check compares the drill points with the levels and with the plunges
 * found in the path.
 */
#include "engine/rough/tests/support/roughing_checks.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/mesh_truth.hpp"

namespace {

// Two heights or coordinates closer than this count as equal throughout these checks.
constexpr double same = 1e-6;
// Widens the test cutter on each side, so that spots the real cutter could only just enter are not
// demanded.
constexpr double material_margin = 0.05;

std::string point_text(const fm_position& p) {
  std::ostringstream o;
  o << p.x << " " << p.y << " " << p.z;
  return o.str();
}

bool is_cut(int point_class) { return point_class == 0 || point_class == 5; }

kez_box outline_box(const std::vector<fm_position>& outline) {
  // The bounds start inside out, so that the first point replaces them all.
  kez_box b(fm_position(-1e300, -1e300, 0), fm_position(1e300, 1e300, 0));
  for (const fm_position& p : outline) {
    b.max_x = std::max(b.max_x, p.x), b.max_y = std::max(b.max_y, p.y);
    b.min_x = std::min(b.min_x, p.x), b.min_y = std::min(b.min_y, p.y);
  }
  return b;
}

double segment_distance_xy(const fm_position& a, const fm_position& b, double x, double y) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  // The clamp keeps the nearest point on the segment: from (0, 0) to (10, 0), the point (12, 0)
  // gives t = 1.2, cut to 1, and distance 2. A segment of no length uses its start and avoids the
  // division by zero.
  const double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

// Inside by the even-odd rule and not within 1e-6 of the outline.
bool strictly_inside(const std::vector<fm_position>& outline, double x, double y) {
  return distance_to_polyline_xy(outline, x, y) >= same && inside_polygon_xy(outline, x, y);
}


// The cutting moves at one level, bucketed by XY cell for the coverage search.
class level_moves {
 public:
  level_moves(const std::vector<road_point>& path, double z, double cell) : cell_(cell) {
    for (std::size_t i = 1; i < path.size(); ++i) {
      const road_point &a = path[i - 1], &b = path[i];
      // A move takes its class from the point it ends at, and both ends must lie at the level, so
      // plunges and lifts clear nothing.
      if (std::fabs(a.p.z - z) > same || std::fabs(b.p.z - z) > same || !is_cut(b.point_class)) continue;
      const int k = static_cast<int>(moves_.size());
      moves_.push_back({a.p, b.p});
      // The move is listed in every cell its bounding box touches: with cell 10, a move from x 5
      // to x 25 goes into columns 0, 1 and 2. A long move is therefore found from anywhere along
      // it.
      for (int cx = key(std::min(a.p.x, b.p.x)); cx <= key(std::max(a.p.x, b.p.x)); ++cx)
        for (int cy = key(std::min(a.p.y, b.p.y)); cy <= key(std::max(a.p.y, b.p.y)); ++cy) cells_[{cx, cy}].push_back(k);
    }
  }
  bool within(double x, double y, double r) const {
    // A move that comes within r has its nearest point in this square, so only the square's cells
    // are searched.
    for (int cx = key(x - r); cx <= key(x + r); ++cx)
      for (int cy = key(y - r); cy <= key(y + r); ++cy) {
        auto it = cells_.find({cx, cy});
        if (it == cells_.end()) continue;
        for (int k : it->second)
          if (segment_distance_xy(moves_[k].first, moves_[k].second, x, y) <= r + same) return true;
      }
    return false;
  }

 private:
  // Rounding down keeps the cells equally wide across zero: with cell 10, -3 falls in cell -1 and
  // 3 in cell 0.
  int key(double v) const { return static_cast<int>(std::floor(v / cell_)); }
  double cell_;
  std::vector<std::pair<fm_position, fm_position>> moves_;
  std::map<std::pair<int, int>, std::vector<int>> cells_;
};

// The grid strictly inside [lo, hi] at most `spacing` apart.
std::vector<double> inner_grid(double lo, double hi, double spacing) {
  // From 0 to 10 at spacing 3 this gives 4 steps and the points 2.5, 5 and 7.5. The minimum of 2
  // steps leaves at least the midpoint of a narrow range.
  const int n = std::max(2, static_cast<int>(std::ceil((hi - lo) / spacing)));
  std::vector<double> out;
  for (int i = 1; i < n; ++i) out.push_back(lo + (hi - lo) * i / n);
  return out;
}

}  // namespace

int level_index(const std::vector<double>& levels, double z) {
  // The first level within the tolerance wins; -1 tells callers that the height is on no level.
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (std::fabs(levels[i] - z) < same) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> material_faults(const std::vector<test_triangle>& triangles,
                                         const std::vector<fm_position>& stock_outline,
                                         const std::vector<double>& levels, const std::vector<road_point>& path,
                                         double diameter, double allowance, double step_over, int most) {
  std::vector<std::string> faults;
  const gouge_mesh mesh(triangles);
  // The growth is per side, hence doubled: diameter 10 and allowance 0.5 give a cutter of 11.1.
  const gouge_cutter grown = gouge_cutter::flat(diameter + 2 * (allowance + material_margin));
  const kez_box stock = outline_box(stock_outline);
  const std::vector<double> xs = inner_grid(stock.min_x, stock.max_x, step_over / 2);
  const std::vector<double> ys = inner_grid(stock.min_y, stock.max_y, step_over / 2);
  // Points off the stock (or on its contour) ask for nothing: their drop is taken as out of reach.
  std::vector<double> drops;
  // The drop does not depend on the level, so it is computed once per point and used again for
  // each level.
  for (double y : ys)
    for (double x : xs)
      drops.push_back(strictly_inside(stock_outline, x, y) ? exact_tip_drop(mesh, grown, x, y) : 1e300);
  double lowest = 1e300;
  for (const test_triangle& t : triangles) lowest = std::min({lowest, t.a.z, t.b.z, t.c.z});
  int count = 0;
  for (double z : levels) {
    // Levels at or below the model's lowest vertex are not checked.
    if (z <= lowest + same) continue;
    // With cells as wide as the cutter, a search by its radius touches only a few of them.
    const level_moves moves(path, z, diameter);
    std::size_t k = 0;
    for (double y : ys)
      for (double x : xs) {
        // The index must advance for skipped points too, and the loops must run y then x as above,
        // or drops and points no longer match.
        const double drop = drops[k++];
        // A point is owed a cut when the grown cutter can go down to the level there, and it is
        // cut when a move's centre line passes within the real radius.
        if (drop > z + same || moves.within(x, y, diameter / 2)) continue;
        // Every uncut point is counted, but only the first `most` are written out; the rest are
        // summed up in one line.
        if (++count <= most) faults.push_back("level " + std::to_string(z) + ": uncut at " + std::to_string(x) + " " + std::to_string(y));
      }
  }
  if (count > most) faults.push_back("and " + std::to_string(count - most) + " more");
  return faults;
}

namespace {

bool is_at(const fm_position& p, const fm_position& q) {
  return std::fabs(p.x - q.x) <= same && std::fabs(p.y - q.y) <= same && std::fabs(p.z - q.z) <= same;
}

// The closing lift, the classes, the lifts after class 5 (when lifts_after_5) and the pass numbers.
void add_structure_faults(const std::vector<road_point>& path, const std::vector<double>& levels, bool lifts_after_5,
                          std::vector<std::string>& faults) {
  // Needs a path with at least one point; both callers return early on an empty one.
  const int last_segment = path.back().segment;
  std::vector<road_point> closing;
  for (const road_point& p : path)
    if (p.segment == last_segment) closing.push_back(p);
  if (closing.size() != 2 || closing[0].point_class != 1 || closing[1].point_class != 2)
    faults.push_back("the last segment is no closing lift");
  int first_cut_level = -1;
  std::set<int> cut_levels;
  for (const road_point& p : path) {
    if (p.point_class < 0 || p.point_class > 5) faults.push_back("class " + std::to_string(p.point_class) + " at " + point_text(p.p));
    if (!is_cut(p.point_class)) continue;
    const int level = level_index(levels, p.p.z);
    if (level < 0) {
      faults.push_back("a cut off every level at " + point_text(p.p));
      continue;
    }
    if (first_cut_level < 0) first_cut_level = level;
    // A set, so that a level cut in several places counts once in the closing segment's number.
    cut_levels.insert(level);
  }
  for (std::size_t i = 1; i < path.size() && lifts_after_5; ++i)
    if (path[i].point_class == 1 && path[i - 1].point_class != 5)
      faults.push_back("a lift at " + point_text(path[i].p) + " after class " + std::to_string(path[i - 1].point_class));
  int last_cut_level = -1;
  // Each round takes one run of points with the same segment number and checks the pass number of
  // its first point.
  for (std::size_t i = 0; i < path.size();) {
    const int segment = path[i].segment;
    std::size_t end = i;
    while (end < path.size() && path[end].segment == segment) ++end;
    int expected = -1;
    const road_point& head = path[i];
    if (segment == last_segment) {
      // The closing lift carries the number of different levels cut: cuts on indices 0, 1 and 2
      // give 3.
      expected = static_cast<int>(cut_levels.size());
    } else if (i == 0) {
      // The opening segment expects 1 when the first cut is on index 0 or 1, and the index itself
      // further down: index 3 gives 3.
      expected = first_cut_level <= 0 ? 1 : first_cut_level;
    } else if (head.point_class == 1) {
      // A segment that starts with a lift still belongs to the level it leaves: after a cut on
      // index 2 it expects 3.
      expected = last_cut_level + 1;
    } else {
      // Other segments take their number from their first cut, index plus one.
      for (std::size_t k = i; k < end && expected < 0; ++k)
        if (is_cut(path[k].point_class)) expected = level_index(levels, path[k].p.z) + 1;
    }
    if (head.pass != expected)
      faults.push_back("segment " + std::to_string(segment) + " from " + point_text(head.p) + " numbered " +
                       std::to_string(head.pass) + ", not " + std::to_string(expected));
    // Updated only after the check, so that a lift is compared with the cuts before its own
    // segment.
    for (std::size_t k = i; k < end; ++k)
      if (is_cut(path[k].point_class)) last_cut_level = level_index(levels, path[k].p.z);
    i = end;
  }
}

}  // namespace

std::vector<std::string> structure_faults(const std::vector<road_point>& path, const std::vector<double>& levels,
                                          const fm_position& start, bool ramp) {
  std::vector<std::string> faults;
  if (path.empty()) return {"no points"};
  const road_point& first = path.front();
  if (first.point_class != 3 || !is_at(first.p, start))
    faults.push_back("first point " + point_text(first.p) + " class " + std::to_string(first.point_class));
  // On a ramp run a lift may follow a class other than 5, so that check is switched off.
  add_structure_faults(path, levels, !ramp, faults);
  return faults;
}

std::vector<std::string> zigzag_structure_faults(const std::vector<road_point>& path, const std::vector<double>& levels,
                                                 const fm_position& start, bool from_outside) {
  std::vector<std::string> faults;
  if (path.empty()) return {"no points"};
  const road_point& first = path.front();
  // The path may open with the start point itself, class 2, or, when it enters from outside, with
  // a class 3 point elsewhere.
  const bool start_first = first.point_class == 2 && is_at(first.p, start);
  const bool lead_first = from_outside && first.point_class == 3 && !is_at(first.p, start);
  if (!start_first && !lead_first)
    faults.push_back("first point " + point_text(first.p) + " class " + std::to_string(first.point_class));
  // After the start point the path must go on with class 3 and then class 4; the size is tested
  // first so that both can be read.
  if (start_first && (path.size() < 3 || path[1].point_class != 3 || path[2].point_class != 4))
    faults.push_back("no approach after the start point");
  add_structure_faults(path, levels, true, faults);
  return faults;
}

std::vector<std::string> drill_faults(const std::vector<fm_position>& drills, const std::vector<road_point>& path,
                                      const std::vector<double>& levels) {
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < drills.size(); ++i) {
    const fm_position& d = drills[i];
    // Starting at i + 1 reports each pair once; height is ignored, so two points above one another
    // count as a double.
    for (std::size_t k = i + 1; k < drills.size(); ++k)
      if (std::fabs(drills[k].x - d.x) < same && std::fabs(drills[k].y - d.y) < same)
        faults.push_back("two drill points at " + point_text(d) + " and " + point_text(drills[k]));
    if (level_index(levels, d.z) < 0) faults.push_back("a drill point off every level: " + point_text(d));
    double lowest = 1e300;
    for (std::size_t k = 1; k < path.size(); ++k) {
      const road_point &a = path[k - 1], &b = path[k];
      // A plunge leaves a class 4 point downwards, with both of its ends over the drill point in
      // plan.
      if (a.point_class != 4 || b.p.z >= a.p.z - same) continue;
      if (std::fabs(a.p.x - d.x) < same && std::fabs(a.p.y - d.y) < same && std::fabs(b.p.x - d.x) < same &&
          std::fabs(b.p.y - d.y) < same)
        lowest = std::min(lowest, b.p.z);
    }
    // The drill point must reach as deep as the deepest plunge there: with plunges to -5 and -10,
    // a point at -5 is reported.
    if (lowest < d.z - same)
      faults.push_back("the drill point " + point_text(d) + " is above a plunge down to " + std::to_string(lowest));
  }
  return faults;
}
