#pragma once
// The face boundaries of the current model, one per face in face-number order, built by the first
// rest-machining run on a model and cleared at the end of every run.
//
// The list lives in engine pools. When the engine frees its pools the list is forgotten (its
// memory is gone with them), so a run stopped half-way never leaves a list that the next run
// takes as already built; nothing of it is touched at exit.
#include "engine/core/engine_list.hpp"

struct face_boundary;
struct fm_grid;

// The process-wide list of face_boundary (made on first use, and again after the pools were freed).
MCX_Lin_List* model_boundary_list();
// Entry i, or null.
face_boundary* model_face_boundary(int face);

// 1 when the face boundaries exist afterwards (an existing list is kept as it is); 0 without a
// grid or when the model has fewer than two faces.
int build_model_boundary_info(fm_grid* grid);

// Frees every face boundary with its sides (not their points); the list is left empty.
void clear_model_boundary_info();
