#pragma once
// The strips of a pocket that the zig-zag scan misses. The scan's rows lie one step over apart, so
// a strip of the cutter-centre region narrower than that between two contours (a wall and an
// island, two islands) can lie between two rows and get none; a row that runs along such a
// contour, within rounding of it, is dropped as well. Without a profile cut nothing else reaches
// that material. The contours themselves are cutter paths: the parts of them that lie farther
// from every stroke than the rows can cover from there are cut as strokes of their own.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"

// With s the step over: every part of the piece's boundary and of the island contours (closed;
// the parts inside the piece and not inside another island) that lies farther than s / 2 (in XY)
// from every stroke of the list, sampled s / 4 apart, becomes a new open stroke at z appended to
// the list; each reaches on to the neighbouring samples that the strokes cover (when they lie in
// the region). A material point of such a strip lies within s / 2 of its contour, and one beside
// a covered sample within s of a stroke: within the cutter radius either way while the step over
// is at most the radius. The islands are not changed.
void add_band_strokes(const kez_profile& piece, MCX_Lin_List* islands, double step, double z, MCX_Lin_List* strokes);
