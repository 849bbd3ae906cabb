#pragma once
// Small exact geometry for the gouge check: a triangle of the mesh with its box and upward
// normal, the closest point of a triangle to a point, the piece of a segment inside a vertical
// cylinder, and the maximum of a concave function. Written apart from the engine's own geometry so
// that the check shares no code with what it checks.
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

// The maximum of a concave (or unimodal) function on [lo, hi]; `span` is the length in millimetres
// that the range stands for, so that the search stops at a fixed precision in space.
template <class F>
double concave_max(F f, double lo, double hi, double span) {
  const double g = 0.6180339887498949;
  double a = lo, b = hi;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = f(c), fd = f(d);
  for (int k = 0; k < 200 && (b - a) * span > 1e-10; ++k) {
    if (fc < fd) {
      a = c, c = d, fc = fd, d = a + g * (b - a), fd = f(d);
    } else {
      b = d, d = c, fd = fc, c = b - g * (b - a), fc = f(c);
    }
  }
  const double ends = f(lo) > f(hi) ? f(lo) : f(hi);
  const double inner = fc > fd ? fc : fd;
  return ends > inner ? ends : inner;
}

}  // namespace gouge
