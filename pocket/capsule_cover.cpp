#include "pocket/capsule_cover.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct interval {
  double lo, hi;
};

// Keeps the part of [*lo, *hi] where a + b t >= 0.
bool clip_linear(double a, double b, double* lo, double* hi) {
  if (b == 0.0) return a >= 0.0;
  const double t = -a / b;
  if (b > 0.0)
    *lo = std::max(*lo, t);
  else
    *hi = std::min(*hi, t);
  return *lo <= *hi;
}

// The parameters at which p0 + t d lies within r of the point c.
bool disc_interval(const mw_vector& p0, const mw_vector& d, const mw_vector& c, double r,
                   interval* out) {
  const double a = d.x * d.x + d.y * d.y;
  const mw_vector f = p0 - c;
  const double b = f.x * d.x + f.y * d.y;
  const double k = f.x * f.x + f.y * f.y - r * r;
  if (!(a > 0.0)) {
    *out = {0.0, 1.0};
    return k <= 0.0;
  }
  const double disc = b * b - a * k;
  if (disc < 0.0) return false;
  const double root = std::sqrt(disc);
  *out = {(-b - root) / a, (-b + root) / a};
  return true;
}

void add(std::vector<interval>& into, interval i) {
  i.lo = std::max(i.lo, 0.0);
  i.hi = std::min(i.hi, 1.0);
  if (i.lo <= i.hi) into.push_back(i);
}

double distance_to_segment(const mw_vector& p, const mw_vector& c0, const mw_vector& c1) {
  const mw_vector u = c1 - c0;
  const double len2 = u.x * u.x + u.y * u.y;
  double t = len2 > 0 ? ((p.x - c0.x) * u.x + (p.y - c0.y) * u.y) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(c0.x + t * u.x - p.x, c0.y + t * u.y - p.y);
}

// Angles at which the circle (centre, radius) meets the circle (c, r).
void circle_meets_circle(const mw_vector& centre, double radius, const mw_vector& c, double r,
                         std::vector<double>& angles) {
  const double v = std::hypot(c.x - centre.x, c.y - centre.y);
  if (!(v > 0) || v > radius + r || v < std::fabs(radius - r)) return;
  const double phi = std::atan2(c.y - centre.y, c.x - centre.x);
  const double g = std::acos(std::clamp((radius * radius + v * v - r * r) / (2 * radius * v), -1.0, 1.0));
  angles.push_back(phi + g);
  angles.push_back(phi - g);
}

// Angles at which the circle meets the line through q along e.
void circle_meets_line(const mw_vector& centre, double radius, const mw_vector& q,
                       const mw_vector& e, std::vector<double>& angles) {
  const mw_vector n(-e.y, e.x, 0.0);
  const double k = -(n.x * (centre.x - q.x) + n.y * (centre.y - q.y)) / radius;
  if (k < -1.0 || k > 1.0) return;
  const double psi = std::atan2(n.y, n.x), g = std::acos(k);
  angles.push_back(psi + g);
  angles.push_back(psi - g);
}

}  // namespace

bool capsule_interval(const mw_vector& p0, const mw_vector& p1, const mw_vector& c0,
                      const mw_vector& c1, double r, double* lo, double* hi) {
  const mw_vector d = p1 - p0;
  std::vector<interval> parts;
  interval i;
  if (disc_interval(p0, d, c0, r, &i)) add(parts, i);
  if (disc_interval(p0, d, c1, r, &i)) add(parts, i);
  // The band along the segment: within r of its line and between the normals at its ends.
  const mw_vector u = c1 - c0;
  const double len = std::hypot(u.x, u.y);
  if (len > 0.0) {
    const mw_vector e(u.x / len, u.y / len, 0.0), n(-e.y, e.x, 0.0);
    const mw_vector f = p0 - c0;
    double a = 0.0, b = 1.0;
    const double along0 = f.x * e.x + f.y * e.y, along_d = d.x * e.x + d.y * e.y;
    const double across0 = f.x * n.x + f.y * n.y, across_d = d.x * n.x + d.y * n.y;
    if (clip_linear(along0, along_d, &a, &b) && clip_linear(len - along0, -along_d, &a, &b) &&
        clip_linear(r - across0, -across_d, &a, &b) && clip_linear(r + across0, across_d, &a, &b))
      add(parts, {a, b});
  }
  if (parts.empty()) return false;
  *lo = parts[0].lo;
  *hi = parts[0].hi;
  for (const interval& q : parts) {
    *lo = std::min(*lo, q.lo);
    *hi = std::max(*hi, q.hi);
  }
  return true;
}

