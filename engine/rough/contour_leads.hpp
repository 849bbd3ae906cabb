#pragma once
// Two entries of zig-zag roughing into a stroke or pass. The lead from outside the material, for
// a contour marked entered (it touches the level's boundary, the first profile of the level
// tree's level 1): the contour is turned so that the cutter enters at its touching end, and the
// cutter comes down beside it, outside the boundary, where it stands clear of the model. The ramp
// entry of an open stroke: the cutter descends one depth along the stroke's first segment, back
// and forth at the ramp angle, instead of plunging.
//
// Point classes: 0 cut, 3 at the clearance plane above an entry, 4 approach or ramp.
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/toolpath.hpp"

struct kez_stack_level;
class tool;

// Which nodes of a contour's ends lie on the boundary: start +1 for the first node, +2 for the
// second; end +1 for the last, +2 for the second-last; contour 1 when both ends touch, start + 1
// (2 to 4) when only the start does, end + 4 (5 to 7) when only the end does, 0 when neither.
struct contour_touch {
  int start = 0, end = 0, contour = 0;
};
contour_touch contour_touch_codes(const kez_wire& contour, const kez_wire& boundary);

// The lead into the contour, appended to the segment; the contour may be reversed first. With R
// the cutter radius and f the feed distance, q and s the contour's first two nodes afterwards, a
// lead at P is (P at the clearance plane) class 3, (P + f) class 4, P class 4, and an approach at
// X is (X at the clearance plane) class 3, (X + f) class 4:
//   type 1 (q touches): P = q + (R + f) along q - s; lead at P then q class 0 when the cutter
//     stands clear at P and along the way from P to q (cutter_clear_at on the run's grid at every
//     tenth of it: that move runs at depth beside the material), else the approach at q;
//   type 2 (s touches): P = s + (R + f) along s - q; lead at P then s class 0 (the way to s
//     clear), else approach at s;
//   type 3 (the first segment runs along the boundary): P as for type 1, moved to the left of the
//     first segment when it lies inside or on the boundary, and to the right when that does too
//     (without a further test); lead at P then q class 0, else approach at q.
// Both ends touching: type 1 at whichever end has its end node on it (the start first), else
// type 3 likewise, else type 2 at the end nearer to the current point. Nothing for code 0.
void build_contour_leads(kez_profile* contour, kez_stack_level* level, const kez_rough_mthd_var* rough, tool* cutter,
                         const fm_position& current, toolpath_seg* segment);

// The ramp down `depth` at the angle (degrees) along the first segment A-B of the contour, then
// every node in class 0; the ramp start (at the contour's height) into ramp_start. With L the
// run for the depth, m the segment's 3D length, n = trunc(L / m) legs and rem = L - n m: for n
// odd the ramp starts rem before B and goes down to B, for n even rem after A and down to A; the
// n - 1 further legs go back and forth, each a leg's drop lower, ending at B (at A for n = 0),
// and the first cutting move completes the descent. A segment of 1e-6 or less, or more than
// 100000 legs, gets no ramp: A one depth up (class 4), then the nodes, ramp start A. Nothing for
// fewer than two nodes.
void build_ramp_entry(const kez_profile* contour, double angle_degrees, double depth, toolpath_seg* segment,
                      fm_position& ramp_start);
