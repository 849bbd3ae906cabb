#include "pocket/pkt_intersect.hpp"

#include <algorithm>
#include <initializer_list>
#include <cmath>

#include "pocket/pkt_curve.hpp"

pkt_inter_point pkt_inter_points[2];
int pkt_inter_count = 0;

namespace {

constexpr double E = pkt_angle_tol;

bool near(const mw_vector& p, const mw_vector& q) {
  return std::fabs(p.x - q.x) < pkt_point_tol && std::fabs(p.y - q.y) < pkt_point_tol;
}

bool equals_xy(const mw_vector& p, const mw_vector& q) {
  return mw_vector::equals(mw_vector(p.x, p.y, 0), mw_vector(q.x, q.y, 0));
}

void put(int k, double x, double y) {
  pkt_inter_points[k].x = x;
  pkt_inter_points[k].y = y;
}

mw_vector got(int k) { return {pkt_inter_points[k].x, pkt_inter_points[k].y, 0.0}; }

// Two curves whose ends touch meet there: buffers the end of p that lies on an end of q (p0 is
// tried first) as the one point.
bool put_shared_end(const mw_vector& p0, const mw_vector& p1, const mw_vector& q0,
                    const mw_vector& q1, int* count) {
  for (const mw_vector* p : {&p0, &p1}) {
    if (near(*p, q0) || near(*p, q1)) {
      put(0, p->x, p->y);
      *count = 1;
      return true;
    }
  }
  return false;
}

// The end of p that lies on an end of q (p0 tried first), if any.
bool shared_end(const mw_vector& p0, const mw_vector& p1, const mw_vector& q0, const mw_vector& q1,
                mw_vector* at) {
  for (const mw_vector* p : {&p0, &p1}) {
    if (near(*p, q0) || near(*p, q1)) {
      *at = *p;
      return true;
    }
  }
  return false;
}

// Keeps the buffered points that pass the test, in order.
template <class Keep>
int retain(int n, Keep keep) {
  mw_vector kept[2];
  int m = 0;
  for (int k = 0; k < n; ++k)
    if (keep(got(k))) kept[m++] = got(k);
  for (int k = 0; k < m; ++k) put(k, kept[k].x, kept[k].y);
  return m;
}

double parameter_on(const mw_vector& p, const mw_vector& from, const mw_vector& d) {
  return std::fabs(d.x) >= pkt_point_tol ? (p.x - from.x) / d.x : (p.y - from.y) / d.y;
}

}  // namespace

double max_within_tol(double a, double b) { return b + pkt_point_tol >= a ? b : a; }

int solve_quadratic(double a, double b, double c, double* r1, double* r2) {
  const double tol = pkt_point_tol;
  if (std::fabs(a) < tol && std::fabs(b) < tol) return 0;
  if (std::fabs(b) < tol && -c / a < -tol) return 0;
  const double disc = b * b - 4 * a * c;
  if (disc < -tol) return 0;
  if (std::fabs(disc) < tol) {
    *r1 = *r2 = -b / (2 * a);
    return 2;
  }
  const double root = std::sqrt(std::max(disc, 0.0));
  *r1 = (root - b) / (2 * a);
  *r2 = -(b + root) / (2 * a);
  return 1;
}

int point_in_arc_sweep(const mw_vector& p, mw_vector a, mw_vector b, const mw_vector& c,
                       int direction) {
  const double tol = pkt_point_tol;
  if (std::hypot(a.x - c.x, a.y - c.y) > std::hypot(p.x - c.x, p.y - c.y) + tol) return 0;
  if (direction == 1) std::swap(a, b);
  const double aA = vector_angle_2pi(a.y - c.y, a.x - c.x);
  double aB = vector_angle_2pi(b.y - c.y, b.x - c.x);
  double aP = vector_angle_2pi(p.y - c.y, p.x - c.x);
  if (aA - aB > E) aB += pkt_two_pi;
  if (aA - aP > E) aP += pkt_two_pi;
  if (aP - aB > E || !(aP < aB + E) || !(aP > aA - E)) return 0;
  if (std::fabs(aP - aB) < E) return equals_xy(p, b) ? 1 : 0;
  if (std::fabs(aP - aA) < E) return equals_xy(p, a) ? 1 : 0;
  return 1;
}

