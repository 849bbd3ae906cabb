/*
 * Holds the table of solid builders, made on the first call and kept to the program's end so that
 * a row's pointer into it stays valid, and prints rows for test messages.
 */
#include "engine/rough/tests/support/road_fixtures.hpp"

const std::vector<road_fixture>& road_fixtures() {
  static const std::vector<road_fixture> fixtures = {
      {"cube", cube_solid},
      {"through_hole", through_hole_solid},
      {"pocket_island", pocket_island_solid},
      {"hemisphere", [] { return hemisphere_plate_solid(); }},
      {"stepped_block", stepped_block_solid},
      {"t_block", t_block_solid},
      {"tower_moat", tower_moat_solid},
  };
  return fixtures;
}

void PrintTo(const road_row& row, std::ostream* os) { *os << row.model->name << ": " << describe(row.settings); }
