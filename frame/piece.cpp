#include "frame/piece.hpp"

Piece piece;

void reset_piece() {
  piece.solids.clear();
  for (int i = 0; i < 3; ++i) piece.box_min[i] = piece.box_max[i] = 0;
  piece.attribute_definition = 0;
  piece.model_built = 0;
}
