#pragma once
// The pieces from which lead-in and lead-out moves are made: the plain approach before a toolpath
// segment and the plain retract after one, the clearance tests of a lead move, and the vertical
// circular arc laid through the first or last point of a segment.
//
// New points are cutter_location records with both points at the position, no position list and
// face -1; their class goes in bits 4-7 of the flags byte, bits 0-3 zero.
#include "engine/core/arc_polyline.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/lead_clearance.hpp"
#include "engine/core/toolpath.hpp"

// Appends a new location at p with the given class to the segment.
void append_lead_point(toolpath_seg* segment, const fm_position& p, int point_class);

// The tool position of a location: its base point. A cutter's location keeps its contact point
// as the second point, which may lie beside the axis or below the stock allowance; the lead moves
// must join the tool position.
fm_position location_point(const kez_cutter_tip* location);

// 1 when the cutter, its lowest point on each node of W except the last (the reference point
// raised by the tip offset), is clear of the model.
int wire_is_clear(const arc_polyline& wire, kez_clearance& cutter);

int wire_is_clear(const kez_wire& wire, kez_clearance& cutter);

// 1 when the cutter with its reference point at p (no tip offset added) is clear of the model.
int point_is_clear(const fm_position& p, kez_clearance& cutter);

// The plain lead-in: with F the segment's first point, appends (F.x, F.y, clearance height) class
// 3 and (F.x, F.y, F.z + start engage distance) class 4 to `out`. 0 and nothing appended when
// either segment is missing or `segment` has no point.
int prepend_approach(const toolpath_seg* segment, toolpath_seg* out, const kez_lead& lead);

// The plain lead-out: with L the segment's last point, L's own class becomes 5, then
// (L.x, L.y, L.z + end engage distance) class 1 and (L.x, L.y, clearance height) class 2 go to
// `out`. 0 and nothing changed when either segment is missing or `segment` has no point.
int append_retract(toolpath_seg* segment, toolpath_seg* out, const kez_lead& lead);

// The vertical engage arc (lead-in, through the first point P and the second Q, start engage
// radius and angle) or exit arc (lead-out, through the last point P and the one before it Q, end
// engage radius and angle), at the lead's arc tolerance: it starts at P tangent to the direction
// Q -> P and bends upward in the vertical plane through Q and P. 0 and `out` emptied when the
// segment has fewer than two points or the arc polyline cannot be made.
int circular_lead_arc(const toolpath_seg* segment, const kez_lead& lead, int lead_in,
                      arc_polyline& out);
// The same into a new wire; out is set to null when there is no arc.
int circular_lead_arc(const toolpath_seg* segment, const kez_lead& lead, int lead_in,
                      kez_wire*& out);

// The clearance tests with a cutter and its grid.
template <class Cutter, class Grid>
int wire_is_clear(const kez_wire& wire, Cutter* cutter, Grid* grid) {
  kez_cutter_clearance<Cutter, Grid> clearance(cutter, grid);
  return wire_is_clear(wire, clearance);
}
template <class Cutter, class Grid>
int point_is_clear(const fm_position& p, Cutter* cutter, Grid* grid) {
  kez_cutter_clearance<Cutter, Grid> clearance(cutter, grid);
  return point_is_clear(p, clearance);
}
