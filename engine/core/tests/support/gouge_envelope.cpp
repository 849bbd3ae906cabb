#include "engine/core/tests/support/gouge_envelope.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gouge {

double envelope::rise(double rho) const {
  switch (shape) {
    case gouge_shape::ball:
      return radius - std::sqrt(std::max(0.0, radius * radius - rho * rho));
    case gouge_shape::flat:
      return 0.0;
    case gouge_shape::bull_nose: {
      if (rho <= flat_radius) return 0.0;
      const double h = rho - flat_radius;
      return corner - std::sqrt(std::max(0.0, corner * corner - h * h));
    }
    case gouge_shape::taper:
      if (rho <= flat_radius || radius <= flat_radius) return 0.0;
      return (rho - flat_radius) * length / (radius - flat_radius);
  }
  return 0.0;
}

double envelope::slope(double rho) const {
  const double steep = std::numeric_limits<double>::infinity();
  switch (shape) {
    case gouge_shape::ball:
      return rho < radius ? rho / std::sqrt(radius * radius - rho * rho) : steep;
    case gouge_shape::flat:
      return 0.0;
    case gouge_shape::bull_nose: {
      if (rho <= flat_radius) return 0.0;
      const double h = rho - flat_radius;
      return h < corner ? h / std::sqrt(corner * corner - h * h) : steep;
    }
    case gouge_shape::taper:
      return rho <= flat_radius || radius <= flat_radius ? 0.0 : length / (radius - flat_radius);
  }
  return 0.0;
}

double envelope::contact_radius(const v3& n) const {
  const double sh = std::hypot(n.x, n.y);
  switch (shape) {
    case gouge_shape::ball:
      return radius * sh;
    case gouge_shape::flat:
      return sh > 0 ? radius : 0.0;
    case gouge_shape::bull_nose:
      return flat_radius + corner * sh;
    case gouge_shape::taper:
      // The cone's side is straight: the plane meets the tip circle unless it is steeper than
      // the side, then the top circle.
      if (radius <= flat_radius) return sh > 0 ? radius : 0.0;
      return sh / n.z > length / (radius - flat_radius) ? radius : flat_radius;
  }
  return 0.0;
}

namespace {

void require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

}  // namespace

envelope grown_envelope(const gouge_cutter& c, double allowance, allowance_growth growth) {
  require(c.radius > 0, "gouge check: the cutter has no radius");
  require(allowance >= 0, "gouge check: the allowance is negative");
  const double a = allowance;
  const bool every_side = growth == allowance_growth::every_side;
  envelope e;
  e.shape = c.shape;
  e.radius = c.radius + a;
  switch (c.shape) {
    case gouge_shape::ball:
      e.centre_above_tip = every_side ? c.radius : c.radius + a;
      break;
    case gouge_shape::flat:
      e.flat_radius = e.radius;
      if (every_side && a > 0) {
        e.shape = gouge_shape::bull_nose;  // the disc's rim rounded by the allowance
        e.flat_radius = c.radius;
        e.corner = a;
        e.tip_below = a;
      }
      break;
    case gouge_shape::bull_nose:
      require(c.corner_radius > 0 && c.corner_radius <= c.radius, "gouge check: bad corner radius");
      e.corner = every_side ? c.corner_radius + a : c.corner_radius;
      e.flat_radius = e.radius - e.corner;
      e.tip_below = every_side ? a : 0.0;
      break;
    case gouge_shape::taper:
      require(c.length > 0 && c.tip_radius >= 0 && c.tip_radius <= c.radius, "gouge check: bad taper");
      require(!(every_side && a > 0), "gouge check: a taper grown on every side is no taper; grow it sideways");
      e.flat_radius = c.tip_radius + a;
      e.length = c.length;
      break;
  }
  return e;
}

namespace {

// The least XY distance from (x, y) to the segment a + s (b - a), s in [s0, s1].
double nearest_xy(const v3& a, const v3& b, double s0, double s1, double x, double y) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double s = len2 > 1e-300 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : s0;
  s = std::clamp(s, s0, s1);
  const double px = a.x + s * dx - x, py = a.y + s * dy - y;
  return std::sqrt(px * px + py * py);
}

// The edge's highest lift on [s0, s1]. Under the flat part of the underside (within its radius
// of the axis) the lift is the edge's own height, so its ends there are the candidates; outside it
// the lift is smooth, which the root search needs (the taper's side meets the tip with a kink).
template <class F, class G>
double edge_peak(const envelope& e, const v3& a, const v3& b, double x, double y, double s0, double s1,
                 F lifted, G lifted_slope) {
  if (e.shape == gouge_shape::flat) return std::max(lifted(s0), lifted(s1));
  double t0, t1;
  if (e.flat_radius <= 0 || !segment_in_disc(a, b, x, y, e.flat_radius, t0, t1))
    return concave_peak(lifted, lifted_slope, s0, s1);
  double best = std::max(lifted(t0), lifted(t1));
  if (t0 > s0) best = std::max(best, concave_peak(lifted, lifted_slope, s0, t0));
  if (t1 < s1) best = std::max(best, concave_peak(lifted, lifted_slope, t1, s1));
  return best;
}

}  // namespace

double tip_on_edges(const envelope& e, const facet& f, double x, double y, double floor) {
  double best = floor;
  for (int k = 0; k < 3; ++k) {
    const v3& a = f.corner[k];
    const v3& b = f.corner[(k + 1) % 3];
    double s0, s1;
    if (!segment_in_disc(a, b, x, y, e.radius, s0, s1)) continue;
    // No point of the edge lies higher than its top end, nor closer to the axis than its nearest.
    const double top = std::max(a.z + s0 * (b.z - a.z), a.z + s1 * (b.z - a.z));
    if (top - e.rise(std::min(nearest_xy(a, b, s0, s1, x, y), e.radius)) <= best) continue;
    const v3 d = b - a;
    auto lifted = [&](double s) {
      const double px = a.x + s * d.x - x, py = a.y + s * d.y - y;
      return a.z + s * d.z - e.rise(std::min(std::sqrt(px * px + py * py), e.radius));
    };
    auto lifted_slope = [&](double s) {
      const double px = a.x + s * d.x - x, py = a.y + s * d.y - y, rho = std::sqrt(px * px + py * py);
      const double away = px * d.x + py * d.y;  // rho times the rate rho grows at
      if (rho < 1e-300 || away == 0) return d.z;
      return d.z - e.slope(rho) * away / rho;
    };
    best = std::max(best, edge_peak(e, a, b, x, y, s0, s1, lifted, lifted_slope));
  }
  return best;
}

double tip_on_plane(const envelope& e, const facet& f, double x, double y) {
  if (f.vertical) return -std::numeric_limits<double>::infinity();
  const double rho = e.contact_radius(f.up);
  const double sh = std::sqrt(f.up.x * f.up.x + f.up.y * f.up.y);
  const double px = sh > 1e-12 ? x - rho * f.up.x / sh : x;
  const double py = sh > 1e-12 ? y - rho * f.up.y / sh : y;
  if (!inside_xy(f, px, py)) return -std::numeric_limits<double>::infinity();
  return plane_z(f, px, py) - e.rise(rho);
}

}  // namespace gouge
