#pragma once
// The first contact of a bull-nose torus pushed horizontally against one straight segment, found
// without a start guess. The push only meets the torus's outer half (radius rf + sqrt(rc^2 - h^2)
// at the height offset h from its centre plane), a convex solid, so the distance at which a
// segment point is met is a convex function of the point's place on the segment: its minimum is
// found by bracketing searches that cannot settle on the far side of the torus or off the segment.
#include "engine/core/position.hpp"

struct torus_push {
  double x = 0.0, y = 0.0, z = 0.0;  // centre of the torus's centre circle before the push
  double px = 0.0, py = 0.0;         // horizontal unit push direction
  double flat_radius = 0.0;          // rf
  double corner_radius = 0.0;        // rc
};

// The segment from origin along the unit vector u over [0, length]. Result 1 with the push
// distance s (negative when the torus already reaches the segment before moving) and the
// segment parameter t of the first contact; 0 when the push never meets the segment, or when
// the segment lies wholly behind the torus's axis (its contacts all behind the start). Nothing
// is changed on 0.
int first_torus_segment_contact(const torus_push& torus, const fm_position& origin,
                                const kez_unit_vector& u, double length, double& s, double& t);
