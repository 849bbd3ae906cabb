// The bull-nose's and the taper's pushes against the walls down from the free rims of the model
// (see rim_wall.hpp): their sections widen upwards to the cutter radius at the reference height,
// so the rim's part below it is met by their own edge tests.
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/rim_wall.hpp"
#include "engine/finish/taper_cutter.hpp"

int fillet::drop_on_cell_edges(fm_cell* cell) {
  return push_cell_with_rim_walls(*this, flat_radius + corner_radius, cell,
                                  [this](PEDGE* e, PFACET* f) { return push_edge_contact(e, f); });
}

int taper::drop_on_cell_edges(fm_cell* cell) {
  return push_cell_with_rim_walls(*this, top_radius, cell,
                                  [this](PEDGE* e, PFACET* f) { return push_edge_contact(e, f); });
}
