/*
 * Provides the tolerance-based point test, the overlap tests for intervals and boxes, and the
 * angle helpers that give an arc's extents. Point equality follows the changeable global
 * pkt_point_tol, while interval overlap has a fixed slack. arc_extent_box asks angle_in_sweep
 * which axis directions the arc crosses.
 */
#include "pocket/mw_types.hpp"

#include <cmath>

double pkt_point_tol = 1e-6;

namespace {
// Types that only have a pool registered; nothing allocates from them.
const bool registered_only_pools = [] {
  pkt_pool_register("Toolpath", 16);
  pkt_pool_register("mw_vector", sizeof(mw_vector));
  pkt_pool_register("mw_box", sizeof(mw_box));
  pkt_pool_register("mw_interval", sizeof(mw_interval));
  pkt_pool_register("zzPointList", 16);
  return true;
}();
}  // namespace

PKT_POOL_DEFINE(mw_position)

double mw_vector::length() const { return std::sqrt(x * x + y * y + z * z); }

// Compares axis by axis, so equality does not carry over: at 1e-6, x values 0, 0.8e-6 and 1.6e-6
// match their neighbours, but the first and last differ.
bool mw_vector::equals(const mw_vector& a, const mw_vector& b) {
  return std::fabs(a.x - b.x) < pkt_point_tol && std::fabs(a.y - b.y) < pkt_point_tol &&
         std::fabs(a.z - b.z) < pkt_point_tol;
}

// Lengths under 1e-10 give the zero vector instead of a division by almost nothing.
mw_vector mw_vector::unit(double x, double y, double z) {
  const double len = std::sqrt(x * x + y * y + z * z);
  if (len >= 1e-10) return {x / len, y / len, z / len};
  return {0.0, 0.0, 0.0};
}

mw_interval::mw_interval(double a, double b) : low(a < b ? a : b), high(a < b ? b : a), kind(1) {}

// A nonzero k is kept as the kind; 0 derives it from the bounds present: 1 both, 2 low only, 3
// high only, 4 neither. Low 1 with high 0 fills in for missing bounds.
mw_interval::mw_interval(int k, std::optional<double> lo, std::optional<double> hi) {
  if (k != 0) {
    kind = k;
    if (lo && hi) {
      low = *lo;
      high = *hi;
      if (kind == 1 && high < low) {
        low = *hi;
        high = *lo;
      }
    } else if (lo || hi) {
      low = high = lo ? *lo : *hi;
    } else {
      low = 1.0;
      high = 0.0;
    }
    return;
  }
  if (lo && hi) {
    kind = 1;
    low = *lo < *hi ? *lo : *hi;
    high = *lo < *hi ? *hi : *lo;
  } else if (lo) {
    kind = 2;
    low = *lo;
    high = 0.0;
  } else if (hi) {
    kind = 3;
    low = 1.0;
    high = *hi;
  } else {
    kind = 4;
    low = 1.0;
    high = 0.0;
  }
}

int mw_interval::overlaps(const mw_interval& a, const mw_interval& b) {
  constexpr double slack = 1e-6;  // its own constant, not pkt_point_tol
  if ((a.kind == 1 && a.high < a.low) || (b.kind == 1 && b.high < b.low)) return 0;
  if (!a.has_low() && !b.has_low()) return 1;
  // Only the high bound of the interval that begins first matters. With slack, [0, 1] still meets
  // [1.0000005, 2].
  const bool b_after_a = (!a.has_low() && b.has_low()) ||
                         (a.has_low() && b.has_low() && b.low > a.low);
  if (b_after_a) {
    if (!a.has_high()) return 1;
    return a.high + slack > b.low ? 1 : 0;
  }
  if (!b.has_high()) return 1;
  return b.high + slack > a.low ? 1 : 0;
}

int mw_box::overlaps(const mw_box* p, const mw_box* q) {
  // A missing box counts as unbounded; z is not tested.
  if (!p || !q) return 1;
  return mw_interval::overlaps(p->x, q->x) && mw_interval::overlaps(p->y, q->y) ? 1 : 0;
}

mw_interval mw_box::x_interval(const mw_box* b) {
  return b ? b->x : mw_interval(4, std::nullopt, std::nullopt);
}

mw_interval mw_box::y_interval(const mw_box* b) {
  return b ? b->y : mw_interval(4, std::nullopt, std::nullopt);
}

double vector_angle_2pi(double dy, double dx) {
  double a = std::atan2(dy, dx);
  // -pi/2 becomes 3pi/2, but a value within the tolerance below zero stays there rather than
  // jumping to nearly 2pi.
  if (a < -pkt_angle_tol) a += pkt_two_pi;
  return a;
}

// e and f are the counter-clockwise turns from angle to start and to end. Meeting start first puts
// the angle on the clockwise sweep, which is direction 1. Only one turn is added, so the inputs
// must lie within 2pi of each other.
int angle_in_sweep(double angle, double start, double end, int direction) {
  double e = start - angle;
  double f = end - angle;
  if (e < 0) e += pkt_two_pi;
  if (f < 0) f += pkt_two_pi;
  const int in = (e == 0.0 || f == 0.0 || f > e) ? 1 : 0;
  return direction == 1 ? in : 1 - in;
}

void arc_extent_box(const mw_vector& start, const mw_vector& end, const mw_vector& centre,
                    int direction, double* lx, double* ly, double* hx, double* hy) {
  double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
  double a1 = std::atan2(end.y - centre.y, end.x - centre.x);
  if (a0 <= 0) a0 += pkt_two_pi;
  if (a1 <= 0) a1 += pkt_two_pi;
  const double r = std::hypot(start.x - centre.x, start.y - centre.y);
  *lx = std::fmin(start.x, end.x);
  *hx = std::fmax(start.x, end.x);
  *ly = std::fmin(start.y, end.y);
  *hy = std::fmax(start.y, end.y);
  // The end points give the first box, and each axis direction crossed pushes one side out to the
  // radius. Clockwise from (0,1) to (1,0) about the origin, the box stays 0 to 1 on both axes.
  if (angle_in_sweep(0.0, a0, a1, direction)) *hx = centre.x + r;
  if (angle_in_sweep(pkt_pi, a0, a1, direction)) *lx = centre.x - r;
  if (angle_in_sweep(pkt_half_pi, a0, a1, direction)) *hy = centre.y + r;
  if (angle_in_sweep(pkt_pi + pkt_half_pi, a0, a1, direction)) *ly = centre.y - r;
}
