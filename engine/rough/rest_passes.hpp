#pragma once
// The paths of a rest-machining corner between its two contact lines (fm_position records, one
// per element point on each): passes along the corner, or one zig-zag across it. Paths are new
// kez_wires appended to `paths`, the caller's.
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"

class tool;
struct fm_grid;

// The way of the rest cutter across the band at one point of the lines, the cutter dropped on the
// model: plan fractions t from line 1 (0) to line 2 (1) and the 3D length s of its centre's way up
// to each. Where the neighbouring face is inclined, the way first slides down that face and then
// runs along the probed face: `split` is the first sample at which the cutter touches the probed
// face (0 when it does at once, as beside a wall).
struct band_way {
  std::vector<double> t, s;
  int split = 0;
  double before_split() const { return s.empty() ? 0.0 : s[split]; }
  double after_split() const { return s.empty() ? 0.0 : s.back() - s[split]; }
  // The plan fraction at which the way has covered `length` of its 3D length.
  double fraction_at(double length) const;
};

// The rest cutter's way from a to b (line 1 to line 2) with face `face` the probed face, dropped
// at plan steps of at most `spacing`, and closer where it moves further than that between two.
band_way rest_way_across(const fm_position& a, const fm_position& b, int face, tool* rest, fm_grid* grid,
                         double spacing);

// whole-part(width / step) + 1 passes from line 1 to line 2 at equal fractions of the way (one
// pass along line 1 when that is one), listed from both sides towards the middle (0, n - 1, 1,
// n - 2, ...); unless the first is closed, those at even places of the list are reversed so that
// consecutive passes alternate. Nothing for a step of 1e-6 or less or a negative width.
//
// With `ways` (one per point) the step is kept along the rest cutter's way instead: the part of
// the way before its split and the part after it each get whole-part(longest / step) + 1 passes
// at equal shares of their length, one pass running through the split.
void passes_between_lines(MCX_Lin_List* line1, MCX_Lin_List* line2, double step, double width, MCX_Lin_List* paths,
                          const std::vector<band_way>* ways = nullptr);

// One path that goes back and forth across the band from line 2 to line 1, its legs `step` apart
// along the longer line of each pair of segments (the shorter line in proportion), lengths left
// over carried to the next segments. Nothing for a step of 1e-6 or less or empty lines.
void zigzag_between_lines(MCX_Lin_List* line1, MCX_Lin_List* line2, double step, MCX_Lin_List* paths);
