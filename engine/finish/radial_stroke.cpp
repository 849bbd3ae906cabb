/*
 * Cuts straight strokes along rays that turn step by step about a centre. next_stroke turns
 * ray_direction, lets cast_ray find the crossings and the stroke's ends, and take_stroke makes
 * these into the two-node polyline that advance walks. link_walker then uses the crossings to
 * build a link along a boundary from the stroke before, and moves one of them into previous_hit
 * for the link after. It has to run before the following next_stroke, which frees the crossings
 * still held.
 */
#include "engine/finish/radial_stroke.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/line_hits.hpp"
#include "engine/core/rays.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/stroke_link.hpp"
#include "engine/finish/tool.hpp"

namespace {

using std::numbers::pi;
constexpr double degenerate_squared_length = 1e-12;

// Truncates and clamps to 0 up to the int32 maximum, because converting an out-of-range double to
// an integer is undefined: 3.9 gives 3, 1e12 gives 2147483647.
std::int32_t whole_count(double v) {
  const double t = std::trunc(v);
  if (!(t > 0.0)) return 0;  // also NaN
  const double most = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(t > most ? most : t);
}

void orient_counter_clockwise(kez_wire* w) {
  if (w != nullptr && w->needs_reversal(kez_vector(0.0, 0.0, 1.0)) != 0) w->reverse();
}

void free_hit(Hit*& hit) {
  delete hit;
  hit = nullptr;
}

}  // namespace

// A rising sweep counts its start ray as well as the whole steps, unless it is a full turn: 0 to
// 90 by 30 gives 3 + 1 = 4 strokes, and 0 to 360 by 90 gives 4, the last at 270. A falling sweep
// puts the sign in the step: 90 to 0 by 30 gives 4 strokes, step -30 and flag 0.
radial_sweep radial_stroke_count(double e, double f, double a) {
  radial_sweep sweep;
  sweep.step = a;
  if (std::fabs(a) < kez_degree_tolerance) return sweep;  // no stroke; nothing divides by the step
  if (f >= e) {
    const double sweep_angle = f - e;
    if (std::fabs(360.0 - sweep_angle) >= kez_degree_tolerance)
      sweep.count = a > sweep_angle ? 0 : whole_count(sweep_angle / a) + 1;
    else  // a full turn: the last ray would repeat the first
      sweep.count = a > 360.0 ? 0 : whole_count(sweep_angle / a);
    sweep.direction_flag = 1;
  } else {
    sweep.count = whole_count((e - f) / a + 1.0);
    sweep.step = -a;
    sweep.direction_flag = 0;
  }
  return sweep;
}

radial_pattern::radial_pattern(kez_wire* outer, kez_wire* inner, double step_angle,
                               double tolerance_value, double min_forward_step_value,
                               const fm_position& centre_point, double start_angle_value,
                               double end_angle_value, std::int32_t boundary_mode_value,
                               std::int32_t zig_zag_flag, std::int32_t transition_mode,
                               std::int32_t outward_flag, std::int32_t pattern_type)
    : driver(nullptr, tolerance_value, 0.0, min_forward_step_value, transition_mode, zig_zag_flag,
             pattern_type, boundary_mode_value),
      start_angle(start_angle_value),
      end_angle(end_angle_value),
      boundary(outer),
      outward(outward_flag) {
  stroke_valid = 1;
  kez_transf identity;
  walker = new arb_stroke(nullptr, identity, 0.0, 0.0, tolerance_value, min_forward_step_value,
                          transition_walker, 0, 1, 1);
  const radial_sweep sweep = radial_stroke_count(start_angle, end_angle, step_angle);
  stroke_count = sweep.count;
  direction_flag = sweep.direction_flag;
  orient_counter_clockwise(outer);
  orient_counter_clockwise(inner);
  const kez_vector axis(0.0, 0.0, 1.0);
  kez_transf::set_rotation(&step_rotation, sweep.step * pi / 180.0, axis);
  kez_transf back;
  kez_transf::set_rotation(&back, -sweep.step * pi / 180.0, axis);
  // Stored one step behind the start angle, because next_stroke turns the ray before it casts:
  // start 0 with step 30 is held as -30, and the first cast is at 0.
  fm_position first(std::cos(start_angle * pi / 180.0), std::sin(start_angle * pi / 180.0), 0.0);
  kez_transf::rotate_point(first, &back);
  ray_direction.set(first.x, first.y, first.z);
  centre.set(centre_point.x, centre_point.y, 0.0);
}

radial_pattern::~radial_pattern() {
  delete walker;
  walker = nullptr;
  delete stroke_polyline;
  stroke_polyline = nullptr;
  radial_pattern::release_hits();
  free_hit(previous_hit);
}

void radial_pattern::release_hits() {
  // When both fields hold one object, one is cleared first so that it is not deleted twice.
  if (end_hit == start_hit) end_hit = nullptr;
  free_hit(start_hit);
  free_hit(end_hit);
}

