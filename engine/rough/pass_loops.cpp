/*
 * Copies a pass into a plan-only loop, cuts a closed one at its crossings until each piece is
 * simple, and appends the pieces worth keeping as new profiles. first_crossing finds one crossing,
 * simple_loops cuts there and puts both halves back on a work list, and split_pass_loops judges
 * the pieces by winding and mean width. Heights are dropped on the way in, so the pieces get the z
 * of the pass's first node.
 */
#include "engine/rough/pass_loops.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/tolerances.hpp"

namespace {

struct plan_point {
  double x, y;
};
using loop = std::vector<plan_point>;  // closed: the first point again at the end

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a, zero when the three are in line.
double cross(plan_point o, plan_point a, plan_point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double signed_area(const loop& l) {
  double twice = 0.0;
  for (size_t i = 0; i + 1 < l.size(); ++i) twice += l[i].x * l[i + 1].y - l[i + 1].x * l[i].y;
  return twice / 2.0;
}

// Where segments a-b and c-d cross at inner points of both; false when they touch or run along
// each other.
bool proper_crossing(plan_point a, plan_point b, plan_point c, plan_point d, plan_point& at) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (!(d1 * d2 < 0.0 && d3 * d4 < 0.0)) return false;
  // d1 and d2 are in proportion to the distances of a and b from the line c-d, with opposite
  // signs: d1 = 1 and d2 = -3 give t = 0.25. The strict test above keeps the divisor from being
  // zero.
  const double t = d1 / (d1 - d2);
  at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  return true;
}

// The first crossing (segments i and j > i + 1, the first and last segment being neighbours).
bool first_crossing(const loop& l, size_t& i, size_t& j, plan_point& at) {
  const size_t n = l.size() - 1;  // segments
  for (i = 0; i + 2 < n; ++i) {
    const double min_x = std::min(l[i].x, l[i + 1].x), max_x = std::max(l[i].x, l[i + 1].x);
    const double min_y = std::min(l[i].y, l[i + 1].y), max_y = std::max(l[i].y, l[i + 1].y);
    for (j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (std::max(l[j].x, l[j + 1].x) < min_x || std::min(l[j].x, l[j + 1].x) > max_x ||
          std::max(l[j].y, l[j + 1].y) < min_y || std::min(l[j].y, l[j + 1].y) > max_y)
        continue;
      if (proper_crossing(l[i], l[i + 1], l[j], l[j + 1], at)) return true;
    }
  }
  return false;
}

// Splits at crossings until every loop is simple; each split makes one more loop.
std::vector<loop> simple_loops(const loop& whole) {
  std::vector<loop> open{whole}, done;
  while (!open.empty()) {
    loop l = std::move(open.back());
    open.pop_back();
    size_t i = 0, j = 0;
    plan_point at{};
    if (l.size() < 4 || !first_crossing(l, i, j, at)) {
      done.push_back(std::move(l));
      continue;
    }
    // With i = 1 and j = 3 in p0..p5, inner becomes at, p2, p3, at and outer becomes p0, p1, at,
    // p4, p5: both stay closed.
    loop inner{at}, outer(l.begin(), l.begin() + static_cast<long>(i) + 1);
    inner.insert(inner.end(), l.begin() + static_cast<long>(i) + 1, l.begin() + static_cast<long>(j) + 1);
    inner.push_back(at);
    outer.push_back(at);
    outer.insert(outer.end(), l.begin() + static_cast<long>(j) + 1, l.end());
    open.push_back(std::move(inner));
    open.push_back(std::move(outer));
  }
  return done;
}

double perimeter(const loop& l) {
  double length = 0.0;
  for (size_t i = 0; i + 1 < l.size(); ++i) length += std::hypot(l[i + 1].x - l[i].x, l[i + 1].y - l[i].y);
  return length;
}

kez_profile* profile_of(const loop& l, double z) {
  auto* p = new kez_profile();
  for (const plan_point& q : l) p->append_point(fm_position(q.x, q.y, z));
  return p;
}

}  // namespace

void split_pass_loops(const kez_profile& pass, double tolerance, MCX_Lin_List* out) {
  loop whole;
  for (const kez_coords* n = pass.head; n != nullptr; n = n->next) whole.push_back({n->x, n->y});
  const bool closed = whole.size() >= 4 && std::hypot(whole.front().x - whole.back().x,
                                                      whole.front().y - whole.back().y) <= kez_zero_length;
  if (closed) whole.back() = whole.front();
  const std::vector<loop> loops = closed ? simple_loops(whole) : std::vector<loop>{};
  // An open or empty pass has no loops here, so it leaves as a copy and pass.head is not null
  // below.
  if (loops.size() <= 1) {
    lin_append(out, new kez_profile(pass));
    return;
  }
  const double z = pass.head->z;
  const bool counter_clockwise = signed_area(whole) > 0.0;
  for (const loop& l : loops) {
    const double area = signed_area(l);
    // The area is tested before the division, as a loop of zero length also has zero area. A 10 by
    // 1 strip gives 2 * 10 / 22, about 0.91.
    if (l.size() >= 4 && area != 0.0 && (area > 0.0) == counter_clockwise &&
        2.0 * std::fabs(area) / perimeter(l) >= tolerance)
      lin_append(out, profile_of(l, z));
  }
}
