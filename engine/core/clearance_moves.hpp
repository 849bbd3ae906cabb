#pragma once
// Retract and approach insertion over a finished toolpath, and the trimming of a segment's tail.
#include "engine/core/toolpath.hpp"

// Wherever the path passes from cutting (class 0, 8, 9) to clearance (2) a retract location
// (class 1, at the clearance location's XY and the cutting z + d) goes before the clearance
// location and the last cutting location becomes class 5; wherever it passes from clearance back
// to cutting a plunge location (class 4, z = min(clearance z, cutting z + d)) goes before the
// cutting location and the clearance location becomes class 3. Transitions across segment ends
// count too (the new location then opens the later segment). 0, with nothing changed, for a null
// toolpath or one without any location; else 1.
int insert_clearance_moves(fm_toolpath* toolpath, double d);

// One segment of insert_clearance_moves, with the running previous location.
void insert_clearance_moves_seg(toolpath_seg* segment, kez_cutter_tip*& previous, double d);

// Removes the last location and every location directly before it that lies closer than
// `distance` to it in XY; the removed locations are deleted. Nothing for an empty segment.
void drop_trailing_points_xy(toolpath_seg* segment, double distance);
