#include "engine/finish/wire_drive.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/profile_conversions.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/profile_segments.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/tool.hpp"

namespace {

// A first segment shorter than 1e-3 is passed over.
constexpr double short_first_squared_length = 1e-6;
// Turns one roll may take before it is ended, whatever the cutter counts: a cutter that never
// counts its roll steps cannot keep the walk on a corner.
constexpr int most_roll_turns = 4096;

double dot(const kez_vector& a, const kez_vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double clamped_acos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

}  // namespace

w_drive::w_drive(kez_wire* contour, kez_transf /*unused_transform*/, double step_over_value,
                 double /*unused_value*/, double tolerance_value, double min_forward_step_value,
                 std::int32_t transition_mode, std::int32_t zig_zag_flag, std::int32_t side_value)
    : driver(contour, tolerance_value, step_over_value, min_forward_step_value, transition_mode,
             zig_zag_flag, driver_wire_drive, 1),
      push_side(side_value),
      roll_sign(side_value == 1 ? 1.0 : -1.0) {
  stroke_count = 1;
  stroke_valid = 1;
  kez_transf identity;
  walker = new arb_stroke(nullptr, identity, step_over, 0.0, tolerance_value,
                          min_forward_step_value, transition_mode, 0, zig_zag_flag, 1);
  roll_increment = side_increment();
}

w_drive::~w_drive() {
  delete walker;
  walker = nullptr;
}

w_drive* make_w_drive(kez_profile* contour, double step_over, double min_stepfwd, double ftol,
                      std::int32_t transition, std::int32_t zig_zag) {
  if (contour == nullptr) return nullptr;
  kez_transf identity;
  auto* wire = new w_drive(contour, identity, step_over, 0.0, ftol, min_stepfwd, transition,
                           zig_zag, contour->side);
  wire->mark_corners();
  return wire;
}

void w_drive::mark_corners() {
  if (profile == nullptr || profile->count < 4) return;
  const kez_coords* first = profile->head;
  kez_unit_vector d0;
  bool have_first = false;
  for (kez_coords* a = profile->head; a != nullptr && a->next != nullptr; a = a->next) {
    const kez_coords* b = a->next;
    const kez_unit_vector d(b->x - a->x, b->y - a->y, b->z - a->z);
    if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) continue;  // no length, no direction
    if (!have_first) {
      d0 = d;
      have_first = true;
      continue;
    }
    if (d0.x * d.x + d0.y * d.y + d0.z * d.z < wire_corner_cosine) {
      kez_coords* corner = a;
      for (kez_coords* n = profile->head; n != nullptr; n = n->next) {
        if (same_point(*n, *a) != 0) {
          corner = n;
          break;
        }
      }
      if (corner != first)
        corner->kind = corner->kind == kez_node_arc_start ? kez_node_corner_b : kez_node_corner_a;
    }
    d0 = d;
  }
}

kez_vector w_drive::plan_normal(const kez_unit_vector& d) const {
  return push_side == 1 ? kez_vector(d.y, -d.x, 0.0) : kez_vector(-d.y, d.x, 0.0);
}

kez_vector w_drive::push_at(const tool& cutter, const kez_coords& a, const kez_coords& b,
                            double x, double y, bool arc_corners) const {
  const bool on_arc = a.kind == kez_node_arc_start || a.kind == kez_node_arc_inner ||
                      (arc_corners && a.kind == kez_node_corner_b);
  if (on_arc) {
    const double r = 25.0 / 48.0 * (cutter.diameter + 2.0 * cutter.stock_thickness);
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    if (chord <= 2.0 * r) {
      kez_unit_vector towards;
      arc_centre_direction(towards, a.point(), b.point(), x, y, r, push_side == 1 ? 1 : 0);
      if (towards.x != 0.0 || towards.y != 0.0 || towards.z != 0.0) return towards.vector();
    }
  }
  return plan_normal(kez_unit_vector(b.x - a.x, b.y - a.y, 0.0));
}

int w_drive::start(tool* cutter) {
  if (stroke_count <= 0) return 0;
  --stroke_count;
  if (profile == nullptr || take_first_profile_segment(*this) == 0) return 0;
  if (squared_segment < short_first_squared_length) {
    if (profile->count < 3) {
      segment_start_node = segment_end_node = nullptr;
      return 0;
    }
    if (next_profile_segment(*this) == 0) return 0;
  }
  cutter->push = push_at(*cutter, *segment_start_node, *segment_end_node, current.x, current.y,
                         false);
  roll_state = 0;
  rolled_angle = roll_angle = 0.0;
  roll_turns = 0;
  return 1;
}

void w_drive::turn_push(tool* cutter, double angle) {
  kez_transf rotation;
  kez_transf::set_rotation(&rotation, angle, kez_vector(0.0, 0.0, 1.0));
  kez_vector turned;
  kez_transf::apply_vector(turned, cutter->push, &rotation);
  cutter->push = kez_unit_vector(turned).vector();
  last_turn = angle;
  ++roll_turns;
}

void w_drive::begin_roll(const tool* cutter, const kez_vector& target, std::int32_t state) {
  const kez_vector& p = cutter->push;
  const double cross = p.x * target.y - p.y * target.x;
  roll_state = state;
  roll_angle = clamped_acos(dot(p, target));
  rolled_angle = 0.0;
  // Guarded, a roll turns the way to its target (a push turned right round the side's way);
  // otherwise always the side's way.
  const double side_way = push_side == 1 ? 1.0 : -1.0;
  roll_sign = far_push_guard && std::fabs(cross) > kez_zero_product ? std::copysign(1.0, cross) : side_way;
  if (far_push_guard) roll_increment = side_increment();
}

