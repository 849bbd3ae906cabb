/*
 * Leads a cutter along a polyline as one stroke, a segment at a time. next_stroke loads the first
 * usable segment; advance then proposes points along it and, on an overshoot, proposes the end
 * node and loads the segment after it. Null segment nodes are the end-of-walk signal that the
 * methods share. reset arms the walker for another polyline but loads nothing, so next_stroke must
 * follow it before advance.
 */
#include "engine/finish/profile_walker.hpp"

#include "engine/core/wire.hpp"
#include "engine/finish/profile_segments.hpp"
#include "engine/finish/tool.hpp"

arb_stroke::arb_stroke(kez_wire* walked, kez_transf /*unused_transform*/, double step_over_value,
                       double /*unused_value*/, double tolerance_value,
                       double min_forward_step_value, std::int32_t transition_mode,
                       std::int32_t limited_stroke_flag, std::int32_t zig_zag_flag,
                       std::int32_t boundary_mode_value)
    : driver(walked, tolerance_value, step_over_value, min_forward_step_value, transition_mode,
             zig_zag_flag, driver_arb, boundary_mode_value),
      limited_stroke(limited_stroke_flag) {
  stroke_count = 1;
  walker = nullptr;
  stroke_valid = 1;
}

int arb_stroke::next_segment() {
  if (profile == nullptr) {
    segment_start_node = segment_end_node = nullptr;
    return 0;
  }
  return next_profile_segment(*this);
}

int arb_stroke::next_stroke() {
  if (stroke_count <= 0) return 0;
  // Spent before the profile is tried, so a start that fails also uses up the stroke until reset
  // restores it.
  --stroke_count;
  if (profile == nullptr || take_first_profile_segment(*this) == 0) {
    segment_start_node = segment_end_node = nullptr;
    return 0;
  }
  // The stroke's start and end stay those of the first segment, even when it is skipped.
  saved = current;
  pending = segment_end;
  return skip_degenerate_segments(*this);
}

int arb_stroke::snap_to_segment_end() {
  if (segment_start_node == nullptr || segment_end_node == nullptr) return 0;
  next = {segment_end_node->x, segment_end_node->y};
  return 1;
}

int arb_stroke::advance(tool* cutter, toolpath_seg* /*segment*/) {
  if (segment_start_node == nullptr || segment_end_node == nullptr) {
    cutter->in_segment = 1;
    return 0;
  }
  if (propose_along_segment(*this) != 0) {
    cutter->x = next.x;
    cutter->y = next.y;
    cutter->in_segment = 1;
    return 1;
  }
  // The vertex: proposed with no advance left, so the cutter takes it whatever the step.
  snap_to_segment_end();
  // The vertex goes to the cutter before next_segment runs, since loading a segment overwrites
  // next with that segment's start.
  cutter->x = next.x;
  cutter->y = next.y;
  cutter->in_segment = 0;
  advance_length = 0.0;
  // A 0 here is left to the following call: the last vertex is still a valid proposal, and the
  // null nodes end the walk then.
  next_segment();
  return 1;
}

void arb_stroke::set_stroke_end(double x, double y) { restart_from_pending(x, y); }

void arb_stroke::take_stroke_end(double& x, double& y) {
  x = segment_end.x;
  y = segment_end.y;
  current = saved = next;
}

void arb_stroke::reverse_start(double& x, double& y) { exchange_stroke_ends(x, y); }

kez_vector& arb_stroke::direction(kez_vector& out) {
  return out.set(segment_direction.x, segment_direction.y, segment_direction.z);
}

std::int16_t arb_stroke::toggle_direction() {
  segment_direction.set(-segment_direction.x, -segment_direction.y, -segment_direction.z);
  return direction_flag;
}

void arb_stroke::reset(kez_wire* walked) {
  stroke_count = 1;
  profile = walked;
}
