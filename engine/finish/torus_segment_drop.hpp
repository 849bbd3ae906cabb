#pragma once
// The bull-nose torus dropped onto one straight segment, found without a start guess: where the
// tangency solve of the drop fails or does not settle. Over the segment the height at which the
// torus's centre plane rests on a point (rc above it under the flat bottom, sqrt(rc^2 - (rho -
// rf)^2) above it under the rim, at the XY distance rho from the axis) is concave along the
// segment, so its maximum is found by a bracketing search that cannot settle off the segment.
#include "engine/core/position.hpp"

struct torus_drop {
  double x = 0.0, y = 0.0;    // the axis
  double flat_radius = 0.0;   // rf
  double corner_radius = 0.0; // rc
};

// The segment from origin along the unit vector u over [0, length]. Result 1 with the highest
// rest height of the centre plane and the segment parameter t of that contact; 0 when no point
// of the segment lies within rf + rc of the axis. Nothing is changed on 0.
int highest_torus_segment_rest(const torus_drop& torus, const fm_position& origin,
                               const kez_unit_vector& u, double length, double& height, double& t);
