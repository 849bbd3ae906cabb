/*
 * Computes where a scan line, held as a base point and an angle, meets lines, arcs and circles,
 * and how far the working chains reach. One dispatcher picks the routine by curve kind. The
 * routines fill a record with up to two points and a kind for each; the status is 0 for no hit, 1
 * or 2 for the number of crossings and 3 for a touch or overlap. The extent functions may also
 * turn the scan angle, so they must run before lines are laid with it.
 */
#include "pocket/zz_scan_line.hpp"

#include <algorithm>
#include <cmath>

#include "pocket/chain_list.hpp"

PKT_POOL_DEFINE(zzline)

namespace {

double tol() { return pkt_point_tol; }

bool near_value(double v, double target) { return std::fabs(v - target) < tol(); }

bool near_multiple_of_pi(double v) {
  return near_value(v, 0) || near_value(v, pkt_pi) || near_value(v, pkt_two_pi) ||
         near_value(v, pkt_three_pi) || near_value(v, pkt_four_pi);
}

// A full turn itself is kept, so callers must accept both 0 and a full turn for the same
// direction.
double into_0_2pi(double e) {
  while (e < 0) e += pkt_two_pi;
  while (e > pkt_two_pi) e -= pkt_two_pi;
  return e;
}

// Entry (2) or exit (1) by the direction of the element at the hit and its side.
int hit_kind(double scan_angle, double element_direction, int side) {
  // With scan angle 0 and an element pointing straight up, e is three quarters of a turn, so side
  // 2 gives an entry and another side an exit.
  const double e = into_0_2pi(scan_angle - element_direction);
  if (e > -tol() && e < pkt_pi + tol()) return side == 2 ? 1 : 2;
  return side == 2 ? 2 : 1;
}

// The tangent lies a quarter turn ahead of the radius for direction 2, counterclockwise, and a
// quarter turn behind it otherwise.
double radial_direction(const mw_vector& p, const mw_vector& centre, int direction) {
  const double a = std::atan2(p.y - centre.y, p.x - centre.x);
  return direction == 2 ? a + pkt_half_pi : a - pkt_half_pi;
}

// Roots of the scan line with a circle; false when the line misses it.
bool circle_roots(const zzline& l, const mw_vector& c, double r, mw_vector* p1, mw_vector* p2,
                  double* disc) {
  const mw_vector& b = l.base;
  // The tangent of a vertical angle is useless, so x is fixed and only y is solved for.
  if (l.vertical()) {
    *disc = r * r - (b.x - c.x) * (b.x - c.x);
    if (*disc < -tol()) return false;
    const double q = std::sqrt(std::fabs(*disc));
    *p1 = mw_vector(b.x, c.y + q, 0);
    *p2 = mw_vector(b.x, c.y - q, 0);
    return true;
  }
  const double t = std::tan(l.angle);
  // The line's equation put into the circle's gives A x² + B x + K = 0. For a horizontal line
  // through the centre of a circle of radius 5 at the origin, disc is 100, q is 10 and the roots
  // are 5 and -5.
  const double A = t * t + 1;
  const double h = b.y - c.y;
  const double B = 2 * ((h - b.x * t) * t - c.x);
  const double K = c.x * c.x + h * h + (-2 * h + b.x * t) * b.x * t - r * r;
  *disc = B * B - 4 * A * K;
  if (*disc < -tol()) return false;
  // A value slightly below zero has passed the test above as a touch, so its size is used to keep
  // the root real.
  const double q = std::sqrt(std::fabs(*disc));
  const double x1 = (q - B) / (2 * A), x2 = -(q + B) / (2 * A);
  *p1 = mw_vector(x1, (x1 - b.x) * t + b.y, 0);
  *p2 = mw_vector(x2, (x2 - b.x) * t + b.y, 0);
  return true;
}

double positive_angle(const mw_vector& p, const mw_vector& c) {
  double a = std::atan2(p.y - c.y, p.x - c.x);
  if (a < 0) a += pkt_two_pi;
  return a;
}

// The slack is the point tolerance along the arc, not an angle: a hit the arc takes beyond
// its end must lie within the tolerance of that end, where the neighbour's hit merges with it
// and the end test sees it.  An angular slack on a large radius let a hit a few tolerances
// past the end count on both the arc and its neighbour.
bool on_arc(const mw_vector& p, const PktArc& a) {
  const double slack = a.radius > tol() ? tol() / a.radius : tol();
  const double alpha = positive_angle(p, a.centre);
  const double as = positive_angle(a.start, a.centre), ae = positive_angle(a.end, a.centre);
  // Both angles are measured counterclockwise from the arc's start, u to the point and w to the
  // arc's end.
  const double u = into_0_2pi(alpha - as), w = into_0_2pi(ae - as);
  // A hit at the start may come out near 0 or near a full turn. Without this test a clockwise arc
  // would lose its start point.
  if (std::fabs(u) < slack || std::fabs(u - pkt_two_pi) < slack) return true;
  if (a.direction == 2) return u < w + slack;
  // A clockwise arc covers the angles from a full turn down to w. From 90 to 0 degrees w is 270,
  // so a point at 45 with u = 315 is on it and one at 180 with u = 90 is not.
  if (a.direction == 1) return u > w - slack;
  return false;
}

void store(zz_hit_result* out, int n, const mw_vector& p, int kind) {
  if (n == 0) {
    out->first = p;
    out->first_kind = kind;
  } else {
    out->second = p;
    out->second_kind = kind;
  }
}

}  // namespace

