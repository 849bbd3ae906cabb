#pragma once
// One wire-drive position for a pushed cutter: the push along the push direction, its acceptance
// against the driver's step, and the emitted location (the stock left out). The cutters differ
// only in the offset to which the gap to the last location is measured, whether the wire flag
// lets a short step through, and their emitter, which this takes from the cutter. Result: the
// push's (1 contact, 0 none).
//
// The bull-nose and taper cutters measure to the pushed tip (rc or L) and accept on the step test
// alone; the ball measures to its radius and heeds the wire flag.
#include <algorithm>
#include <cmath>

#include "engine/core/tolerances.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/transform.hpp"
#include "engine/finish/tool.hpp"
#include "engine/finish/wire_drive.hpp"

// The push meets the facets of the cells about one radius ahead of the wire (the cutter's box
// there). A cutter pushed further than that reaches cells that were not searched, where a facet
// may stop it sooner (in a pocket narrower than the cutter's reach, round the end of a thin
// contour): the search widens ahead to the box of the pushed cutter until its contact lies within
// the searched box. Nothing behind the first box is added (a facet there is not in the push's
// way). Each pass starts afresh, so the contact is the nearest one of every facet searched.
template <class cutter_class>
int push_contact_in_reach(cutter_class& cutter, w_drive* wire, fm_grid* grid) {
  constexpr int most_passes = 4;
  const double half = cutter.diameter / 2.0 + cutter.stock_thickness;
  const double ahead = 25.0 / 48.0 * (cutter.diameter + 2.0 * cutter.stock_thickness);
  cutter.cell_range_wire(wire);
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

// The gap is measured to the point the offset below the pushed reference point; with
// heed_wire_flag a push the wire flag marks as a short step is accepted whatever the gap.
template <class cutter_class>
int wire_push_contact(cutter_class& cutter, w_drive* wire, fm_grid* grid, toolpath_seg* segment,
                      double offset, bool heed_wire_flag) {
  cutter.accept_flag = 1;
  const int r = push_contact_in_reach(cutter, wire, grid);
  if (r != 0) {
    const double d = cutter.best_depth;
    double squared_gap = 0.0;
    if (segment != nullptr && segment->count() > 0) {
      const kez_cutter_tip* last = segment->at(segment->count() - 1);
      const double vx = last->position.x - (cutter.x + d * cutter.push.x);
      const double vy = last->position.y - (cutter.y + d * cutter.push.y);
      const double vz = last->position.z - (cutter.z - offset);
      squared_gap = vx * vx + vy * vy + vz * vz;
    }
    if (!(squared_gap < wire->squared_step + 0.001) &&
        (!heed_wire_flag || cutter.wire_flag == 0)) {
      wire->advance_length *= 0.5;
      if (wire->roll_state != 0) {
        // Turn the push back by the last corner increment and halve the increment.
        kez_transf rotation;
        kez_transf::set_rotation(&rotation, -wire->roll_increment, kez_vector(0.0, 0.0, 1.0));
        kez_vector turned;
        kez_transf::apply_vector(turned, cutter.push, &rotation);
        cutter.push = kez_unit_vector(turned).vector();
        wire->roll_increment *= 0.5;
      }
      cutter.accept_flag = 0;
    }
    if (std::max(wire->min_forward_step, kez_zero_length) > wire->advance_length ||
        std::fabs(std::fabs(wire->roll_increment) - 0.05) < kez_angle_tolerance)
      cutter.accept_flag = 1;
    if (cutter.accept_flag != 0) {
      cutter.previous_contact_facet = cutter.contact_facet;
      cutter.wire_push_apply();
      cutter.emit_location(segment, r, 1);
    }
  }
  if (cutter.accept_flag != 0) {
    wire->commit();
    wire->advance_length = 0.75 * wire->forward_step;
    wire->squared_step = wire->forward_step * wire->forward_step;
    wire->count_roll_step();
    wire->roll_increment = wire->side_increment();
    if (r == 0) {
      cutter.contact_height = cutter.z;
      cutter.contact_point.set(cutter.x, cutter.y, cutter.z);
      cutter.emit_location(segment, 1, 1);
    }
  }
  cutter.clear_candidates();
  return r;
}

template <class cutter_class>
int pushed_wire_contact(cutter_class& cutter, w_drive* wire, fm_grid* grid,
                        toolpath_seg* segment) {
  return wire_push_contact(cutter, wire, grid, segment, cutter.tip_offset(), false);
}
