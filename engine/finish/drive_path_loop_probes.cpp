// The probes of the drive-path loop: the face probe and the limit probe, which run the cutter
// along a stroke without keeping points, and cusp control.
#include <cmath>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/segment_editing.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/parallel_stroke.hpp"
#include "engine/finish/tool.hpp"

namespace {

// The probes call cut_at and advance themselves instead of going through drive_stroke, so they
// must set these values first. They set them again on the way out, leaving the pattern at its
// starting step: a forward step of 0.4 gives 0.3 and 0.16.
void reset_advance(driver* pattern) {
  pattern->advance_length = 0.75 * pattern->forward_step;
  pattern->squared_step = pattern->forward_step * pattern->forward_step;
}

void free_segment(toolpath_seg* s) {
  s->free_points();
  delete s;
}

void set_tp_display(int on) { kez_param_set_int(&kez_params().external_tp_display, on); }

// The face of the contact facet is one the cutter may cut on (not marked to be avoided); a
// contact without a facet has no face.
int on_unmarked_face(const tool& cutter, const fm_grid* grid) {
  if (cutter.contact_facet == nullptr) return 0;
  const FM_FACE* face = grid->face_at(cutter.contact_facet->face);
  return face != nullptr && face->avoid == 0 ? 1 : 0;
}

// The slope across the strokes of a probe segment.
double probe_slope(const toolpath_seg* probe, int wire_drive) {
  const int n = probe->count();
  if (n < 2) return 0.0;
  int i = 0, j = 1;
  // A wire-drive probe is read at its middle, others at their first two points. With 5 points the
  // pair is 2 and 3; with 2 points the middle pair would run past the end and falls back to 0 and
  // 1.
  if (wire_drive != 0) {
    i = n / 2;
    j = n / 2 + 1;
    if (j >= n) i = n - 2, j = n - 1;
  }
  const fm_position& a = probe->at(i)->position;
  const fm_position& b = probe->at(j)->position;
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Coinciding points have no direction, and dividing by their length must be avoided, so they
  // count as flat.
  if (length < 1e-12) return 0.0;
  // The angle from the horizontal in radians, with the sign of dz dropped: dx 3, dy 0 and dz 4
  // give asin(0.8), about 0.93.
  return std::asin(std::fabs(dz) / length);
}

// One cusp probe across the strokes at the point; 0 when no probe walker could be made.
int probe_step(const fm_position& point, tool* cutter, fm_grid* grid, driver* pattern,
               bool own_display, double& step) {
  // The probe length follows the cutter's size including stock on both sides: a diameter of 9 with
  // 0.5 of stock gives 2.
  const double length = 0.2 * (2.0 * cutter->stock_thickness + cutter->diameter);
  kez_wire* curve = pattern->probe_curve(point, length);
  if (curve == nullptr) return 0;
  driver* walker = make_arb_driver(curve, pattern->step_over, pattern->min_forward_step,
                                   pattern->tolerance, 0, 0, 0, 0);
  if (walker == nullptr) {
    // The walker would have taken over the curve; without one it is still owned here.
    delete curve;
    return 0;
  }
  walker->next_stroke();
  set_step_from_scallop(*cutter, *walker);
  if (own_display) set_tp_display(0);
  toolpath_seg* probe = new toolpath_seg();
  cutter->forget_contact();
  // No previous segment is passed, since the probe stands alone and does not continue a stroke.
  drive_stroke(cutter, grid, walker, nullptr, probe);
  walker->release_profile();
  delete walker;
  if (own_display) set_tp_display(1);
  const int wire_drive = pattern->type == driver_wire_drive ? 1 : 0;
  const double a = probe_slope(probe, wire_drive);
  step = cutter->step_for_slope(a);
  if (wire_drive != 0) step = std::tan(a) * step;
  free_segment(probe);
  return 1;
}

// How high the contact of a location lies above its base point.
double contact_rise(const kez_cutter_tip* c) {
  fm_position p;
  c->get_position(p);
  return p.z - c->position.z;
}

}  // namespace

void drive_tool(tool* cutter, driver* pattern, fm_grid* grid, double& x, double& y, int flag,
                int& result) {
  const int type = pattern->type;
  // Other pattern types leave x, y and result untouched, so the caller's starting value of result
  // decides for them.
  if (type != driver_parallel && type != driver_radial && type != driver_radial2 &&
      type != driver_arb)
    return;
  // Lowered for the length of the probe and raised again right after the loop, before any return.
  cutter->record_flag = 0;
  cutter->x = pattern->saved.x;
  cutter->y = pattern->saved.y;
  reset_advance(pattern);
  toolpath_seg* probe = new toolpath_seg();
  int go_on = 1, wall_stop = 0, found = 0;
  result = 0;
  for (;;) {
    result = cutter->cut_at(pattern, grid, nullptr, probe, 0, go_on, wall_stop);
    // A non-zero flag turns the early stop off, and the probe then runs to the stroke's end.
    // Otherwise radial and arb patterns stop at the first contact on an unmarked face, while a
    // parallel one also needs a facet whose normal has a z part, so it passes over vertical faces.
    if (result != 0 && flag == 0 && go_on != 0 && on_unmarked_face(*cutter, grid) != 0) {
      if (type != driver_parallel) break;
      if (cutter->contact_facet->normal.z != 0.0) {
        found = 1;
        break;
      }
    }
    if (pattern->advance(cutter, probe) == 0) break;
  }
  cutter->record_flag = 1;
  free_segment(probe);
  if (result == 0) {
    reset_advance(pattern);
    return;
  }
  // For the parallel pattern a contact alone is not enough: unless the loop found a suitable
  // facet, the stroke is reported as one to skip. The other types keep the result of their last
  // cut.
  if (type == driver_parallel && found == 0) result = 0;
  pattern->take_stroke_end(x, y);
  reset_advance(pattern);
}

