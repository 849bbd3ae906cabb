/*
 * Sets out parallel lines across the boundary's box and drives the cutter along the pieces inside.
 * The constructor fixes the stroke direction, the stepping and an origin just outside the start
 * corner; next_stroke moves the origin one step and casts a line, and advance walks what that line
 * cut out. They share the crossings list, whose last item comes next in travel order, and saved
 * and pending, the ends of the current stretch. link_walker needs a stroke from next_stroke first,
 * because its links use those ends and the line's hits.
 */
#include "engine/finish/parallel_stroke.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/line_hits.hpp"
#include "engine/core/rays.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/stroke_link.hpp"
#include "engine/finish/tool.hpp"

namespace {

constexpr double ray_reach = 99999.0;
constexpr double degrees = std::numbers::pi / 180.0;

// The stroke angle reduced into [0, 180): angles of 180 and more give the same lines less 180,
// 360 gives 0.
double reduce_angle(double a) {
  // A NaN or infinite angle would leave fmod as NaN and spoil both direction vectors, so it counts
  // as 0.
  if (!std::isfinite(a)) return 0.0;
  a = std::fmod(a, 360.0);
  // fmod keeps the sign of its input: -30 becomes 330 here and 150 below.
  if (a < 0.0) a += 360.0;
  if (a >= 180.0) a -= 180.0;
  return a;
}

// The sign of axis_z picks the side: for d = (1, 0), 1 gives (0, -1) and -1 gives (0, 1).
kez_unit_vector cross_xy_axis(const kez_unit_vector& d, double axis_z) {
  // d x (0, 0, axis_z)
  return kez_unit_vector(d.y * axis_z, -d.x * axis_z, 0.0);
}

// Which side of the line through o along d the point lies on: -1, 0 or 1.
int side_of_line(const fm_position& o, const kez_unit_vector& d, double x, double y) {
  // With d of unit length this is the signed distance from the line, positive to the left of d.
  // For d = (1, 0) through the origin, the point (5, 2) gives 2, hence side 1.
  const double c = d.x * (y - o.y) - d.y * (x - o.x);
  if (c > 1e-9) return 1;
  if (c < -1e-9) return -1;
  return 0;
}

}  // namespace

void parallel_clear_stroke_flags(driver* pattern) {
  auto* lines = dynamic_cast<parallel_stroke*>(pattern);
  if (lines == nullptr) return;
  lines->stroke_end = 0;
  lines->stretch_end = 0;
}

void nearest_box_corner(const fm_position& point, const fm_position& c1, const fm_position& c2,
                        const fm_position& c3, const fm_position& c4, fm_position& corner,
                        int& index) {
  const fm_position* corners[4] = {&c1, &c2, &c3, &c4};
  corner = c1;
  index = 1;
  double best = ray_reach;
  for (int i = 0; i < 4; ++i) {
    const double d = fm_position::distance(point, *corners[i]);
    if (d < best) {
      best = d;
      corner = *corners[i];
      index = i + 1;
    }
  }
}

