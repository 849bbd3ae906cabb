#include "engine/core/tests/support/gouge_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "engine/core/tests/support/gouge_envelope.hpp"
#include "engine/core/toolpath.hpp"

namespace {

using gouge::envelope;
using gouge::facet;
using gouge::v3;

constexpr double out_of_reach = -std::numeric_limits<double>::infinity();
constexpr int sideways_directions = 16;
// Pushes also tilt upwards, in steps of 15 degrees below the vertical: a shape squeezed between a
// wall and a rising slope beside it is freed only by a push away from the wall with a lift.
constexpr int push_elevations = 6;
constexpr int push_directions = sideways_directions * push_elevations;

struct path_point {
  fm_position tip;
  int segment = -1, point = -1;
};

// The facets whose XY box comes within `reach` of the box (x0, y0)-(x1, y1), highest top first:
// a drop can stop at the first facet whose top lies below the best tip found.
void gather_near(const gouge_mesh& mesh, double x0, double y0, double x1, double y1, double reach,
                 std::vector<const facet*>& out) {
  out.clear();
  for (const facet& f : mesh.facets())
    if (f.max_x >= x0 - reach && f.min_x <= x1 + reach && f.max_y >= y0 - reach && f.min_y <= y1 + reach)
      out.push_back(&f);
  std::sort(out.begin(), out.end(), [](const facet* a, const facet* b) { return a->max_z > b->max_z; });
}

// The ball reaches into the material by its radius less the distance from its centre to the
// mesh; a centre under the material (a facet above it) is buried, deeper than the radius.
double ball_depth(const envelope& e, const std::vector<const facet*>& near, const fm_position& tip) {
  const v3 c{tip.x, tip.y, tip.z + e.centre_above_tip};
  double best = std::numeric_limits<double>::infinity();
  bool buried = false;
  for (const facet* f : near) {
    if (!buried && !f->vertical && gouge::inside_xy(*f, c.x, c.y) && gouge::plane_z(*f, c.x, c.y) > c.z)
      buried = true;
    if (gouge::squared_box_distance(*f, c) < best) best = std::min(best, gouge::squared_distance(*f, c));
  }
  if (near.empty()) return out_of_reach;
  const double d = std::sqrt(best);
  return buried ? e.radius + d : e.radius - d;
}

// The tip height of the shape resting on the facets at (x, y); out of reach when none is under it.
// The plane contacts cost little and give a floor that spares most edge searches.
double dropped_tip(const envelope& e, const std::vector<const facet*>& near, double x, double y) {
  double best = out_of_reach;
  for (const facet* f : near) best = std::max(best, gouge::tip_on_plane(e, *f, x, y));
  for (const facet* f : near) {
    if (f->max_z <= best) break;  // no lower facet can lift the tip above its own top
    best = gouge::tip_on_edges(e, *f, x, y, best);
  }
  return best;
}

double drop_depth(const envelope& e, const std::vector<const facet*>& near, const fm_position& tip) {
  const double rest = dropped_tip(e, near, tip.x, tip.y);
  return rest == out_of_reach ? out_of_reach : rest - (tip.z - e.tip_below);
}

// How far from a sample facets can matter: the radius, and the pushes of side contact.
double reach(const envelope& e, const gouge_options& options) {
  return options.side_contact && e.shape != gouge_shape::ball ? e.radius + options.tolerance : e.radius;
}

// Direction k: sideways in one of the sixteen directions, tilted up by k / 16 steps of 15 degrees.
fm_position pushed(const fm_position& tip, double by, int direction) {
  const double a = 2 * std::numbers::pi * (direction % sideways_directions) / sideways_directions;
  const double e = (direction / sideways_directions) * std::numbers::pi / 12;
  const double across = by * std::cos(e);
  return {tip.x + across * std::cos(a), tip.y + across * std::sin(a), tip.z + by * std::sin(e)};
}

// The least push in direction k that leaves the shape clear, between a push `by` that does and
// none, narrowed down by halving.
double least_clear_push(const envelope& e, const std::vector<const facet*>& near, const fm_position& tip, int k,
                        double by) {
  double lo = 0, hi = by;
  for (int halving = 0; halving < 10; ++halving) {
    const double mid = 0.5 * (lo + hi);
    if (drop_depth(e, near, pushed(tip, mid, k)) > 0)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

// The shortest push of at most `limit` in one of the push directions after which the shape is
// clear by the drop (rests at or below its tip); infinity when none is found. A push counts only
// once the shape is seen clear at its end, so it bounds from above how far the shape reaches into
// the material.
double sideways_depth(const envelope& e, const std::vector<const facet*>& near, const fm_position& tip,
                      double limit) {
  const double first = limit / 8;  // a contact it clears is as good as tangent: no narrowing down
  for (double by = first; by <= limit * (1 + 1e-12); by *= 2) {
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < push_directions; ++k) {
      if (drop_depth(e, near, pushed(tip, by, k)) > 0) continue;
      if (by == first) return by;
      best = std::min(best, least_clear_push(e, near, tip, k, by));
    }
    if (best < std::numeric_limits<double>::infinity()) return best;
  }
  return std::numeric_limits<double>::infinity();
}

// With side contact a reach the drop reads gives way to a shorter push of at most the tolerance
// that clears the shape.
double depth_at(const envelope& e, const std::vector<const facet*>& near, const fm_position& tip,
                const gouge_options& options) {
  if (e.shape == gouge_shape::ball) return ball_depth(e, near, tip);
  const double d = drop_depth(e, near, tip);
  if (!options.side_contact || d <= 0) return d;
  return std::min(d, sideways_depth(e, near, tip, options.tolerance));
}

// The depth of a written point: the least depth among the points it stands for, within half the
// resolution on each axis (the corners of that box, the depth being close to linear across it).
double written_depth(const envelope& e, const std::vector<const facet*>& near, const fm_position& tip,
                     const gouge_options& options) {
  const double d = depth_at(e, near, tip, options);
  if (!(options.resolution > 0) || d <= options.tolerance) return d;
  const double h = 0.5 * options.resolution;
  double least = d;
  for (const double dx : {-h, 0.0, h})
    for (const double dy : {-h, 0.0, h})
      least = std::min(least, depth_at(e, near, fm_position(tip.x + dx, tip.y + dy, tip.z + h), options));
  return least;
}

double spacing_for(const gouge_cutter& cutter, const gouge_options& options) {
  const double tenth = 0.1 * cutter.radius;
  return options.sample_spacing > 0 ? std::min(tenth, options.sample_spacing) : tenth;
}

struct sample {
  fm_position tip;
  int move;
};

// Runs the samples in windows of nearby positions, so that the facets in reach are gathered once
// per window rather than once per sample, and keeps the deepest sample of every move.
class sample_runner {
 public:
  sample_runner(const gouge_mesh& mesh, const envelope& e, int moves, const gouge_options& options)
      : mesh_(mesh), e_(e), options_(options), width_(std::max(2 * e.radius, 1.0)), depth_(moves, out_of_reach),
        at_(moves) {}

  void add(const fm_position& tip, int move) {
    if (!window_.empty()) {
      const double x0 = std::min(x0_, tip.x), x1 = std::max(x1_, tip.x);
      const double y0 = std::min(y0_, tip.y), y1 = std::max(y1_, tip.y);
      if (x1 - x0 > width_ || y1 - y0 > width_) flush();
    }
    if (window_.empty()) x0_ = x1_ = tip.x, y0_ = y1_ = tip.y;
    x0_ = std::min(x0_, tip.x), x1_ = std::max(x1_, tip.x);
    y0_ = std::min(y0_, tip.y), y1_ = std::max(y1_, tip.y);
    window_.push_back({tip, move});
    ++samples_;
  }

  void flush() {
    if (window_.empty()) return;
    gather_near(mesh_, x0_, y0_, x1_, y1_, reach(e_, options_), near_);
    for (const sample& s : window_) {
      const double d = written_depth(e_, near_, s.tip, options_);
      if (d > depth_[s.move]) depth_[s.move] = d, at_[s.move] = s.tip;
    }
    window_.clear();
  }

  long samples() const { return samples_; }
  double depth(int move) const { return depth_[move]; }
  const fm_position& deepest_at(int move) const { return at_[move]; }

 private:
  const gouge_mesh& mesh_;
  const envelope& e_;
  const gouge_options& options_;
  double width_;
  std::vector<double> depth_;
  std::vector<fm_position> at_;
  std::vector<sample> window_;
  std::vector<const facet*> near_;
  double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
  long samples_ = 0;
};

void sample_move(sample_runner& runner, const fm_position& a, const fm_position& b, int move, double spacing) {
  const double length = fm_position::distance(a, b);
  const int n = std::max(1, static_cast<int>(std::ceil(length / spacing)));
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    runner.add(fm_position(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)), move);
  }
}

