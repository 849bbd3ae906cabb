#pragma once
// The wire drive's push search: the facets met by a cutter pushed along its push direction.
#include "engine/finish/wire_drive.hpp"

struct fm_grid;

// The push meets the facets of the cells about one radius ahead of the wire (the cutter's box
// there) and of those its leading half crosses on the way. A cutter pushed further than that reaches cells that were not searched, where a facet
// may stop it sooner (in a pocket narrower than the cutter's reach, round the end of a thin
// contour): the search widens ahead to the box of the pushed cutter until its contact lies within
// the searched box. Nothing behind the first box is added (a facet there is not in the push's
// way). Each pass starts afresh, so the contact is the nearest one of every facet searched. The
// first box is the one the cutter's cell range holds.
template <class cutter_class>
int push_contact_widening(cutter_class& cutter, fm_grid* grid) {
  constexpr int most_passes = 4;
  const double half = cutter.diameter / 2.0 + cutter.stock_thickness;
  const double ahead = 25.0 / 48.0 * (cutter.diameter + 2.0 * cutter.stock_thickness);
  int r = 0;
  for (int pass = 0; pass < most_passes; ++pass) {
    if (pass > 0) cutter.clear_candidates();
    cutter.best_depth = cutter.candidate_depth = 99999.0;
    cutter.contact_height = cutter.candidate_height = cutter.z;
    r = cutter.drop_edges_on_cells(grid);
    if (r == 0) return 0;
    if (!(cutter.best_depth > ahead)) return r;
    const double cx = cutter.x + cutter.best_depth * cutter.push.x;
    const double cy = cutter.y + cutter.best_depth * cutter.push.y;
    if (cx - half >= cutter.footprint_min_x && cx + half <= cutter.footprint_max_x &&
        cy - half >= cutter.footprint_min_y && cy + half <= cutter.footprint_max_y)
      return r;
    cutter.widen_cell_range(cx, cy, half);
  }
  return r;
}

// The first box about the wire's position.
template <class cutter_class>
int push_contact_in_reach(cutter_class& cutter, w_drive* wire, fm_grid* grid) {
  cutter.cell_range_wire(wire);
  return push_contact_widening(cutter, grid);
}

// The first box about the cutter's own position.
template <class cutter_class>
int push_contact_from_here(cutter_class& cutter, fm_grid* grid) {
  cutter.cell_range_pushed();
  return push_contact_widening(cutter, grid);
}
