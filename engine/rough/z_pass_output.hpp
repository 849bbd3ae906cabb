#pragma once
// Turning waterline passes into toolpath segments: each pass is cut down to the parts inside the
// boundary, oriented by the milling style and numbered with its level; the leads join what the
// nodes put one after another.
//
// Milling styles: 0 reverses single pieces (a whole contour stays counter-clockwise, as the split
// left it), 1 reverses whole contours, 2 starts each piece at the end nearer to where the last
// piece ended. The continue flag and the last piece end carry that from pass to pass within one
// output run; reset_z_pass_output starts a run afresh.
#include <cstdint>

#include "engine/core/faceted_model.hpp"
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/toolpath.hpp"

class method_var;
class tool;
struct kez_toolpath_wrapper;

// What every node's output reads: the model, the cutter, the waterline record (its lead,
// clearance plane, feed distance, transition and milling style) and the boundary the passes are
// cut to. The boundary is changed by each cut (oriented, crossing points put in).
struct z_output {
  fm_grid* grid;
  tool* cutter;
  method_var* record;
  kez_profile* boundary;
};

// The pass output's state, one run at a time.
struct z_pass_output_state {
  std::int16_t continue_flag = 0;  // 1 while consecutive pieces follow nearness
  fm_position last_piece_end;
};
z_pass_output_state& z_pass_output();
void reset_z_pass_output();

// What one pass gave: count 0 nothing; 1 one segment, `first`, the caller's; more than 1 the
// pieces' toolpath (the caller's), with leads between them, `first` its first segment.
struct pass_output {
  int count = 0;
  toolpath_seg* first = nullptr;
  fm_toolpath* pieces = nullptr;
};

// The pass of the wrapper cut to the boundary: 1 with out filled, 0 when nothing of it lies
// inside the boundary. The contour is changed by the cut (oriented and restarted) and stays the
// wrapper's; pieces cut from it are deleted.
int output_wrapper(kez_toolpath_wrapper& wrapper, const z_output& c, pass_output& out);

// A toolpath of the pieces (kez_profile items, deleted with the list's contents; the list itself
// stays the caller's) in order, each oriented by the milling style and numbered `level`, with the
// lead-out and lead-in between consecutive pieces.
fm_toolpath* output_pieces(MCX_Lin_List* pieces, int level, const z_output& c);

// The lead-out of the toolpath's last segment, appended as a segment of that segment's pass
// number; nothing when the toolpath has no segment or the lead gives no point.
void append_lead_out(fm_toolpath* toolpath, const z_output& c);
// The lead-in of `next` appended as a segment of next's pass number; nothing without points.
void append_lead_in(fm_toolpath* toolpath, const toolpath_seg* next, const z_output& c);
// The lead-out of the toolpath's last segment and the lead-in of `next`.
void append_lead_pair(fm_toolpath* toolpath, const toolpath_seg* next, const z_output& c);

// Frees a toolpath with every segment it holds; nothing for null.
void free_z_toolpath(fm_toolpath* toolpath);
// Frees a segment with its points.
void free_z_segment(toolpath_seg* segment);

// Appends what a pass gave to the toolpath: its segment, or the segments of its pieces (whose
// toolpath is freed).
void append_pass(fm_toolpath* toolpath, pass_output& out);
