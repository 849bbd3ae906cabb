/*
 * Solids are built here from dimensions or from STL data, and their faces are turned into
 * triangles on demand. Discs, cylinder sides and domes keep just their dimensions, and facet
 * computes their triangles anew on each call, while mesh faces hand back the stored ones. The
 * validity test and the bounding box go through facet as well, at its default subdivision. The STL
 * path picks the binary or the text reader, then may split what was read into planar faces.
 * Generated triangles run counter-clockwise seen from outside.
 */
#include "platform/kernel/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

#include "platform/kernel/surfaces.hpp"

namespace kernel {

namespace {

using std::numbers::pi;

Triangle triangle(const double a[3], const double b[3], const double c[3]) {
  Triangle t;
  for (int k = 0; k < 3; ++k) {
    t.corner[0][k] = a[k];
    t.corner[1][k] = b[k];
    t.corner[2][k] = c[k];
  }
  return t;
}

// The corners must go round the face in order; both triangles share the diagonal from a to c and
// keep that winding.
Face quad_face(const double a[3], const double b[3], const double c[3], const double d[3]) {
  Face f;
  f.triangles.push_back(triangle(a, b, c));
  f.triangles.push_back(triangle(a, c, d));
  return f;
}

void add_box_faces(Solid& s, const double lo[3], const double hi[3]) {
  double p[8][3];
  // The bits of i pick the high side on x, y and z: corner 5 is high x, low y, high z. The quads
  // below rely on this numbering, and on lo not exceeding hi, or the faces would turn inward.
  for (int i = 0; i < 8; ++i) {
    p[i][0] = (i & 1) ? hi[0] : lo[0];
    p[i][1] = (i & 2) ? hi[1] : lo[1];
    p[i][2] = (i & 4) ? hi[2] : lo[2];
  }
  // Counter-clockwise seen from outside.
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) s.faces.push_back(quad_face(p[q[0]], p[q[1]], p[q[2]], p[q[3]]));
}

// The height is z as given; c[2] is not added.
void circle_point(const double c[3], double r, double a, double z, double out[3]) {
  out[0] = c[0] + r * std::cos(a);
  out[1] = c[1] + r * std::sin(a);
  out[2] = z;
}

bool finite(const Triangle& t) {
  for (const auto& c : t.corner)
    for (double v : c)
      if (!std::isfinite(v)) return false;
  return true;
}

// The caller guarantees at least 84 bytes, which reading the count at offset 80 needs.
bool read_binary(const std::string& bytes, double scale, Solid& out, std::string& error) {
  // Bytes are joined low first whatever the machine's order. The uint8_t cast keeps a signed char
  // above 127 from spreading its sign over the higher bytes.
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  auto f32 = [&](size_t at) {
    const uint32_t bits = u32(at);
    float v;
    std::memcpy(&v, &bits, 4);
    return double(v);
  };
  const uint32_t count = u32(80);
  // The size must match exactly, 684 bytes for 12 facets, which also keeps every offset in the
  // loop inside the data.
  if (bytes.size() != 84 + size_t(count) * 50) {
    error = "binary STL: the file holds " + std::to_string(bytes.size()) + " bytes, " + std::to_string(count) +
            " facets need " + std::to_string(84 + uint64_t(count) * 50);
    return false;
  }
  Face face;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 84 + size_t(i) * 50 + 12;  // past the normal
    Triangle t;
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) t.corner[c][k] = f32(at + size_t(c) * 12 + size_t(k) * 4) * scale;
    // Tested after scaling, so a product that overflows is refused as well.
    if (!finite(t)) {
      error = "binary STL: facet " + std::to_string(i + 1) + " has a coordinate that is not a number";
      return false;
    }
    face.triangles.push_back(t);
  }
  out.faces.push_back(std::move(face));
  return true;
}

