#pragma once
// Keeps the straight moves of a driven stroke within the machining tolerance. The stepping places
// locations on the cutter's drop surface a step apart; between two of them the tool moves in a
// straight line, which cuts into the part wherever the drop surface stands above that chord: at
// the kink a flat or a taper makes where an edge enters or leaves its rim, where a wall's top
// comes into reach, where a round side rolls over an edge.
//
// A move is measured two ways. The model point each of its ends rests on (the location's contact
// point) keeps holding the cutter up along the move while it stays in reach, which bounds the
// drop surface from below exactly and without a drop; it finds kinks and walls wherever they lie
// along the move. The ball, bull-nose and taper also roll over edges between their ends' contacts,
// which a fresh drop at the middle of the move shows (by at least half its depth for a kink);
// the ball is spared that on moves short enough that the sagitta of its radius stays within the
// deviation, as the stepping meant them.
// A move that strays is halved at a fresh drop, recursively; once its ends lie closer than the
// minimum forward step it becomes a bridge: straight up from the lower end to the highest height
// found, across, and straight down to the other end.
#include "engine/finish/tool.hpp"

class driver;
struct fm_grid;
struct toolpath_seg;

struct chord_limits {
  double deviation = 0.005;  // how far a move may pass below the drop surface
  double min_step = 0.01;    // below this XY distance a move is bridged instead of split
};

// How a machining tolerance is shared out along the road of a toolpath: half to the chords of
// the stepping, at most a quarter to the thinning after it (which moves a chord by up to its own
// tolerance), and the rest to the rounding of the NC program's coordinates, which on a steep
// move shifts its height by the slope times the rounding.
inline constexpr double chord_share_of_tolerance = 0.5;
inline constexpr double thinning_share_of_tolerance = 0.25;
// The ball, held to the model along its normal, where the rounding counts only by its own size,
// gives the chords the rounding's share too.
inline constexpr double ball_chord_share_of_tolerance = 0.75;

// The limits of a stroke driven with a pattern of chord tolerance `tolerance` and minimum
// forward step `min_step`.
chord_limits chord_limits_for(double tolerance, double min_step);
// The tolerance the thinning of such a stroke may use: the engine's thinning tolerance, at most
// its share of the chord tolerance.
double thinning_tolerance_for(double tolerance, double thinning_tolerance);

// Refines every move between two cutting locations (class 0) of the segment in place. The cutter
// is left where it stood, resting on what it rested on.
void refine_chords(tool& cutter, fm_grid* grid, toolpath_seg* segment, const chord_limits& limits);

// The same with the limits of the pattern that drove the segment.
void refine_driven_chords(tool& cutter, fm_grid* grid, const driver& pattern, toolpath_seg* segment);
