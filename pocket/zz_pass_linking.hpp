#pragma once
// Ordering the scan segments into zig-zag passes and emitting them, with the boundary links
// and connecting moves between them, into the current chain list's results.
//
// Link kinds of the emitted elements: 0 a pass or a boundary piece, 1 a connecting move,
// 2 a zero-length line at a pass's first point reached by a connecting move.
#include "pocket/zz_segments.hpp"

// Walk state (process-wide; meaningful within one linking run).
extern mw_vector zz_tool_position;
extern int zz_position_known;
extern zzSegment* zz_prev_pass;
extern zzIntrPoint* zz_last_hit;
extern int zz_first_in_row;
extern int zz_direction;

void zz_link_passes(double scan_angle, int corner);              // one-way passes
void zz_link_passes_alternating(double scan_angle, int corner);  // alternating passes
void zz_walk_one_way(zzSegment* s, double scan_angle, int corner);
void zz_walk_alternating(zzSegment* s, double scan_angle, int corner);
void zz_note_tool_position(const PktSegment* element);
void zz_register_pass_end(PktSegment* element, zzSegment* pass);
zzSegment* zz_pass_ended_on(PktSegment* element);
zzSegment* zz_find_previous_pass(zzSegment* s, PktSegment* element, double scan_angle,
                                 int corner);
zzSegment* zz_find_previous_pass_back(zzSegment* s, PktSegment* element, double scan_angle,
                                      int corner);

// Boundary links between two passes (on their start side, or their end side for _back).
// The caller emits first, then second, then pieces[0 ..] up to the first null of 40 slots.
constexpr int zz_piece_slots = 40;
void zz_boundary_link(zzSegment* p, zzSegment* s, PktSegment** first, PktSegment** second,
                      PktSegment** pieces, double scan_angle, int corner);
void zz_boundary_link_back(zzSegment* p, zzSegment* s, PktSegment** first, PktSegment** second,
                           PktSegment** pieces, double scan_angle, int corner);
int zz_arc_direction(const mw_vector& a, const mw_vector& b, const mw_vector& centre,
                     const PktSegment* element);
int zz_same_chain(const PktSegment* a, const PktSegment* b);
int zz_walk_preference(const zzIntrPoint& hit, const PktSegment* element, double scan_angle,
                       int corner);
int zz_wrap_index(int a, int b, int n);
void zz_free_pieces(PktSegment** pieces);
int zz_touches_result(const zzIntrPoint* hit);
// The walks along chain k from E_P at index i; 1 with the pieces in the array, else 0.
int zz_walk_back_start(PktSegment** pieces, zzSegment* p, zzSegment* s, int k, int i);
int zz_walk_forward_start(PktSegment** pieces, zzSegment* p, zzSegment* s, int k, int i);
int zz_walk_back_end(PktSegment** pieces, zzSegment* p, zzSegment* s, int k, int i);
int zz_walk_forward_end(PktSegment** pieces, zzSegment* p, zzSegment* s, int k, int i);
