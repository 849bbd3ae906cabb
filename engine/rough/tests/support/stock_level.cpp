/*
 * Builds a profile tree from an empty list and wraps it in one square; the tree and its level are
 * deleted together.
 */
#include "engine/rough/tests/support/stock_level.hpp"

#include "engine/core/tests/support/wire_shapes.hpp"

stock_level::stock_level(double x0, double y0, double side, double z) : tree_(new kez_profile_tree()) {
  level_ = new kez_stack_level(1, z, tree_);
  auto* list = new MCX_Lin_List();
  build_profile_tree(tree_, list);
  lin_destroy(list);
  tree_->wrap_with_stock(make_profile(square_points(x0, y0, side, z)));
}

stock_level::~stock_level() {
  delete tree_;
  delete level_;
}
