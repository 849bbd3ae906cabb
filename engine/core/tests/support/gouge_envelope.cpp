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

double tip_on_facet(const envelope& e, const facet& f, double x, double y) {
  double best = -std::numeric_limits<double>::infinity();
  for (int k = 0; k < 3; ++k) {
    const v3& a = f.corner[k];
    const v3& b = f.corner[(k + 1) % 3];
    double s0, s1;
    if (!segment_in_disc(a, b, x, y, e.radius, s0, s1)) continue;
    auto lifted = [&](double s) {
      const double px = a.x + s * (b.x - a.x) - x, py = a.y + s * (b.y - a.y) - y;
      return a.z + s * (b.z - a.z) - e.rise(std::min(std::hypot(px, py), e.radius));
    };
    const double span = std::sqrt(dot(b - a, b - a));
    best = std::max(best, e.shape == gouge_shape::flat ? std::max(lifted(s0), lifted(s1))
                                                       : concave_max(lifted, s0, s1, span));
  }
  if (f.vertical) return best;
  const double rho = e.contact_radius(f.up);
  const double sh = std::hypot(f.up.x, f.up.y);
  const double px = sh > 1e-12 ? x - rho * f.up.x / sh : x;
  const double py = sh > 1e-12 ? y - rho * f.up.y / sh : y;
  if (inside_xy(f, px, py)) best = std::max(best, plane_z(f, px, py) - e.rise(rho));
  return best;
}

}  // namespace gouge