gouge_report check_points(const gouge_mesh& mesh, const gouge_cutter& cutter,
                          const std::vector<path_point>& path, const gouge_options& options) {
  if (!(options.tolerance >= 0)) throw std::invalid_argument("gouge check: the tolerance is negative");
  const envelope e = gouge::grown_envelope(cutter, options.allowance, options.growth);
  gouge_report report;
  report.deepest = out_of_reach;
  report.tolerance = options.tolerance;
  if (path.empty()) return report;
  const int moves = path.size() == 1 ? 1 : static_cast<int>(path.size()) - 1;
  sample_runner runner(mesh, e, moves, options);
  const double spacing = spacing_for(cutter, options);
  for (int m = 0; m < moves; ++m)
    sample_move(runner, path[m].tip, path[std::min<std::size_t>(m + 1, path.size() - 1)].tip, m, spacing);
  runner.flush();
  report.moves = moves;
  report.samples = runner.samples();
  for (int m = 0; m < moves; ++m) {
    const double d = runner.depth(m);
    if (d > options.tolerance) ++report.moves_over;
    if (d <= report.deepest) continue;
    const path_point& end = path[std::min<std::size_t>(m + 1, path.size() - 1)];
    report.deepest = d;
    report.worst = {m, path[m].tip, end.tip, runner.deepest_at(m), d, end.segment, end.point};
  }
  return report;
}

}  // namespace

