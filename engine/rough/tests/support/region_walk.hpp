#pragma once
// Level regions asked for from the top down as the roughing run asks for them (level_region with
// the first flag while no level had a region, the region above as the previous tree), for tests
// that look at each level's tree. The walk keeps every tree and stock copy until it goes.
#include <vector>

#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/level_region.hpp"
#include "engine/rough/profile_tree.hpp"

class tool;

class region_walk {
 public:
  // The stock contour is copied; the cutter's grid fields must be set (region_test_cutter).
  region_walk(fm_grid* grid, tool* cutter, const kez_profile& stock, level_region_settings settings = {});
  ~region_walk();
  region_walk(const region_walk&) = delete;
  region_walk& operator=(const region_walk&) = delete;

  // The region at z, or null (the stock copy of a level without a region is deleted).
  const kez_profile_tree* level(double z);
  const level_region_run& run() const { return run_; }
  const kez_profile& stock() const { return *stock_; }

 private:
  fm_grid* grid_;
  tool* cutter_;
  kez_profile* stock_;
  level_region_settings settings_;
  level_region_run run_;
  kez_profile_tree* previous_ = nullptr;
  bool had_region_ = false;
  std::vector<kez_profile_tree*> trees_;
};

// A flat cutter of the diameter for the region tests (the caller deletes it), made by the
// factory so that the tip offset the regions read is its own; with a grid, its grid fields are
// set from it as the z-level runs set them.
tool* region_test_cutter(double diameter, const fm_grid* grid = nullptr);