parallel_stroke::parallel_stroke(kez_wire* boundary, const kez_transf& transform_value,
                                 double step_over_value, double stroke_angle_value,
                                 double tolerance_value, double min_forward_step_value,
                                 std::int32_t transition_mode, std::int32_t zig_zag_flag,
                                 std::int32_t limit_stroke_flag, std::int32_t boundary_mode_value)
    : driver(boundary, tolerance_value, step_over_value, min_forward_step_value, transition_mode,
             zig_zag_flag, driver_parallel, boundary_mode_value),
      crossings(new MCX_Lin_List()),
      transform(transform_value) {
  // The walker has no curve yet; link_walker resets it onto each link.
  walker = new arb_stroke(nullptr, transform_value, step_over_value, 0.0, tolerance_value,
                          min_forward_step_value, transition_mode, 0, zig_zag_flag, 1);
  stroke_valid = 0;
  first_link = 1;
  stroke_index = 0;
  limited_stroke = limit_stroke_flag;
  stroke_angle = stroke_angle_value;

  const kez_box box = boundary != nullptr ? boundary->box_xy() : kez_box();
  const double diagonal = std::hypot(box.max_x - box.min_x, box.max_y - box.min_y);
  // The diagonal covers the box at any angle: a 30 by 40 box has diagonal 50, so a step of 8 gives
  // 6 + 1 = 7 lines and a search limit of 8.
  stroke_count = step_over > 0.0 ? static_cast<std::int32_t>(diagonal / step_over) + 1 : 1;
  search_limit = stroke_count + 1;

  const fm_position c1(box.min_x, box.min_y, 0.0), c2(box.max_x, box.min_y, 0.0),
      c3(box.max_x, box.max_y, 0.0), c4(box.min_x, box.max_y, 0.0);
  kez_engine_parameters& p = kez_params();
  const fm_position start(kez_param_get_double(p.start_x), kez_param_get_double(p.start_y), 0.0);
  nearest_box_corner(start, c1, c2, c3, c4, origin, start_corner);

  // A start corner from which the lines would sweep away from part of the box moves to the
  // neighbouring corner on the same side.
  const double a = reduce_angle(stroke_angle);
  sweep_angle = a;
  // At 45 degrees a line through corner 1 would split the box, while one through corner 2 only
  // touches it, so the sweep starts there. At exactly 0 or 90 the lines run along a box side and
  // no corner needs to move.
  if (a > 0.0 && a < 90.0) {
    if (start_corner == 1) start_corner = 2, origin = c2;
    else if (start_corner == 3) start_corner = 4, origin = c4;
  } else if (a > 90.0 && a < 180.0) {
    if (start_corner == 2) start_corner = 1, origin = c1;
    else if (start_corner == 4) start_corner = 3, origin = c3;
  }

  const double c = std::cos(a * degrees), s = std::sin(a * degrees);
  // Keeps the stepping pointed into the box for corners 1 and 3: from corner 1, angle 0 needs -1
  // to step by (0, 1) and angle 90 needs 1 to step by (1, 0).
  const double axis = a >= 45.0 ? 1.0 : -1.0;
  switch (start_corner) {
    case 1:
      stroke_direction = kez_unit_vector(c, s, 0.0);
      stepping = cross_xy_axis(stroke_direction, axis);
      break;
    case 2:
      stroke_direction = kez_unit_vector(-c, -s, 0.0);
      stepping = cross_xy_axis(stroke_direction, 1.0);
      // The stepping is already fixed, so this turns only the stroke: at 90 the step stays (-1, 0)
      // and the stroke becomes (0, 1).
      if (a > 89.0) stroke_direction.set(c, s, 0.0);
      break;
    case 3:
      stroke_direction = kez_unit_vector(-c, -s, 0.0);
      stepping = cross_xy_axis(stroke_direction, axis);
      break;
    default:
      stroke_direction = kez_unit_vector(c, s, 0.0);
      stepping = cross_xy_axis(stroke_direction, 1.0);
      if (a > 89.0) stroke_direction.set(-c, -s, 0.0);
      break;
  }
  // next_stroke adds a whole step before it casts. With a step of 10 the origin moves back 9.8, so
  // the first line lies 0.2 inside the corner rather than on it.
  origin.x -= 0.98 * step_over * stepping.x;
  origin.y -= 0.98 * step_over * stepping.y;
  current = {origin.x, origin.y};
}

parallel_stroke::~parallel_stroke() {
  delete walker;
  walker = nullptr;
  free_crossings();
  lin_destroy(crossings);
  free_line_hits();
  delete stored_hit;
}

void parallel_stroke::free_crossings() {
  while (crossings->count > 0) delete static_cast<fm_position*>(lin_pop(crossings));
}

void parallel_stroke::free_line_hits() {
  // One hit can be both ends of the line and must then be deleted only once.
  if (last_hit != first_hit) delete last_hit;
  delete first_hit;
  first_hit = last_hit = nullptr;
}

void parallel_stroke::release_hits() { free_line_hits(); }

