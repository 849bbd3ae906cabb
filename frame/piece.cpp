#include "frame/piece.hpp"

#include "frame/operation.hpp"

Piece piece;

void reset_piece() {
  piece.solids.clear();
  for (int i = 0; i < 3; ++i) piece.box_min[i] = piece.box_max[i] = 0;
  piece.attribute_definition = 0;
  piece.model_built = 0;
  clear_values_loaded_on_piece_reset();  // a new piece starts from the defaults again
}