bool read_ascii(const std::string& text, double scale, Solid& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  Face face;
  Triangle t{};
  // Inside a facet this counts the corners read, 0 to 3, and so is also the index of the next one.
  int vertices = -1;  // -1 outside a facet
  bool in_solid = false;
  auto fail = [&](const std::string& what) {
    error = "ASCII STL line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    // The classic locale keeps the decimal point a point whatever the global locale is.
    words.imbue(std::locale::classic());
    std::string key;
    if (!(words >> key)) continue;
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (key == "solid") {
      if (in_solid) return fail("solid inside a solid");
      in_solid = true;
    } else if (key == "endsolid") {
      if (!in_solid || vertices != -1) return fail("endsolid out of place");
      in_solid = false;
      // A section without facets adds no face. The fresh Face afterwards lets another solid follow
      // in the same file.
      if (!face.triangles.empty()) out.faces.push_back(std::move(face));
      face = Face{};
    } else if (key == "facet") {
      if (!in_solid || vertices != -1) return fail("facet out of place");
      vertices = 0;
    } else if (key == "outer" || key == "endloop") {
      // Loop lines are checked for lying within a facet, but their order and number are not
      // tracked.
      if (vertices < 0) return fail(key + " outside a facet");
    } else if (key == "vertex") {
      if (vertices < 0 || vertices >= 3) return fail("vertex out of place");
      for (int k = 0; k < 3; ++k) {
        if (!(words >> t.corner[vertices][k])) return fail("vertex needs three numbers");
        t.corner[vertices][k] *= scale;
      }
      ++vertices;
    } else if (key == "endfacet") {
      if (vertices != 3) return fail("a facet needs three vertices");
      if (!finite(t)) return fail("a coordinate is not a number");
      face.triangles.push_back(t);
      vertices = -1;
    } else {
      return fail("unknown keyword '" + key + "'");
    }
  }
  // Catches a truncated file. Text without any solid passes here and is refused by read_stl for
  // holding no facets.
  if (in_solid || vertices != -1) return fail("the file ends inside a solid");
  return true;
}

}  // namespace

int circle_segments(double radius, double chord, double angle) {
  double n = 24;
  // A chord spanning 2 pi / n strays radius * (1 - cos(pi / n)) from the circle, solved here for
  // n. Radius 10 and chord 0.1 give 22.2, so 23 segments. A chord of 0, or one not below the
  // radius, leaves the default of 24.
  if (chord > 0 && radius > chord) n = pi / std::acos(1 - chord / radius);
  // The angle can raise the count but not lower it: 0.1 radians asks for 62.8, so 63 segments.
  if (angle > 0) n = std::max(n, 2 * pi / angle);
  // Clamped before the conversion, since a tiny chord can make n infinite, which int cannot hold.
  return int(std::clamp(std::ceil(n), 8.0, 1024.0));
}

std::vector<Triangle> facet(const Face& f, double chord, double angle) {
  if (f.kind == Face::mesh) return f.triangles;
  std::vector<Triangle> out;
  // The count depends on radius and tolerances alone, so a cylinder's side and its two discs get
  // the same rim points and meet without gaps.
  const int n = circle_segments(f.radius, chord, angle);
  const double* c = f.centre;
  if (f.kind == Face::disc) {
    const double centre[3] = {c[0], c[1], c[2]};
    for (int i = 0; i < n; ++i) {
      double a[3], b[3];
      circle_point(c, f.radius, 2 * pi * i / n, c[2], a);
      circle_point(c, f.radius, 2 * pi * (i + 1) / n, c[2], b);
      // Swapping a and b turns the triangle over, so a bottom disc faces down.
      out.push_back(f.facing_up ? triangle(centre, a, b) : triangle(centre, b, a));
    }
  } else if (f.kind == Face::cylinder_side) {
    for (int i = 0; i < n; ++i) {
      double a0[3], b0[3], a1[3], b1[3];
      circle_point(c, f.radius, 2 * pi * i / n, c[2], a0);
      circle_point(c, f.radius, 2 * pi * (i + 1) / n, c[2], b0);
      circle_point(c, f.radius, 2 * pi * i / n, c[2] + f.height, a1);
      circle_point(c, f.radius, 2 * pi * (i + 1) / n, c[2] + f.height, b1);
      out.push_back(triangle(a0, b0, b1));
      out.push_back(triangle(a0, b1, a1));
    }
  } else {  // dome: the upper half of a sphere
    // The dome spans a quarter turn in height, so a quarter of the segments gives rings of the
    // same angle: 24 segments make 6 rings of 15 degrees.
    const int rings = std::max(2, n / 4);
    for (int j = 0; j < rings; ++j) {
      const double p0 = pi / 2 * j / rings, p1 = pi / 2 * (j + 1) / rings;
      const double r0 = f.radius * std::cos(p0), r1 = f.radius * std::cos(p1);
      const double z0 = c[2] + f.radius * std::sin(p0), z1 = c[2] + f.radius * std::sin(p1);
      for (int i = 0; i < n; ++i) {
        double a0[3], b0[3], a1[3], b1[3];
        circle_point(c, r0, 2 * pi * i / n, z0, a0);
        circle_point(c, r0, 2 * pi * (i + 1) / n, z0, b0);
        circle_point(c, r1, 2 * pi * i / n, z1, a1);
        circle_point(c, r1, 2 * pi * (i + 1) / n, z1, b1);
        out.push_back(triangle(a0, b0, b1));
        // In the last ring the upper circle shrinks to the pole, where a1 and b1 coincide, so this
        // second triangle would have no area.
        if (j + 1 < rings) out.push_back(triangle(a0, b1, a1));
      }
    }
  }
  return out;
}

