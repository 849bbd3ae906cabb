/*
 * Builds the faces of test solids as triangle lists (filled polygons, rings between two outlines,
 * upright walls) and checks that assembled faces form a closed solid. The builders fix each
 * triangle's winding, because the solid check relies on neighbours running their common edge in
 * opposite directions. A builder that meets bad input records a test failure and still returns
 * what it has, while solid_defects returns its findings as text, empty when there are none.
 */
#include "engine/core/tests/support/mesh_builders.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/core/tests/support/mesh_truth.hpp"

namespace {

// Twice the signed XY area of a, b, c: positive for a left turn at b, zero when the three are in
// line.
double cross2(const fm_position& a, const fm_position& b, const fm_position& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Inside or on the border of triangle a b c (counter-clockwise), with a little slack.
bool in_triangle(const fm_position& p, const fm_position& a, const fm_position& b, const fm_position& c) {
  const double eps = 1e-9;
  return cross2(a, b, p) >= -eps && cross2(b, c, p) >= -eps && cross2(c, a, p) >= -eps;
}

kez_vector unit(const kez_vector& v) {
  const double l = v.length();
  return {v.x / l, v.y / l, v.z / l};
}

// A frame (u, v) of the plane with u x v along the normal.
void plane_frame(const kez_vector& normal, kez_vector& u, kez_vector& v) {
  const kez_vector n = unit(normal);
  // The helper must not be nearly parallel to n, or their cross product would vanish and unit
  // would divide by almost zero. For n = (0, 0, 1) the x axis is taken, giving u = (0, -1, 0) and
  // v = (1, 0, 0).
  const kez_vector helper = std::fabs(n.z) < 0.9 ? kez_vector(0, 0, 1) : kez_vector(1, 0, 0);
  u = unit(cross_product(helper, n));
  v = cross_product(n, u);
}

// Its length is the triangle's area and its direction the side the winding faces, so one vector
// serves the area, orientation and flatness tests.
kez_vector triangle_area_vector(const test_triangle& t) {
  const kez_vector n = cross_product(kez_vector(t.a, t.b), kez_vector(t.a, t.c));
  return {n.x / 2, n.y / 2, n.z / 2};
}

std::vector<fm_position> counter_clockwise(std::vector<fm_position> loop) {
  if (signed_area_xy(loop) < 0.0) std::reverse(loop.begin(), loop.end());
  return loop;
}

// The loop turned so that the vertex of smallest angle about c (from the reference angle) is first,
// with each vertex's angle in [0, 2 pi).
std::vector<std::pair<double, fm_position>> by_angle(const std::vector<fm_position>& loop, const fm_position& c,
                                                     double reference) {
  std::vector<std::pair<double, fm_position>> out;
  for (const fm_position& p : loop) {
    double a = std::atan2(p.y - c.y, p.x - c.x) - reference;
    while (a < 0.0) a += 2 * std::numbers::pi;
    while (a >= 2 * std::numbers::pi) a -= 2 * std::numbers::pi;
    out.push_back({a, p});
  }
  const auto first = std::min_element(out.begin(), out.end(), [](auto& l, auto& r) { return l.first < r.first; });
  // Rotated, not sorted: the outline's own order must survive, since consecutive entries are taken
  // as its edges.
  std::rotate(out.begin(), first, out.end());
  return out;
}

test_triangle facing(const fm_position& a, const fm_position& b, const fm_position& c, bool up) {
  const double z = triangle_area_vector({a, b, c}).z;
  if (std::fabs(z) < 1e-12) ADD_FAILURE() << "degenerate ring triangle";
  return (z > 0.0) == up ? test_triangle{a, b, c} : test_triangle{a, c, b};
}

using edge_key = std::tuple<long long, long long, long long, long long, long long, long long>;

// Coordinates are compared on a grid of 1e-6, so a corner computed in two ways, such as 1.0 and
// 1.0000001, normally gives the same key.
long long grid_key(double v) { return std::llround(v * 1e6); }

edge_key directed(const fm_position& a, const fm_position& b) {
  return {grid_key(a.x), grid_key(a.y), grid_key(a.z), grid_key(b.x), grid_key(b.y), grid_key(b.z)};
}

edge_key flipped(const edge_key& k) {
  return {std::get<3>(k), std::get<4>(k), std::get<5>(k), std::get<0>(k), std::get<1>(k), std::get<2>(k)};
}

}  // namespace

// Cuts ears off the outline until one triangle is left, so n corners give n - 2 triangles. Tests
// run on the flattened copy, but the output takes the original points, which keeps shared corners
// identical to those of neighbouring faces.
test_face polygon_triangles(const std::vector<fm_position>& loop, const kez_vector& normal) {
  kez_vector u, v;
  plane_frame(normal, u, v);
  std::vector<fm_position> flat;  // in the plane's frame
  for (const fm_position& p : loop) {
    const kez_vector w(p.x, p.y, p.z);
    flat.push_back({dot_product(w, u), dot_product(w, v), 0.0});
  }
  std::vector<int> idx(loop.size());
  for (std::size_t k = 0; k < idx.size(); ++k) idx[k] = static_cast<int>(k);
  // Counter-clockwise in the (u, v) frame means facing along the normal, so the caller's loop may
  // run either way.
  if (signed_area_xy(flat) < 0.0) std::reverse(idx.begin(), idx.end());
  test_face out;
  while (idx.size() > 3) {
    bool clipped = false;
    const std::size_t n = idx.size();
    for (std::size_t k = 0; k < n && !clipped; ++k) {
      const int i0 = idx[(k + n - 1) % n], i1 = idx[k], i2 = idx[(k + 1) % n];
      // A reflex corner is no ear, and one in line with its neighbours would give a triangle
      // without area; it stays until another ear uses it.
      if (cross2(flat[i0], flat[i1], flat[i2]) <= 1e-9) continue;
      bool blocked = false;
      // Corners on the border block too, thanks to the slack in in_triangle; otherwise a cut could
      // run through a remaining corner.
      for (int j : idx)
        if (j != i0 && j != i1 && j != i2 && in_triangle(flat[j], flat[i0], flat[i1], flat[i2])) blocked = true;
      if (blocked) continue;
      out.push_back({loop[i0], loop[i1], loop[i2]});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
    }
    // Without an ear the list no longer shrinks and the outer loop would not end.
    if (!clipped) {
      ADD_FAILURE() << "polygon without an ear";
      return out;
    }
  }
  if (cross2(flat[idx[0]], flat[idx[1]], flat[idx[2]]) <= 1e-9) ADD_FAILURE() << "degenerate last triangle";
  out.push_back({loop[idx[0]], loop[idx[1]], loop[idx[2]]});
  return out;
}

// Walks both outlines by angle about the inner one's centre and joins them with a band of
// triangles. Both must be seen from that centre with steadily growing angles; the area sum at the
// end catches outlines for which the band folds over itself.
test_face ring_triangles(const std::vector<fm_position>& outer_loop, const std::vector<fm_position>& inner_loop,
                         bool facing_up) {
  const std::vector<fm_position> outer = counter_clockwise(outer_loop), inner = counter_clockwise(inner_loop);
  fm_position c;
  for (const fm_position& p : inner) c.set(c.x + p.x / inner.size(), c.y + p.y / inner.size(), 0.0);
  const double reference = std::atan2(outer[0].y - c.y, outer[0].x - c.x);
  const auto o = by_angle(outer, c, reference), in = by_angle(inner, c, reference);
  const std::size_t m = o.size(), n = in.size();
  // One past the last corner stands for the first a full turn later, which lets the closing edge
  // be compared like the others.
  auto angle_o = [&](std::size_t i) { return i < m ? o[i].first : o[0].first + 2 * std::numbers::pi; };
  auto angle_i = [&](std::size_t j) { return j < n ? in[j].first : in[0].first + 2 * std::numbers::pi; };
  test_face out;
  std::size_t i = 0, j = 0;
  while (i < m || j < n) {
    // Advances on the outline whose next corner comes first by angle, the outer on a tie. Each
    // step uses up one edge, so two squares give 4 + 4 = 8 triangles.
    const bool take_outer = j == n || (i < m && angle_o(i + 1) <= angle_i(j + 1));
    const fm_position& oi = o[i % m].second;
    const fm_position& ij = in[j % n].second;
    if (take_outer) {
      out.push_back(facing(oi, o[(i + 1) % m].second, ij, facing_up));
      ++i;
    } else {
      out.push_back(facing(oi, in[(j + 1) % n].second, ij, facing_up));
      ++j;
    }
  }
  double total = 0.0;
  for (const test_triangle& t : out) total += std::fabs(triangle_area_vector(t).z);
  // Areas are summed without sign, so overlap makes the total too large: a 10 by 10 square with a
  // 4 by 4 hole must give 84.
  const double expected = signed_area_xy(outer) - signed_area_xy(inner);
  if (std::fabs(total - expected) > 1e-9 * std::max(1.0, expected)) ADD_FAILURE() << "ring triangles overlap";
  return out;
}

std::vector<fm_position> rectangle_loop(double x0, double y0, double x1, double y1, double z) {
  return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}

std::vector<fm_position> regular_loop(double cx, double cy, double radius, int n, double z, double start) {
  std::vector<fm_position> out;
  for (int k = 0; k < n; ++k) {
    const double a = start + 2 * std::numbers::pi * k / n;
    out.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a), z});
  }
  return out;
}

