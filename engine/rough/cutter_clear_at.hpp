#pragma once
// Whether the roughing cutter can stand at a point without touching the model.
#include "engine/core/faceted_model.hpp"
#include "engine/core/position.hpp"

class tool;

// Puts the cutter with its tip at the point (its reference point the tip offset above it) and
// answers 1 when its clear test against the grid (tool::check_clear) finds no contact higher than
// 0.01 above it, else 0 (also without a grid: nothing says it is clear). The cutter's grid fields
// must be set. The cutter keeps the position.
int cutter_clear_at(tool* cutter, fm_grid* grid, const fm_position& point);
