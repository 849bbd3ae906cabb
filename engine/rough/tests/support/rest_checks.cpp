#include "engine/rough/tests/support/rest_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/core/toolpath.hpp"

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// Centres of the brute-force drops along a section, this far apart: the previous ball's, and the
// rest ball's, whose reach near a wall changes fastest.
constexpr double previous_centre_spacing = 0.02;
constexpr double rest_centre_spacing = 0.005;
// The rest ball's reach along a section is a polyline through points this far apart.
constexpr double reach_curve_spacing = 0.01;

struct plan_point {
  double x, y;
};

// A line across the corner in plan: point = origin + t u.
struct section_line {
  plan_point origin, u;
  plan_point at(double t) const { return {origin.x + t * u.x, origin.y + t * u.y}; }
};

// The lowest surface that a ball dropped at centres t0, t0 + h, ... along the section leaves at
// each point of the section, sampled by centre; a lookup for sample points.
class ball_floor {
 public:
  ball_floor(const gouge_mesh& mesh, const section_line& s, double radius, double from, double to, double h)
      : s_(s), radius_(radius), from_(from), h_(h) {
    const gouge_cutter ball = gouge_cutter::ball(2 * radius);
    for (double t = from; t <= to + 1e-12; t += h) {
      const plan_point c = s.at(t);
      tips_.push_back(exact_tip_drop(mesh, ball, c.x, c.y));
    }
  }
  // The lowest height of the balls' lower surfaces at section parameter t.
  double at(double t) const {
    double lowest = infinity;
    for (std::size_t k = 0; k < tips_.size(); ++k) {
      const double d = from_ + k * h_ - t;
      if (std::fabs(d) > radius_ || !std::isfinite(tips_[k])) continue;
      lowest = std::min(lowest, tips_[k] + radius_ - std::sqrt(radius_ * radius_ - d * d));
    }
    return lowest;
  }
  // The centre that gives at(t).
  plan_point best_centre(double t) const {
    double lowest = infinity;
    double best = t;
    for (std::size_t k = 0; k < tips_.size(); ++k) {
      const double d = from_ + k * h_ - t;
      if (std::fabs(d) > radius_ || !std::isfinite(tips_[k])) continue;
      const double z = tips_[k] + radius_ - std::sqrt(radius_ * radius_ - d * d);
      if (z < lowest) lowest = z, best = from_ + k * h_;
    }
    return s_.at(best);
  }

 private:
  section_line s_;
  double radius_, from_, h_;
  std::vector<double> tips_;
};

// Every tip in order; with `cutting`, whether the move from a tip to the next one runs inside a
// segment that starts cutting (not a lead or a lifted link).
std::vector<fm_position> tool_tips(const fm_toolpath& path, std::vector<bool>* cutting = nullptr) {
  std::vector<fm_position> tips;
  for (int i = 0; i < path.segment_count(); ++i) {
    const toolpath_seg* s = path.segment_at(i);
    const bool cuts = s->count() > 0 && s->at(0)->point_class() == kez_class_cut;
    for (int k = 0; k < s->count(); ++k) {
      tips.push_back(s->at(k)->position);
      if (cutting != nullptr) cutting->push_back(cuts && k + 1 < s->count());
    }
  }
  return tips;
}

// Where the centres along a section alone cannot follow the model (across the creases of a
// faceted face) the ball's envelope at a point is searched for among centres all around it,
// from the best centre on the section: a pattern search whose steps halve from half a
// millimetre. It finds a centre at least as good as the one it starts from, so the envelope it
// gives never lies below the true one.
class ball_floor_search {
 public:
  ball_floor_search(const gouge_mesh& mesh, double radius) : mesh_(mesh), ball_(gouge_cutter::ball(2 * radius)), radius_(radius) {}
  double at(double x, double y, plan_point c) const {
    double best = surface_at(x, y, c);
    for (double step = 0.5; step > 0.002; step /= 2) {
      for (bool moved = true; moved;) {
        moved = false;
        for (int i = -1; i <= 1; ++i) {
          for (int j = -1; j <= 1; ++j) {
            const plan_point n{c.x + i * step, c.y + j * step};
            const double z = surface_at(x, y, n);
            if (z < best - 1e-12) best = z, c = n, moved = true;
          }
        }
      }
    }
    return best;
  }

