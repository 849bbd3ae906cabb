#pragma once
// Process-wide pointers of the faceted model. The grid lives in pool memory and the vertex list
// points into it, so the free-all of the engine pools sets the grid to null and drops the list.
#include "engine/core/record_array.hpp"

struct fm_grid;
struct PVERTEX;

// The grid most recently finished by kez_model_end; the STL dump writes it.
extern fm_grid* kez_current_grid;

// Every vertex made while a model is being built (kez_model_begin to kez_model_end), held in
// system memory so that a finished model leaves no list nodes behind in the pools.
using kez_vertex_list = kez_record_array<PVERTEX>;
extern kez_vertex_list* model_vertex_list;

// Frees model_vertex_list (when there is one) and sets it to null.
void drop_model_vertex_list();
