/*
 * Gives a face its parametric surface and works out which part of the parameters the face and its
 * iso curves cover. surface_of chooses the surface; point_at and surface_ranges then need nothing
 * but that surface, while face_parameter_box and iso_interval_on_face also take the face and
 * expect the surface to be its own. Mesh planes are measured on their triangles and discs on their
 * circle. On cylinders and spheres the face is a plain rectangle in the parameters, so a range
 * check is enough.
 */
#include "platform/kernel/surfaces.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kernel {

namespace {

// Corners closer than this to a plane lie in it (metres).
constexpr double plane_slack = 1e-9;
// Where a plane's parameters are unbounded, the kernel still answers finite ends.
constexpr double unbounded_end = 1e6;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Leaves the vector as it was and returns false when it is too short to have a direction, or its
// length is NaN.
bool normalise(double v[3]) {
  const double length = std::sqrt(dot(v, v));
  if (!(length > 1e-12)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= length;
  return true;
}

// The cross product is as long as twice the triangle's area, so a right triangle with legs well
// under a micrometre counts as having no normal.
bool triangle_normal(const Triangle& t, double n[3]) {
  double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = t.corner[1][k] - t.corner[0][k];
    b[k] = t.corner[2][k] - t.corner[0][k];
  }
  cross(a, b, n);
  return normalise(n);
}

// The plane through the point with unit normal n, its axes world x and y projected into it.
Surface plane_through(const double point[3], const double n[3]) {
  Surface s;
  s.kind = Surface::plane;
  // The origin is the foot of the perpendicular from the world origin, whichever point of the
  // plane was given. For a point at height 0.02 and n = (0, 0, 1) it is (0, 0, 0.02), and u and v
  // equal world x and y.
  const double offset = dot(point, n);
  for (int k = 0; k < 3; ++k) s.origin[k] = offset * n[k];
  const double world_x[3] = {1, 0, 0}, world_y[3] = {0, 1, 0};
  // Near world x the projection would shrink towards zero length, so y takes over within about 26
  // degrees of it. For n = (1, 0, 0) this gives u along y and v along z.
  const double* along = std::fabs(n[0]) < 0.9 ? world_x : world_y;
  const double a = dot(along, n);
  for (int k = 0; k < 3; ++k) s.u_axis[k] = along[k] - a * n[k];
  normalise(s.u_axis);
  cross(n, s.u_axis, s.v_axis);
  return s;
}

// The first triangle with a usable normal sets the plane, and every corner of the face, slivers
// included, must lie within the slack of it. A face without such a triangle gets kind none.
Surface mesh_plane(const Face& face) {
  double n[3];
  const Triangle* first = nullptr;
  for (const Triangle& t : face.triangles)
    if (triangle_normal(t, n)) {
      first = &t;
      break;
    }
  if (!first) return Surface{};
  const double offset = dot(first->corner[0], n);
  for (const Triangle& t : face.triangles)
    for (const auto& c : t.corner)
      if (std::fabs(dot(c, n) - offset) > plane_slack) return Surface{};
  return plane_through(first->corner[0], n);
}

// The corner's plane parameters.
void plane_parameters(const Surface& s, const double p[3], double& u, double& v) {
  // Any distance from the plane is lost here: only the parts along the two axes remain.
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = p[k] - s.origin[k];
  u = dot(d, s.u_axis);
  v = dot(d, s.v_axis);
}

// Where the line (running along u at v = value, or along v at u = value) crosses the triangle
// given in plane parameters; widens [lo, hi].
void widen_by_triangle(const double uv[3][2], bool along_u, double value, double& lo, double& hi) {
  const int run = along_u ? 0 : 1, fixed = along_u ? 1 : 0;
  for (int e = 0; e < 3; ++e) {
    const double* a = uv[e];
    const double* b = uv[(e + 1) % 3];
    const double da = a[fixed] - value, db = b[fixed] - value;
    // Skips edges strictly on one side of the line. An edge that merely touches it with one end
    // goes on and contributes that corner.
    if ((da > 0 && db > 0) || (da < 0 && db < 0)) continue;
    // After the test above, equal distances can only both be zero. Dividing by their difference
    // below would then give 0 / 0.
    if (da == db) {  // the edge lies on the line
      lo = std::min({lo, a[run], b[run]});
      hi = std::max({hi, a[run], b[run]});
      continue;
    }
    // With ends at 0 and 0.01 and the line at 0.0025, da is -0.0025 and db 0.0075, so t is 0.25, a
    // quarter of the way from a to b.
    const double t = da / (da - db);
    const double at = a[run] + t * (b[run] - a[run]);
    lo = std::min(lo, at);
    hi = std::max(hi, at);
  }
}

bool mesh_interval(const Face& face, const Surface& s, bool along_u, double value, double interval[2]) {
  // Starts inside out, so the first crossing sets both ends. A line that misses every triangle
  // leaves hi below lo, and one that only touches a corner leaves them equal; both count as a
  // miss.
  double lo = INFINITY, hi = -INFINITY;
  for (const Triangle& t : face.triangles) {
    double uv[3][2];
    for (int c = 0; c < 3; ++c) plane_parameters(s, t.corner[c], uv[c][0], uv[c][1]);
    widen_by_triangle(uv, along_u, value, lo, hi);
  }
  if (!(hi > lo)) return false;
  // One interval from the first crossing to the last; a gap between triangles is spanned.
  interval[0] = lo;
  interval[1] = hi;
  return true;
}

bool disc_interval(const Face& face, const Surface& s, bool along_u, double value, double interval[2]) {
  double cu = 0, cv = 0;
  plane_parameters(s, face.centre, cu, cv);
  const double offset = value - (along_u ? cv : cu);
  // This is the square of half the chord. With radius 0.01 and offset 0.006 it is 0.000064, so the
  // curve reaches 0.008 to either side of the centre.
  const double half = face.radius * face.radius - offset * offset;
  // A tangent line counts as a miss, and the square roots below never see a negative number.
  if (!(half > 0)) return false;
  const double centre = along_u ? cu : cv;
  interval[0] = centre - std::sqrt(half);
  interval[1] = centre + std::sqrt(half);
  return true;
}

// Cylinder sides and domes: the curve lies on the face over the face's whole box in its running
// parameter, when its fixed parameter lies in the box.
bool box_interval(const double box[4], bool along_u, double value, double interval[2]) {
  // A curve along u holds v fixed, and v's limits are the second pair of the box. Both limits
  // count as inside.
  const double* fixed = along_u ? box + 2 : box;
  if (value < fixed[0] || value > fixed[1]) return false;
  const double* run = along_u ? box : box + 2;
  interval[0] = run[0];
  interval[1] = run[1];
  return true;
}

}  // namespace