int intersect_line_line(const mw_vector& a0, const mw_vector& a1, const mw_vector& b0,
                        const mw_vector& b1, int* count) {
  const double tol = pkt_point_tol;
  const mw_vector dA = a1 - a0, dB = b1 - b0, w = b0 - a0;
  const double denom = dA.x * dB.y - dA.y * dB.x;
  const double sNum = w.x * dA.y - w.y * dA.x;
  const double tNum = w.x * dB.y - w.y * dB.x;
  const bool small_num = std::fabs(sNum) < tol || std::fabs(tNum) < tol;
  const bool small_denom = std::fabs(denom) < tol;
  if (small_num && small_denom) {
    const mw_vector uA = mw_vector::unit(mw_vector(dA.x, dA.y, 0));
    const mw_vector uB = mw_vector::unit(mw_vector(dB.x, dB.y, 0));
    const double z = uA.cross(uB).z;
    if (z >= -E && z <= E) {
      const mw_vector candidates[4] = {a0, a1, b0, b1};
      mw_vector kept[2];
      int n = 0;
      for (const mw_vector& p : candidates) {
        const double ta = parameter_on(p, a0, dA);
        const double tb = parameter_on(p, b0, dB);
        if (!(ta > -tol && ta < 1 + tol && tb > -tol && tb < 1 + tol)) continue;
        bool seen = false;
        for (int k = 0; k < n; ++k) seen = seen || equals_xy(kept[k], p);
        if (seen || n == 2) continue;
        kept[n++] = p;
      }
      for (int k = 0; k < n; ++k) put(k, kept[k].x, kept[k].y);
      *count = n;
      return n == 1 ? 2 : 5;
    }
  } else if (small_denom) {
    *count = 0;
    return 7;
  }
  if (put_shared_end(a0, a1, b0, b1, count)) return 2;
  const double s = sNum / denom, t = tNum / denom;
  *count = 1;
  if (s < -E || s > 1 + E || t < -E || t > 1 + E) {
    put(0, a0.x + t * dA.x, a0.y + t * dA.y);
    return 6;
  }
  const bool s_at_end = std::fabs(s) < E || std::fabs(s - 1) < E;
  const bool t_at_end = std::fabs(t) < E || std::fabs(t - 1) < E;
  if (!s_at_end && t_at_end)
    put(0, b0.x + s * dB.x, b0.y + s * dB.y);
  else
    put(0, a0.x + t * dA.x, a0.y + t * dA.y);
  return 1;
}

namespace {

// The parameters along p0 + t d at which the line of the segment meets the circle, judged in
// distance: the line touches the circle (one double root, at the foot of the perpendicular
// from the centre) when it passes within the tolerance of it without entering it, or when its
// two crossings lie within the tolerance of each other; it misses it when it passes farther
// away, and crosses it otherwise.  Judging the tangency in a scaled discriminant instead
// called a long segment tangent although it crossed with a chord of several hundredths, and
// judging it by the distance alone called two crossings a hundredth apart one touch.
// Returns 0 (miss), 1 (two roots, t1 <= t2) or 2 (touch, t1 = t2).
int line_circle_roots(const mw_vector& p0, const mw_vector& d, const mw_vector& c, double r,
                      double* t1, double* t2) {
  const double len2 = d.x * d.x + d.y * d.y;
  if (!(len2 > 0)) return 0;
  const double foot = ((c.x - p0.x) * d.x + (c.y - p0.y) * d.y) / len2;
  const double h = std::hypot(p0.x + foot * d.x - c.x, p0.y + foot * d.y - c.y);
  if (h > r + pkt_point_tol) return 0;
  const double half_chord = h < r ? std::sqrt((r - h) * (r + h)) : 0.0;
  if (2 * half_chord < pkt_point_tol) {
    *t1 = *t2 = foot;
    return 2;
  }
  const double half = half_chord / std::sqrt(len2);
  *t1 = foot - half;
  *t2 = foot + half;
  return 1;
}

}  // namespace

