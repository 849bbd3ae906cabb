#pragma once
// Bridges of spiral pocketing: where an inner ring that split off from its outer ring runs beside
// it, the cutter can cross from the outer ring to the inner one without leaving the floor. The
// inner ring then becomes a child region entered at the bridge point.
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/rough_method_var.hpp"
#include "engine/rough/toolpath_region.hpp"

// For the inner segment p-q, the first segment of the outer contour parallel to it (either way,
// |d x unit(b - a)| < 1e-6) on which a candidate's perpendicular foot lies within the step over of
// the candidate (or equal to it within 1e-6); the candidates are tried in the order: the midpoint
// of p and q (at p's z), p, q. 1 with the candidate in on_inner and its foot in on_outer, else 0.
int find_spiral_bridge(kez_wire& outer, const fm_position& p, const fm_position& q, const kez_rough_mthd_var* rough,
                       fm_position& on_inner, fm_position& on_outer);

// Tries the inner contour's segments in order against the outer one. At the first bridge: a new
// spiral region in *child whose first contour is the inner contour (turned counter-clockwise,
// the inner bridge point inserted and made its start), its bridge point the outer bridge point,
// which is inserted into the outer contour; 1. Without a bridge nothing changes; 0.
int bridge_child_region(kez_profile* outer, kez_profile* inner, const kez_rough_mthd_var* rough,
                        kez_spiral_toolpath_region** child);

// Turns a closed contour counter-clockwise about +z. The wire decides on its first orientation
// only (kez_wire::needs_reversal): one oriented before, or a copy of one, is left as it is.
void orient_counter_clockwise(kez_profile& contour);
