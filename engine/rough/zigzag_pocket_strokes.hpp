#pragma once
// The strokes of zig-zag roughing: one cutter-centre contour of the current pocket, clipped to
// the run's stock contour, goes to the 2D pocketing library piece by piece, with the pocket's
// islands around it; the library's cutting passes come back as open strokes at the level.
//
// One pocket at a time through the library's process-wide state: for each piece of the stock
// clip, new chain list, feed, run, read, reset (reset_zigzag_results), before the next piece.
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"

struct PktSegment;

// The library's elements of the current run, in machining order. A plain process-wide object, so
// that the engine's release of its pools leaves nothing behind in it; emptied after every run, after
// a failure and by the engine free.
struct zigzag_result_list {
  std::vector<PktSegment*> elements;
};
zigzag_result_list& zigzag_results();

// Empties the list (the elements belong to the library) and frees the library's state of the
// run (pkt_free_all with the flag).
void reset_zigzag_results(zigzag_result_list& list, int flag);

// The corner code of the library's scan for a stroke angle in degrees (not normalised): 1 for 90
// to 180 and from 270 on, else 2.
int zigzag_corner_code(double angle_degrees);

// Copies of the first cutter-centre contours of the current pocket's islands that are not
// excluded (island_profile_at), merged as the spiral clearing merges them (merge_island_contours).
MCX_Lin_List* merged_island_contours(int use_island_contours, fm_grid* grid, double z);

// Feeds one boundary piece (chain 1) and the islands of the current pocket that are not excluded
// (their first cutter-centre contours: one as it is; several merged as the spiral clearing merges
// them, chains 2, 3, ...) to a new chain list of the library and runs the zig-zag scan (side 1,
// alternating mode 3, a and b handed on). The elements go to zigzag_results(); *count is their
// number. 1 when the library ran.
int pocket_zigzag_strokes(const kez_profile& piece, double a, double b, double step, double angle_degrees,
                          int use_island_contours, fm_grid* grid, int* count);

// Element i of zigzag_results(): 1 with a new open profile of its curve in *stroke; 0 for one of
// the library's link elements; -9999 for a curve of fewer than two points (nothing made).
int read_stroke(int i, kez_profile** stroke);

// The strokes of the first count elements of zigzag_results() at z into W: each stroke continues
// the wire before when it starts where that one ends (within 1e-6 in x, y and z), else starts a
// new one; link elements and degenerate curves are skipped.
void read_run_strokes(int count, double z, MCX_Lin_List* strokes);

// The strokes of sub-profile k of the pocket (the current pocket) at z into W: every piece of the
// contour inside the stock is pocketed on its own; the strokes of a run that follow each other end
// to start are one wire, and wires whose ends meet are joined. Without a profile cut the strips of
// the piece that its strokes miss get strokes of their own (add_band_strokes). The wires are shown
// on the wire display. 1 when a run gave elements; the library is reset after every run.
int clear_pocket_zigzag(kez_profile* pocket, int k, const kez_rough_mthd_var* rough, fm_grid* grid, double z,
                        MCX_Lin_List* strokes);
