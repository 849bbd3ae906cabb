#include "engine/finish/wire_drive_contact.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/toolpath.hpp"
#include "engine/core/transform.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/wire_drive.hpp"

namespace {

constexpr double least_forward_step = 1e-6;

const kez_cutter_tip* last_location(const toolpath_seg* segment) {
  if (segment == nullptr || segment->count() == 0) return nullptr;
  return segment->at(segment->count() - 1);
}

void turn_push(tool& cutter, double angle) {
  kez_transf rotation;
  kez_transf::set_rotation(&rotation, angle, kez_vector(0.0, 0.0, 1.0));
  kez_vector turned;
  kez_transf::apply_vector(turned, cutter.push, &rotation);
  cutter.push = kez_unit_vector(turned).vector();
}

}  // namespace

int ball_wire_contact(ball& cutter, w_drive* wire, fm_grid* grid, int /*flag*/,
                      toolpath_seg* segment) {
  cutter.best_depth = cutter.candidate_depth = 99999.0;
  cutter.accept_flag = 1;
  cutter.contact_height = cutter.candidate_height = cutter.z;
  cutter.cell_range_wire(wire);
  const int r = cutter.drop_edges_on_cells(grid);
  if (r != 0) {
    const double d = cutter.best_depth;
    double squared_gap = 0.0;
    if (const kez_cutter_tip* last = last_location(segment)) {
      const double vx = last->position.x - (cutter.x + d * cutter.push.x);
      const double vy = last->position.y - (cutter.y + d * cutter.push.y);
      const double vz = last->position.z - (cutter.z - cutter.radius);
      squared_gap = vx * vx + vy * vy + vz * vz;
    }
    if (!(squared_gap < wire->squared_step + 0.001) && cutter.wire_flag == 0) {
      wire->advance_length *= 0.5;
      if (wire->roll_state != 0) {
        turn_push(cutter, -wire->roll_increment);
        wire->roll_increment *= 0.5;
      }
      cutter.accept_flag = 0;
    }
    if (std::max(wire->min_forward_step, least_forward_step) > wire->advance_length ||
        std::fabs(std::fabs(wire->roll_increment) - 0.05) < 1e-6)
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

int ball::wire_contact(w_drive* wire, fm_grid* grid, int flag, toolpath_seg* segment) {
  return ball_wire_contact(*this, wire, grid, flag, segment);
}
