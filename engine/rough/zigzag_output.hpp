#pragma once
// The output of zig-zag regions into the roughing toolpath: each stroke or closed profile pass of
// a region, in its order, with the moves that lead to it (kez_stack::assemble_zigzag_toolpath
// calls output_zigzag_tree for every contour of every region of every level).
//
// A stroke is cut whole; a closed pass is first cut by the stock contour, its pieces joined by
// retracts. The way to it: the first contour output gets the start move and the approach, or its
// lead from outside; later ones stay down when the next entry lies within half the cutter
// diameter and the straight move stays inside the pocket's cutter-centre region, else lift and
// come down above a drill point, into a ramp, or by a lead from outside.
//
// Point classes and pass numbers as in rough_output_moves.hpp: every stroke, piece and in-level
// link of level r is numbered r + 1; the segment leading into contour k of region g by
// number_stroke_segment.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/rough_output_moves.hpp"

class kez_zigzag_toolpath_region;
struct kez_stack_level;
class tool;

// What the output of one contour reads.
struct zigzag_output_context {
  int r, g, k;  // level (from 0), region, contour
  kez_zigzag_toolpath_region* region;
  kez_stack_level* level;
  MCX_Lin_List* drill_points;  // the final drill points (fm_position), may be null
  const kez_rough_mthd_var* rough;
  int ramp;           // ramp entry on
  double ramp_angle;  // degrees
  tool* cutter;
  kez_profile* stock;  // the run's stock contour (a copy), which cuts closed passes
};

// Pass number 1 when r, g and k are all 0; r + 1 when g or k is nonzero; else r.
void number_stroke_segment(int r, int g, int k, toolpath_seg* segment);

// Contour k of region g of level r with its link into the toolpath; state.current becomes where
// it ends. A closed pass that the stock leaves nothing of adds nothing and leaves the state as it
// is.
void output_zigzag_tree(const zigzag_output_context& c, rough_output_state& state, fm_toolpath* toolpath,
                        kez_profile* contour);

// The cutting segment of a stroke (numbered r + 1) into out: with ramp entry, for a stroke not
// marked entered, the ramp along its first segment (build_ramp_entry, the working z step deep),
// entry its start; else every node, class 0, entry its first node. The last point class 5.
void output_open_stroke(const zigzag_output_context& c, kez_profile* stroke, fm_toolpath* out, fm_position& entry);

// A closed pass split by the stock contour (split_profile_by_profile; both are changed). Code 0:
// nothing. Pieces (appended to pieces): each reversed for milling style 0, in a segment of its
// nodes (class 0), from the second on after a link segment (previous end + feed distance class 1,
// at the clearance plane class 2, above the piece's start at the clearance plane class 3, down to
// the feed distance above it class 4); entry the first piece's start. Code 1: the pass whole,
// reversed for a nonzero milling style, entry its first node. Every segment's last point class
// 5. Answers the code.
int output_closed_pieces(const zigzag_output_context& c, kez_profile* contour, fm_toolpath* out, MCX_Lin_List* pieces,
                         fm_position& entry);

// The same with ramp entry: pieces not reversed, each ramped along itself (ramp_along_piece),
// the link into a later piece coming down to the entry's z + feed distance + working z step
// above its ramp start; code 1: the pass reversed for a nonzero milling style and ramped along
// itself (ramp_along_contour). entry the first ramp start.
int output_closed_pieces_ramped(const zigzag_output_context& c, kez_profile* contour, fm_toolpath* out,
                                MCX_Lin_List* pieces, fm_position& entry);

// The ramp down `depth` along an open piece at the angle (degrees), then the piece in class 0
// from where the descent ends: with L the run and len the piece's length, n = trunc(L / len) and
// rem = L - n len, the ramp starts rem before the piece's end (P, inserted as a vertex, at the
// level; ramp_start), runs from P to the end, then n passes back and forth over the whole piece,
// then the piece whole in class 0. A piece of 1e-6 or less, or more than 100000 passes: no ramp,
// the nodes in class 0, ramp start the first node. Nothing for fewer than two nodes.
void ramp_along_piece(kez_profile* piece, double angle_degrees, double depth, toolpath_seg* segment,
                      fm_position& ramp_start);

// After a lead from outside reversed the stroke: when the first point of the first cutting
// segment is the stroke's (new) last node, the segment's points are reversed and its first and
// last points exchange their classes back.
void orient_stroke_segment(fm_toolpath* cutting, const kez_profile& stroke);
