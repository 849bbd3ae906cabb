// A faceted body's faces: edge-connected triangles that share one plane.
#include <array>
#include <cmath>
#include <map>
#include <numeric>

#include "platform/kernel/surfaces.hpp"

namespace kernel {

namespace {

using Corner = std::array<double, 3>;
using Edge = std::pair<Corner, Corner>;

// Triangles whose unit normals differ by less than this, with corners this close to each
// other's plane, share a plane.
constexpr double normal_slack = 1e-9, plane_slack = 1e-9;

struct Plane {
  double n[3] = {0, 0, 0};
  double offset = 0;
  bool valid = false;
};

// The normal is the cross product of two edges, so its direction follows the corner order. A
// triangle with no usable area keeps valid false, joins no neighbour in planar_faces and ends up
// as a face of its own.
Plane plane_of(const Triangle& t) {
  Plane p;
  double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = t.corner[1][k] - t.corner[0][k];
    b[k] = t.corner[2][k] - t.corner[0][k];
  }
  p.n[0] = a[1] * b[2] - a[2] * b[1];
  p.n[1] = a[2] * b[0] - a[0] * b[2];
  p.n[2] = a[0] * b[1] - a[1] * b[0];
  const double length = std::sqrt(p.n[0] * p.n[0] + p.n[1] * p.n[1] + p.n[2] * p.n[2]);
  // The negated test also turns away a NaN length, which a plain "length <= 1e-18" would let
  // through.
  if (!(length > 1e-18)) return p;
  for (double& v : p.n) v /= length;
  p.offset = p.n[0] * t.corner[0][0] + p.n[1] * t.corner[0][1] + p.n[2] * t.corner[0][2];
  p.valid = true;
  return p;
}

bool same_plane(const Plane& a, const Plane& b) {
  if (!a.valid || !b.valid) return false;
  for (int k = 0; k < 3; ++k)
    if (std::fabs(a.n[k] - b.n[k]) > normal_slack) return false;
  return std::fabs(a.offset - b.offset) <= plane_slack;
}

Edge edge_of(const Triangle& t, int e) {
  Corner a{t.corner[e][0], t.corner[e][1], t.corner[e][2]};
  Corner b{t.corner[(e + 1) % 3][0], t.corner[(e + 1) % 3][1], t.corner[(e + 1) % 3][2]};
  // Neighbours usually walk a shared edge in opposite directions, so the smaller corner goes first
  // to give both the same map key. Keys match only on equal coordinates, without tolerance.
  return a < b ? Edge{a, b} : Edge{b, a};
}

// Halves the path while walking up: each visited entry is pointed at its grandparent, which keeps
// later lookups short.
size_t root(std::vector<size_t>& parent, size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

std::vector<Face> planar_faces(const std::vector<Triangle>& triangles) {
  std::vector<Plane> planes;
  for (const Triangle& t : triangles) planes.push_back(plane_of(t));
  std::vector<size_t> parent(triangles.size());
  std::iota(parent.begin(), parent.end(), size_t(0));
  std::map<Edge, size_t> first_with_edge;
  for (size_t i = 0; i < triangles.size(); ++i)
    for (int e = 0; e < 3; ++e) {
      // The map keeps the first triangle met on an edge, so a third triangle on that edge is
      // compared with the first one, not the second.
      auto [at, fresh] = first_with_edge.emplace(edge_of(triangles[i], e), i);
      if (!fresh && same_plane(planes[i], planes[at->second]))
        parent[root(parent, i)] = root(parent, at->second);
    }
  std::vector<Face> faces;
  std::map<size_t, size_t> face_of_root;
  for (size_t i = 0; i < triangles.size(); ++i) {
    // faces.size() is the index the new face is about to get, so the face must be appended before
    // the next triangle is looked up.
    auto [at, fresh] = face_of_root.emplace(root(parent, i), faces.size());
    if (fresh) faces.emplace_back();
    faces[at->second].triangles.push_back(triangles[i]);
  }
  return faces;
}

}  // namespace kernel
