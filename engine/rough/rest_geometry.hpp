#pragma once
// The small geometric operations of rest machining: edges between two model corners, turns of a
// polyline, and distances and feet in the plan view of the contact lines.
#include "engine/core/position.hpp"

struct PEDGE;
struct PVERTEX;

// The mesh edge listed by both corners, or null when they share none.
PEDGE* common_edge(const PVERTEX* a, const PVERTEX* b);

// unit(b - a) . unit(c - b): 1 straight on, below 0 for a turn of more than a right angle. A
// segment without length has no direction (0).
double turn_cosine(const fm_position& a, const fm_position& b, const fm_position& c);

// v / d, or the zero vector when d is 0.
kez_vector divide_vector(const kez_vector& v, double d);

// The sine of the turn at b, signed: negative where the path a, b, c bends upward (into a concave
// corner), positive where it bends downward.
double signed_turn(const fm_position& a, const fm_position& b, const fm_position& c);

double distance_xy(const fm_position& a, const fm_position& b);
double distance_xy_squared(const fm_position& a, const fm_position& b);

// The foot of p on the segment a-b: a when the segment is shorter than 1e-6 or the foot falls at
// or before a (within 1e-6), b when it falls at or beyond b.
fm_position project_on_segment(const fm_position& a, const fm_position& b, const fm_position& p);

// 1 when the polyline a, b, c does not turn back at b by more than a right angle (in plan:
// unit(a - b) . unit(c - b) below 1e-6).
int keeps_direction(const fm_position& a, const fm_position& b, const fm_position& c);