void drive_tool_hooked(tool* cutter, driver* pattern, fm_grid* grid, double& x, double& y,
                       int reverse, int& result) {
  const bool parallel = pattern->type == driver_parallel;
  if (parallel) parallel_clear_stroke_flags(pattern);
  set_tp_display(0);
  // This setting is shared beyond the probe, so its value is kept and put back on both ways out.
  const int kept_height = keep_previous_height;
  keep_previous_height = 0;
  int m = 0;
  if (reverse != 0) {
    // The reverse pass walks the stroke from its far end, so the first contact it meets is the
    // last one in cutting direction.
    pattern->toggle_direction();
    pattern->reverse_start(x, y);
  }
  cutter->x = pattern->saved.x;
  cutter->y = pattern->saved.y;
  reset_advance(pattern);
  toolpath_seg* probe = new toolpath_seg();
  int go_on = 0, wall_stop = 0;
  result = 0;
  for (;;) {
    const int r = cutter->cut_at(pattern, grid, nullptr, probe, 1, go_on, wall_stop);
    result = r;
    // A result of 2 ends the search. x and y change only if the probe segment holds a cutting
    // point; otherwise they keep the values passed in.
    if (r == 2) {
      fm_position first;
      if (first_cutting_point(probe, first) != 0) {
        x = first.x;
        y = first.y;
      }
      break;
    }
    // Counts the steps with result 1 or 4 before the search ends; set_limit below gets 0 only when
    // there was exactly one. Results 0, 1, 2 give a count of 1 and a limit of 0; results 1, 4, 2
    // give 2 and a limit of 1.
    if (r == 1 || r == 4) ++m;
    if (pattern->advance(cutter, probe) == 0) break;
  }
  free_segment(probe);
  if (result == 0) {
    reset_advance(pattern);
    keep_previous_height = kept_height;
    if (parallel) parallel_clear_stroke_flags(pattern);
    return;
  }
  if (reverse == 0) {
    pattern->take_stroke_end(x, y);
  } else {
    pattern->set_stroke_end(x, y);
    // The second toggle cancels the one made at the start, so the stroke is cut in its own
    // direction.
    pattern->toggle_direction();
    cutter->x = pattern->saved.x;
    cutter->y = pattern->saved.y;
    cutter->record_flag = 1;
  }
  reset_advance(pattern);
  pattern->set_limit(m != 1 ? 1 : 0);
  keep_previous_height = kept_height;
  if (parallel) parallel_clear_stroke_flags(pattern);
}

double slope_adaptive_step(toolpath_seg* segment, tool* cutter, fm_grid* grid, driver* pattern,
                           const slope_probe_options& options) {
  const int n = segment->count();
  // The points as they stand, or read from the last as the stroke reversed would hold them.
  const auto at = [&](int i) { return segment->at(options.reversed ? n - 1 - i : i); };
  // Samples about ten points, at least one index apart: 57 points give steps of 5, from index 5 to
  // 55. Index 0 is left out, so reading in reverse changes which points are sampled: index 5 of 57
  // then reads point 51.
  const int k = n / 10 > 1 ? n / 10 : 1;
  double m = 0.0;
  bool probed = false;
  for (int i = k; i < n; i += k) {
    const kez_cutter_tip* c = at(i);
    // A point at clearance height is not on the model, so its slope would mean nothing.
    if (c->point_class() == kez_class_clearance) continue;
    double s = 0.0;
    if (probe_step(c->position, cutter, grid, pattern, options.own_display, s) == 0) continue;
    // The smallest step wins, because the tightest spot along the stroke governs the spacing. The
    // probed flag keeps the initial 0 from passing as a real minimum.
    if (!probed || s < m) m = s;
    probed = true;
  }
  // The samples can miss the steepest spot, so the point whose contact lies highest above its base
  // point is probed as well. On a tie the earlier point is kept, and if nothing rises it is the
  // first.
  if (n > 0) {
    int steepest = 0;
    double rise = 0.0;
    for (int i = 0; i < n; ++i) {
      const double r = contact_rise(at(i));
      if (r > rise) rise = r, steepest = i;
    }
    double s = 0.0;
    if (probe_step(at(steepest)->position, cutter, grid, pattern, options.own_display, s) != 0 &&
        (!probed || s < m)) {
      m = s;
      probed = true;
    }
  }
  // A step is used only if it narrows the spacing without vanishing: with a default of 2, a step
  // of 0.7 is taken, while 3 falls back to 2. If no probe succeeded m is still 0, which also gives
  // the default.
  if (m >= kez_zero_length && m <= pattern->default_step_over) return m;
  return pattern->default_step_over;
}
