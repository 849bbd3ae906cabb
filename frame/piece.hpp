#pragma once
// The piece: the host ids of the picked solids and their box (metres).
#include <cstdint>

#include "platform/host/list.hpp"

struct Piece {
  List<uint32_t> solids{10};
  double box_min[3] = {0, 0, 0};
  double box_max[3] = {0, 0, 0};
  int attribute_definition = 0;
  int16_t model_built = 0;
};

extern Piece piece;

// Empties the piece (solids, box, attribute definition); the piece has no model afterwards.
void reset_piece();
