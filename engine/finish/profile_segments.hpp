#pragma once
// Segment-by-segment walking of a pattern's profile, shared by the patterns that carry the
// current segment in the same fields: segment_start_node, segment_end_node, segment_end,
// segment_direction, first_start_node and first_end_node, next to the driver's own current,
// next, squared_segment and profile.
//
// A segment shorter than 1e-6 in plan is degenerate and is walked past.
#include "engine/core/coords.hpp"
#include "engine/core/position.hpp"
#include "engine/core/wire.hpp"

inline constexpr double degenerate_segment_squared_length = 1e-12;

// Takes (a, b) as the walker's current segment: current and next point at a, segment end at b,
// plan direction and squared plan length from a to b.
template <class Walker>
void take_profile_segment(Walker& w, kez_coords* a, kez_coords* b) {
  w.segment_start_node = a;
  w.segment_end_node = b;
  w.current = w.next = {a->x, a->y};
  w.segment_end = {b->x, b->y};
  const double dx = b->x - a->x, dy = b->y - a->y;
  w.segment_direction = kez_unit_vector(dx, dy, 0.0);
  w.squared_segment = dx * dx + dy * dy;
}

// Takes the profile's first segment, remembered as the first nodes too; 0 with nothing changed
// when the profile has none. The profile must be set.
template <class Walker>
int take_first_profile_segment(Walker& w) {
  kez_coords *a = nullptr, *b = nullptr;
  if (w.profile->first_segment(&a, &b) == 0) return 0;
  w.first_start_node = a;
  w.first_end_node = b;
  take_profile_segment(w, a, b);
  return 1;
}

// Takes the profile's next segment; 0, with the segment nodes null, when there is none.
template <class Walker>
int step_profile_segment(Walker& w) {
  kez_coords *a = nullptr, *b = nullptr;
  if (w.profile->next_segment(&a, &b) == 0) {
    w.segment_start_node = w.segment_end_node = nullptr;
    return 0;
  }
  take_profile_segment(w, a, b);
  return 1;
}

// Moves on past degenerate segments, the current one first; 0 (nodes null) when none is left.
template <class Walker>
int skip_degenerate_segments(Walker& w) {
  while (w.squared_segment < degenerate_segment_squared_length)
    if (step_profile_segment(w) == 0) return 0;
  return 1;
}

// The next segment that is not degenerate; 0 (nodes null) when there is none.
template <class Walker>
int next_profile_segment(Walker& w) {
  if (step_profile_segment(w) == 0) return 0;
  return skip_degenerate_segments(w);
}

// Proposes the next point: the advance length from the current point along the segment, into
// next (its squared length into squared_advance). 1 when the proposal lies within the segment:
// no longer than the segment and not past its end.
template <class Walker>
int propose_along_segment(Walker& w) {
  const double step_x = w.segment_direction.x * w.advance_length;
  const double step_y = w.segment_direction.y * w.advance_length;
  w.next = {w.current.x + step_x, w.current.y + step_y};
  w.squared_advance = step_x * step_x + step_y * step_y;
  const kez_unit_vector to_end(w.segment_end.x - w.next.x, w.segment_end.y - w.next.y, 0.0);
  const double ahead = w.segment_direction.x * to_end.x + w.segment_direction.y * to_end.y;
  return w.squared_segment >= w.squared_advance && ahead >= 0.0 ? 1 : 0;
}
