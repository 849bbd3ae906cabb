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
#include "engine/finish/wire_far_fan.hpp"
#include "engine/finish/wire_push_reach.hpp"

// The squared distance from the last location of the segment to where the push puts the point
// the offset below the reference point (d along the push); 0 without a last location.
template <class cutter_class>
double squared_gap_to_last(const cutter_class& cutter, const toolpath_seg* segment, double d,
                           double offset) {
  if (segment == nullptr || segment->count() == 0) return 0.0;
  const kez_cutter_tip* last = segment->at(segment->count() - 1);
  const double vx = last->position.x - (cutter.x + d * cutter.push.x);
  const double vy = last->position.y - (cutter.y + d * cutter.push.y);
  const double vz = last->position.z - (cutter.z - offset);
  return vx * vx + vy * vy + vz * vz;
}

// The gap is measured to the point the offset below the pushed reference point; with
// heed_wire_flag a push the wire flag marks as a short step is accepted whatever the gap. A push
// that lands more than the step from the last location is retried with a shorter advance (and
// during a roll a smaller turn, the push turned back) until the advance is below the least
// forward step, then taken.
//
// With the drive's far-push guard, a location without contact (the cutter where it stands) is
// held to the step like any other, and a push still too far at the least step is taken as it
// is (not turned back), after the fan of pushes from the last location to it.
//
// Both are for the waterline passes, whose wire may run well off the model above the level.
template <class cutter_class>
int wire_push_contact(cutter_class& cutter, w_drive* wire, fm_grid* grid, toolpath_seg* segment,
                      double offset, bool heed_wire_flag) {
  const bool guarded = wire->far_push_guard;
  cutter.accept_flag = 1;
  const int r = push_contact_in_reach(cutter, wire, grid);
  const double squared_gap =
      r != 0 || guarded ? squared_gap_to_last(cutter, segment, r != 0 ? cutter.best_depth : 0.0, offset) : 0.0;
  // The forward step's chord on the ball sags by the tolerance; guarded, the gap keeps within
  // it (a little under, for the rounding of the contacts), otherwise a little over is let by.
  const double squared_reach = guarded ? 0.98 * wire->squared_step : wire->squared_step + 0.001;
  if (!(squared_gap < squared_reach) &&
      (r == 0 || !heed_wire_flag || cutter.wire_flag == 0)) {
    wire->advance_length *= 0.5;
    cutter.accept_flag = 0;
  }
  const bool least_step = std::max(wire->min_forward_step, kez_zero_length) > wire->advance_length ||
                          std::fabs(std::fabs(wire->roll_increment) - 0.05) < kez_angle_tolerance;
  if (cutter.accept_flag == 0 && guarded && least_step) {
    if (r != 0) {
      emit_far_push_fan(cutter, grid, segment, squared_reach);
      push_contact_in_reach(cutter, wire, grid);
    }
  } else if (cutter.accept_flag == 0 && wire->roll_state != 0) {
    // Turn the push back by its last turn and halve the increment.
    kez_transf rotation;
    kez_transf::set_rotation(&rotation, guarded ? -wire->last_turn : -wire->roll_increment,
                             kez_vector(0.0, 0.0, 1.0));
    kez_vector turned;
    kez_transf::apply_vector(turned, cutter.push, &rotation);
    cutter.push = kez_unit_vector(turned).vector();
    wire->roll_increment *= 0.5;
  }
  if (least_step) cutter.accept_flag = 1;
  if (cutter.accept_flag != 0) {
    if (r != 0) {
      cutter.previous_contact_facet = cutter.contact_facet;
      cutter.wire_push_apply();
      cutter.emit_location(segment, r, 1);
    } else {
      cutter.contact_height = cutter.z;
      cutter.contact_point.set(cutter.x, cutter.y, cutter.z);
      cutter.emit_location(segment, 1, 1);
    }
    wire->commit();
    wire->advance_length = 0.75 * wire->forward_step;
    wire->squared_step = wire->forward_step * wire->forward_step;
    wire->count_roll_step();
    wire->roll_increment = wire->side_increment();
  }
  cutter.clear_candidates();
  return r;
}

template <class cutter_class>
int pushed_wire_contact(cutter_class& cutter, w_drive* wire, fm_grid* grid,
                        toolpath_seg* segment) {
  return wire_push_contact(cutter, wire, grid, segment, cutter.tip_offset(), false);
}