gouge_cutter gouge_cutter::ball(double diameter) { return {gouge_shape::ball, diameter / 2, 0, 0, 0}; }

gouge_cutter gouge_cutter::flat(double diameter) { return {gouge_shape::flat, diameter / 2, 0, 0, 0}; }

gouge_cutter gouge_cutter::bull_nose(double diameter, double corner_radius) {
  return {gouge_shape::bull_nose, diameter / 2, corner_radius, 0, 0};
}

gouge_cutter gouge_cutter::taper(double diameter, double frustum_length, double half_angle_degrees) {
  const double tip = diameter / 2 - frustum_length * std::tan(half_angle_degrees * std::numbers::pi / 180.0);
  return {gouge_shape::taper, diameter / 2, 0, tip, frustum_length};
}

gouge_mesh::gouge_mesh(const std::vector<test_triangle>& triangles) {
  facets_.reserve(triangles.size());
  for (const test_triangle& t : triangles) facets_.push_back(gouge::make_facet(t));
}

std::string gouge_report::describe() const {
  char text[512];
  if (worst.index < 0) {
    std::snprintf(text, sizeof text, "the cutter never reaches the model (%d moves, %ld samples)", moves, samples);
    return text;
  }
  std::snprintf(text, sizeof text,
                "deepest cut %.4f mm on move %d (segment %d, location %d) from (%.4f %.4f %.4f) to "
                "(%.4f %.4f %.4f), deepest at (%.4f %.4f %.4f); %d of %d moves deeper than %.4f mm "
                "(%ld samples)",
                deepest, worst.index, worst.segment, worst.point, worst.from.x, worst.from.y, worst.from.z,
                worst.to.x, worst.to.y, worst.to.z, worst.deepest_at.x, worst.deepest_at.y,
                worst.deepest_at.z, moves_over, moves, tolerance, samples);
  return text;
}

gouge_report check_gouges(const gouge_mesh& mesh, const gouge_cutter& cutter,
                          const std::vector<fm_position>& path, const gouge_options& options) {
  std::vector<path_point> points;
  points.reserve(path.size());
  for (const fm_position& p : path) points.push_back({p});
  return check_points(mesh, cutter, points, options);
}

gouge_report check_gouges(const gouge_mesh& mesh, const gouge_cutter& cutter, const fm_toolpath& path,
                          const gouge_options& options) {
  std::vector<path_point> points;
  for (int s = 0; s < path.segment_count(); ++s) {
    const toolpath_seg* segment = path.segment_at(s);
    for (int i = 0; segment != nullptr && i < segment->count(); ++i)
      if (const kez_cutter_tip* location = segment->at(i)) points.push_back({location->position, s, i});
  }
  return check_points(mesh, cutter, points, options);
}

double gouge_depth_at(const gouge_mesh& mesh, const gouge_cutter& cutter, const fm_position& tip,
                      const gouge_options& options) {
  const envelope e = gouge::grown_envelope(cutter, options.allowance, options.growth);
  std::vector<const facet*> near;
  gather_near(mesh, tip.x, tip.y, tip.x, tip.y, reach(e, options), near);
  return depth_at(e, near, tip, options);
}

double exact_tip_drop(const gouge_mesh& mesh, const gouge_cutter& cutter, double x, double y) {
  const envelope e = gouge::grown_envelope(cutter, 0.0, allowance_growth::every_side);
  std::vector<const facet*> near;
  gather_near(mesh, x, y, x, y, e.radius, near);
  return dropped_tip(e, near, x, y);
}
