#pragma once
// The drive-path loop's run, shared by its two roads: strokes cut on the calling thread, and
// strokes cut on worker threads (drive_path_threads.cpp). Both link, edit and emit the strokes in
// order on the calling thread through append_stroke, so both give the same toolpath.
#include <cstdint>

#include "engine/finish/drive_path_loop.hpp"

class spiral_stroke;

struct drive_path_run {
  fm_grid* grid;
  tool* cutter;
  driver* pattern;
  const drive_path_method& method;
  double floor;            // the cutter's floor height
  int face_marks;          // of the grid
  bool spiral;             // a spiral pattern
  spiral_stroke* rings;    // its chain flags; null for other patterns
  bool alternating_type;   // parallel and radial patterns reverse every second stroke in zig-zag
  bool cusp_control;       // the step over follows the slopes of each stroke (parallel pattern)
  // The loop switches the debug display off and on around cusp control's probes; not while
  // worker threads read it.
  bool own_display = true;
  int gap_count = 0;       // feed distance in forward steps
  fm_toolpath* result = nullptr;
  toolpath_seg* previous = nullptr;  // the last stroke that had points
  int n = 0;               // strokes cut since the last line without a stroke
  double timing_ms = 0.0;  // of the strokes

  drive_path_run(fm_grid* grid_value, tool* cutter_value, driver* pattern_value,
                 const drive_path_method& method_value);
  // Whether the stroke with this number is reversed before it joins the toolpath.
  bool reverses(int stroke_number) const;
};

// The progress line of a stroke.
void show_stroke_line(int stroke_number);
// After an escape: frees the partial toolpath (result null) and switches the display back on.
void drop_partial_toolpath(drive_path_run& run);
// Everything after the cutting of a stroke: empty strokes dropped, the spiral's chain jump, the
// reversal, the link from the previous stroke, roll-over, cusp control (with the step given, or
// computed here when null), the edits and the segments added; the stroke count advances.
void append_stroke(drive_path_run& run, toolpath_seg* stroke, const double* cusp_step);
// The stroke clock's reading.
std::int64_t drive_path_clock_ms();

// Whether the cutter and the pattern can be copied for worker threads and the pattern's strokes
// do not steer each other beyond what the workers can follow (no limited strokes).
bool strokes_can_be_shared(const drive_path_run& run);
// The strokes cut on `threads` worker threads; false when the user pressed escape.
bool cut_strokes_on_workers(drive_path_run& run, int threads);
