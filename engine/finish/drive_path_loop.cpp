/*
 * Turns a pattern, a cutter and a grid into a finishing toolpath, one stroke at a time.
 * drive_path_loop sets up a drive_path_run, which carries the result, the last non-empty stroke,
 * the stroke counter and the timing; either the calling thread or the workers then fill it. On the
 * calling thread each stroke is probed, driven by drive_stroke, refined and passed to
 * append_stroke, which reverses, links, edits and stores it. Strokes have to be appended in order,
 * because the link, the alternating direction and the cusp-controlled step over all depend on the
 * stroke before. Clearance moves, lead moves and unscaling follow once all strokes are in.
 */
#include "engine/finish/drive_path_loop.hpp"

#include <chrono>
#include <cmath>
#include <span>

#include "common/checked_format.hpp"

#include "engine/core/clearance_moves.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/lead_end_moves.hpp"
#include "engine/core/message_buffer.hpp"
#include "engine/core/segment_editing.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/chord_refinement.hpp"
#include "engine/finish/drive_path_run.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/spiral_stroke.hpp"
#include "engine/finish/stroke_workers.hpp"
#include "engine/finish/tool.hpp"

namespace {

std::int64_t monotonic_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Held as a function pointer so that set_drive_path_clock can swap it; the stroke timing here and
// drive_path_clock_ms both read through it.
drive_path_clock stroke_clock = monotonic_ms;

// The set-up time of the timing lines; nothing measures it.
constexpr double setup_time_ms = 0.0;

// The text as printf shows one without conversions: "%%" read as "%".
void copy_literal(const char* text, char* out, int size) {
  int n = 0;
  // Stops one character short of the size to keep room for the terminator, so size must be at
  // least 1. The text "50%% done" comes out as "50% done", while a single "%" followed by
  // something else is copied unchanged.
  for (const char* p = text; *p != '\0' && n < size - 1; ++p) {
    if (p[0] == '%' && p[1] == '%') ++p;
    out[n++] = *p;
  }
  out[n] = '\0';
}

int tp_display() { return kez_param_get_int(kez_params().external_tp_display); }
void set_tp_display(int on) { kez_param_set_int(&kez_params().external_tp_display, on); }

// The edits every stroke and link segment goes through before it joins the toolpath. The
// thinning keeps to its share of the pattern's tolerance, so that with the chords it stays
// within the tolerance.
void edit_segment(toolpath_seg* s, tool* cutter, fm_grid* grid, const driver& pattern, bool lift_faces,
                  double feed_distance, int gap_count) {
  // Lifting comes before thinning, so the thinning works on the points as they finally stand in
  // height.
  if (lift_faces) lift_flagged_faces(s, cutter->min_z, cutter->clearance_height, grid);
  lift_gaps(s, feed_distance, gap_count);
  thin_points(s, cutter->diameter,
              thinning_tolerance_for(pattern.tolerance, kez_param_get_double(kez_params().thinning_tol)), 1);
}

void show_line(int slot, int integer_value, double real_value, int real) {
  debug_line(drive_path_message(slot, integer_value, real_value, real));
}

// The lifted jump from the end of a chain's last ring to where the next chain begins; null when
// the current ring does not end its chain.
toolpath_seg* chain_jump(tool* cutter, const spiral_stroke* rings) {
  if (rings == nullptr || rings->chain_end == 0) return nullptr;
  toolpath_seg* jump = new toolpath_seg();
  // This also moves the cutter to the start of the next chain, because tool_jump_points sets its x
  // and y.
  tool_jump_points(*cutter, rings->next_chain_start.x, rings->next_chain_start.y, jump);
  return jump;
}

// After the first ring of a later chain, whose link was left out: the next link starts at the
// ring's last node.
void restart_links(spiral_stroke* rings) {
  if (rings == nullptr || rings->chain_start == 0 || rings->profile == nullptr) return;
  const kez_coords* last = rings->profile->tail;
  if (last != nullptr) rings->link_start = fm_position(last->x, last->y, last->z);
}

}  // namespace

