#pragma once
// Between profiles and other engine records: a profile from the points of a toolpath segment, a
// toolpath segment from a profile (or its marked range), and the direction towards an arc centre
// that the wire drive uses at arc vertices.
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/toolpath.hpp"

// 0 for a null segment. Else *out is a new profile through the base points of the segment's
// locations, closed from its tail to its head when it does not close by itself (an empty
// profile stays empty); 1.
int profile_from_toolpath(const toolpath_seg* seg, kez_profile** out);

// A new segment of class-0 locations (base and second point the node, face -1) for the nodes of
// the profile, or, with the range flag set, for those from the first node equal to the range
// start up to the range end. Null for a null profile, a missing range mark or a range end that
// comes before its start.
toolpath_seg* profile_to_toolpath_seg(kez_profile* profile);

// The unit vector from (x, y) towards the centre of the circle of radius r through p1 and p2,
// left of the chord p1-p2 (right with flag 1), in the plane z = p1.z. A radius shorter than half
// the chord puts the centre on the chord's midpoint. Written to out; returns out.
kez_unit_vector& arc_centre_direction(kez_unit_vector& out, const fm_position& p1, const fm_position& p2,
                                      double x, double y, double r, int flag);