int radial_pattern::take_stroke(const fm_position& from, const fm_position& to) {
  stroke_polyline->add_segment(from, to);
  stroke_start = from;
  stroke_end = to;
  saved = {from.x, from.y};
  pending = {to.x, to.y};
  kez_coords *a = nullptr, *b = nullptr;
  if (stroke_polyline->count < 2 || stroke_polyline->first_segment(&a, &b) == 0) return 0;
  first_start_node = segment_start_node = a;
  first_end_node = segment_end_node = b;
  current = next = {a->x, a->y};
  segment_end = {b->x, b->y};
  const double dx = b->x - a->x, dy = b->y - a->y;
  segment_direction = kez_unit_vector(dx, dy, 0.0);
  squared_segment = dx * dx + dy * dy;
  return squared_segment < degenerate_squared_length ? 0 : 1;
}

int radial_pattern::next_stroke() {
  // Crossings that no link took are not needed any more.
  release_hits();
  while (stroke_count > 0) {
    --stroke_count;
    delete stroke_polyline;
    stroke_polyline = new kez_wire();
    segment_start_node = segment_end_node = nullptr;
    fm_position turned(ray_direction.x, ray_direction.y, ray_direction.z);
    // The turn builds on the last ray, whether or not that gave a stroke, so a miss leaves the
    // spacing unchanged.
    kez_transf::rotate_point(turned, &step_rotation);
    ray_direction.set(turned.x, turned.y, turned.z);
    fm_position from, to;
    if (cast_ray(from, to) != 0 && take_stroke(from, to) != 0) return 1;
    segment_start_node = segment_end_node = nullptr;
    // cast_ray may have stored crossings even though the stroke was too short; they must go before
    // the following cast overwrites the pointers.
    release_hits();
  }
  return 0;
}

int radial_pattern::advance(tool* cutter, toolpath_seg* /*segment*/) {
  if (segment_start_node == nullptr || segment_end_node == nullptr) return 0;
  const double step_x = segment_direction.x * advance_length;
  const double step_y = segment_direction.y * advance_length;
  next = {current.x + step_x, current.y + step_y};
  squared_advance = step_x * step_x + step_y * step_y;
  const kez_unit_vector to_end(segment_end.x - next.x, segment_end.y - next.y, 0.0);
  const double ahead = segment_direction.x * to_end.x + segment_direction.y * to_end.y;
  // Either test sends the proposal to the end node. On a stroke 10 long with current at 8 and an
  // advance of 4, the squared lengths 100 and 16 pass, but next lies at 12, so ahead is negative
  // and 10 is proposed instead.
  if (squared_segment < squared_advance || ahead < 0.0) {
    next = {segment_end_node->x, segment_end_node->y};
    segment_start_node = segment_end_node = nullptr;  // a stroke has one segment
    advance_length = 0.0;
  }
  cutter->x = next.x;
  cutter->y = next.y;
  return 1;
}

void radial_pattern::take_stroke_end(double& x, double& y) {
  x = pending.x;
  y = pending.y;
  current = saved = next;
}

// Takes over the link: one too short to walk is deleted here. reset comes before next_stroke
// because the previous link used up the walker's single stroke. If the link holds just degenerate
// segments, the walker returned has null nodes and its first advance gives 0.
driver* radial_pattern::walk_link(kez_wire* link) {
  if (link == nullptr) return nullptr;
  if (link->count < 2) {
    delete link;
    return nullptr;
  }
  auto* inner = static_cast<arb_stroke*>(walker);
  inner->reset(link);
  inner->next_stroke();
  return inner;
}

radial_stroke::radial_stroke(kez_wire* boundary_value, double step_angle, double tolerance_value,
                             double min_forward_step_value, const fm_position* centre_point,
                             double start_angle_value, double end_angle_value,
                             std::int32_t boundary_mode_value, std::int32_t zig_zag_flag,
                             std::int32_t transition_mode, std::int32_t outward_flag)
    : radial_pattern(boundary_value, nullptr, step_angle, tolerance_value, min_forward_step_value,
                     centre_point != nullptr ? *centre_point : fm_position(), start_angle_value,
                     end_angle_value, boundary_mode_value, zig_zag_flag, transition_mode,
                     outward_flag, driver_radial) {
  profile = boundary_value;
}

void radial_stroke::release_hits() {
  // One crossing held twice.
  free_hit(start_hit);
  end_hit = nullptr;
}

