#pragma once
// A sharp-change element through given points, for tests of the element's own geometry: the
// points are PVERTEX records the fixture owns (as the model owns a side's corners).
#include <vector>

#include "engine/rough/sharp_change.hpp"

class element_of_points {
 public:
  explicit element_of_points(const std::vector<fm_position>& points, int face = 1, int neighbour = 2);
  ~element_of_points();
  element_of_points(const element_of_points&) = delete;
  element_of_points& operator=(const element_of_points&) = delete;

  // The element, the fixture's until taken (a boundary then owns it).
  sharp_change_element* element;
  sharp_change_element* take();
  std::vector<fm_position> positions() const;

 private:
  std::vector<PVERTEX*> vertices_;
  bool taken_ = false;
};