// Each outline edge becomes one face of two triangles, from the loop's own z up to `top`. With
// `outward` false the walls face into the outline, as those of a pocket or hole do.
test_faces loop_walls(const std::vector<fm_position>& loop_in, double top, bool outward) {
  const std::vector<fm_position> loop = counter_clockwise(loop_in);
  test_faces out;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const fm_position p = loop[k], q = loop[(k + 1) % loop.size()];
    const fm_position pt(p.x, p.y, top), qt(q.x, q.y, top);
    // p, q, q', p' faces right of the travel (out of a counter-clockwise outline).
    if (outward) {
      out.push_back({{p, q, qt}, {p, qt, pt}});
    } else {
      out.push_back({{p, qt, q}, {p, pt, qt}});
    }
  }
  return out;
}

std::vector<test_triangle> all_triangles(const test_faces& faces) {
  std::vector<test_triangle> out;
  for (const test_face& f : faces) out.insert(out.end(), f.begin(), f.end());
  return out;
}

std::string solid_defects(const test_faces& faces, const std::vector<int>& planar_faces) {
  std::ostringstream problems;
  std::map<edge_key, int> uses;
  double volume = 0.0;
  for (const test_triangle& t : all_triangles(faces)) {
    if (triangle_area_vector(t).length() < 1e-9) problems << "degenerate triangle; ";
    for (auto [a, b] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) ++uses[directed(a, b)];
    // Signed volume of the tetrahedron from the origin to the triangle; over a closed surface the
    // sum is the enclosed volume, positive when the triangles face out.
    volume += dot_product(kez_vector(t.a.x, t.a.y, t.a.z), cross_product(kez_vector(t.b.x, t.b.y, t.b.z),
                                                                          kez_vector(t.c.x, t.c.y, t.c.z))) / 6.0;
  }
  // In a closed, consistently wound surface each directed edge occurs once and its reverse once. A
  // gap, a doubled triangle or a turned one breaks this; the first hit ends the search, so the
  // message appears once.
  for (const auto& [key, count] : uses)
    if (count != 1 || uses.count(flipped(key)) == 0 || uses.at(flipped(key)) != 1) {
      problems << "edge not shared once each way; ";
      break;
    }
  if (volume <= 0.0) problems << "not wound outward; ";
  for (int f : planar_faces) {
    kez_vector sum;
    double total = 0.0;
    for (const test_triangle& t : faces[f]) {
      const kez_vector a = triangle_area_vector(t);
      sum.set(sum.x + a.x, sum.y + a.y, sum.z + a.z);
      total += a.length();
    }
    // Area vectors add up to the full area only when they all point the same way. Two triangles of
    // area 1 at right angles sum to about 1.41 instead of 2.
    if (std::fabs(sum.length() - total) > 1e-9 * std::max(1.0, total)) problems << "face " << f << " not flat; ";
  }
  return problems.str();
}
