#pragma once
// The offset library's curves read back into engine polylines: a line as one segment, an arc as
// its polyline at the engine's chord tolerance (never below 1e-6, so that ftol 0 cannot ask for an
// unbounded number of points), with the arc node kinds 1 (start), 2 (inner) and 3 (end).
#include "engine/core/profile.hpp"

class PktCurve;

// max(ftol, 1e-6).
double library_arc_tolerance();

// Appends the curve to the profile (a start that misses the tail is joined by a straight
// segment); circles and a null curve add nothing. The library's arc direction 2
// (counter-clockwise) is the engine's direction 1. Arcs at the library's tolerance, or at
// `arc_tolerance` (not below 1e-6).
void add_library_curve(kez_profile& p, const PktCurve* curve);
void add_library_curve(kez_profile& p, const PktCurve* curve, double arc_tolerance);
