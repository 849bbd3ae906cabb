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
  const double ex = c0.x + t * u.x - p.x, ey = c0.y + t * u.y - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// An angle-like measure of the direction (x, y) from 0 to 4 (a quarter turn each), rising as
// the angle does: enough to order and compare positions along an arc without trigonometry.
double turn_measure(double x, double y) {
  if (x == 0.0 && y == 0.0) return 0.0;
  if (y >= 0) return x >= 0 ? y / (x + y) : 1 - x / (y - x);
  return x < 0 ? 2 - y / (-x - y) : 3 + x / (x - y);
}

// Points at which the circle (centre, radius) meets the circle (c, r), relative to the centre.
int circle_meets_circle(const mw_vector& centre, double radius, const mw_vector& c, double r,
                        mw_vector* out) {
  const double dx = c.x - centre.x, dy = c.y - centre.y;
  const double v = std::sqrt(dx * dx + dy * dy);
  if (!(v > 0) || v > radius + r || v < std::fabs(radius - r)) return 0;
  const double along = (radius * radius - r * r + v * v) / (2 * v);
  const double across = std::sqrt(std::max(radius * radius - along * along, 0.0));
  const double ux = dx / v, uy = dy / v;
  out[0] = mw_vector(along * ux - across * uy, along * uy + across * ux, 0.0);
  out[1] = mw_vector(along * ux + across * uy, along * uy - across * ux, 0.0);
  return 2;
}

// Points at which the circle meets the line through q along the unit e, relative to the
// centre.
int circle_meets_line(const mw_vector& centre, double radius, const mw_vector& q,
                      const mw_vector& e, mw_vector* out) {
  const double fx = q.x - centre.x, fy = q.y - centre.y;
  const double t = -(fx * e.x + fy * e.y);
  const double hx = fx + t * e.x, hy = fy + t * e.y;
  const double h2 = hx * hx + hy * hy;
  if (h2 > radius * radius) return 0;
  const double half = std::sqrt(radius * radius - h2);
  out[0] = mw_vector(hx + half * e.x, hy + half * e.y, 0.0);
  out[1] = mw_vector(hx - half * e.x, hy - half * e.y, 0.0);
  return 2;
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
  const double len = std::sqrt(u.x * u.x + u.y * u.y);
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

capsule_cover::capsule_cover(const PktCurve& piece, double r) : piece_(piece), r_(r) {
  extent_ = 1.0;
  if (piece.kind() != 1) return;
  const auto& arc = static_cast<const PktArc&>(piece);
  s0_ = arc.start - arc.centre;
  sense_ = arc.direction == 1 ? -1.0 : 1.0;
  // Positions along an arc are turn measures from its start in its direction.
  extent_ = arc_sweep(arc) >= 2 * pkt_pi ? 4.0 : along(arc.end - arc.centre);
}

double capsule_cover::along(const mw_vector& q) const {
  return turn_measure(s0_.x * q.x + s0_.y * q.y, sense_ * (s0_.x * q.y - s0_.y * q.x));
}

void capsule_cover::add_stretch(double lo, double hi) {
  if (covered_ || lo > hi) return;
  // Gaps narrower than a rounding error of the parameters do not count.
  const double slack = 1e-12 * std::max(1.0, extent_);
  // The stretches stay sorted and apart; the new one swallows those it reaches.
  auto first = std::lower_bound(stretches_.begin(), stretches_.end(), lo - slack,
                                [](const stretch& s, double v) { return s.hi < v; });
  auto last = first;
  while (last != stretches_.end() && last->lo <= hi + slack) {
    lo = std::min(lo, last->lo);
    hi = std::max(hi, last->hi);
    ++last;
  }
  first = stretches_.erase(first, last);
  stretches_.insert(first, {lo, hi});
  covered_ = stretches_.size() == 1 && stretches_[0].lo <= slack &&
             stretches_[0].hi >= extent_ - slack;
}

void capsule_cover::add_arc_stretches(const mw_vector& c0, const mw_vector& c1) {
  const auto& arc = static_cast<const PktArc&>(piece_);
  const mw_vector& centre = arc.centre;
  const double R = arc.radius;
  // A capsule that stays off the arc's circle adds nothing.
  const mw_vector d0 = c0 - centre, d1 = c1 - centre;
  const double far_centre = std::sqrt(std::max(d0.x * d0.x + d0.y * d0.y, d1.x * d1.x + d1.y * d1.y));
  if (distance_to_segment(centre, c0, c1) > R + r_ || far_centre + r_ < R) return;
  // An arc within the disc about either end lies in the capsule: its farthest point from the
  // disc's centre is an end of the arc or the point of the arc's circle facing away.
  for (const mw_vector* c : {&c0, &c1}) {
    const mw_vector away = centre - *c;
    const double reach = std::sqrt(away.x * away.x + away.y * away.y);
    double farthest = std::max(distance_to_segment(arc.start, *c, *c), distance_to_segment(arc.end, *c, *c));
    if (reach > 0 && along(away) < extent_) farthest = reach + R;
    if (farthest <= r_) {
      add_stretch(0.0, extent_);
      return;
    }
  }
  // Where the arc's circle meets the capsule's outline, as points about the centre and as
  // positions along the arc.
  struct cut {
    double along;
    mw_vector at;
  };
  mw_vector meet[8];
  int n = circle_meets_circle(centre, R, c0, r_, meet);
  n += circle_meets_circle(centre, R, c1, r_, meet + n);
  const mw_vector u = c1 - c0;
  const double len = std::sqrt(u.x * u.x + u.y * u.y);
  if (len > 0) {
    const mw_vector e(u.x / len, u.y / len, 0.0), normal(-e.y, e.x, 0.0);
    n += circle_meets_line(centre, R, c0 + normal * r_, e, meet + n);
    n += circle_meets_line(centre, R, c0 - normal * r_, e, meet + n);
  }
  cut cuts[10];
  int m = 0;
  cuts[m++] = {0.0, s0_};
  cuts[m++] = {extent_, arc.end - centre};
  for (int k = 0; k < n; ++k) {
    const double a = along(meet[k]);
    if (a < extent_) cuts[m++] = {a, meet[k]};
  }
  for (int k = 1; k < m; ++k)  // a handful: put in order by insertion
    for (int j = k; j > 0 && cuts[j].along < cuts[j - 1].along; --j) std::swap(cuts[j], cuts[j - 1]);
  for (int k = 0; k + 1 < m; ++k) {
    // The middle of the stretch: along the bisector of its ends, turned round for a stretch
    // of more than half a turn.
    mw_vector mid = cuts[k].at + cuts[k + 1].at;
    double size = std::sqrt(mid.x * mid.x + mid.y * mid.y);
    if (cuts[k + 1].along - cuts[k].along > 2.0) mid = mid * -1.0;
    if (size < 1e-12 * R) {
      const mw_vector& q = cuts[k].at;
      mid = mw_vector(-sense_ * q.y, sense_ * q.x, 0.0);
      size = R;
    }
    const mw_vector p = centre + mid * (R / size);
    if (distance_to_segment(p, c0, c1) <= r_) add_stretch(cuts[k].along, cuts[k + 1].along);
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
