/*
 * Picks the cutting passes out of a toolpath and measures each of their points against the model.
 * One check tests a cutter's contact by its depth in the mesh, the other a flat's distance from a
 * section of the triangles. Both stop at the first fault and return its text, and both work on the
 * passes that waterline_passes collects.
 */
#include "engine/rough/tests/support/waterline_checks.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/core/toolpath.hpp"

namespace {

// What the last number means depends on the fault: a depth, a height or a distance.
std::string fault(const char* what, const waterline_pass& pass, int i, double value) {
  const fm_position& p = pass.points[i];
  char text[200];
  std::snprintf(text, sizeof text, "%s: segment %d point %d (%.4f %.4f %.4f): %.5f", what, pass.segment, i, p.x, p.y,
                p.z, value);
  return text;
}

// The projection is clamped to the segment's ends. For p (5, 3) and a segment from (0, 0) to (4,
// 0), t is 20/16, cut to 1, and the distance is that to (4, 0), about 3.16. A segment of no length
// counts as its first point.
double xy_distance_to_segment(const fm_position& p, const fm_position& a, const fm_position& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Where the edge from a to b crosses height z, when it does.
bool crossing(const fm_position& a, const fm_position& b, double z, fm_position& out) {
  // A positive product means both ends lie on the same side. A level edge is refused even when it
  // lies in the plane, as the division below would be by zero.
  if ((a.z - z) * (b.z - z) > 0 || a.z == b.z) return false;
  const double t = (z - a.z) / (b.z - a.z);
  out = fm_position(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), z);
  return true;
}

}  // namespace

std::vector<waterline_pass> waterline_passes(const fm_toolpath& toolpath) {
  std::vector<waterline_pass> passes;
  for (int s = 0; s < toolpath.segment_count(); ++s) {
    const toolpath_seg* segment = toolpath.segment_at(s);
    // The count is tested first because an empty segment has no first point to ask. It also means
    // every pass has at least one point, which flat_pass_faults needs for front().
    if (segment->count() == 0 || segment->at(0)->point_class() != kez_class_cut) continue;
    waterline_pass pass{s, segment->pass_number, {}};
    for (int i = 0; i < segment->count(); ++i) pass.points.push_back(segment->at(i)->position);
    passes.push_back(pass);
  }
  return passes;
}

std::string contact_faults(const gouge_mesh& mesh, const gouge_cutter& cutter, const gouge_options& options,
                           const std::vector<waterline_pass>& passes) {
  gouge_options inside = options, reach = options;
  inside.side_contact = true;
  // With an allowance of 0.2 and a tolerance of 0.01 the shape is grown by 0.21, so a cutter up to
  // 0.01 short of contact still reaches the mesh.
  reach.allowance = options.allowance + options.tolerance;
  // A taper grows only sideways (its offset is no taper); it touches the model with its side or
  // its tip circle, which the sideways growth reaches past.
  if (cutter.shape == gouge_shape::taper) reach.growth = allowance_growth::sideways;
  for (const waterline_pass& pass : passes)
    for (std::size_t i = 0; i < pass.points.size(); ++i) {
      const double in = gouge_depth_at(mesh, cutter, pass.points[i], inside);
      if (in > options.tolerance) return fault("in the model", pass, static_cast<int>(i), in);
      const double grown = gouge_depth_at(mesh, cutter, pass.points[i], reach);
      // Written as a negation so that a depth that is not a number is a fault too.
      if (!(grown >= 0)) return fault("off the model", pass, static_cast<int>(i), grown);
    }
  return "";
}

std::vector<std::pair<fm_position, fm_position>> section_at(const std::vector<test_triangle>& triangles, double z) {
  std::vector<std::pair<fm_position, fm_position>> out;
  for (const test_triangle& t : triangles) {
    const fm_position* corners[3] = {&t.a, &t.b, &t.c};
    std::vector<fm_position> hits;
    for (int k = 0; k < 3; ++k) {
      fm_position p;
      if (crossing(*corners[k], *corners[(k + 1) % 3], z, p)) hits.push_back(p);
    }
    if (hits.size() >= 2) out.emplace_back(hits[0], hits[1]);
  }
  return out;
}

std::string flat_pass_faults(const std::vector<test_triangle>& triangles, double offset, double allowance,
                             double tolerance, const std::vector<waterline_pass>& passes) {
  constexpr double above = 1e-6;  // the walls that rise from the level
  for (const waterline_pass& pass : passes) {
    // The first point sets the level for the whole pass: a tip at z 10.5 with allowance 0.5 gives
    // level 10, and later points must agree with it within 1e-9.
    const double level = pass.points.front().z - allowance;
    const auto section = section_at(triangles, level + above);
    for (std::size_t i = 0; i < pass.points.size(); ++i) {
      const fm_position& p = pass.points[i];
      if (std::fabs(p.z - allowance - level) > 1e-9) return fault("off the level", pass, static_cast<int>(i), p.z);
      // If the section is empty this stays infinite, so the point is reported and does not pass
      // unnoticed.
      double nearest = std::numeric_limits<double>::infinity();
      for (const auto& [a, b] : section) nearest = std::fmin(nearest, xy_distance_to_segment(p, a, b));
      if (std::fabs(nearest - offset) > tolerance) return fault("not at the offset", pass, static_cast<int>(i), nearest);
    }
  }
  return "";
}

bool pass_encloses(const waterline_pass& pass, double x, double y) { return inside_polygon_xy(pass.points, x, y); }
