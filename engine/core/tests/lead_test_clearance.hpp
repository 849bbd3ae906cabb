#pragma once
// A stand-in cutter for the lead tests: a flat floor and, optionally, one block standing on it.
// The cutter is a cylinder of the given radius whose lowest point lies tip_offset below its
// reference point; it is clear when that point is not below the floor and its disc does not
// reach into the block below the block's top. Every query is recorded.
#include <algorithm>
#include <vector>

#include "engine/core/lead_clearance.hpp"
#include "engine/core/position.hpp"

struct test_block {
  double x_min, y_min, x_max, y_max, top;
};

class test_clearance final : public kez_clearance {
 public:
  double floor_z = 0.0;
  double radius = 2.5;
  double tip = 0.0;
  bool has_block = false;
  test_block block{};
  std::vector<fm_position> queries;

  double tip_offset() override { return tip; }
  int clear_at(double x, double y, double z) override {
    queries.emplace_back(x, y, z);
    const double bottom = z - tip;
    if (bottom < floor_z - 1e-9) return 0;
    if (!has_block || bottom >= block.top) return 1;
    const double dx = std::max({block.x_min - x, 0.0, x - block.x_max});
    const double dy = std::max({block.y_min - y, 0.0, y - block.y_max});
    return dx * dx + dy * dy < radius * radius ? 0 : 1;
  }
};
