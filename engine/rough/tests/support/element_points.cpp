/*
 * Strings a sharp-change element through given points, its length being the sum of the straight
 * distances between neighbours. The vertices belong to the fixture throughout, but the element
 * only until take is called, after which the destructor leaves it alone. The fixture must
 * therefore outlive a taken element whose points are still read.
 */
#include "engine/rough/tests/support/element_points.hpp"

#include "engine/core/faceted_model.hpp"

element_of_points::element_of_points(const std::vector<fm_position>& points, int face, int neighbour)
    : element(new sharp_change_element()) {
  for (const fm_position& p : points) {
    vertices_.push_back(new PVERTEX(p, -1));
    lin_append(element->points, vertices_.back());
  }
  // Written as k + 1 < size() because size() - 1 would wrap round for an empty list.
  for (std::size_t k = 0; k + 1 < points.size(); ++k) element->length += fm_position::distance(points[k], points[k + 1]);
  element->face = face;
  element->neighbour_face = neighbour;
}

element_of_points::~element_of_points() {
  if (!taken_) delete element;
  for (PVERTEX* v : vertices_) delete v;
}

sharp_change_element* element_of_points::take() {
  taken_ = true;
  return element;
}

std::vector<fm_position> element_of_points::positions() const {
  std::vector<fm_position> out;
  for (int i = 0; i < element->point_count(); ++i) out.push_back(element->position(i));
  return out;
}
