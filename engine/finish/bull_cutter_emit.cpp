// The bull-nose cutter's stepping and its emitted locations.
#include <algorithm>
#include <cmath>

#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/ball_cutter_stepping.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/cutter_location_output.hpp"

namespace {

// The cast relies on cutter being a fillet, which holds because cut_at and cut_at_link hand
// fillet_hooks over together with *this. The push flag of 0 makes emit_location add the stock.
void emit_regular(tool& cutter, toolpath_seg* segment, int code) {
  static_cast<fillet&>(cutter).emit_location(segment, code, 0);
}

void emit_boundary(tool& cutter, toolpath_seg* segment, const fm_position& point,
                   const fm_position& contact, int code) {
  static_cast<fillet&>(cutter).emit_location_at(segment, point, contact, code);
}

// The ball's face change, with the depths reset on entry, a step slack of 0.001 and a too long
// step in a link retried. The grown flat steps the same way.
const stepping_hooks fillet_hooks{.entry_best_depth = 99999.0,
                                  .entry_candidate_depth = 99999.0,
                                  .step_slack = 0.001,
                                  .link_rejects_long_steps = true,
                                  .emit = emit_regular,
                                  .emit_boundary = emit_boundary};

}  // namespace

// The unnamed segment is ignored; go_on and wall_stop are passed on by reference, so the shared
// stepping writes straight into the caller's variables.
int fillet::cut_at(driver* pattern, fm_grid* grid, toolpath_seg*, toolpath_seg* segment,
                   int no_stop, int& go_on, int& wall_stop) {
  return stepping_cut_at(*this, fillet_hooks, pattern, grid, segment, no_stop, go_on, wall_stop);
}

int fillet::cut_at_link(driver* pattern, fm_grid* grid, toolpath_seg*, toolpath_seg* segment,
                        int no_stop, int& go_on, int& wall_stop) {
  return stepping_cut_at_link(*this, fillet_hooks, pattern, grid, segment, no_stop, go_on,
                              wall_stop);
}

void fillet::emit_location(toolpath_seg* segment, int type, int push_flag) {
  if (record_flag == 0) return;
  // contact_height is the height of the corner circle's centre, so the tip lies corner_radius
  // below it. With height 10, corner 2 and stock 0.5 a drop is emitted at 8.5, a push at 8.
  const double base = contact_height - corner_radius + (push_flag != 0 ? 0.0 : stock_thickness);
  emit_cutter_location(*this, segment, fm_position(x, y, base), contact_point, contact_facet,
                       location_class_of_type(type), type != 0, 1);
}

// Takes a position other than the cutter's own x and y, with point.z again at the corner centre's
// height. The facet is therefore previous_contact_facet, since contact_facet belongs to where the
// cutter stands now. Type 0 gives a clearance location, other types a cut.
void fillet::emit_location_at(toolpath_seg* segment, const fm_position& point,
                              const fm_position& contact, int type) {
  if (record_flag == 0) return;
  emit_cutter_location(*this, segment,
                       fm_position(point.x, point.y, point.z - corner_radius + stock_thickness),
                       contact, previous_contact_facet,
                       type == 0 ? kez_class_clearance : kez_class_cut, type != 0, 0);
}
