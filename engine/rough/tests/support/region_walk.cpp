/*
 * Steps down through z levels, handing the region just found to the next call as the tree above
 * it, and owns the trees, the run state and the stock copy until it is destroyed.
 */
#include "engine/rough/tests/support/region_walk.hpp"

#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/tool.hpp"

region_walk::region_walk(fm_grid* grid, tool* cutter, const kez_profile& stock, level_region_settings settings)
    : grid_(grid), cutter_(cutter), stock_(new kez_profile(stock)), settings_(settings) {}

region_walk::~region_walk() {
  for (kez_profile_tree* t : trees_) delete t;
  release_full_region(run_);
  delete stock_;
}

const kez_profile_tree* region_walk::level(double z) {
  auto* section = new kez_profile(*stock_);
  section->set_z(z);
  kez_profile_tree* region = nullptr;
  // The flag follows the last level asked for: after a level without a region the next call is a
  // first one again and gets no previous tree.
  const int first = had_region_ ? 0 : 1;
  had_region_ = level_region(z, section, grid_, settings_, cutter_, first, run_, first ? nullptr : previous_,
                             &region) != 0;
  if (!had_region_) {
    delete section;
    return nullptr;
  }
  trees_.push_back(region);
  previous_ = region;
  return region;
}

tool* region_test_cutter(double diameter, const fm_grid* grid) {
  tool* cutter = make_flat_tool(diameter, 50.0, 100.0, 2.0, 0.0, 0.0, 1.0);
  if (grid != nullptr) {
    cutter->grid_origin_x = grid->origin.x;
    cutter->grid_origin_y = grid->origin.y;
    cutter->cell_size = grid->cell_size;
  }
  return cutter;
}