Solid make_box(const double low[3], const double high[3]) {
  Solid s;
  double lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    // The two corners may come in any order; sorting each axis keeps the faces pointing outward.
    lo[k] = std::min(low[k], high[k]);
    hi[k] = std::max(low[k], high[k]);
  }
  add_box_faces(s, lo, hi);
  return s;
}

Solid make_cylinder(const double base[3], double radius, double height) {
  Solid s;
  Face bottom, side, top;
  bottom.kind = Face::disc;
  bottom.facing_up = false;
  side.kind = Face::cylinder_side;
  top.kind = Face::disc;
  for (Face* f : {&bottom, &side, &top}) {
    std::copy(base, base + 3, f->centre);
    f->radius = radius;
  }
  side.height = height;
  // Raised after the loop, which has just set all three centres to the base.
  top.centre[2] += height;
  s.faces = {bottom, side, top};
  return s;
}

// The plate's top lies at the sphere's centre height, so the upper half stands on it. Radius 10 at
// the origin gives a plate from -20 to 20 in x and y and -5 to 0 in z, with the dome reaching 10.
// The plate's top face stays whole under the dome.
Solid make_sphere_on_plate(const double centre[3], double radius) {
  Solid s;
  const double lo[3] = {centre[0] - 2 * radius, centre[1] - 2 * radius, centre[2] - radius / 2};
  const double hi[3] = {centre[0] + 2 * radius, centre[1] + 2 * radius, centre[2]};
  add_box_faces(s, lo, hi);
  Face dome;
  dome.kind = Face::dome;
  std::copy(centre, centre + 3, dome.centre);
  dome.radius = radius;
  s.faces.push_back(dome);
  return s;
}

bool read_stl(const std::string& path, double scale, Solid& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string bytes = buffer.str();
  out = Solid{};
  bool ok = false;
  // Below 84 bytes there is no room for a binary header and count, so such a file is read as text.
  if (bytes.size() >= 84 && bytes.compare(0, 5, "solid") != 0) {
    ok = read_binary(bytes, scale, out, error);
  } else if (bytes.size() >= 84 && (84 + size_t(uint8_t(bytes[80]) | uint8_t(bytes[81]) << 8 |
                                               uint8_t(bytes[82]) << 16 | size_t(uint8_t(bytes[83])) << 24) *
                                                  50) == bytes.size()) {
    ok = read_binary(bytes, scale, out, error);  // a binary file whose header starts with "solid"
  } else {
    ok = read_ascii(bytes, scale, out, error);
  }
  if (ok && out.faces.empty()) {
    error = path + " holds no facets";
    ok = false;
  }
  if (ok) {  // a section of flat faces becomes those faces; a curved mesh stays one face
    std::vector<Face> faces;
    for (Face& section : out.faces) {
      std::vector<Face> flat = planar_faces(section.triangles);
      // One lone triangle among the flat faces is enough to keep the whole section as one face. A
      // box of 12 triangles splits into six faces of two.
      const bool polyhedron = std::all_of(flat.begin(), flat.end(), [](const Face& f) { return f.triangles.size() > 1; });
      if (!polyhedron) faces.push_back(std::move(section));
      else for (Face& f : flat) faces.push_back(std::move(f));
    }
    out.faces = std::move(faces);
  }
  return ok;
}

// One face that yields a triangle is enough; a solid without faces is not valid.
bool is_valid(const Solid& solid) {
  for (const Face& f : solid.faces)
    if (!facet(f, 0, 0).empty()) return true;
  return false;
}

void bounding_box(const Solid& solid, double box[6]) {
  for (int k = 0; k < 3; ++k) {
    // Inverted limits let the first corner set both ends. A solid without triangles keeps them,
    // with each minimum above its maximum.
    box[k] = 1e300;
    box[k + 3] = -1e300;
  }
  for (const Face& f : solid.faces)
    for (const Triangle& t : facet(f, 0, 0))
      for (const auto& c : t.corner)
        for (int k = 0; k < 3; ++k) {
          box[k] = std::min(box[k], c[k]);
          box[k + 3] = std::max(box[k + 3], c[k]);
        }
}

}  // namespace kernel
