#pragma once
// The engine's infinite straight line. Besides its 3D direction every line keeps the unit
// direction of its XY projection, which all XY crossings use; it is zero for a (nearly) vertical
// line.
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

struct fm_straight {
  kez_vector direction{1.0, 0.0, 0.0};
  kez_vector xy_direction{1.0, 0.0, 0.0};
  fm_position base;

  fm_straight() = default;
  // Through p towards q: unit direction, or zero when |q - p| <= 1e-6.
  static fm_straight from_points(const fm_position& p, const fm_position& q);
  // The direction as given (not normalised) through the point.
  static fm_straight from_point_dir(const kez_vector& direction, const fm_position& point);
  // Crossing of the XY projections; 0 when parallel in XY (|g| < 1e-6). out.z is not written.
  static int intersect_xy(const fm_straight& line1, const fm_straight& line2, fm_position& out);
  // Crossing of two lines assumed coplanar; the second base point when the bases coincide.
  static int intersect(const fm_straight& line1, const fm_straight& line2, fm_position& out);
  KEZ_POOLED(fm_straight)
};