int intersect_line_circle(const mw_vector& p0, const mw_vector& p1, const mw_vector& c, double r,
                          int* count) {
  const mw_vector d = p1 - p0;
  *count = 0;
  double t1 = 0, t2 = 0;
  const int q = line_circle_roots(p0, d, c, r, &t1, &t2);
  auto at = [&](int k, double t) { put(k, p0.x + t * d.x, p0.y + t * d.y); };
  if (q == 0) return 0;
  if (q == 2) {
    if (t1 > -E && t1 < 1 + E) {
      at(0, t1);
      *count = 1;
      return 3;
    }
    return 0;
  }
  auto at0 = [](double t) { return std::fabs(t) < E; };
  auto at1 = [](double t) { return std::fabs(t - 1) < E; };
  auto inside = [](double t) { return t > -E && t < 1 + E; };
  if ((t1 < -E && t2 < -E) || (t1 > 1 + E && t2 > 1 + E)) return 0;
  if (inside(t1) && inside(t2)) {
    at(0, t1);
    at(1, t2);
    *count = 2;
    return 1;
  }
  if (at1(t1) && t2 > 1 + E) {
    at(0, t1);
    *count = 1;
    return 2;
  }
  if (t1 < -E && at0(t2)) {
    at(0, t2);
    *count = 1;
    return 2;
  }
  if (t1 < -E && t2 > 1 + E) return 4;
  if (at0(t1) && t2 > 1 + E) {
    at(0, t1);
    *count = 1;
    return 1;
  }
  if (at1(t2) && t1 < -E) {
    at(0, t2);
    *count = 1;
    return 1;
  }
  const bool in1 = t1 > E && t1 < 1 - E, in2 = t2 > E && t2 < 1 - E;
  if (in1 != in2) {
    at(0, in1 ? t1 : t2);
    *count = 1;
    return 1;
  }
  return 0;
}

int intersect_circle_circle(const mw_vector& c1, double r1, const mw_vector& c2, double r2,
                            int* count) {
  const double tol = pkt_point_tol;
  const bool first_small = r2 + tol > r1;
  const double rho = first_small ? r1 : r2;
  const double R = first_small ? r2 : r1;
  const mw_vector S = first_small ? c1 : c2;
  const mw_vector L = first_small ? c2 : c1;
  const double v = std::hypot(L.x - S.x, L.y - S.y);
  *count = 0;
  if (v < R - rho - tol || v > R + rho + tol) return 0;
  if (v < tol && std::fabs(R - rho) < tol) return 3;  // one circle twice
  const double phi = std::atan2(L.y - S.y, L.x - S.x);
  // Within the tolerance of touching from inside or outside: the circles meet on the line
  // through their centres unless they cross with points apart by more than the tolerance.
  auto touch = [&](double towards) {
    put(0, S.x + rho * std::cos(towards), S.y + rho * std::sin(towards));
    *count = 1;
    return 3;
  };
  if (v <= R - rho) return touch(phi + pkt_pi);
  if (v >= R + rho) return touch(phi);
  auto clamp = [](double x) { return std::clamp(x, -1.0, 1.0); };
  double gamma;
  if (R < std::sqrt(rho * rho + v * v) - tol)
    gamma = std::acos(clamp((v * v + rho * rho - R * R) / (2 * v * rho)));
  else
    gamma = pkt_pi - std::acos(clamp((R * R - v * v - rho * rho) / (2 * v * rho)));
  if (2 * rho * std::sin(gamma) < tol) return touch(gamma < pkt_half_pi ? phi : phi + pkt_pi);
  put(0, S.x + rho * std::cos(phi + gamma), S.y + rho * std::sin(phi + gamma));
  put(1, S.x + rho * std::cos(phi - gamma), S.y + rho * std::sin(phi - gamma));
  *count = 2;
  return 1;
}

namespace {

// Where the segment crosses or touches the arc, ends aside: the line-circle code with the
// points on the arc.
int line_arc_apart(const mw_vector& l0, const mw_vector& l1, const mw_vector& a,
                   const mw_vector& b, const mw_vector& c, int direction, int* count) {
  int n = 0;
  const int code = intersect_line_circle(l0, l1, c, std::hypot(a.x - c.x, a.y - c.y), &n);
  *count = 0;
  if (code != 1 && code != 2 && code != 3) return 0;
  n = retain(n, [&](const mw_vector& p) { return point_in_arc_sweep(p, a, b, c, direction); });
  *count = n;
  return n ? code : 0;
}

// Curves whose ends lie within the tolerance of each other meet there (code 2), unless they
// also cross elsewhere: a crossing a hair from the shared end would be lost to it.
int shared_end_or_crossing(int code, int* count, const mw_vector& shared) {
  if (code == 1) {
    const int far = retain(*count, [&](const mw_vector& p) { return !near(p, shared); });
    if (far > 0) {
      *count = far;
      return 1;
    }
  }
  put(0, shared.x, shared.y);
  *count = 1;
  return 2;
}

}  // namespace

int intersect_line_arc(const mw_vector& l0, const mw_vector& l1, const mw_vector& a,
                       const mw_vector& b, const mw_vector& c, int direction, int* count) {
  mw_vector shared;
  const bool ends_meet = shared_end(l0, l1, a, b, &shared);
  const int code = line_arc_apart(l0, l1, a, b, c, direction, count);
  return ends_meet ? shared_end_or_crossing(code, count, shared) : code;
}

