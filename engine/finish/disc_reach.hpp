#pragma once
// Whether the flat disc can rest on a facet above the contact it already has, bounded from the
// facet's corners without solving its tests. The disc's contacts with a facet (a corner inside the
// disc, the rim on an edge, the rim on the plane inside the facet) all lie within the disc's reach
// of its axis and no higher than the facet's top, except by what the tests' tolerances let pass:
// the rim test grazes a steep edge from a little outside the rim; the plane test takes a point up
// to 1e-6 (in cross products) beyond two of its edges as inside, which moves a point furthest on a
// thin facet; and the plane's normal and depth carry rounding that grows as the facet stands up.
// The last two shrink with the facet's area in plan, so the bound below scales them by it and
// never passes over a facet those tolerances could let reach.
#include <algorithm>
#include <cmath>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/winding_vertex.hpp"

// The rim test takes a line whose discriminant lies within 1e-5 of 0 as grazing the rim, and
// passes over edges within 1e-4 of vertical (whose share of length in plan is at least 2e-4 then):
// it rests the disc on such an edge up to sqrt(R^2 + 1e-5 / (4 x 2e-4)) from the axis.
inline constexpr double rim_graze_squared = 0.0126;

// The margin any contact of a facet stays within, beyond the facet's top and the disc's reach,
// whatever its shape: above the edge tests' 1e-6 and the snapping of contact points to 0.
inline constexpr double disc_reach_margin = 1e-5;

// The disc: its axis, how far from it any of its tests reaches (the rim's grazing reach
// included), the height a contact must exceed to count, and the size of the numbers its plane
// test adds, |kez_clearance_z| + |x| + |y| + reach.
struct disc_reach {
  double x, y;
  double near;
  double floor;
  double magnitude;
};

// The disc at the cutter's axis, whose tests reach `reach` (the radius, or the footprint radius
// of the level edge test where that is larger), over the floor.
inline disc_reach disc_at(double x, double y, double reach, double floor) {
  return {x, y, std::sqrt(reach * reach + rim_graze_squared) + disc_reach_margin, floor,
          std::fabs(kez_clearance_z) + std::fabs(x) + std::fabs(y) + reach};
}

// True when no test of the disc on the facet can give a contact above disc.floor: the facet
// lies beyond the disc's reach, or below the floor, by more than its tolerances allow.
inline bool disc_cannot_rest_on(const disc_reach& disc, const PFACET& facet) {
  // A facet standing on edge has no plane the tolerances bound.
  if (!(std::fabs(facet.normal.z) > kez_zero_product)) return false;
  const PVERTEX& a = *winding_vertex(&facet, facet.edge[0]);
  const PVERTEX& b = *winding_vertex(&facet, facet.edge[1]);
  const PVERTEX& c = *winding_vertex(&facet, facet.edge[2]);
  // Twice the facet's area in plan; the tolerances move a contact by at most their size over it.
  auto plan_area = [&] { return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)); };
  const double min_x = std::min(std::min(a.x, b.x), c.x), max_x = std::max(std::max(a.x, b.x), c.x);
  const double min_y = std::min(std::min(a.y, b.y), c.y), max_y = std::max(std::max(a.y, b.y), c.y);
  const double span = (max_x - min_x) + (max_y - min_y);  // at least any edge's length in plan
  const double max_z = std::max(std::max(a.z, b.z), c.z);
  const double below = disc.floor - max_z - disc_reach_margin;
  if (below > 0.0) {
    // Beyond two edges by 1e-6 / edge each lifts a point by up to 2e-6 x rise / plan area; the
    // normal's rounding and the depth's grow with the length cubed, and the magnitudes, over it.
    const double rise = max_z - std::min(std::min(a.z, b.z), c.z);
    const double length = span + rise;
    const double magnitude = disc.magnitude + std::fabs(a.x) + std::fabs(a.y) + std::fabs(max_z) + 1.0;
    const double lift = 4e-6 * rise + 1e-13 * length * length * (length + magnitude);
    if (below * plan_area() > lift) return true;
  }
  const double dx = std::max(std::max(min_x - disc.x, disc.x - max_x), 0.0);
  const double dy = std::max(std::max(min_y - disc.y, disc.y - max_y), 0.0);
  if (!(dx * dx + dy * dy > disc.near * disc.near)) return false;
  // Beyond two edges by 1e-6 / edge each moves a point in plan by up to 2e-6 x span / plan area.
  return (std::sqrt(dx * dx + dy * dy) - disc.near) * plan_area() > 4e-6 * span;
}
