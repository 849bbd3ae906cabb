#pragma once
// The test solids a roughing road table runs over, and one row of such a table: a solid with the
// settings of its run, named for the test's parameter.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/rough/tests/support/roughing_road.hpp"

struct road_fixture {
  const char* name;
  test_solid (*solid)();
};

// cube, through_hole, pocket_island, hemisphere, stepped_block, t_block, tower_moat.
const std::vector<road_fixture>& road_fixtures();

struct road_row {
  const road_fixture* model;
  roughing_road_settings settings;
  std::string name;
};

void PrintTo(const road_row& row, std::ostream* os);
