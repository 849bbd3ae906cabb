#pragma once
// Bodies of the kernel stand-in: faces kept as triangles (meshes, planar patches) or by their
// dimensions (discs, cylinder sides, domes), faceted at a chord tolerance and an angle.
#include <cstdint>
#include <string>
#include <vector>

namespace kernel {

struct Triangle {
  double corner[3][3];
};

struct Face {
  enum Kind { mesh, disc, cylinder_side, dome } kind = mesh;
  uint32_t key = 0;
  std::vector<Triangle> triangles;  // mesh faces
  double centre[3] = {0, 0, 0};     // disc, cylinder base or dome centre
  double radius = 0, height = 0;
  bool facing_up = true;  // discs
};

struct Solid {
  uint32_t tag = 0;
  std::vector<Face> faces;
};

// Segments of a full circle of `radius` so that no chord strays more than `chord` from it and
// no segment spans more than `angle` radians (0: no limit). Between 8 and 1024.
int circle_segments(double radius, double chord, double angle);
std::vector<Triangle> facet(const Face& face, double chord, double angle);

Solid make_box(const double low[3], const double high[3]);
Solid make_cylinder(const double base[3], double radius, double height);
Solid make_sphere_on_plate(const double centre[3], double radius);
// ASCII ("solid" ... "endsolid") or binary (80-byte header, count, 50-byte facets) STL; a
// section ("solid" of an ASCII file, or the whole binary file) is one face, unless it is made of
// flat faces of two triangles or more each: then those faces. False with `error` set for a
// missing, truncated or malformed file.
bool read_stl(const std::string& path, double scale, Solid& out, std::string& error);

bool is_valid(const Solid& solid);
// min x, y, z, max x, y, z of the solid at the default subdivision.
void bounding_box(const Solid& solid, double box[6]);

}  // namespace kernel
