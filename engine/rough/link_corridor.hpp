#pragma once
// Whether a link between two cutting positions may stay at depth, and the retract-and-return link
// when it may not. The corridor of a link is the band of half-width (cutter radius + roughing
// allowance) on both sides of the straight XY link.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/rough_method_var.hpp"

class tool;

// 1 when a profile of the list crosses the link's corridor: a ray along either side line meets a
// profile (whose box overlaps that line's) at a point of the line apart from both its ends, or a
// profile whose box overlaps the band has its first node inside the band (strictly between the
// side lines and strictly between the start and the end of the link), as a profile lying there
// whole has. 0 for short links (the
// 3D length below the step over or within 1e-6 of it, or not above the cutter radius by 1e-6),
// for links with no XY extent (below 1e-6), and for an empty or missing list.
int check_link_corridor(const fm_position& start, const fm_position& end, const kez_rough_mthd_var* rough,
                        const tool* cutter, MCX_Lin_List* profiles);

// When the corridor is crossed: a new segment in *out with the points (start + feed distance)
// class 1, (start at the clearance plane) class 2, (end at the clearance plane) class 3, (end +
// feed distance) class 4, and a copy of the end appended to end_points (when given); 1. Else
// nothing is made; 0. The fifth argument is not read.
int add_link_move(const fm_position& start, const fm_position& end, const kez_rough_mthd_var* rough,
                  const tool* cutter, const void* unused, MCX_Lin_List* profiles, MCX_Lin_List* end_points,
                  toolpath_seg** out);