int parallel_stroke::cast_line() {
  free_crossings();
  free_line_hits();
  // The ray runs the way advance drives: with direction_flag 0 it starts far out along
  // stroke_direction and comes back against it.
  const double sign = direction_flag == 0 ? 1.0 : -1.0;
  const fm_position start(origin.x + sign * ray_reach * stroke_direction.x,
                          origin.y + sign * ray_reach * stroke_direction.y, 0.0);
  const fm_ray ray(start, kez_vector(-sign * stroke_direction.x, -sign * stroke_direction.y, 0.0));
  MCX_Lin_List* found = new MCX_Lin_List();
  Hit* first = nullptr;
  Hit* last = nullptr;
  if (ray_hits(ray, profile, found, 1, &first, &last) == 0) {
    lin_destroy(found);
    return 0;
  }
  first_hit = first;
  last_hit = last;
  // Counted before the filter below, so a line that merely touches the boundary still reports a
  // hit, and next_stroke does not take it for the end of the sweep.
  const int hits = found->count;

  // A line that only touches the boundary at a node meets it there once: such a crossing is not a
  // crossing, and a count still odd loses its last one.
  std::vector<fm_position*> kept;
  for (int i = 0; i < found->count; ++i) {
    auto* p = static_cast<fm_position*>(lin_item_at(found, i));
    kez_coords* before = nullptr;
    kez_coords* after = nullptr;
    if (profile->vertex_neighbours(*p, &before, &after) != 0 && before != nullptr &&
        after != nullptr) {
      // Neighbours at distances 1 and 2 on the same side mean the boundary turns back at this
      // node, so the point goes; 1 and -1 is a real crossing. A neighbour on the line gives 0 and
      // keeps the point.
      const int s1 = side_of_line(origin, stroke_direction, before->x, before->y);
      const int s2 = side_of_line(origin, stroke_direction, after->x, after->y);
      if (s1 != 0 && s1 == s2) {
        delete p;
        continue;
      }
    }
    kept.push_back(p);
  }
  if (kept.size() % 2 == 1) {
    delete kept.back();
    kept.pop_back();
  }
  lin_destroy(found);
  // Taken from the end in travel order.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) lin_append(crossings, *it);
  return hits;
}

// Four crossings leave remaining at 2, one more inside stretch for advance to take. saved keeps
// the stroke's start for the links while current and next move on.
int parallel_stroke::take_first_stretch() {
  if (crossings->count < 2) return 0;
  remaining = crossings->count;
  auto* start = static_cast<fm_position*>(lin_pop(crossings));
  auto* end = static_cast<fm_position*>(lin_pop(crossings));
  saved = current = next = {start->x, start->y};
  pending = {end->x, end->y};
  delete start;
  delete end;
  remaining -= 2;
  stroke_valid = 1;
  return 1;
}

int parallel_stroke::next_stroke() {
  if (stroke_count <= 0) return 0;
  int misses = 0;
  for (;;) {
    origin.x += step_over * stepping.x;
    origin.y += step_over * stepping.y;
    stretch_end = 0;
    const int hits = cast_line();
    if (hits > 0) {
      line_hit = 1;
      // Counts a line even if it is passed over below; link_walker reads the parity of this count.
      ++stroke_index;
      if (take_first_stretch() != 0) return 1;
      // A line that keeps fewer than two crossings is passed over.
      free_line_hits();
      stroke_valid = 0;
      if (++misses > search_limit) return 0;
      continue;
    }
    // No line has met the boundary yet, so the sweep is still on its way in.
    if (line_hit == 0) {
      stroke_valid = 0;
      if (++misses > search_limit) return 0;
      continue;
    }
    // The sweep has passed the boundary: one last line halfway to the nearest box corner.
    const kez_box box = profile->box_xy();
    fm_position corner;
    int index = 0;
    nearest_box_corner(fm_position(pending.x, pending.y, 0.0),
                       fm_position(box.min_x, box.min_y, 0.0),
                       fm_position(box.max_x, box.min_y, 0.0),
                       fm_position(box.max_x, box.max_y, 0.0),
                       fm_position(box.min_x, box.max_y, 0.0), corner, index);
    // With the last stroke ending at (100, 40) and the nearest corner at (100, 50), the extra line
    // passes through (100, 45).
    origin.x = 0.5 * (pending.x + corner.x);
    origin.y = 0.5 * (pending.y + corner.y);
    // Zero makes the next call return at once, so the extra line is tried only once.
    stroke_count = 0;
    if (cast_line() > 0 && take_first_stretch() != 0) {
      ++stroke_index;
      return 1;
    }
    free_line_hits();
    stroke_valid = 0;
    return 0;
  }
}