 private:
  double surface_at(double x, double y, const plan_point& c) const {
    const double d2 = (c.x - x) * (c.x - x) + (c.y - y) * (c.y - y);
    if (d2 > radius_ * radius_) return infinity;
    const double tip = exact_tip_drop(mesh_, ball_, c.x, c.y);
    return std::isfinite(tip) ? tip + radius_ - std::sqrt(radius_ * radius_ - d2) : infinity;
  }
  const gouge_mesh& mesh_;
  gouge_cutter ball_;
  double radius_;
};

// The lowest the ball (radius r, tips along the moves) reaches at (x, y): on each move in reach
// the height of its lower surface is convex along the move, so a ternary search finds it.
double swept_floor(const std::vector<fm_position>& tips, double r, double x, double y) {
  double lowest = infinity;
  for (std::size_t k = 0; k + 1 < tips.size(); ++k) {
    const fm_position& a = tips[k];
    const fm_position& b = tips[k + 1];
    if (std::min(a.x, b.x) > x + r || std::max(a.x, b.x) < x - r || std::min(a.y, b.y) > y + r ||
        std::max(a.y, b.y) < y - r)
      continue;
    double s0 = 0, s1 = 0;
    if (!gouge::segment_in_disc({a.x, a.y, a.z}, {b.x, b.y, b.z}, x, y, r, s0, s1)) continue;
    auto height = [&](double s) {
      const double px = a.x + s * (b.x - a.x), py = a.y + s * (b.y - a.y), pz = a.z + s * (b.z - a.z);
      const double d2 = (px - x) * (px - x) + (py - y) * (py - y);
      return pz + r - std::sqrt(std::max(0.0, r * r - d2));
    };
    for (int it = 0; it < 80 && s1 - s0 > 1e-12; ++it) {
      const double m0 = s0 + (s1 - s0) / 3, m1 = s1 - (s1 - s0) / 3;
      if (height(m0) < height(m1)) s1 = m1;
      else s0 = m0;
    }
    lowest = std::min(lowest, height(0.5 * (s0 + s1)));
  }
  return lowest;
}

// Where the cutting moves (from a cutting location to one) cross the section within the band
// |t| <= reach, as parameters.
std::vector<double> crossings(const std::vector<fm_position>& tips, const std::vector<bool>& cutting,
                              const section_line& s, double reach) {
  std::vector<double> ts;
  const plan_point n{-s.u.y, s.u.x};  // along the corner
  for (std::size_t k = 0; k + 1 < tips.size(); ++k) {
    if (!cutting[k]) continue;
    const fm_position& a = tips[k];
    const fm_position& b = tips[k + 1];
    const double da = (a.x - s.origin.x) * n.x + (a.y - s.origin.y) * n.y;
    const double db = (b.x - s.origin.x) * n.x + (b.y - s.origin.y) * n.y;
    if ((da > 0) == (db > 0) || da == db) continue;
    const double f = da / (da - db);
    const double px = a.x + f * (b.x - a.x), py = a.y + f * (b.y - a.y);
    const double t = (px - s.origin.x) * s.u.x + (py - s.origin.y) * s.u.y;
    if (std::fabs(t) <= reach) ts.push_back(t);
  }
  std::sort(ts.begin(), ts.end());
  return ts;
}

double widest_gap(const std::vector<double>& ts) {
  double gap = 0;
  for (std::size_t k = 0; k + 1 < ts.size(); ++k) gap = std::max(gap, ts[k + 1] - ts[k]);
  return gap;
}

struct curve_point {
  double t, z;
};

std::vector<curve_point> curve_of(const ball_floor& floor, double from, double to, double h) {
  std::vector<curve_point> curve;
  for (double t = from; t <= to + 1e-12; t += h) {
    const double z = floor.at(t);
    if (std::isfinite(z)) curve.push_back({t, z});
  }
  return curve;
}

// The distance in the section from (t, z) to the polyline through the curve's points.
double distance_to_curve(const std::vector<curve_point>& curve, double t, double z) {
  double nearest = infinity;
  for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
    const double at = curve[k + 1].t - curve[k].t, az = curve[k + 1].z - curve[k].z;
    const double length2 = at * at + az * az;
    double s = length2 > 0 ? ((t - curve[k].t) * at + (z - curve[k].z) * az) / length2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(t - (curve[k].t + s * at), z - (curve[k].z + s * az)));
  }
  return nearest;
}

