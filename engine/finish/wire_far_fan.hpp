#pragma once
// Locations between a far push and the last one. Where the push lands farther than the step
// from the last location and no shorter advance or smaller turn brings it nearer (the push
// slides off the end of a thin piece of material onto a wall beyond it, or meets material the
// wire runs past), the straight move between the two contacts would cut the corner of what lies
// between. The cutter is pushed instead from where it stands in a fan of directions, from the
// one towards the last location to its own push; each push lands on the first material the
// cutter meets that way, so the landings follow the model round the corner from the last
// location to the far one. The fan is halved until landings lie within the step, ten times at
// most; a direction whose push meets nothing adds no location.
#include <cmath>

#include "engine/core/toolpath.hpp"
#include "engine/core/transform.hpp"
#include "engine/finish/wire_push_reach.hpp"

struct wire_fan_end {
  double angle;  // turn from the cutter's push
  double x, y;   // where the push put the cutter's axis
};

// The push turned by angle from base, from where the cutter stands; its landing in end. The
// cutter's position is kept; its contact is the push's.
template <class cutter_class>
int push_in_fan(cutter_class& cutter, fm_grid* grid, const kez_vector& base, double angle, wire_fan_end& end) {
  kez_transf rotation;
  kez_transf::set_rotation(&rotation, angle, kez_vector(0.0, 0.0, 1.0));
  kez_vector turned;
  kez_transf::apply_vector(turned, base, &rotation);
  cutter.push = kez_unit_vector(turned).vector();
  cutter.clear_candidates();
  const int r = push_contact_from_here(cutter, grid);
  end = {angle, cutter.x + cutter.best_depth * cutter.push.x, cutter.y + cutter.best_depth * cutter.push.y};
  return r;
}

// Emits the landings between a and b (neither emitted) in their order.
template <class cutter_class>
void emit_fan_between(cutter_class& cutter, fm_grid* grid, toolpath_seg* segment, const kez_vector& base,
                      double squared_step, const wire_fan_end& a, const wire_fan_end& b, int depth) {
  const double gx = b.x - a.x, gy = b.y - a.y;
  if (depth >= 10 || gx * gx + gy * gy < squared_step) return;
  wire_fan_end middle{};
  if (push_in_fan(cutter, grid, base, 0.5 * (a.angle + b.angle), middle) == 0) return;
  emit_fan_between(cutter, grid, segment, base, squared_step, a, middle, depth + 1);
  push_in_fan(cutter, grid, base, middle.angle, middle);  // the contact again, for the emitter
  const double x = cutter.x, y = cutter.y, z = cutter.z;
  cutter.previous_contact_facet = cutter.contact_facet;
  cutter.wire_push_apply();
  cutter.emit_location(segment, 1, 1);
  cutter.x = x, cutter.y = y, cutter.z = z;
  emit_fan_between(cutter, grid, segment, base, squared_step, middle, b, depth + 1);
}

// The fan from the last location of the segment to the cutter's push; the cutter's push is put
// back and its contact is to be found again by the caller.
template <class cutter_class>
void emit_far_push_fan(cutter_class& cutter, fm_grid* grid, toolpath_seg* segment, double squared_step) {
  if (segment == nullptr || segment->count() == 0) return;
  const kez_cutter_tip* last = segment->at(segment->count() - 1);
  const kez_vector base = cutter.push;
  const double lx = last->position.x - cutter.x, ly = last->position.y - cutter.y;
  if (std::hypot(lx, ly) <= kez_zero_length) return;
  // The turn from the push to the direction of the last location.
  const double turn = std::atan2(base.x * ly - base.y * lx, base.x * lx + base.y * ly);
  wire_fan_end far{};
  const int r = push_in_fan(cutter, grid, base, 0.0, far);
  if (r != 0) {
    const wire_fan_end from{turn, last->position.x, last->position.y};
    emit_fan_between(cutter, grid, segment, base, squared_step, from, far, 0);
  }
  cutter.push = base;
  cutter.clear_candidates();
}
