#pragma once
// Process-wide pointers of the faceted model. Both point into pool memory, so the free-all of
// the engine pools sets them to null.
struct fm_grid;
struct MCX_Lin_List;

// The grid most recently finished by kez_model_end; the STL dump writes it.
extern fm_grid* kez_current_grid;

// Every vertex made while a model is being built (kez_model_begin to kez_model_end).
extern MCX_Lin_List* model_vertex_list;
