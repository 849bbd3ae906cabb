#pragma once
// The shape the gouge check keeps out of the material: the cutter grown by the allowance, placed
// by the path's tip, and its exact contact with one facet.
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/gouge_geometry.hpp"

namespace gouge {

struct envelope {
  gouge_shape shape = gouge_shape::ball;
  double radius = 0;       // outer radius
  double flat_radius = 0;  // radius of the flat underside: the flat's radius, the bull-nose's
                           // radius minus its corner, the taper's tip radius, 0 for the ball
  double corner = 0;       // bull-nose
  double length = 0;       // taper
  double centre_above_tip = 0;  // ball: the centre's height above the path's tip
  double tip_below = 0;         // the shape's tip below the path's tip

  // The height of the underside above the shape's tip at XY distance rho (0 <= rho <= radius).
  double rise(double rho) const;
  // The XY distance from the axis, uphill, at which the shape touches a plane of upward unit
  // normal n.
  double contact_radius(const v3& n) const;
};

// Throws std::invalid_argument for the cases named in gouge_check.hpp.
envelope grown_envelope(const gouge_cutter& cutter, double allowance, allowance_growth growth);

// The tip height of the shape dropped at (x, y) onto the facet; -inf when the facet lies out of
// reach. Per facet the shape's lift is concave along every edge, so each edge has one maximum, and
// inside the facet the contact lies where the shape's slope meets the plane's.
double tip_on_facet(const envelope& e, const facet& f, double x, double y);

}  // namespace gouge
