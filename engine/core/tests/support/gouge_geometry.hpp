#pragma once
// Small exact geometry for the gouge check: a triangle of the mesh with its box and upward
// normal, the closest point of a triangle to a point, the piece of a segment inside a vertical
// cylinder, and the maximum of a concave function. Written apart from the engine's own geometry so
// that the check shares no code with what it checks.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/tests/support/model_fixture.hpp"

namespace gouge {

struct v3 {
  double x = 0, y = 0, z = 0;
};

inline v3 operator-(const v3& a, const v3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline v3 operator+(const v3& a, const v3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline v3 operator*(double s, const v3& a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(const v3& a, const v3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One triangle of the mesh, ready for the tests.
struct facet {
  v3 corner[3];
  double min_x, min_y, max_x, max_y, min_z, max_z;
  v3 up;               // unit normal turned upwards; meaningless when vertical
  bool vertical;       // up.z below 1e-9: no point of the plane rests on a shape from above
};

facet make_facet(const test_triangle& t);

// True when (x, y) lies in the triangle's XY projection, its border included.
bool inside_xy(const facet& f, double x, double y);
// The height of the facet's plane over (x, y); only for a facet that is not vertical.
double plane_z(const facet& f, double x, double y);
// The squared distance from p to the nearest point of the triangle.
double squared_distance(const facet& f, const v3& p);
// The squared distance from p to the facet's box (0 inside it).
double squared_box_distance(const facet& f, const v3& p);

// The parameter range [s0, s1] of a + s (b - a), s in [0, 1], within XY distance r of (x, y);
// false when the segment misses the disc.
bool segment_in_disc(const v3& a, const v3& b, double x, double y, double r, double& s0, double& s1);

// The maximum of a concave function f on [lo, hi] given its derivative g (decreasing; it may
// jump, and be infinite at the ends): the end where g points outwards, else the root of g in
// between, found by false position with the Illinois correction, by halving where g is infinite.
template <class F, class G>
double concave_peak(F f, G g, double lo, double hi) {
  double ga = g(lo), gb = g(hi);
  if (!(ga > 0)) return f(lo);
  if (!(gb < 0)) return f(hi);
  double a = lo, b = hi;
  int side = 0;
  for (int k = 0; k < 100 && b - a > 1e-12; ++k) {
    double m = 0.5 * (a + b);
    if (std::isfinite(ga) && std::isfinite(gb)) {
      m = (a * gb - b * ga) / (gb - ga);
      if (!(m > a && m < b)) m = 0.5 * (a + b);
    }
    const double gm = g(m);
    if (gm > 0) {
      a = m, ga = gm;
      if (side > 0) gb *= 0.5;
      side = 1;
    } else if (gm < 0) {
      b = m, gb = gm;
      if (side < 0) ga *= 0.5;
      side = -1;
    } else {
      return f(m);
    }
    // What is left to gain on [a, b] is at most its width times the slope at either end.
    if (std::min(ga, -gb) * (b - a) < 1e-11) break;
  }
  return std::max(f(a), f(b));
}

}  // namespace gouge
