#pragma once
// The level passes of a roughing run. Per level of the sequence: the progress line (engine
// message 16 with the level number), the escape poll, the level's region (level_region.hpp) or,
// while the model is not reached, the whole stock section as one pocket without islands (its
// source the section of the level above), stacked under the level's number; and, when toolpaths
// are generated, the clearing of that level at once. The passes end with the sequence, at the
// first level without a region once the model was reached, or at a level whose stock lies wholly
// in the material.
#include "engine/core/faceted_model.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/wire.hpp"

class kez_stack;
class rough_level_sequence;
class tool;

enum class rough_clearing { spiral, zigzag };

// 1 when the passes ended, 0 when the user pressed escape (the stack holds the levels stacked
// so far). The stock contour is closed and in engine units; the cutter's grid fields are set.
int stack_rough_levels(rough_clearing kind, const kez_wire* stock, rough_level_sequence& levels, fm_grid* grid,
                       tool* cutter, kez_rough_mthd_var* record, bool generate, kez_stack* stack);
