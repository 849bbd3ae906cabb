#pragma once
// The calls through which the frame builds the faceted model, and the ASCII STL dump:
//   kez_grid_init -> kez_model_begin -> (kez_model_add_face, kez_model_add_triangle ...) per face
//   -> kez_model_end -> optionally kez_grid_write_stl.
// Each answers 1 for success and 0 when it refuses (what it refuses is listed per call).
#include <cstdio>

#include "engine/core/box.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/position.hpp"

// Makes the grid over the box. 0 (and out untouched) for a cell size of 2e-6 or less,
// non-finite values, or a grid too large to number or to hold (kez_grid_memory_limit).
int kez_grid_init(const kez_box& box, double cell_size, fm_grid** out);

// Starts a model: the parameter import takes `import_value` and model_vertex_list becomes a new
// empty list (an earlier one is freed). The first argument has no effect. Always 1.
int kez_model_begin(int unused, int import_value);

// Appends a new face to the grid (faces are numbered 0, 1, 2 ... as added). 0 for a null grid.
int kez_model_add_face(int unused, fm_grid* grid);

// Multiplies the corners by scale in place (the caller's points change) and adds the triangle to
// face `face`; the normal has no effect. 0, with nothing added or changed, for a null grid, before
// kez_model_begin, for a face number that names no face, or for a non-finite corner or scale.
// 0 also once the grid has refused a facet for its memory limit (fm_grid::memory_refused): the
// model is then incomplete. A triangle with two corners 1e-5 or closer is dropped with result 1.
int kez_model_add_triangle(fm_grid* grid, int face, fm_position* c1, fm_position* c2, fm_position* c3,
                           const kez_vector* normal, double scale);

// Sorts the grid's cells, makes it kez_current_grid and drops model_vertex_list. 0 for null.
int kez_model_end(fm_grid* grid);

// Writes kez_current_grid as ASCII STL to the open stream. 0 when the stream is null, there is no
// current grid, or the stream reports an error after the dump.
int kez_grid_write_stl(std::FILE* stream);

// Writes the grid as ASCII STL: "solid block", each facet once (columns outer, rows inner, each
// cell in its list order), numbers as "%lf" in the C locale, LF line ends.
void fm_grid_write_stl(fm_grid* grid, std::FILE* stream);
