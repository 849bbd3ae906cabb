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
  // Its derivative: 0 under the flat part, infinite at the rim of the round ones.
  double slope(double rho) const;
  // The XY distance from the axis, uphill, at which the shape touches a plane of upward unit
  // normal n.
  double contact_radius(const v3& n) const;
};

// Throws std::invalid_argument for the cases named in gouge_check.hpp.
envelope grown_envelope(const gouge_cutter& cutter, double allowance, allowance_growth growth);

// The tip height of the shape dropped at (x, y) is the highest of two kinds of contact with the
// facets in reach. Inside a facet the shape touches the plane where its slope meets the plane's:
// the tip height of that contact, or -inf when it lies outside the facet or the facet is vertical.
double tip_on_plane(const envelope& e, const facet& f, double x, double y);
// On the facet's edges the shape's lift is concave, so each edge has one maximum: the higher of
// `floor` and those maxima; edges that cannot lift the tip above the floor are skipped.
double tip_on_edges(const envelope& e, const facet& f, double x, double y, double floor);

}  // namespace gouge