// The sections of the corner: at every spacing along the line, square to it in plan.
std::vector<section_line> sections_of(const material_corner& corner) {
  std::vector<section_line> out;
  const std::vector<fm_position>& p = corner.line;
  double length = 0;
  for (std::size_t k = 0; k + 1 < p.size(); ++k) length += std::hypot(p[k + 1].x - p[k].x, p[k + 1].y - p[k].y);
  const bool closed = p.size() > 2 && std::hypot(p.front().x - p.back().x, p.front().y - p.back().y) < 1e-6;
  const double margin = closed ? 0.0 : corner.end_margin;
  double walked = 0;
  for (std::size_t k = 0; k + 1 < p.size(); ++k) {
    const double g = std::hypot(p[k + 1].x - p[k].x, p[k + 1].y - p[k].y);
    if (g < 1e-9) continue;
    const plan_point along{(p[k + 1].x - p[k].x) / g, (p[k + 1].y - p[k].y) / g};
    // The first section of this segment: the next multiple of the spacing from the margin.
    double d = std::ceil((walked - margin) / corner.section_spacing) * corner.section_spacing + margin - walked;
    for (; d <= g + 1e-9; d += corner.section_spacing) {
      const double total = walked + d;
      if (total < margin - 1e-9 || total > length - margin + 1e-9) continue;
      out.push_back({{p[k].x + d * along.x, p[k].y + d * along.y}, {along.y, -along.x}});
    }
    walked += g;
  }
  return out;
}

}  // namespace

std::string material_report::describe() const {
  char text[300];
  std::snprintf(text, sizeof text,
                "%d sections, %ld samples; worst excess %.4f mm at (%.3f %.3f), material at %.4f, reach %.4f, "
                "scallop %.4f; widest spacing %.3f",
                sections, samples, worst_excess, worst_at.x, worst_at.y, worst_at.z, worst_reach, worst_scallop,
                widest_spacing);
  return text;
}

material_report check_corner_material(const gouge_mesh& mesh, const fm_toolpath& path, const material_corner& corner,
                                      const material_settings& settings) {
  material_report report;
  const double R = settings.previous_radius, r = settings.rest_radius;
  std::vector<bool> cutting;
  const std::vector<fm_position> tips = tool_tips(path, &cutting);
  const ball_floor_search previous_around(mesh, R);
  for (const section_line& s : sections_of(corner)) {
    ++report.sections;
    const ball_floor previous(mesh, s, R, -2 * R, 2 * R, previous_centre_spacing);
    const ball_floor reach(mesh, s, r, -R - r, R + r, rest_centre_spacing);
    double spacing = settings.spacing;
    if (settings.measure_spacing) spacing = widest_gap(crossings(tips, cutting, s, R));
    report.widest_spacing = std::max(report.widest_spacing, spacing);
    const double scallop = r - std::sqrt(std::max(0.0, r * r - spacing * spacing / 4));
    const std::vector<curve_point> reach_curve = curve_of(reach, -R - r, R + r, reach_curve_spacing);
    // The corner line itself is left out: there the reach jumps from the face to the wall's top.
    for (double t = -R; t <= R + 1e-9; t += settings.sample_spacing) {
      if (std::fabs(t) < settings.sample_spacing / 2) continue;
      const plan_point q = s.at(t);
      const double rest_left = swept_floor(tips, r, q.x, q.y);
      double left = std::min(previous.at(t), rest_left);
      const double lowest = reach.at(t);
      if (!std::isfinite(left) || !std::isfinite(lowest)) continue;
      ++report.samples;
      // The scallop and the tolerance are thicknesses: the material's distance from the surface
      // the rest ball can reach, in the section. Within them in height it is within them.
      const double allowed = scallop + settings.tolerance;
      double thickness = left - lowest;
      if (thickness > allowed / 2) {
        // The section's centres give the previous envelope from above (across the creases of a
        // faceted face, by as much as the allowance); where it comes near, the centres all
        // around the point settle it.
        left = std::min(previous_around.at(q.x, q.y, previous.best_centre(t)), rest_left);
        thickness = std::min(left - lowest, distance_to_curve(reach_curve, t, left));
      }
      const double excess = thickness - allowed;
      if (excess > report.worst_excess) {
        report.worst_excess = excess;
        report.worst_at = fm_position(q.x, q.y, left);
        report.worst_reach = lowest;
        report.worst_scallop = scallop;
      }
    }
  }
  return report;
}