Surface surface_of(const Face& face) {
  Surface s;
  switch (face.kind) {
    // Returns at once, since mesh_plane fills in all that a mesh face needs, or kind none.
    case Face::mesh: return mesh_plane(face);
    case Face::disc: {
      const double up[3] = {0, 0, 1};
      s = plane_through(face.centre, up);
      break;
    }
    case Face::cylinder_side: s.kind = Surface::cylinder; break;
    case Face::dome: s.kind = Surface::sphere; break;
  }
  // A plane keeps the foot of the world origin. Moving its origin to the disc's centre would shift
  // all its parameters.
  if (s.kind != Surface::plane) std::copy(face.centre, face.centre + 3, s.origin);
  s.radius = face.radius;
  return s;
}

void point_at(const Surface& s, double u, double v, double out[3]) {
  switch (s.kind) {
    case Surface::plane:
      for (int k = 0; k < 3; ++k) out[k] = s.origin[k] + u * s.u_axis[k] + v * s.v_axis[k];
      return;
    case Surface::cylinder:
      out[0] = s.origin[0] + s.radius * std::cos(u);
      out[1] = s.origin[1] + s.radius * std::sin(u);
      out[2] = s.origin[2] + v;
      return;
    case Surface::sphere:
      // The circle of latitude shrinks with cos(v): at v = 0 it has the full radius, and at pi/2
      // all u meet in the pole.
      out[0] = s.origin[0] + s.radius * std::cos(v) * std::cos(u);
      out[1] = s.origin[1] + s.radius * std::cos(v) * std::sin(u);
      out[2] = s.origin[2] + s.radius * std::sin(v);
      return;
    case Surface::none: std::copy(s.origin, s.origin + 3, out); return;
  }
}

void surface_ranges(const Surface& s, double range[4], RangeKind kinds[2]) {
  const double unbounded[2] = {-unbounded_end, unbounded_end};
  const double turn[2] = {0, 2 * std::numbers::pi}, latitude[2] = {-std::numbers::pi / 2, std::numbers::pi / 2};
  const double* u = s.kind == Surface::plane ? unbounded : turn;
  // A cylinder's surface runs on past its face in height; only face_parameter_box knows where the
  // side ends.
  const double* v = s.kind == Surface::sphere ? latitude : unbounded;
  range[0] = u[0], range[1] = u[1], range[2] = v[0], range[3] = v[1];
  kinds[0] = s.kind == Surface::plane ? RangeKind::unbounded : RangeKind::periodic;
  kinds[1] = s.kind == Surface::sphere ? RangeKind::bounded : RangeKind::unbounded;
}

bool face_parameter_box(const Face& face, const Surface& s, double box[4]) {
  switch (s.kind) {
    case Surface::plane: {
      // Starts inside out so the first corner sets all four limits. A face without triangles stays
      // that way and is refused by the final comparison.
      box[0] = box[2] = INFINITY;
      box[1] = box[3] = -INFINITY;
      for (const Triangle& t : facet(face, 0, 0))
        for (const auto& c : t.corner) {
          double u = 0, v = 0;
          plane_parameters(s, c, u, v);
          box[0] = std::min(box[0], u), box[1] = std::max(box[1], u);
          box[2] = std::min(box[2], v), box[3] = std::max(box[3], v);
        }
      if (face.kind == Face::disc) {  // the disc itself, not its polygon
        double cu = 0, cv = 0;
        plane_parameters(s, face.centre, cu, cv);
        // A disc centred at (0.005, 0) with radius 0.01 gets u from -0.005 to 0.015 and v from
        // -0.01 to 0.01.
        box[0] = cu - face.radius, box[1] = cu + face.radius;
        box[2] = cv - face.radius, box[3] = cv + face.radius;
      }
      return box[1] > box[0] && box[3] > box[2];
    }
    case Surface::cylinder:
      box[0] = 0, box[1] = 2 * std::numbers::pi, box[2] = 0, box[3] = face.height;
      return true;
    case Surface::sphere:  // the dome is the upper half
      box[0] = 0, box[1] = 2 * std::numbers::pi, box[2] = 0, box[3] = std::numbers::pi / 2;
      return true;
    case Surface::none: return false;
  }
  return false;
}

bool iso_interval_on_face(const Face& face, const Surface& s, bool along_u, double value, double interval[2]) {
  if (s.kind == Surface::plane)
    return face.kind == Face::disc ? disc_interval(face, s, along_u, value, interval)
                                   : mesh_interval(face, s, along_u, value, interval);
  double box[4];
  // The order matters: box is filled only when the first call succeeds, and box_interval must not
  // read it otherwise.
  return face_parameter_box(face, s, box) && box_interval(box, along_u, value, interval);
}

}  // namespace kernel
