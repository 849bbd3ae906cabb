#pragma once
// The ends of a finished toolpath: its non-cutting head and tail are trimmed, the lead-in goes in
// a segment of its own in front and the lead-out in one behind. Removed points and segments are
// not freed; their pools release them together.
#include "engine/core/kez_lead.hpp"
#include "engine/core/toolpath.hpp"

// Removes everything before the first cutting point (class 0) that is the toolpath's first point
// or does not follow a point of class 3. Nothing when there is no such point.
void trim_toolpath_head(fm_toolpath* toolpath);

// Removes everything after the point that follows the last cutting point. Without any cutting
// point only the first segment's first point stays.
void trim_toolpath_tail(fm_toolpath* toolpath);

// Trims both ends (not a toolpath without segments), then puts in front a segment of the lead's
// start point (class 2) and the lead-in of the first segment (form 1, side 0), and appends a
// segment with the lead-out of the last one (form 1).
void add_end_moves(fm_toolpath* toolpath, kez_lead* lead, kez_clearance& cutter);

template <class Cutter, class Grid>
void add_end_moves(fm_toolpath* toolpath, kez_lead* lead, Cutter* cutter, Grid* grid) {
  kez_cutter_clearance<Cutter, Grid> clearance(cutter, grid);
  add_end_moves(toolpath, lead, clearance);
}
