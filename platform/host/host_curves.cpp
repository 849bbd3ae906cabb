// The host's curves: B-splines of kernel curves, their polygons, and the angle between two
// directions.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

// A kernel curve is halved at most this often on the way to its B-spline.
constexpr int deepest_halving = 16;

double dot(const K_POINT& a, const K_POINT& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
K_POINT minus(const K_POINT& a, const K_POINT& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Distance of p from the segment a-b.
double off_segment(const K_POINT& p, const K_POINT& a, const K_POINT& b) {
  const K_POINT ab = minus(b, a), ap = minus(p, a);
  const double length2 = dot(ab, ab);
  double t = length2 > 0 ? dot(ap, ab) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const K_POINT foot{a.x + t * ab.x, a.y + t * ab.y, a.z + t * ab.z};
  const K_POINT d = minus(p, foot);
  return std::sqrt(dot(d, d));
}

// Angle between two directions, 0 when either has no length.
double angle_between(const K_POINT& a, const K_POINT& b) {
  const double la = std::sqrt(dot(a, a)), lb = std::sqrt(dot(b, b));
  if (!(la > 0) || !(lb > 0)) return 0;
  return std::acos(std::clamp(dot(a, b) / (la * lb), -1.0, 1.0));
}

// True when the segment from point i to point j keeps every point between them within `chord`
// and every piece of the curve between them within `angle` of its direction.
bool segment_fits(const List<K_POINT>& points, uint32_t i, uint32_t j, double chord, double angle) {
  const K_POINT& a = *points.get(i);
  const K_POINT& b = *points.get(j);
  for (uint32_t k = i + 1; k < j; ++k)
    if (off_segment(*points.get(k), a, b) > chord) return false;
  if (angle <= 0) return true;
  const K_POINT direction = minus(b, a);
  for (uint32_t k = i; k < j; ++k)
    if (angle_between(minus(*points.get(k + 1), *points.get(k)), direction) > angle) return false;
  return true;
}

bool curve_point(uint32_t curve, double t, K_POINT& out) {
  double p[3];
  if (kernel_curve_point(curve, t, p) != 0) return false;
  out = {p[0], p[1], p[2]};
  return true;
}

// Appends the points after `a` up to and including `b`, halving the curve between them until
// the middle of every piece lies within `tolerance` of its chord (and at least `least` times).
bool sample(uint32_t curve, double ta, const K_POINT& a, double tb, const K_POINT& b, double tolerance, int depth,
            int least, List<K_POINT>& out) {
  const double tm = 0.5 * (ta + tb);
  K_POINT m{};
  if (!curve_point(curve, tm, m)) return false;
  if (depth < deepest_halving && (depth < least || off_segment(m, a, b) > tolerance))
    return sample(curve, ta, a, tm, m, tolerance, depth + 1, least, out) &&
           sample(curve, tm, m, tb, b, tolerance, depth + 1, least, out);
  return out.append(b);
}

}  // namespace

Spline::~Spline() = default;

void Spline::DebugOutput(const char* text) const {
  host::session().debug_output +=
      "spline " + std::string(text ? text : "") + ": " + std::to_string(points.positions()) + " points\n";
}

int16_t Spline::polygonise(double chord, double angle, double, double, double, List<K_POINT>* out) const {
  if (!out) return 0;
  const uint32_t n = points.positions();
  if (n < 2 || !points.get(1)) return 0;
  if (!out->append(*points.get(1))) return 0;
  uint32_t i = 1;
  while (i < n) {
    uint32_t j = i + 1;
    while (j < n && segment_fits(points, i, j + 1, chord, angle)) ++j;
    if (!out->append(*points.get(j))) return 0;
    i = j;
  }
  return 1;
}

void Spline::reverse() {
  const uint32_t n = points.positions();
  for (uint32_t a = 1, b = n; a < b; ++a, --b) {
    const K_POINT pa = *points.get(a), pb = *points.get(b);
    points.set(a, pb);
    points.set(b, pa);
  }
}

int16_t trim_curve_to_a_face(uint32_t curve, uint32_t face, double interval[2]) {
  if (host::should_fail("trim_curve_to_a_face")) return 0;
  return kernel_curve_interval_on_face(curve, face, interval) == 0 ? 1 : 0;
}

int16_t ps_curve_to_bspline(uint32_t curve, int16_t, int16_t, double tolerance, Spline* out) {
  if (!out || host::should_fail("ps_curve_to_bspline")) return 0;
  double interval[2];
  if (kernel_curve_interval(curve, interval) != 0) return 0;
  K_POINT first{}, last{};
  if (!curve_point(curve, interval[0], first) || !curve_point(curve, interval[1], last)) return 0;
  List<K_POINT> points(64);
  if (!points.append(first)) return 0;
  if (!sample(curve, interval[0], first, interval[1], last, tolerance > 0 ? tolerance : 1e-6, 0, 2, points)) return 0;
  return out->create(&points, false);
}

double vector_angle(const K_POINT* from, const K_POINT* to, const K_POINT* normal) {
  if (!from || !to || !normal) return 0;
  const K_POINT c{from->y * to->z - from->z * to->y, from->z * to->x - from->x * to->z, from->x * to->y - from->y * to->x};
  double a = std::atan2(dot(c, *normal), dot(*from, *to));
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}