void set_drive_path_clock(drive_path_clock clock) {
  stroke_clock = clock != nullptr ? clock : monotonic_ms;
}

const char* drive_path_message(int slot, int integer_value, double real_value, int real) {
  const char* text = kez_frame().engine_messages().text(slot);
  if (text == nullptr) text = "";
  // The flag, not the value, picks the kind: with real at 0 the integer is formatted and
  // real_value is ignored.
  const format_arg value = real != 0 ? format_arg(real_value) : format_arg(integer_value);
  if (format_text_matches(text, std::span<const format_kind>(&value.kind, 1)) != 0)
    checked_format_known(kez_message_buffer, kez_message_buffer_size, text, 1,
                         std::span<const format_arg>(&value, 1));
  else
    copy_literal(text, kez_message_buffer, kez_message_buffer_size);
  return kez_message_buffer;
}

int drive_stroke(tool* cutter, fm_grid* grid, driver* pattern, toolpath_seg* previous,
                 toolpath_seg* segment) {
  // A step this small could not move the cutter forward, so the loop below might not end. The
  // segment is left as it came.
  if (pattern->forward_step <= kez_zero_length) return 1;
  cutter->x = pattern->current.x;
  cutter->y = pattern->current.y;
  // The starting values for advance, derived from the forward step: a step of 2 gives a length of
  // 1.5 and a square of 4.
  pattern->advance_length = 0.75 * pattern->forward_step;
  pattern->squared_step = pattern->forward_step * pattern->forward_step;
  int go_on = 1, wall_stop = 0;
  const int spiral = pattern->type == driver_spiral ? 1 : 0;
  const bool link = cutter->link_flag != 0;
  for (;;) {
    // For a spiral the flag is lowered before each cut, so the stroke goes on only if the cut
    // raises it again. Other patterns start at 1 and go on until a cut lowers it or advance
    // reports the end.
    if (spiral != 0) go_on = 0;
    if (link)
      cutter->cut_at_link(pattern, grid, previous, segment, spiral, go_on, wall_stop);
    else
      cutter->cut_at(pattern, grid, previous, segment, spiral, go_on, wall_stop);
    if (go_on == 0) break;
    if (pattern->advance(cutter, segment) == 0) break;
  }
  // Stopped at a marked face: the last points are trimmed back.
  if (wall_stop == 0 && cutter->link_flag == 0 && grid->face_marks != 0 && go_on == 0)
    drop_trailing_points_xy(segment, cutter->check_clearance);
  if (tp_display() != 0 && kez_pending_draw_count != 0) {
    const int count = segment->count();
    // Starts one point before the pending ones so that the drawn line joins up with what came
    // earlier: with 10 points and 3 pending it draws from index 6. When more are pending than the
    // segment holds, it draws from 0.
    const int first = count - kez_pending_draw_count - 1;
    draw_debug_points(segment, first > 0 ? first : 0, count, cutter->scale);
    kez_pending_draw_count = 0;
  }
  return 1;
}

// The pattern's traits are worked out once, so the loop need not look at its type again. rings
// stays null for patterns other than spirals, and the chain helpers accept that null and do
// nothing.
drive_path_run::drive_path_run(fm_grid* grid_value, tool* cutter_value, driver* pattern_value,
                               const drive_path_method& method_value)
    : grid(grid_value), cutter(cutter_value), pattern(pattern_value), method(method_value),
      floor(cutter_value->min_z), face_marks(grid_value->face_marks),
      spiral(pattern_value->type == driver_spiral),
      // The chain flags of the spiral's rings; a pattern of that type without them has no chains.
      rings(spiral ? dynamic_cast<spiral_stroke*>(pattern_value) : nullptr),
      alternating_type(pattern_value->type == driver_parallel ||
                       pattern_value->type == driver_radial ||
                       pattern_value->type == driver_radial2),
      cusp_control(kez_param_get_int(kez_params().cusp_control) != 0 &&
                   pattern_value->type == driver_parallel) {}

