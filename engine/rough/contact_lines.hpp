#pragma once
// The contact lines of a rest-machining corner and the drops they are made of. The lines bound
// the material that the previous ball left along the corner, as positions of the rest cutter's
// axis: line 1 on the neighbouring face's side, line 2 on the probed face's side.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"

class tool;
struct fm_grid;

// Lowers the cutter at p's x and y onto the model (the cells under its footprint). 1 with p's z
// the cutter's tip height and `contact` its contact point; 0 (both unchanged) when nothing lies
// under it. The cutter takes the grid's origin and cell size, and its candidate sets are cleared
// afterwards.
int drop_tool_at(fm_position& p, fm_position& contact, tool* cutter, fm_grid* grid);

// Moves points of a line of fm_position records where it runs back on itself, never removing
// one: a run of points that turns back is laid onto the good segments around it, a single spike
// takes the point after it.
void clean_contact_line(MCX_Lin_List* line);

// Deletes the line's points and empties it.
void free_contact_line(MCX_Lin_List* line);