int radial_stroke::cast_ray(fm_position& from, fm_position& to) {
  const fm_ray ray(centre, ray_direction.vector());
  fm_position far;
  Hit* hit = nullptr;
  if (ray_last_hit(ray, boundary, far, &hit) == 0) {
    delete hit;
    return 0;
  }
  // The stroke has just one end on the boundary, so both fields share its crossing, and
  // release_hits deletes it once.
  start_hit = end_hit = hit;
  far.z = 0.0;
  // Zig-zag strokes are laid out from the centre outward, so link_walker can rely on stroke_end
  // being the boundary point.
  const bool out = zig_zag != 0 || outward == 1;
  from = out ? centre : far;
  to = out ? far : centre;
  return 1;
}

// In zig-zag mode alternation flips per request. A request that leaves it 1 builds no link and
// stores the outer end in previous_end; the one after, at 0, links from there to its own stroke's
// outer end and stores the centre.
driver* radial_stroke::link_walker() {
  if (zig_zag != 0) alternation = alternation != 0 ? 0 : 1;
  kez_wire* link = nullptr;
  if (alternation == 0 && previous_hit != nullptr)
    link = profile_from_stroke_segments(previous_hit, end_hit, stroke_end, previous_end,
                                        direction_flag != 0 ? 1 : 0, boundary, 1);
  // Freed after the link is built from it. The current crossing then moves to previous_hit, and
  // both fields are cleared so that release_hits cannot delete it.
  free_hit(previous_hit);
  previous_hit = start_hit;
  start_hit = end_hit = nullptr;
  previous_end = alternation != 0 ? stroke_end : stroke_start;
  previous_end.z = 0.0;
  return walk_link(link);
}

radial_stroke2::radial_stroke2(kez_wire* outer, kez_wire* inner, double step_angle,
                               double tolerance_value, double min_forward_step_value,
                               const fm_position* centre_point, double start_angle_value,
                               double end_angle_value, std::int32_t boundary_mode_value,
                               std::int32_t zig_zag_flag, std::int32_t transition_mode,
                               std::int32_t outward_flag)
    : radial_pattern(outer, inner, step_angle, tolerance_value, min_forward_step_value,
                     centre_point != nullptr ? *centre_point : fm_position(), start_angle_value,
                     end_angle_value, boundary_mode_value, zig_zag_flag, transition_mode,
                     outward_flag, driver_radial2),
      inner_boundary(inner) {}

int radial_stroke2::cast_ray(fm_position& from, fm_position& to) {
  const fm_ray ray(centre, ray_direction.vector());
  fm_position inner_far, outer_far;
  Hit* inner_hit = nullptr;
  Hit* outer_hit = nullptr;
  const int inner_met = ray_last_hit(ray, inner_boundary, inner_far, &inner_hit);
  const int outer_met = ray_last_hit(ray, boundary, outer_far, &outer_hit);
  if (inner_met == 0 || outer_met == 0) {
    delete inner_hit;
    delete outer_hit;
    return 0;
  }
  inner_far.z = outer_far.z = 0.0;
  if (zig_zag != 0 || outward == 1) {
    start_hit = inner_hit;
    end_hit = outer_hit;
    from = inner_far;
    to = outer_far;
    // link_walker flips alternation after this, so 0 here means the coming link joins outer ends
    // and needs the outer boundary, 1 the inner. One-way strokes take the boundary they start on.
    profile = (zig_zag != 0 && alternation != 1) ? boundary : inner_boundary;
  } else {
    start_hit = outer_hit;
    end_hit = inner_hit;
    from = outer_far;
    to = inner_far;
    profile = boundary;
  }
  return 1;
}

driver* radial_stroke2::link_walker() {
  // Together with the zig-zag flip below, the first request leaves alternation as it was. It finds
  // no previous_hit, so it builds no link and just records where the link after starts.
  if (first_link == 1) {
    first_link = 0;
    alternation = alternation != 0 ? 0 : 1;
  }
  if (zig_zag != 0) alternation = alternation != 0 ? 0 : 1;
  const std::int16_t along = direction_flag != 0 ? 1 : 0;
  kez_wire* link = nullptr;
  Hit* kept = nullptr;
  // In zig-zag mode, 0 means the stroke runs from inner to outer: the link arrives at
  // stroke_start, and the outer crossing is kept for the link after.
  if (alternation == 0) {
    if (previous_hit != nullptr)
      link = profile_from_stroke_segments(previous_hit, start_hit, stroke_start, previous_end,
                                          along, profile, 1);
    kept = end_hit;
    end_hit = nullptr;
    free_hit(start_hit);
    previous_end = stroke_end;
  } else {
    // Here the stroke runs backwards, from outer to inner, so the link arrives at stroke_end and
    // the inner crossing is kept.
    if (previous_hit != nullptr)
      link = profile_from_stroke_segments(previous_hit, end_hit, stroke_end, previous_end, along,
                                          profile, 1);
    kept = start_hit;
    start_hit = nullptr;
    free_hit(end_hit);
    previous_end = stroke_start;
  }
  free_hit(previous_hit);
  previous_hit = kept;
  previous_end.z = 0.0;
  return walk_link(link);
}