// Strokes are numbered from 0, so with zig-zag on, strokes 1, 3 and 5 are reversed and the first
// keeps its direction. For a spiral the number plays no part: a non-zero milling style reverses
// each ring.
bool drive_path_run::reverses(int stroke_number) const {
  return (alternating_type && pattern->zig_zag != 0 && stroke_number % 2 == 1) ||
         (spiral && method.milling_style != 0);
}

void show_stroke_line(int stroke_number) { show_line(11, stroke_number, 0.0, 0); }

// The segments are freed before the toolpath that holds them. The result is nulled so that the run
// keeps no dangling pointer, and the display flag is set back to 1 as on a normal finish.
void drop_partial_toolpath(drive_path_run& run) {
  run.result->free_segments();
  delete run.result;
  run.result = nullptr;
  set_tp_display(1);
}

// Takes over the stroke: it either joins the result or, when empty, is freed here. An empty stroke
// still raises the stroke number, but leaves run.previous alone so that the next link can start
// from the last real points. A non-null cusp_step is a step over worked out beforehand; with null
// it is computed here.
void append_stroke(drive_path_run& run, toolpath_seg* stroke, const double* cusp_step) {
  tool* cutter = run.cutter;
  driver* pattern = run.pattern;
  if (stroke->count() == 0) {
    stroke->free_points();
    delete stroke;
    stroke = nullptr;
  }
  // Made before the link, because the jump starts at the cutter's present position and a walker
  // link drives the cutter elsewhere. It is added only after the stroke.
  toolpath_seg* jump = chain_jump(cutter, run.rings);
  // Reversal has to come before the link is built, since the link ends at the stroke's first
  // point.
  if (stroke != nullptr && run.reverses(run.n)) lin_reverse(stroke->points);

  // A ring that opens a later chain is reached by the jump, not by a link.
  toolpath_seg* link = run.rings != nullptr && run.rings->chain_start != 0
                           ? nullptr
                           : build_driver_toolpath(cutter, pattern, run.grid, run.previous, stroke,
                                                   run.face_marks);
  const bool lift_faces = run.spiral && run.face_marks != 0;
  if (link != nullptr) {
    clamp_min_z(link, run.floor);
    edit_segment(link, cutter, run.grid, *pattern, lift_faces, run.method.feed_distance, run.gap_count);
    run.result->add_segment(link);
    draw_debug_points(link, 0, link->count(), cutter->scale);
  }
  kez_engine_parameters& params = kez_params();
  if (stroke != nullptr && kez_param_get_int(params.roll_over) != 0) roll_over(stroke);
  if (stroke != nullptr) {
    // Sets the distance to the next stroke, so it must be done before the pattern moves on. It
    // reads the stroke before the edits below lift or thin its points.
    if (run.cusp_control)
      pattern->set_step_over(cusp_step != nullptr
                                 ? *cusp_step
                                 : slope_adaptive_step(stroke, cutter, run.grid, pattern,
                                                       {false, run.own_display}));
    edit_segment(stroke, cutter, run.grid, *pattern, lift_faces, run.method.feed_distance, run.gap_count);
    clamp_min_z(stroke, run.floor);
    draw_debug_points(stroke, 0, stroke->count(), cutter->scale);
    run.result->add_segment(stroke);
    // The next link starts from the last segment that has points.
    run.previous = stroke;
  }
  if (jump != nullptr) run.result->add_segment(jump);
  restart_links(run.rings);
  ++run.n;
}

