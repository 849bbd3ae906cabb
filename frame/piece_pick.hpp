#pragma once
// Menu command 2: the piece from solids picked in the host model, and what the frame asks of
// those solids afterwards (validity, face marks, highlight).
#include <cstdint>

#include "frame/piece.hpp"
#include "frame/piece_model.hpp"

// Picks the solids and builds the piece model. 1 when solids were picked and the model built;
// 0 when nothing was picked, a kernel box query failed, the piece dialog was cancelled or the
// faceting failed (the highlight is removed in every case). The piece is reset first, so a
// cancelled pick leaves no piece.
int16_t pick_piece();

// 1 for an empty piece or when the kernel finds every solid valid; 0 at the first that is not.
int16_t piece_is_valid(const Piece& of);

// Removes the piece's attribute from every solid that has it.
void clear_face_marks(const Piece& of);

// Highlights the piece's solids (on = 1) or removes their highlight (0).
void highlight_solids(const Piece& of, int16_t on);

// The piece dialog: machining tolerance (user unit) and maximum angle error (degrees). On OK the
// values go back into the configuration (metres, radians) and the result is 1; otherwise 0 and
// nothing changes.
int16_t edit_piece_parameters();

// The piece dialog, then the model from the configured grid size, tolerance and angle. 0 when
// the dialog is cancelled or the build fails; the holder's built flag is the result.
int16_t build_piece_model_with_dialog(PieceModel& holder, Piece& of);

// Empties the piece, frees its engine model and drops the current tool.
void reset_piece_and_model();