void w_drive::count_roll_step() {
  if (roll_state != 0)
    rolled_angle += std::fabs(roll_increment);
  else
    rolled_angle = 0.0;
}

int w_drive::advance(tool* cutter, toolpath_seg* /*segment*/) {
  last_turn = 0.0;
  if (roll_state != 0) {
    if (!(roll_angle > rolled_angle) || roll_turns >= most_roll_turns) {
      roll_state = 0;
      rolled_angle = roll_angle = 0.0;
    } else {
      // The last step turns what is left. Guarded, the roll ends at the next advance once the
      // cutter has taken it, so a last step it turns down is turned back and retried smaller;
      // otherwise the roll ends with it.
      double step = roll_increment;
      if (rolled_angle + std::fabs(roll_increment) > roll_angle) {
        step = std::copysign(roll_angle - rolled_angle, roll_increment);
        if (!far_push_guard) roll_state = 0;
      }
      turn_push(cutter, step);
      cutter->x = next.x;
      cutter->y = next.y;
      return 1;
    }
  }
  if (segment_start_node == nullptr || segment_end_node == nullptr) return 0;

  if (propose_along_segment(*this) != 0) {
    cutter->push = push_at(*cutter, *segment_start_node, *segment_end_node, next.x, next.y, true);
    cutter->x = next.x;
    cutter->y = next.y;
    return 1;
  }

  // The vertex, then the following segment.
  next = {segment_end_node->x, segment_end_node->y};
  kez_coords *a = nullptr, *b = nullptr;
  bool moved = profile->next_segment(&a, &b) != 0 && a->kind != kez_node_range_end_b;
  if (moved) {
    if (a->kind == kez_node_corner_a) roll_state = 1;
    if (a->kind == kez_node_corner_b) roll_state = 2;
    const xy_point vertex = next;
    take_profile_segment(*this, a, b);
    moved = skip_degenerate_segments(*this) != 0;
    next = current = vertex;
  }
  if (moved) {
    roll_turns = 0;
    const kez_vector target =
        roll_state == 1
            ? plan_normal(segment_direction)
            : push_at(*cutter, *segment_start_node, *segment_end_node, next.x, next.y, true);
    if (roll_state != 0) {
      begin_roll(cutter, target, roll_state);
      turn_push(cutter, roll_increment);
    } else {
      // A gentle bend turns the push at once. Guarded, it does so as a roll: where the cutter,
      // pushed far from the wire, lands more than a step from its last location, the cutter
      // turns the push back and the bend is taken in smaller turns, so the locations follow the
      // model round it (the pushes from the two segments would cross on their way).
      if (far_push_guard) begin_roll(cutter, target, 3);
      if (far_push_guard && roll_angle > kez_angle_tolerance) {
        roll_increment = roll_sign * roll_angle;
        turn_push(cutter, roll_increment);
      } else {
        roll_state = 0;
        rolled_angle = roll_angle = 0.0;
        cutter->push = target;
        advance_length = 0.0;
      }
    }
    cutter->x = next.x;
    cutter->y = next.y;
    return 1;
  }

  // The end of the contour: a closing roll towards the first segment's push.
  segment_start_node = segment_end_node = nullptr;
  roll_turns = 0;
  if (first_start_node != nullptr && first_end_node != nullptr) {
    const kez_vector target = plan_normal(kez_unit_vector(
        first_end_node->x - first_start_node->x, first_end_node->y - first_start_node->y, 0.0));
    begin_roll(cutter, target, 1);
    if (roll_angle > std::fabs(roll_increment)) turn_push(cutter, roll_increment);
  }
  cutter->push = kez_unit_vector(cutter->push).vector();
  cutter->x = next.x;
  cutter->y = next.y;
  roll_state = 1;
  return 1;
}

kez_vector& w_drive::direction(kez_vector& out) {
  return out.set(segment_direction.x, segment_direction.y, segment_direction.z);
}

kez_wire* w_drive::probe_curve(const fm_position& point, double half_length) {
  if (profile == nullptr) return nullptr;
  kez_coords *before = nullptr, *after = nullptr;
  if (profile->nearest_vertex_neighbours(point, &before, &after) == nullptr || before == nullptr ||
      after == nullptr)
    return nullptr;
  const kez_unit_vector d(after->x - before->x, after->y - before->y, after->z - before->z);
  const kez_vector n(-d.y, d.x, 0.0);
  if (n.x == 0.0 && n.y == 0.0) return nullptr;
  auto* probe = new kez_wire();
  probe->add_segment(
      fm_position(point.x + half_length * n.x, point.y + half_length * n.y, point.z),
      fm_position(point.x - half_length * n.x, point.y - half_length * n.y, point.z));
  if (probe->count < 2) {
    delete probe;
    return nullptr;
  }
  return probe;
}

int drive_wire(tool* cutter, fm_grid* grid, w_drive* wire, int flag, toolpath_seg* segment) {
  if (!(wire->forward_step > kez_zero_length)) return 0;
  wire->advance_length = 0.75 * wire->forward_step;
  wire->squared_step = wire->forward_step * wire->forward_step;
  do {
    cutter->wire_contact(wire, grid, flag, segment);
  } while (wire->advance(cutter, segment) == 1);
  if (kez_param_get_int(kez_params().external_tp_display) != 0 && kez_pending_draw_count != 0) {
    const int n = segment->count();
    draw_debug_points(segment, std::max(0, n - kez_pending_draw_count - 1), n, cutter->scale);
    kez_pending_draw_count = 0;
  }
  return 1;
}