int parallel_stroke::advance(tool* cutter, toolpath_seg* segment) {
  const double sign = direction_flag != 0 ? 1.0 : -1.0;
  const double dx = sign * stroke_direction.x, dy = sign * stroke_direction.y;
  next = {current.x + advance_length * dx, current.y + advance_length * dy};
  // Distance left to the end of the stretch along the travel. With 3 to go and an advance of 5 it
  // is -2, and the step is cut short at pending.
  const double ahead = (pending.x - next.x) * dx + (pending.y - next.y) * dy;
  if (ahead < 0.0) {
    if (stroke_end != 0) {
      stroke_end = 0;
      return 0;
    }
    next = pending;
    cutter->x = next.x;
    cutter->y = next.y;
    advance_length = 0.0;
    if (remaining <= 0 || crossings->count < 2) {
      stroke_end = 1;
    } else if (stretch_end == 0) {
      // The end of this stretch is handed out first; the jump waits for the next call that
      // oversteps.
      stretch_end = 1;
    } else {
      // Over the outside stretch to the next inside one.
      auto* start = static_cast<fm_position*>(lin_pop(crossings));
      // pending is briefly the jump's target, then the end of the new stretch. With crossings at
      // 0, 10, 20 and 30 the cutter drives to 10, jumps to 20 and drives on to 30.
      pending = {start->x, start->y};
      delete start;
      tool_jump_points(*cutter, pending.x, pending.y, segment);
      next = pending;
      commit();
      cutter->x = next.x;
      cutter->y = next.y;
      auto* end = static_cast<fm_position*>(lin_pop(crossings));
      pending = {end->x, end->y};
      delete end;
      advance_length = 0.75 * forward_step;
      squared_step = forward_step * forward_step;
      if (remaining > 1) remaining -= 2;
      stretch_end = stretch_end == 0 ? 1 : 0;
    }
  }
  cutter->x = next.x;
  cutter->y = next.y;
  return 1;
}

void parallel_stroke::set_stroke_end(double x, double y) { restart_from_pending(x, y); }

void parallel_stroke::take_stroke_end(double& x, double& y) {
  x = pending.x;
  y = pending.y;
  current = saved = next;
}

void parallel_stroke::reverse_start(double& x, double& y) { exchange_stroke_ends(x, y); }

kez_wire* parallel_stroke::probe_curve(const fm_position& point, double length) {
  kez_wire* w = new kez_wire();
  w->add_segment(point, fm_position(point.x + length * stepping.x, point.y + length * stepping.y,
                                    point.z + length * stepping.z));
  return w;
}

// Takes over both hits of the current line, so it can serve only once per cast.
kez_wire* parallel_stroke::boundary_link(int to_start) {
  const fm_position a(saved.x, saved.y, 0.0), b(pending.x, pending.y, 0.0);
  const fm_position& target = to_start ? a : b;
  std::int16_t u = to_start ? 1 : 0;
  const bool along_side =
      ((start_corner == 1 || start_corner == 3) && std::fabs(sweep_angle) < kez_degree_tolerance) ||
      ((start_corner == 2 || start_corner == 4) &&
       std::fabs(sweep_angle - 90.0) < kez_degree_tolerance);
  if (along_side) u = u != 0 ? 0 : 1;
  Hit* used = to_start ? first_hit : last_hit;
  Hit* other = to_start ? last_hit : first_hit;
  kez_wire* link = profile_from_stroke_segments(stored_hit, used, target, link_point, u, profile, 1);
  delete stored_hit;
  stored_hit = nullptr;
  // The stroke will be left at its other end, so that hit is kept for the next link. Clearing the
  // two fields below stops the next cast from deleting it.
  if (other != used) {
    stored_hit = other;
    delete used;
  } else {
    stored_hit = used;  // one hit is both ends
  }
  first_hit = last_hit = nullptr;
  return link;
}

driver* parallel_stroke::link_walker() {
  if (first_link != 0) {
    if (!(limited_stroke != 0 && stroke_index % 2 == 1)) alternation = alternation == 0 ? 1 : 0;
    first_link = 0;
  }
  // In an unlimited zig-zag the first request flips twice, which cancels out, and later ones flip
  // once. Without zig_zag later links keep running to the same end.
  if (zig_zag != 0) alternation = alternation == 0 ? 1 : 0;
  const fm_position a(saved.x, saved.y, 0.0), b(pending.x, pending.y, 0.0);
  kez_wire* link = nullptr;
  if (limited_stroke == 0) {
    link = boundary_link(alternation == 0);
  } else if (limited_link == 0) {
    // The first limited request makes no link: any zig-zag flip is undone and only link_point is
    // recorded, from which the next request draws a straight segment.
    limited_link = 1;
    if (zig_zag != 0) alternation = alternation == 0 ? 1 : 0;
  } else {
    link = new kez_wire();
    link->add_segment(link_point, alternation == 0 ? a : b);
  }
  // A link to the start a means the stroke is left at b, and the other way round.
  link_point = alternation == 0 ? b : a;
  if (link == nullptr) return nullptr;
  auto* inner = static_cast<arb_stroke*>(walker);
  inner->reset(link);
  inner->next_stroke();
  return inner;
}
