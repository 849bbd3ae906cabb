#pragma once
// A facet's plane as the vertical drops of the flat, bull-nose and taper cutters meet it: from
// above, so that the normal points up.
#include <algorithm>
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"

// The plane normal . p + offset = 0 through the facet's first corner, and the horizontal length
// sqrt(1 - n.z^2) of its normal.
struct upward_plane {
  kez_vector normal;
  double offset = 0.0;
  double horizontal = 0.0;
};

// The facet's plane with its normal turned upward; a normal within 1e-6 of level keeps its side.
inline upward_plane upward_plane_of(const PFACET* facet) {
  upward_plane plane;
  plane.normal = facet->normal;
  const kez_vector& n = plane.normal;
  const PVERTEX* p0 = facet->corner(0);
  plane.offset = -(n.x * p0->x + n.y * p0->y + n.z * p0->z);
  if (n.z <= -kez_zero_product) {
    plane.normal = negate_vector(plane.normal);
    plane.offset = -plane.offset;
  }
  plane.horizontal = std::sqrt(std::max(1.0 - n.z * n.z, 0.0));
  return plane;
}
