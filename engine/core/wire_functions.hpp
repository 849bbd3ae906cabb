#pragma once
// Small polyline functions beside the hits: on-wire test, the perpendicular foot on a segment,
// restarting a closed profile at its point nearest to a point, joining consecutive wires, the
// circle through three points and the debug display of a wire.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"

class kez_wire;

// 1 when p lies on some segment of the wire.
int point_on_wire(const kez_wire& wire, const fm_position& p);

// The perpendicular foot of p on the segment a-b in XY, keeping p's z, and the 3D distance from
// p to it. 0 when the lines do not cross or the foot is not on the segment.
int foot_on_segment_xy(const fm_position& p, const fm_position& a, const fm_position& b, double& distance,
                       fm_position& foot);

// Restarts a closed wire at its node nearest to p, then at the nearest perpendicular foot on a
// segment when one is nearer than that node (the foot is inserted).
void start_profile_nearest(const fm_position& p, kez_wire& wire);

// When current ends where next starts, next's segments are added to current and next is
// destroyed (set null); otherwise current goes to the list and next becomes current. A null
// current just takes next; a null next, or next being current, changes nothing.
void join_or_flush_wire(kez_wire*& current, kez_wire*& next, MCX_Lin_List* list);

// The circle through three points in their plane. 0 when the points are collinear or coincide.
int circle_through_three_points(const fm_position& p1, const fm_position& p2, const fm_position& p3, double& radius,
                                fm_position& centre);

// Hands the wire's nodes to the frame's debug display while external_tp_display is set; nothing
// for a null wire or one of fewer than two nodes. The first style value is passed on; the second
// is not used.
void draw_wire(const kez_wire* wire, double style, double second_style);