zzline::zzline() : PktLine(mw_vector(0, 0, 0), mw_vector(0, 0, 0)) {}

zzline::zzline(const mw_vector& b, double a)
    : PktLine(mw_vector(0, 0, 0), mw_vector(0, 0, 0)),
      base(b.x, b.y, 0),
      second(b.x + 100 * std::cos(a), b.y + 100 * std::sin(a), 0),
      angle(a) {}

// A positive distance moves the line to the left of its direction: at angle 0 an offset of 2
// raises it by 2.
zzline zzline::offset(double d) const {
  return zzline(mw_vector(base.x - d * std::sin(angle), base.y + d * std::cos(angle), 0), angle);
}

// Projects the way to the other base onto the left normal, so the sign agrees with offset. At
// angle 0, a base 3 to the right and 4 up gives 5 * 0.8 = 4.
double zzline::signed_distance(const zzline& other) const {
  const double dx = other.base.x - base.x, dy = other.base.y - base.y;
  const double g = std::sqrt(dx * dx + dy * dy);
  return g * std::cos(angle + pkt_half_pi - std::atan2(dy, dx));
}

bool zzline::vertical() const {
  const double a = std::fabs(angle);
  return near_value(a, pkt_half_pi) || near_value(a, pkt_three_half_pi);
}

int zz_intersect_line(const zzline& l, PktLine s, int side, zz_hit_result* out) {
  *out = zz_hit_result();
  const mw_vector S = s.start, T = s.end, b = l.base;
  const double a = l.angle;
  const double phi = std::atan2(T.y - S.y, T.x - S.x);
  double d = std::fabs(phi - a);
  while (d > pkt_two_pi) d -= pkt_two_pi;
  // Parallel elements are settled here, so the slopes subtracted further down cannot be equal.
  if (near_multiple_of_pi(d)) {
    // On the line when its ends lie within the tolerance of it.  The angle under which the
    // base point sees the element is no measure: from 65 away, 1e-6 of it is 6.5e-5, and a
    // bump's flat top that far above a scan line was taken to lie on it.
    const double sa = std::sin(a), ca = std::cos(a);
    auto across = [&](const mw_vector& p) { return std::fabs((p.y - b.y) * ca - (p.x - b.x) * sa); };
    if (across(S) >= tol() || across(T) >= tol()) return out->status = 0;
    out->first = mw_vector(S.x, S.y, 0);
    out->second = mw_vector(T.x, T.y, 0);
    out->first_kind = out->second_kind = 3;
    return out->status = 3;
  }
  double X, Y;
  if (l.vertical()) {
    // An element with S.x = T.x has zero length here (a vertical one is parallel).
    if (S.x == T.x) return out->status = 0;
    const double m = (T.y - S.y) / (T.x - S.x);
    X = b.x;
    Y = S.y + (b.x - S.x) * m;
  } else if (std::fabs(S.x - T.x) >= tol()) {
    const double m = (T.y - S.y) / (T.x - S.x);
    const double t = std::tan(a);
    // Equates the two line equations and solves for X.
    X = (b.x * t - S.x * m - b.y + S.y) / (t - m);
    Y = (X - b.x) * t + b.y;
  } else {
    // The element is so close to vertical that its slope would be huge or undefined, so its x is
    // taken directly.
    X = S.x;
    Y = (X - b.x) * std::tan(a) + b.y;
  }
  // The point was found on endless lines, so it must also lie within the element's box, widened by
  // the tolerance in both directions.
  if (X < std::min(S.x, T.x) - tol() || X > std::max(S.x, T.x) + tol() ||
      Y < std::min(S.y, T.y) - tol() || Y > std::max(S.y, T.y) + tol() || std::isnan(X) ||
      std::isnan(Y))
    return out->status = 0;
  out->first = mw_vector(X, Y, 0);
  out->first_kind = hit_kind(a, phi, side);
  return out->status = 1;
}

