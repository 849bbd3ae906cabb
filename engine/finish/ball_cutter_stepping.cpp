#include "engine/finish/ball_cutter_stepping.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/driver.hpp"

namespace {

// The segment's last point, or null.
const kez_cutter_tip* last_point(const toolpath_seg* segment) {
  const int n = segment != nullptr ? segment->count() : 0;
  return n > 0 ? segment->at(n - 1) : nullptr;
}

// A gap after a cut or after another gap point.
bool after_cut_or_gap(const kez_cutter_tip* last) {
  return last->point_class() == kez_class_cut || last->point_class() == kez_class_gap;
}

// The contact height that puts the emitted tip at the last point's height.
double kept_height(const tool& cutter, const kez_cutter_tip* last, double offset) {
  return last->position.z + offset - cutter.stock_thickness;
}

void reset_advance(driver* pattern) {
  pattern->advance_length = 0.75 * pattern->forward_step;
  pattern->squared_step = pattern->forward_step * pattern->forward_step;
}

// The step test of a position with contact. A rejected step halves the advance; an accepted one
// derives the next advance from the slope. Below the minimum forward step every position is
// accepted, and an accepted position never leaves an advance that would stall the stroke.
void step_test(tool& cutter, driver* pattern, const kez_cutter_tip* last, double offset,
               double slack, int always_accept) {
  const double f = pattern->advance_length;
  const double s2 = pattern->squared_step;
  const double s = std::sqrt(std::max(s2, 0.0));
  const double f_min = std::max(pattern->min_forward_step, kez_zero_length);
  double d2 = s2;
  if (last != nullptr) {
    cutter.height_change =
        (cutter.stock_thickness - offset + cutter.contact_height) - last->position.z;
    d2 = cutter.height_change * cutter.height_change + f * f;
  }
  // The first position of a segment has no point before it and so no height change: the
  // change left by an earlier drop (a link's, a probe's) would steer the stroke's first step.
  const double dz = last != nullptr ? cutter.height_change : 0.0;
  double next = f;
  if (s2 + slack > d2) {
    cutter.accept_flag = 1;
    if (f > kez_zero_length) {
      cutter.step_angle = std::atan(dz / f);
      next = 0.75 * s * std::cos(cutter.step_angle);
    }
  } else {
    next = f / 2.0;
    cutter.accept_flag = always_accept;
  }
  pattern->advance_length = next;
  if (f_min > next) {
    if (next > kez_zero_length)
      pattern->advance_length = 0.75 * s * std::cos(std::atan(dz / next));
    else
      reset_advance(pattern);
    cutter.accept_flag = 1;
  }
  if (cutter.accept_flag != 0 && !(pattern->advance_length > kez_zero_length))
    pattern->advance_length = 0.75 * pattern->forward_step;
}

// A position without contact: lifted to the clearance height, or with keep_previous_height at
// the last point's height. The code becomes 4 for a gap after a cut or gap point.
int no_contact(tool& cutter, const kez_cutter_tip* last, double offset, int code) {
  const double lifted = offset + cutter.clearance_height;
  cutter.contact_point.set(cutter.x, cutter.y, lifted);
  if (keep_previous_height == 0) {
    cutter.contact_height = lifted;
  } else if (last != nullptr) {
    cutter.contact_height = kept_height(cutter, last, offset);
    last->get_position(cutter.contact_point);
    if (after_cut_or_gap(last)) code = 4;
  } else {
    cutter.contact_height = lifted;
  }
  return code;
}

// The two locations just past a face boundary: at the bisection's last trial, and one final
// step further on after a fresh drop.
void emit_past_boundary(tool& cutter, const stepping_hooks& hooks, fm_grid* grid,
                        toolpath_seg* segment, const kez_cutter_tip* last, double offset,
                        int class_code, double final_step, const kez_vector& direction) {
  int code = 1;
  if (keep_previous_height != 0 && last != nullptr && class_code == 0) {
    cutter.contact_height = kept_height(cutter, last, offset);
    code = after_cut_or_gap(last) ? 4 : class_code;
  } else if (cutter.contact_height < -9998.0) {
    cutter.contact_height = offset + cutter.clearance_height;
    cutter.contact_facet = nullptr;
    code = 0;
  }
  hooks.emit(cutter, segment, code);

  cutter.x += final_step * direction.x;
  cutter.y += final_step * direction.y;
  const int found = cutter.drop_here(grid);
  cutter.previous_contact_facet = cutter.contact_facet;
  code = 1;
  if (found == 0) {
    if (keep_previous_height != 0 && last != nullptr) {
      cutter.contact_height = kept_height(cutter, last, offset);
      code = after_cut_or_gap(last) ? 4 : 0;
    } else {
      cutter.contact_height = offset + cutter.clearance_height;
      cutter.contact_facet = nullptr;
      code = 0;
    }
  }
  hooks.emit(cutter, segment, code);
}

void reset_entry_depths(tool& cutter, const stepping_hooks& hooks) {
  if (hooks.entry_best_depth) cutter.best_depth = *hooks.entry_best_depth;
  if (hooks.entry_candidate_depth) cutter.candidate_depth = *hooks.entry_candidate_depth;
}

// A kept position: its contact facet becomes the previous one and, unless the stroke stops at a
// marked face or wall (asked only without no_stop), its location is emitted with the code.
// go-on 0 at such a stop, else 1; true when the location was emitted.
bool emit_unless_face_stop(tool& cutter, const stepping_hooks& hooks, fm_grid* grid,
                           toolpath_seg* segment, int no_stop, int code, int& go_on,
                           int& wall_stop) {
  cutter.previous_contact_facet = cutter.contact_facet;
  if (no_stop == 0 && cutter.face_stop(grid, wall_stop) == 1) {
    go_on = 0;
    return false;
  }
  hooks.emit(cutter, segment, code);
  go_on = 1;
  return true;
}

void begin_drop(tool& cutter) {
  cutter.contact_height = -99999.0;
  cutter.candidate_height = -99999.0;
  cutter.accept_flag = 0;
  cutter.nearest_wall = 99999.0;
}

}  // namespace