int intersect_arc_circle(const mw_vector& a, const mw_vector& b, const mw_vector& c,
                         int direction, const mw_vector& k, double r, int* count) {
  int n = 0;
  const int code = intersect_circle_circle(c, std::hypot(a.x - c.x, a.y - c.y), k, r, &n);
  *count = 0;
  if (code == 1) {
    n = retain(n, [&](const mw_vector& p) {
      return point_in_arc_sweep(p, a, b, c, direction) && !equals_xy(p, a) && !equals_xy(p, b);
    });
    *count = n;
    return n ? 1 : 0;
  }
  if (code == 3) {
    if (near(k, c)) {
      put(0, a.x, a.y);
      put(1, b.x, b.y);
      *count = 2;
      return 3;
    }
    n = retain(n, [&](const mw_vector& p) { return point_in_arc_sweep(p, a, b, c, direction); });
    *count = n;
    return n ? 3 : 0;
  }
  return 0;
}

namespace {

int arc_arc_apart(const mw_vector& a0, const mw_vector& a1, const mw_vector& ca, int da,
                  const mw_vector& b0, const mw_vector& b1, const mw_vector& cb, int db,
                  int* count) {
  int n = 0;
  const int code = intersect_circle_circle(ca, std::hypot(a0.x - ca.x, a0.y - ca.y), cb,
                                           std::hypot(b0.x - cb.x, b0.y - cb.y), &n);
  *count = 0;
  auto in_a = [&](const mw_vector& p) { return point_in_arc_sweep(p, a0, a1, ca, da) != 0; };
  auto in_b = [&](const mw_vector& p) { return point_in_arc_sweep(p, b0, b1, cb, db) != 0; };
  if (code == 1) {
    n = retain(n, [&](const mw_vector& p) { return in_a(p) && in_b(p); });
    *count = n;
    return n ? 1 : 0;
  }
  if (code == 3 && ca.x == cb.x && ca.y == cb.y) {
    int m = 0;
    const mw_vector tries[4] = {a0, a1, b0, b1};
    for (int t = 0; t < 4 && m < 2; ++t) {
      const bool in = t < 2 ? in_b(tries[t]) : in_a(tries[t]);
      if (in) put(m++, tries[t].x, tries[t].y);
    }
    *count = m;
    return 3;
  }
  if (code == 3) {
    n = retain(n, [&](const mw_vector& p) { return in_a(p) && in_b(p); });
    *count = n;
    return n ? 3 : 0;
  }
  return 0;
}

}  // namespace

int intersect_arc_arc(const mw_vector& a0, const mw_vector& a1, const mw_vector& ca, int da,
                      const mw_vector& b0, const mw_vector& b1, const mw_vector& cb, int db,
                      int* count) {
  mw_vector shared;
  const bool ends_meet = shared_end(a0, a1, b0, b1, &shared);
  const int code = arc_arc_apart(a0, a1, ca, da, b0, b1, cb, db, count);
  return ends_meet ? shared_end_or_crossing(code, count, shared) : code;
}

int pkt_intersect_curves(const PktCurve& self, const PktCurve& other) {
  const PktCurve* first = &self;
  const PktCurve* second = &other;
  // A line goes first, then an arc, then a circle; equal kinds keep this curve first.
  if (second->kind() < first->kind()) std::swap(first, second);
  mw_vector s1, e1, c1, s2, e2, c2;
  double r1 = 0, r2 = 0;
  int d1 = 0, d2 = 0;
  first->geometry(&s1, &e1, &c1, &r1, &d1);
  second->geometry(&s2, &e2, &c2, &r2, &d2);
  int n = 0;
  int code = 0;
  pkt_inter_count = 0;
  const int k1 = first->kind(), k2 = second->kind();
  if (k1 == 0 && k2 == 0)
    code = intersect_line_line(s1, e1, s2, e2, &n);
  else if (k1 == 0 && k2 == 2)
    code = intersect_line_circle(s1, e1, c2, r2, &n);
  else if (k1 == 2 && k2 == 2)
    code = intersect_circle_circle(c1, r1, c2, r2, &n);
  else if (k1 == 0 && k2 == 1)
    code = intersect_line_arc(s1, e1, s2, e2, c2, d2, &n);
  else if (k1 == 1 && k2 == 2)
    code = intersect_arc_circle(s1, e1, c1, d1, c2, r2, &n);
  else
    code = intersect_arc_arc(s1, e1, c1, d1, s2, e2, c2, d2, &n);
  pkt_inter_count = n;
  return code;
}
