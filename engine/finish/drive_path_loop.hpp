#pragma once
// The drive-path loop: turns a pattern, a cutter and the model's grid into a finishing toolpath.
// For every stroke it drives the cutter along the stroke, links it to the stroke before, edits
// the segments, and at the end puts in the retract and approach moves and the lead-in and
// lead-out. It serves every pattern-based finishing method.
//
// Segment order in the result: the first stroke, then per stroke its link (when one is made) and
// its stroke. The spiral's last ring of a chain is followed by a jump at the clearance height to
// where the next chain begins, and the first ring of that chain gets no link. Every segment
// belongs to the result.
#include <cstdint>

#include "engine/core/toolpath.hpp"

class driver;
class kez_wire;
class tool;
struct fm_grid;
struct kez_lead;

// What the loop reads of the method record (and writes: the lead's start point and clearance).
struct drive_path_method {
  kez_lead* lead = nullptr;       // may be null: no lead-in or lead-out then
  double clearance_height = 0.0;  // of the record, scaled
  double feed_distance = 0.0;     // scaled
  std::int16_t milling_style = 0; // spiral: a non-zero style reverses every stroke
};

// The stroke clock, in milliseconds; a monotonic clock unless a test puts in its own (null puts the
// monotonic clock back).
using drive_path_clock = std::int64_t (*)();
void set_drive_path_clock(drive_path_clock clock);

// The toolpath (the caller's), or null when the user pressed escape (the partial toolpath is then
// freed) or when the pattern's forward step is 1e-6 or less (nothing could advance). Polls the
// escape key once per stroke and shows a progress line per stroke and three timing lines.
// Leaves external_tp_display at 1.
fm_toolpath* drive_path_loop(double start_x, double start_y, double start_z, fm_grid* grid,
                             tool* cutter, driver* pattern, const drive_path_method& method);

// Drives the cutter along the pattern's current stroke, appending to the segment; always 1.
// Nothing is driven while the pattern's forward step is 1e-6 or less.
int drive_stroke(tool* cutter, fm_grid* grid, driver* pattern, toolpath_seg* previous,
                 toolpath_seg* segment);

// The link from the previous stroke to the next by the pattern's transition mode; null when none
// can be made.
toolpath_seg* build_driver_toolpath(tool* cutter, driver* pattern, fm_grid* grid,
                                    toolpath_seg* previous, toolpath_seg* next, int face_marks);

// Two class-2 points at the cutter's clearance height over the two ends; null when either is
// missing.
toolpath_seg* link_at_clearance(const tool& cutter, const kez_cutter_tip* last,
                                const kez_cutter_tip* first);

// The face probe: moves the stroke start to the first contact on an unmarked face (on a face
// that is not marked and not vertical for the parallel pattern). result 0 when the stroke should
// be skipped.
void drive_tool(tool* cutter, driver* pattern, fm_grid* grid, double& x, double& y, int flag,
                int& result);

// The limit probe: without the reverse flag it moves the stroke start to the first contact, with
// it the stroke end to the last contact. result 0 when the stroke never touches the model.
void drive_tool_hooked(tool* cutter, driver* pattern, fm_grid* grid, double& x, double& y,
                       int reverse, int& result);

// Appends two class-2 points at the cutter's clearance height, over the cutter's position and
// over (x, y), moves the cutter to (x, y) and draws the segment's last points.
void tool_jump_points(tool& cutter, double x, double y, toolpath_seg* segment);

// The link polyline between two stroke segments when the grid keeps face marks: the pattern's
// inner walker on the straight piece from the last point of one to the first of the other.
driver* straight_link(driver* pattern, const toolpath_seg* previous, const toolpath_seg* next);

// How cusp control reads a stroke: `reversed` reads the segment as its reversal would hold it
// (a stroke that is cut before the loop knows it will be reversed); `own_display` switches the
// debug display off for the probes and on after them, which a worker thread must not do.
struct slope_probe_options {
  bool reversed = false;
  bool own_display = true;
};

// Cusp control after a stroke of the parallel pattern: the step over for the next stroke, from
// the slopes across the strokes at points of the segment.
double slope_adaptive_step(toolpath_seg* segment, tool* cutter, fm_grid* grid, driver* pattern,
                           const slope_probe_options& options = {});

// The profile walker over the curve; the transform is the identity. Null only when no walker
// can be made.
driver* make_arb_driver(kez_wire* curve, double step_over, double min_stepfwd, double ftol,
                        std::int32_t transition, std::int32_t zig_zag, std::int32_t boundary_c,
                        std::int32_t limit_stroke);

// Formats engine message `slot` with one value into kez_message_buffer through the checked
// formatter: as a format only when its text holds exactly one conversion that fits the value's
// kind; otherwise the text literally, "%%" read as "%", with no value appended.
const char* drive_path_message(int slot, int integer_value, double real_value, int real);
