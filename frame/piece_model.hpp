#pragma once
// The engine's faceted model of the piece: the holder, the faceting of the picked solids through
// the kernel's graphical output, and the release of the model.
#include <cstdint>

#include "engine/core/box.hpp"
#include "engine/core/faceted_model.hpp"
#include "frame/piece.hpp"

// The holder of the piece's engine model. Process-wide and plain: the engine's pools, not this
// record, own the box and the grid, so nothing is freed at exit.
struct PieceModel {
  kez_box* box = nullptr;   // millimetres
  fm_grid* model = nullptr;
  double cell_size = 2.0;          // metres
  double chordal_tolerance = 0.01;  // metres
  double angle = 5.0 * 0.0174532925199433;  // radians
  int16_t built = 0;
  uint32_t generation = 0;  // of the engine pools the box and grid came from
};

extern PieceModel piece_model;

// Deletes the engine model and box the holder has (also those of a build that failed half way);
// built becomes 0. After a free-all of the engine pools they are only forgotten.
void free_piece_model(PieceModel& holder);

// Faceting state of one run: faces begun, triangles taken, and the box of their corners (metres).
struct FacetingState {
  int faces = 0;
  int triangles = 0;
  double min[3], max[3];
  fm_grid* model = nullptr;  // the grid the callbacks fill
  bool model_refused = false;  // the grid refused a triangle for its memory limit
};
FacetingState& faceting_state();
// Face and triangle counters back to 0 (after a build from a triangle file).
void reset_faceting_counters();

// The kernel's graphical-output callbacks of the frame. A triangle before any face, or one the grid
// refuses for its memory limit, gets error -1011; a triangle whose corners span no plane is
// skipped and not counted.
void piece_open_segment(int segment_type, uint32_t key, int* error);
void piece_close_segment(int segment_type, uint32_t key, int* error);
void piece_output_segment(const int* info, const double* geometry, int* error);

// Facets every solid of the piece into a new engine model over the piece's box (cell size,
// chordal tolerance in metres, angle in radians). 1 on success, the model in `out` and the
// piece box then the box of the triangles. 0 for a cell size <= 0, an engine refusal (a grid past
// its memory limit is shown) or a kernel error (shown). The kernel's output table is restored on
// every way out.
int16_t build_piece_model(PieceModel& holder, double cell_size, double chordal_tolerance, double angle, Piece& of,
                          fm_grid** out);

// Makes a new engine box and grid over the piece box (times 1000) and begins a model. 0 when the
// engine refuses; the holder then has neither.
int16_t begin_piece_grid(PieceModel& holder, const Piece& of, double cell_size);

// Writes the finished model as ASCII STL to "cxpiece.stl" in the host's work folder (debug mode).
void write_debug_stl();
