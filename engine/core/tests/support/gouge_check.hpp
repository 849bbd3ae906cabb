#pragma once
// The gouge check: does a toolpath drive the cutter into the model? Every move of the path (tool
// tip positions in machining order, from the last point of one segment to the first of the next
// as well) is sampled, and at each sample the cutter is compared with every triangle of the mesh
// by an exact calculation of the check's own, apart from the engine's grid and contact code: for
// a ball the distance from its centre to the mesh, for the flat, bull-nose and taper shapes the
// height at which the shape dropped from above first touches the mesh. The depth of a sample is
// how far the shape reaches into the material; a move cuts as deep as its deepest sample.
//
// An allowance grows the shape that must stay out of the material, in one of two ways: sideways
// (roughing: the radius grows, the tip stays) or on every side (finishing: the shape offset by the
// allowance, so a ball keeps its centre, a flat becomes a bull-nose with the allowance as its
// corner, a bull-nose's radius and corner both grow). Lengths in millimetres.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/position.hpp"
#include "engine/core/tests/support/gouge_geometry.hpp"
#include "engine/core/tests/support/model_fixture.hpp"

struct fm_toolpath;

enum class gouge_shape { ball, flat, bull_nose, taper };

// The tool whose tip follows the path.
struct gouge_cutter {
  gouge_shape shape = gouge_shape::ball;
  double radius = 0;         // the outer radius (a taper's top circle)
  double corner_radius = 0;  // bull-nose
  double tip_radius = 0;     // taper
  double length = 0;         // taper: from the tip to the top circle

  static gouge_cutter ball(double diameter);
  static gouge_cutter flat(double diameter);
  static gouge_cutter bull_nose(double diameter, double corner_radius);
  // As the engine's taper: top diameter, frustum length and half-angle in degrees; the tip
  // radius is d / 2 - L tan(angle).
  static gouge_cutter taper(double diameter, double frustum_length, double half_angle_degrees);
};

enum class allowance_growth { sideways, every_side };

struct gouge_options {
  double tolerance = 0.01;  // a move deeper than this cuts into the part
  double allowance = 0.0;   // material the path must leave on the part (not negative)
  allowance_growth growth = allowance_growth::every_side;
  // Samples lie at most this far apart along a move, and never more than a tenth of the radius.
  double sample_spacing = 0.02;
  // The resolution the path's coordinates were written to (an NC program's last decimal), 0 for
  // exact ones. A written point stands for every point within half of it on each axis, so a
  // sample that cuts deeper than the tolerance counts by the least depth among those it stands
  // for: on a steep drop surface the rounding of x and y alone moves the height by the slope
  // times half the resolution.
  double resolution = 0.0;
  // For paths that meet walls with the cutter's side (waterline passes): a flat, bull-nose or
  // taper beside a wall would, dropped from above, rest on the wall's top, so the drop reads any
  // reach into the wall, and mere tangency, as the wall's whole height above the tip. With side
  // contact, a sample the drop reads as reaching in counts by the shortest push of at most the
  // tolerance (in sixteen directions sideways, each also tilted up in steps of 15 degrees) after
  // which the drop finds the shape clear, when that is less: a bound from above on how far it
  // reaches in, since every point of the shape inside the material lies within that push of the
  // outside. One that no such push clears keeps the drop's depth, so a shape buried in the
  // material or reaching deeper into a wall is still seen.
  bool side_contact = false;
};

struct gouge_move {
  int index = -1;           // the move from path point `index` to point `index + 1`
  fm_position from, to;     // its ends (tool tip)
  fm_position deepest_at;   // the tip at its deepest sample
  double depth = 0;
  int segment = -1, point = -1;  // an engine toolpath's segment and location the move ends at
};

struct gouge_report {
  double deepest;       // the deepest cut of all samples; -inf when the shape never reaches the mesh
  int moves = 0;        // moves checked (a path of one point is one move)
  int moves_over = 0;   // moves deeper than the tolerance
  long samples = 0;
  double tolerance = 0;
  gouge_move worst;     // the move of the deepest cut

  bool clean() const { return moves_over == 0; }
  // One line for test messages and notes.
  std::string describe() const;
};

// The mesh as the check reads it.
class gouge_mesh {
 public:
  explicit gouge_mesh(const std::vector<test_triangle>& triangles);
  const std::vector<gouge::facet>& facets() const { return facets_; }

 private:
  std::vector<gouge::facet> facets_;
};

// Both throw std::invalid_argument for a shape without size, a negative allowance or tolerance,
// or a taper with an allowance on every side (that offset is no taper).
gouge_report check_gouges(const gouge_mesh& mesh, const gouge_cutter& cutter,
                          const std::vector<fm_position>& path, const gouge_options& options = {});
// The base points (cutter positions) of every location of every segment, in order.
gouge_report check_gouges(const gouge_mesh& mesh, const gouge_cutter& cutter, const fm_toolpath& path,
                          const gouge_options& options = {});

// How deep the (grown) cutter with its tip at `tip` reaches into the mesh; -inf out of reach.
double gouge_depth_at(const gouge_mesh& mesh, const gouge_cutter& cutter, const fm_position& tip,
                      const gouge_options& options = {});
// The tip height at which the cutter, dropped from above at (x, y), comes to rest on the mesh (a
// ball too, by its drop); -inf when nothing lies under it. A reference for the engine's drops.
double exact_tip_drop(const gouge_mesh& mesh, const gouge_cutter& cutter, double x, double y);