capsule_cover::capsule_cover(const PktCurve& piece, double r)
    : piece_(piece), r_(r), extent_(piece.kind() == 1 ? arc_sweep(static_cast<const PktArc&>(piece)) : 1.0) {}

void capsule_cover::add_stretch(double lo, double hi) {
  if (covered_) return;
  stretches_.push_back({lo, hi});
  std::sort(stretches_.begin(), stretches_.end(), [](stretch a, stretch b) { return a.lo < b.lo; });
  // Gaps narrower than a rounding error of the parameters do not count.
  const double slack = 1e-12 * std::max(1.0, extent_);
  double reached = 0.0;
  for (const stretch& s : stretches_) {
    if (s.lo > reached + slack) return;
    reached = std::max(reached, s.hi);
  }
  covered_ = reached >= extent_ - slack;
}

void capsule_cover::add_arc_stretches(const mw_vector& c0, const mw_vector& c1) {
  const auto& arc = static_cast<const PktArc&>(piece_);
  const double a0 = std::atan2(arc.start.y - arc.centre.y, arc.start.x - arc.centre.x);
  const double sense = arc.direction == 1 ? -1.0 : 1.0;
  // Where the arc's circle meets the capsule's outline, as positions along the arc.
  std::vector<double> angles;
  circle_meets_circle(arc.centre, arc.radius, c0, r_, angles);
  circle_meets_circle(arc.centre, arc.radius, c1, r_, angles);
  const mw_vector u = c1 - c0;
  const double len = std::hypot(u.x, u.y);
  if (len > 0) {
    const mw_vector e(u.x / len, u.y / len, 0.0), n(-e.y, e.x, 0.0);
    circle_meets_line(arc.centre, arc.radius, c0 + n * r_, e, angles);
    circle_meets_line(arc.centre, arc.radius, c0 - n * r_, e, angles);
  }
  std::vector<double> cuts = {0.0, extent_};
  for (double a : angles) {
    double along = std::fmod(sense * (a - a0), 2 * pkt_pi);
    if (along < 0) along += 2 * pkt_pi;
    if (along < extent_) cuts.push_back(along);
  }
  std::sort(cuts.begin(), cuts.end());
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const double mid = (cuts[k] + cuts[k + 1]) / 2, a = a0 + sense * mid;
    const mw_vector p(arc.centre.x + arc.radius * std::cos(a), arc.centre.y + arc.radius * std::sin(a), 0.0);
    if (distance_to_segment(p, c0, c1) <= r_) add_stretch(cuts[k], cuts[k + 1]);
  }
}

bool capsule_cover::add(const PktCurve& input) {
  if (covered_ || input.kind() != 0 || piece_.kind() == 2) return covered_;
  mw_vector c0, c1;
  input.start_point(&c0);
  input.end_point(&c1);
  if (piece_.kind() == 1) {
    add_arc_stretches(c0, c1);
    return covered_;
  }
  mw_vector p0, p1;
  piece_.start_point(&p0);
  piece_.end_point(&p1);
  double lo, hi;
  if (capsule_interval(p0, p1, c0, c1, r_, &lo, &hi)) add_stretch(lo, hi);
  return covered_;
}