std::string touch_report::describe() const {
  char text[200];
  std::snprintf(text, sizeof text, "%ld locations, worst %.4f mm off a face at (%.3f %.3f %.3f)", locations, worst,
                worst_at.x, worst_at.y, worst_at.z);
  return text;
}

touch_report check_pencil_touch(const fm_toolpath& path, double radius, const std::vector<touch_corner>& corners) {
  touch_report report;
  for (int i = 0; i < path.segment_count(); ++i) {
    const toolpath_seg* s = path.segment_at(i);
    if (s->count() == 0 || s->at(0)->point_class() != kez_class_cut) continue;
    for (int k = 0; k < s->count(); ++k) {
      const fm_position& tip = s->at(k)->position;
      const touch_corner* nearest = nullptr;
      double nearest_distance = infinity;
      for (const touch_corner& c : corners) {
        const double d = distance_to_polyline_xy(c.line, tip.x, tip.y);
        if (d < nearest_distance) nearest_distance = d, nearest = &c;
      }
      if (nearest == nullptr) continue;
      ++report.locations;
      const fm_position centre(tip.x, tip.y, tip.z + radius);
      const double off = std::max(std::fabs(distance_to_triangles(centre, nearest->face_a) - radius),
                                  std::fabs(distance_to_triangles(centre, nearest->face_b) - radius));
      if (off > report.worst) report.worst = off, report.worst_at = tip;
    }
  }
  return report;
}

namespace {

bool same(const fm_position& a, const fm_position& b) {
  return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.z - b.z) < 1e-9;
}

const kez_cutter_tip* first_of(const toolpath_seg* s) { return s != nullptr && s->count() > 0 ? s->at(0) : nullptr; }
const kez_cutter_tip* last_of(const toolpath_seg* s) {
  return s != nullptr && s->count() > 0 ? s->at(s->count() - 1) : nullptr;
}

// 'L' when segment i links the segments around it, with `fault` set when it does so wrongly.
bool is_link(const fm_toolpath& path, int i, std::string& fault) {
  const toolpath_seg* s = path.segment_at(i);
  const kez_cutter_tip* e = last_of(path.segment_at(i - 1));
  const kez_cutter_tip* n = first_of(path.segment_at(i + 1));
  if (s->count() != 2 || e == nullptr || n == nullptr) return false;
  const fm_position& p0 = s->at(0)->position;
  const fm_position& p1 = s->at(1)->position;
  const bool copies = same(p0, e->position) && same(p1, n->position);
  const bool lifted = s->at(0)->point_class() == kez_class_clearance && s->at(1)->point_class() == kez_class_over_start;
  if (!copies && !lifted) return false;
  const double h = std::max(e->position.z, n->position.z);
  char text[200] = "";
  if (copies && std::fabs(e->position.z - n->position.z) > 1e-6)
    std::snprintf(text, sizeof text, "link %d goes straight from z %.4f to z %.4f", i, e->position.z, n->position.z);
  if (lifted && (std::fabs(p0.z - h) > 1e-9 || std::fabs(p1.z - h) > 1e-9 || std::fabs(p0.x - e->position.x) > 1e-9 ||
                 std::fabs(p0.y - e->position.y) > 1e-9 || std::fabs(p1.x - n->position.x) > 1e-9 ||
                 std::fabs(p1.y - n->position.y) > 1e-9 || e->point_class() != kez_class_retract))
    std::snprintf(text, sizeof text, "link %d is not over its ends at the higher height %.4f", i, h);
  if (fault.empty()) fault = text;
  return true;
}

}  // namespace

std::string toolpath_structure(const fm_toolpath& path, std::string& fault) {
  std::string kinds;
  for (int i = 0; i < path.segment_count(); ++i) {
    const toolpath_seg* s = path.segment_at(i);
    if (!kinds.empty()) kinds += ' ';
    if (s->count() == 0) {
      kinds += '0';
    } else if (first_of(s)->point_class() == kez_class_over_start) {
      kinds += 'I';
    } else if (last_of(s)->point_class() == kez_class_clearance && first_of(s)->point_class() == kez_class_retract) {
      kinds += 'O';
    } else if (kinds.size() >= 2 && kinds[kinds.size() - 2] == 'C' && is_link(path, i, fault)) {
      kinds += 'L';
    } else {
      kinds += 'C';
    }
  }
  return kinds;
}
