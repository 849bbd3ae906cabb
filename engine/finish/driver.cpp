/*
 * Holds the common state of a finishing pattern and answers each operation a pattern may leave out
 * with a neutral result. Points move between four places: a stroke starts at saved, runs through
 * current and next, and ends at pending. For strokes cut on another thread, stroke_copy makes the
 * copy, same_stroke checks that the plan still fits, and take_driven brings the moved points and
 * steps back into this pattern.
 */
#include "engine/finish/driver.hpp"

#include <cmath>
#include <limits>

#include "engine/core/wire.hpp"


driver::driver(kez_wire* boundary, double tolerance_value, double step_over_value,
               double min_forward_step_value, std::int32_t transition_mode,
               std::int32_t zig_zag_flag, std::int32_t pattern_type,
               std::int32_t boundary_mode_value)
    : profile(boundary),
      forward_step(tolerance_value),
      tolerance(tolerance_value),
      squared_step(tolerance_value * tolerance_value),
      advance_length(0.75 * tolerance_value),
      min_forward_step(min_forward_step_value),
      step_over(step_over_value),
      default_step_over(step_over_value),
      transition(transition_mode),
      boundary_mode(boundary_mode_value),
      zig_zag(zig_zag_flag),
      type(pattern_type) {
  if (profile != nullptr && profile->is_closed() != 0 &&
      profile->needs_reversal(kez_vector(0.0, 0.0, 1.0)) != 0)
    profile->reverse();
  // Without zig-zag these three types lose the transition passed in, whatever it was; the other
  // types keep it.
  const bool one_way_pattern =
      type == driver_parallel || type == driver_radial || type == driver_radial2;
  if (one_way_pattern && zig_zag == 0) transition = transition_clearance;
}

// Only the stroke copy's own polyline goes here; the profile and the walker are left alone.
driver::~driver() { delete profile_copy; }

driver* driver::stroke_copy() const { return nullptr; }

// The comparison is exact, with no tolerance: a copy that ran the same arithmetic agrees to the
// last bit, and a mismatch only makes the plan start again from this pattern.
bool driver::same_stroke(const driver& o) const {
  // The advance and squared step are set afresh when a stroke is cut, and the squared advance is
  // scratch of the advance.
  return forward_step == o.forward_step && tolerance == o.tolerance &&
         squared_segment == o.squared_segment && min_forward_step == o.min_forward_step && current.x == o.current.x &&
         current.y == o.current.y && next.x == o.next.x && next.y == o.next.y &&
         saved.x == o.saved.x && saved.y == o.saved.y && pending.x == o.pending.x &&
         pending.y == o.pending.y && step_over == o.step_over &&
         default_step_over == o.default_step_over && transition == o.transition &&
         zig_zag == o.zig_zag && stroke_count == o.stroke_count &&
         direction_flag == o.direction_flag && type == o.type;
}

// The step over and the stroke count stay as they are here, since they change between strokes and
// not along one.
void driver::take_driven(const driver& d) {
  forward_step = d.forward_step;
  squared_step = d.squared_step;
  squared_advance = d.squared_advance;
  squared_segment = d.squared_segment;
  advance_length = d.advance_length;
  current = d.current;
  next = d.next;
  saved = d.saved;
  pending = d.pending;
  direction_flag = d.direction_flag;
}

// Both this and next_stroke answer 1, so a loop over a pattern that replaces neither would not
// end.
int driver::advance(tool*, toolpath_seg*) { return 1; }
void driver::set_stroke_end(double, double) {}
void driver::take_stroke_end(double&, double&) {}
void driver::reverse_start(double&, double&) {}
void driver::set_limit(int) {}
int driver::next_stroke() { return 1; }
driver* driver::link_walker() { return nullptr; }
int driver::limit_stroke() { return 0; }
kez_vector& driver::direction(kez_vector& out) { return out.set(0.0, 0.0, 0.0); }
int driver::side() { return 0; }
kez_wire* driver::probe_curve(const fm_position&, double) { return nullptr; }

// Complementing turns 0 into -1 and back; another value such as 1 becomes -2 and stays non-zero.
std::int16_t driver::toggle_direction() {
  direction_flag = static_cast<std::int16_t>(~direction_flag);
  return direction_flag;
}

void driver::set_step(double step) {
  forward_step = step;
  squared_step = step * step;
}

void driver::set_step_over(double new_step_over) {
  if (!(new_step_over > 0.0)) return;
  // Reads the old step over, so it must come before the store below. Ten strokes at 2.0 changed to
  // 3.0 give 6.67, hence 6.
  double scaled = std::trunc(stroke_count / new_step_over * step_over);
  // An infinite quotient times a zero step over is not a number; the count is then kept.
  if (std::isnan(scaled)) scaled = stroke_count;
  const double most = std::numeric_limits<std::int32_t>::max();
  const double least = std::numeric_limits<std::int32_t>::min();
  // Clamped first, because converting an out-of-range double to an integer is undefined.
  std::int32_t count = static_cast<std::int32_t>(scaled > most ? most : scaled < least ? least : scaled);
  if (stroke_count > 0 && count < 1) count = 1;
  stroke_count = count;
  step_over = new_step_over;
}

void driver::restart_from_pending(double x, double y) {
  saved = current = next = pending;
  pending = {x, y};
}

void driver::exchange_stroke_ends(double& x, double& y) {
  // The old start is kept aside because the next assignments overwrite it before it becomes the
  // new end.
  const xy_point old_saved = saved;
  x = saved.x;
  y = saved.y;
  saved = current = next = pending;
  pending = old_saved;
}

// Stroke copies share this profile, so none may be in use when it is deleted.
void driver::release_profile() {
  if (profile == nullptr) return;
  delete profile;
  profile = nullptr;
}