namespace {

// Today's road: every stroke cut on the calling thread. False when the user pressed escape.
bool cut_strokes_here(drive_path_run& run) {
  tool* cutter = run.cutter;
  driver* pattern = run.pattern;
  // Read once before the loop, so a set_limit call made by the limit probe does not change which
  // strokes get probed.
  const int limit = pattern->limit_stroke();
  while (pattern->next_stroke() != 0) {
    // A stroke that is not valid restarts the numbering, so the zig-zag parity counts from the
    // first stroke that is really cut.
    if (stroke_valid == 0) {
      run.n = 0;
      continue;
    }
    double x = 0.0, y = 0.0;
    int probe = 1;
    if (limit != 0) {
      // The first call finds where the stroke meets the model from its start, the second, with the
      // reverse flag, from its end. A stroke skipped between them does not raise run.n, so the
      // alternation carries on over the gap.
      drive_tool_hooked(cutter, pattern, run.grid, x, y, 0, probe);
      if (probe == 0) continue;
      drive_tool_hooked(cutter, pattern, run.grid, x, y, 1, probe);
    }
    if (run.face_marks != 0) {
      cutter->forget_contact();
      // drive_tool returns at once for types it does not handle and leaves probe as it was, so
      // those strokes are still cut.
      drive_tool(cutter, pattern, run.grid, x, y, 0, probe);
      if (probe == 0 && !run.spiral) continue;
    }
    show_stroke_line(run.n + 1);
    // Polled before the stroke is allocated, so the partial result is all there is to free.
    if (check_user_escape() != 0) {
      drop_partial_toolpath(run);
      return false;
    }

    const std::int64_t started = stroke_clock();
    toolpath_seg* stroke = new toolpath_seg();
    set_tp_display(0);
    cutter->forget_contact();
    drive_stroke(cutter, run.grid, pattern, run.previous, stroke);
    refine_driven_chords(*cutter, run.grid, *pattern, stroke);
    append_stroke(run, stroke, nullptr);
    run.timing_ms += static_cast<double>(stroke_clock() - started);
  }
  return true;
}

}  // namespace

std::int64_t drive_path_clock_ms() { return stroke_clock(); }

fm_toolpath* drive_path_loop(double start_x, double start_y, double start_z, fm_grid* grid,
                             tool* cutter, driver* pattern, const drive_path_method& method) {
  kez_pending_draw_count = 0;
  cutter->grid_origin_x = grid->origin.x;
  cutter->grid_origin_y = grid->origin.y;
  cutter->cell_size = grid->cell_size;
  set_step_from_scallop(*cutter, *pattern);
  // Tested ahead of the division for gap_count and before the result is allocated, so nothing has
  // to be freed on this return.
  if (pattern->forward_step <= kez_zero_length) return nullptr;
  drive_path_run run(grid, cutter, pattern, method);
  // The cast drops the fraction: a feed distance of 10 with a forward step of 3 gives a count of
  // 3.
  run.gap_count = static_cast<int>(method.feed_distance / pattern->forward_step);
  // Parallel patterns start out invalid, and the loop skips their strokes until this shared flag
  // is raised; other types are valid from the first stroke.
  stroke_valid = pattern->type != driver_parallel ? 1 : 0;
  run.result = new fm_toolpath();

  const int threads = stroke_thread_count();
  const bool cut = threads > 1 && strokes_can_be_shared(run) ? cut_strokes_on_workers(run, threads)
                                                           : cut_strokes_here(run);
  // An escape has already freed the partial toolpath, so there is nothing left to release.
  if (!cut) return nullptr;
  fm_toolpath* result = run.result;
  insert_clearance_moves(result, method.feed_distance);
  if (method.lead != nullptr) {
    method.lead->start_point.set(start_x, start_y, start_z);
    method.lead->clearance_height = method.clearance_height;
    add_end_moves(result, method.lead, cutter, grid);
  }
  // The clock counts milliseconds and the lines show minutes: 90000 ms reads as 1.5.
  show_line(3, 0, setup_time_ms / 60000.0, 1);
  show_line(4, 0, run.timing_ms / 60000.0, 1);
  show_line(5, 0, (setup_time_ms + run.timing_ms) / 60000.0, 1);
  set_tp_display(1);
  // Comes last because the clearance and lead moves are added in scaled units too and must be
  // scaled back with the strokes.
  if (std::fabs(cutter->scale - 1.0) > kez_unit_scale_tolerance) result->unscale(cutter->scale);
  return result;
}