int zz_intersect_arc(const zzline& l, PktArc arc, int side, zz_hit_result* out) {
  *out = zz_hit_result();
  mw_vector roots[2];
  double disc = 0;
  if (!circle_roots(l, arc.centre, arc.radius, &roots[0], &roots[1], &disc)) return 0;
  int n = 0;
  // Hits are stored in the order they are accepted, so if only the second root lies on the arc it
  // still becomes the first hit.
  for (const mw_vector& p : roots) {
    if (!on_arc(p, arc)) continue;
    store(out, n++, p, hit_kind(l.angle, radial_direction(p, arc.centre, arc.direction), side));
  }
  out->status = n;
  if (std::fabs(disc) < tol() && n > 0) {
    // Status 3 promises two points, so a single touch is copied into the second place.
    if (n == 1) out->second = out->first;
    out->first_kind = out->second_kind = 3;
    out->status = 3;
  }
  return out->status;
}

int zz_intersect_circle(const zzline& l, PktCircle c, int side, zz_hit_result* out) {
  *out = zz_hit_result();
  mw_vector roots[2];
  double disc = 0;
  if (!circle_roots(l, c.centre, c.radius, &roots[0], &roots[1], &disc)) return 0;
  for (int k = 0; k < 2; ++k)
    store(out, k, roots[k], hit_kind(l.angle, radial_direction(roots[k], c.centre, c.direction), side));
  out->status = 2;
  if (std::fabs(disc) < tol()) {
    out->first_kind = out->second_kind = 3;
    out->status = 3;
  }
  return out->status;
}

int zz_intersect_element(const zzline& l, const PktSegment& element, zz_hit_result* out) {
  *out = zz_hit_result();
  if (!element.curve) return 0;
  // Any kind other than 0 and 1 is cast to a circle, so a new curve kind needs its own case.
  switch (element.curve->kind()) {
    case 0:
      return zz_intersect_line(l, *static_cast<const PktLine*>(element.curve), element.side, out);
    case 1:
      return zz_intersect_arc(l, *static_cast<const PktArc*>(element.curve), element.side, out);
    default:
      return zz_intersect_circle(l, *static_cast<const PktCircle*>(element.curve), element.side,
                                 out);
  }
}

// Grows the two opposite corners by one element's box. Corner 1 is upper right, 2 upper left, 3
// lower left and 4 lower right; x1, y1 is the start corner and x2, y2 the one across from it.
void zz_element_extent(double& angle, double& x1, double& y1, double& x2, double& y2,
                       const PktSegment& element, bool first, int corner) {
  const double xmin = std::min(element.box.x.low, element.box.x.high);
  const double xmax = std::max(element.box.x.low, element.box.x.high);
  const double ymin = std::min(element.box.y.low, element.box.y.high);
  const double ymax = std::max(element.box.y.low, element.box.y.high);
  if (first) {
    x1 = x2 = xmin;
    y1 = y2 = ymin;
  }
  while (angle < 0) angle += pkt_two_pi;
  while (angle > pkt_two_pi) angle -= pkt_two_pi;
  if (corner < 1 || corner > 4) corner = 2;
  const double t = tol();
  // A line through the start corner should touch the box only there, so that the sweep covers all
  // of it. Corners 1 and 3 need a falling line and 2 and 4 a rising one: corner 1 turns 45 degrees
  // to 315. A turned angle passes the test, so further elements leave it alone.
  if (corner == 1 || corner == 3) {
    if (angle != 0.0 && !(angle > pkt_half_pi - t && angle < pkt_pi + t) &&
        !(angle > pkt_three_half_pi - t && angle < pkt_two_pi + t))
      angle -= pkt_half_pi;
  } else if (!(angle > -t && angle < pkt_half_pi + t) &&
             !(angle > pkt_pi - t && angle < pkt_three_half_pi + t)) {
    angle -= pkt_half_pi;
  }
  while (angle < 0) angle += pkt_two_pi;
  // For a box from 0 to 10 in x and 0 to 5 in y, corner 2 gives the start (0, 5) and the far
  // corner (10, 0).
  if (corner == 1 || corner == 4) {
    x1 = std::max(x1, xmax);
    x2 = std::min(x2, xmin);
  } else {
    x1 = std::min(x1, xmin);
    x2 = std::max(x2, xmax);
  }
  if (corner == 1 || corner == 2) {
    y1 = std::max(y1, ymax);
    y2 = std::min(y2, ymin);
  } else {
    y1 = std::min(y1, ymin);
    y2 = std::max(y2, ymax);
  }
}

void zz_chain_extent(double& angle, double& x1, double& y1, double& x2, double& y2, int corner) {
  if (!pkt_chain_list) return;
  bool first = true;
  MFR_Lin_List& chains = pkt_chain_list->working;
  for (int c = 0; c < chains.count; ++c) {
    MFR_Lin_List& elements = lin_at<PktChain>(chains, c)->input;
    for (int i = 0; i < elements.count; ++i) {
      PktSegment* e = lin_at<PktSegment>(elements, i);
      // The extent is read from the box, so the box must be brought up to date first.
      e->refresh_box();
      zz_element_extent(angle, x1, y1, x2, y2, *e, first, corner);
      // The corners are seeded once for all chains together, not once per chain.
      first = false;
    }
  }
}
