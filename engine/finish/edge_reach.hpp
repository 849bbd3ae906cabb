#pragma once
// How high a cutter can rest on an edge, bounded without solving the contact: the part of the
// edge within the cutter's reach of its axis, its highest point and its least distance from the
// axis in XY. The drop passes use it to pass over edges that cannot lift the cutter above the
// contact they already have.
#include <algorithm>
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"

struct edge_reach {
  double top = 0.0;      // the highest z of the edge within reach
  double nearest = 0.0;  // the least XY distance of the edge from the axis
};

// The edge's part within XY distance `reach` of (x, y), widened by what the contact tests'
// tolerances let a grazing contact lie beyond it; false when no part comes that near.
inline bool edge_within_reach(const PEDGE& edge, double x, double y, double reach, edge_reach& out) {
  const PVERTEX& p = *edge.first;
  const PVERTEX& q = *edge.second;
  const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
  const double wx = p.x - x, wy = p.y - y;
  const double a = dx * dx + dy * dy;
  // The tangency tests take a discriminant within 1e-5 as a touch: on an edge whose plan
  // direction is short that lets a touch lie further out.
  const double plan_share = a / std::max(a + dz * dz, 1e-300);
  const double r = reach + 1e-4 + 1e-5 / (8.0 * std::max(plan_share, 1e-12) * std::max(reach, kez_zero_length));
  const double c = wx * wx + wy * wy - r * r;
  double lo = 0.0, hi = 1.0, nearest_t = 0.0;
  if (a < 1e-24) {
    if (c > 0.0) return false;
  } else {
    const double b = 2.0 * (wx * dx + wy * dy);
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) return false;
    const double root = std::sqrt(disc);
    lo = std::max(0.0, (-b - root) / (2.0 * a));
    hi = std::min(1.0, (-b + root) / (2.0 * a));
    if (lo > hi) return false;
    nearest_t = std::clamp(-b / (2.0 * a), lo, hi);
  }
  out.top = std::max(p.z + lo * dz, p.z + hi * dz);
  out.nearest = std::hypot(wx + nearest_t * dx, wy + nearest_t * dy);
  return true;
}

// The margin by which a bound must stay below the floor: far above the rounding of any contact
// test.
inline constexpr double edge_rest_margin = 1e-4;

// Whether resting on the edge cannot put the reference point at `floor` or above: the highest
// end plus `most_lift`, the most the reference point stands above a point it rests on.
inline bool edge_ends_below(const PEDGE& edge, double floor, double most_lift) {
  return std::max(edge.first->z, edge.second->z) + most_lift + edge_rest_margin < floor;
}

// The same, closer: over the part of the edge within reach, with lift(rho), how far the reference
// point stands above a point it rests on at the XY distance rho (falling with rho).
template <class lift_at>
bool edge_rest_below(const PEDGE& edge, double x, double y, double reach, double floor, lift_at&& lift) {
  if (!(floor > -1e299)) return false;
  if (edge_ends_below(edge, floor, lift(0.0))) return true;
  edge_reach r;
  if (!edge_within_reach(edge, x, y, reach, r)) return false;
  return r.top + lift(r.nearest) + edge_rest_margin < floor;
}