int stepping_cut_at(tool& cutter, const stepping_hooks& hooks, driver* pattern, fm_grid* grid,
                    toolpath_seg* segment, int no_stop, int& go_on, int& wall_stop) {
  const double offset = cutter.tip_offset();
  const double entry_advance = pattern->advance_length;
  const double f_min = std::max(pattern->min_forward_step, kez_zero_length);
  const kez_cutter_tip* last = last_point(segment);
  reset_entry_depths(cutter, hooks);

  begin_drop(cutter);
  cutter.cell_range();
  int result = cutter.drop_on_cells(grid);
  if (result != 0) {
    step_test(cutter, pattern, last, offset, hooks.step_slack, 0);
  } else {
    result = no_contact(cutter, last, offset, result);
    cutter.accept_flag = 1;
    reset_advance(pattern);
  }
  cutter.clear_candidates();
  if (cutter.accept_flag == 0) {
    go_on = 1;
    return result;
  }

  int previous_face = -1, face = -1;
  int changed = cutter.contact_changed(segment, cutter.previous_contact_facet,
                                       cutter.contact_facet, previous_face, face);
  fm_position boundary, boundary_contact;
  int class_code = 1;
  double step = 0.0;
  kez_vector direction;
  if (changed != 0) {
    cutter.best_depth = cutter.candidate_depth = 99999.0;
    cutter.contact_height = -99999.0;
    double advance = entry_advance;
    if (hooks.flat_face_change ? !(advance > 0.0) : !(advance >= kez_zero_length)) advance = f_min;
    double walked = advance;
    changed = cutter.walk_back_to_face(grid, previous_face, segment, walked, direction);
    if (changed != 0) {
      step = (advance - walked) / 2.0;
      const fm_position start(cutter.x, cutter.y, 0.0);
      cutter.bisect_face_change(grid, previous_face, start, step, direction, f_min, boundary,
                                boundary_contact, class_code);
    }
  }

  if (changed == 0) {
    if (emit_unless_face_stop(cutter, hooks, grid, segment, no_stop, result, go_on, wall_stop) &&
        result != 0)
      result = 2;
  } else {
    if (hooks.flat_face_change) {
      // The boundary is always emitted; at the clearance level it keeps the last point's height.
      int type = class_code;
      if (keep_previous_height != 0 && last != nullptr &&
          std::fabs(boundary.z - cutter.clearance_height) < kez_coordinate_tolerance) {
        boundary.z = kept_height(cutter, last, offset);
        type = after_cut_or_gap(last) ? 4 : 1;
      }
      hooks.emit_boundary(cutter, segment, boundary, boundary_contact, type);
    } else if (keep_previous_height == 0) {
      hooks.emit_boundary(cutter, segment, boundary, boundary_contact, class_code);
    }
    emit_past_boundary(cutter, hooks, grid, segment, last, offset, class_code, step, direction);
    if (no_stop != 0) go_on = 1;
  }

  pattern->current = {cutter.x, cutter.y};
  pattern->next = pattern->current;
  if (cutter.accept_flag == 0) go_on = 1;
  return result;
}

int stepping_cut_at_link(tool& cutter, const stepping_hooks& hooks, driver* pattern,
                         fm_grid* grid, toolpath_seg* segment, int no_stop, int& go_on,
                         int& wall_stop) {
  const double offset = cutter.tip_offset();
  const kez_cutter_tip* last = last_point(segment);
  reset_entry_depths(cutter, hooks);

  begin_drop(cutter);
  cutter.cell_range();
  const int result = cutter.drop_on_cells(grid);
  if (result != 0) {
    step_test(cutter, pattern, last, offset, hooks.step_slack,
              hooks.link_rejects_long_steps ? 0 : 1);
  } else {
    cutter.accept_flag = 0;
    if (last != nullptr) {
      cutter.contact_point.set(cutter.x, cutter.y, offset + cutter.clearance_height);
      cutter.contact_height = kept_height(cutter, last, offset);
      last->get_position(cutter.contact_point);
      hooks.emit(cutter, segment, after_cut_or_gap(last) ? 4 : 0);
    }
  }
  cutter.clear_candidates();
  if (result != 0 && cutter.accept_flag == 0) {
    // A too long step is retried from the last accepted point, as in a stroke.
    go_on = 1;
    return result;
  }
  if (cutter.accept_flag != 0)
    emit_unless_face_stop(cutter, hooks, grid, segment, no_stop, result, go_on, wall_stop);
  else
    go_on = 1;
  pattern->current = {cutter.x, cutter.y};
  pattern->next = pattern->current;
  return result;
}
