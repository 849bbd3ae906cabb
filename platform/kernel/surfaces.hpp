#pragma once
// The parametric surfaces of the stand-in's faces and where their iso-parameter curves lie on a
// face. A face's surface is a plane (a mesh face whose triangles share one plane, a disc), a
// cylinder (a cylinder side) or a sphere (a dome). Parameters, lengths in metres:
// - plane: u and v along two unit axes of the plane, from the foot of the world origin on it;
//   the axes are world x and y projected into the plane where they can be;
// - cylinder: u the angle about +z from +x (0 to 2 pi), v the height above the base centre;
// - sphere: u the longitude from +x (0 to 2 pi), v the latitude (-pi/2 to pi/2).
#include <vector>

#include "platform/kernel/mesh.hpp"

namespace kernel {

struct Surface {
  enum Kind { none, plane, cylinder, sphere } kind = none;
  double origin[3] = {0, 0, 0};  // plane foot, cylinder base centre, sphere centre
  double u_axis[3] = {1, 0, 0}, v_axis[3] = {0, 1, 0};  // plane
  double radius = 0;
};

// How a parameter range of a surface ends.
enum class RangeKind { unbounded, periodic, bounded };

// The face's surface; kind none for a mesh face whose triangles do not share one plane.
Surface surface_of(const Face& face);
// The surface point at (u, v).
void point_at(const Surface& s, double u, double v, double out[3]);
// The surface's own ranges (u0, u1, v0, v1) and how each ends.
void surface_ranges(const Surface& s, double range[4], RangeKind kinds[2]);
// The face's own box in the surface's parameters (u0, u1, v0, v1). False when the face has none.
bool face_parameter_box(const Face& face, const Surface& s, double box[4]);
// The interval of the running parameter over which the iso curve lies on the face: the curve
// runs along u at v = value when `along_u`, else along v at u = value. False when it misses.
bool iso_interval_on_face(const Face& face, const Surface& s, bool along_u, double value, double interval[2]);

// The triangles as faces of edge-connected triangles that share one plane, in the order of
// their first triangles.
std::vector<Face> planar_faces(const std::vector<Triangle>& triangles);

}  // namespace kernel
