#pragma once
// Constant Z (waterline) finishing: the model is cut at a series of heights from the top of the
// range down to its bottom; at each the machinable region (level_region.hpp) is found within the
// boundary, the cutter's passes around its contours are made (waterline_level_passes.hpp) and
// handed to the level stack's z toolpath group, which orders the passes of all levels into one
// toolpath at the end (z_toolpath_group.hpp).
//
// Levels: from max z down by the level step, the last one exactly at min z; one level when the
// two agree. Above the model (before the first level with material) the levels with cusp control
// on go down by the step plus the tolerance; once a level has material, the levels end at the
// first one without. With cusp control on, the level step becomes the slope-adaptive step of the
// passes just made.
//
// Shows "Ordering Toolpath" and three timing lines (engine messages 3, 4 and 5, minutes; no
// preparation time is measured, so the first is 0) on the frame's debug line, one progress line
// per pass (message 17), and polls the escape key once per level.
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/toolpath.hpp"

class method_var;
class tool;

// The toolpath (the caller's), or null when nothing was made or the user pressed escape. The
// run takes the boundary (a closed profile in engine units) and deletes it, except on escape,
// where the boundary, the stack and its trees are left to the engine's free-all. min_z and max_z
// are engine units; the toolpath is divided by the record's scale factor.
fm_toolpath* waterline_loop(double min_z, double max_z, fm_grid* grid, tool* cutter, method_var* record,
                            kez_profile* boundary);
