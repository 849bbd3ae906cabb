#pragma once
// Checks of rest-machining toolpaths against the truth, by brute force over the triangles:
//
// - corner material: in sections across a concave corner, the material left after the previous
//   ball finished the model everywhere and the rest ball followed the toolpath, against the
//   lowest the rest ball can reach there: no thicker than the scallop of the passes' spacing and
//   the tolerance, measured as the distance from that surface in the section (on a steep face a
//   thickness stands many times higher);
// - pencil contact: how far each cutting location's ball lies from each of two faces;
// - structure: the kinds of the toolpath's segments in order, and the links' heights.
//
// Lengths in millimetres; the toolpaths hold tool tips.
#include <string>
#include <vector>

#include "engine/core/position.hpp"
#include "engine/core/tests/support/gouge_check.hpp"

struct fm_toolpath;

// A concave corner as a polyline in plan (z is not read) and what to sample of it.
struct material_corner {
  std::vector<fm_position> line;
  double section_spacing = 2.0;  // between sections along the line
  double end_margin = 1.0;       // no section closer than this to an end of an open line
};

struct material_settings {
  double previous_radius = 5.0, rest_radius = 2.0;
  double tolerance = 0.01;
  // The passes' spacing: measured in each section from where the cutting moves cross it (along
  // passes), or given (across: the legs' step along the corner).
  bool measure_spacing = true;
  double spacing = 0.5;
  double sample_spacing = 0.05;  // of the points across a section, out to the previous radius
};

struct material_report {
  int sections = 0;
  long samples = 0;
  double worst_excess = -1e9;   // the material's thickness minus (scallop + tolerance); > 0 fails
  fm_position worst_at;         // on the model's plan, z the material left there
  double worst_reach = 0, worst_scallop = 0;
  double widest_spacing = 0;    // of the measured spacings
  bool clean() const { return worst_excess <= 0.0; }
  std::string describe() const;
};

material_report check_corner_material(const gouge_mesh& mesh, const fm_toolpath& path, const material_corner& corner,
                                      const material_settings& settings);

// A corner for the pencil check: its line in plan and the triangles of its two faces.
struct touch_corner {
  std::vector<fm_position> line;
  std::vector<test_triangle> face_a, face_b;
};

struct touch_report {
  long locations = 0;
  double worst = 0;       // the largest |distance - radius| to either face of the location's corner
  fm_position worst_at;   // that location's tip
  std::string describe() const;
};

// Every location of the cut segments (those that start cutting, class 0) belongs to the corner
// whose line lies nearest in plan; its ball (centre tip + radius) should touch both of that corner's faces.
touch_report check_pencil_touch(const fm_toolpath& path, double radius, const std::vector<touch_corner>& corners);

// The toolpath's segments as letters: I lead-in (first location above the next start, class 3),
// O lead-out (last location at the clearance height, class 2, after a retract), L link (two
// locations from the segment before to the segment after), C cut. `fault` names the first link
// that does not move at the higher of its two end heights (straight across when they are equal)
// or does not join its neighbours.
std::string toolpath_structure(const fm_toolpath& path, std::string& fault);
