#pragma once
// A stack level at z whose profile tree holds nothing but the stock contour on top (the square
// x0, y0 of the side, counter-clockwise from its lower left corner), for tests of the entries from
// outside the material; released with the object.
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_tree.hpp"

class stock_level {
 public:
  stock_level(double x0, double y0, double side, double z);
  ~stock_level();
  stock_level(const stock_level&) = delete;
  stock_level& operator=(const stock_level&) = delete;
  kez_stack_level* level() const { return level_; }

 private:
  kez_profile_tree* tree_;
  kez_stack_level* level_;
};
