#include "engine/rough/level_island_material.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/tolerances.hpp"

namespace {

// Even-odd crossing test; a point on the outline may go either way.
bool encloses(const std::vector<double>& x, const std::vector<double>& y, double px, double py) {
  bool inside = false;
  for (size_t i = 0, j = x.size() - 1; i < x.size(); j = i++) {
    if ((y[i] > py) != (y[j] > py) && px < x[j] + (py - y[j]) * (x[i] - x[j]) / (y[i] - y[j])) inside = !inside;
  }
  return inside;
}

}  // namespace

// The mean of the corners of the facet's part above the level (its corners there and where its
// edges cross the level), a point inside that part, off the island's outline. A wall's part
// lies on the outline in plan, and belongs to no island: false for it, and for no part above.
bool level_island_material::part_above(const PFACET* facet, double& px, double& py) const {
  if (std::fabs(facet->normal.z) <= kez_zero_product) return false;
  int n = 0;
  px = py = 0.0;
  for (int k = 0; k < 3; ++k) {
    const PVERTEX* a = facet->corner(k);
    const PVERTEX* b = facet->corner((k + 1) % 3);
    if (a->z > level_z) px += a->x, py += a->y, ++n;
    if ((a->z > level_z) != (b->z > level_z)) {
      const double t = (level_z - a->z) / (b->z - a->z);
      px += a->x + t * (b->x - a->x), py += a->y + t * (b->y - a->y), ++n;
    }
  }
  if (n == 0) return false;
  px /= n;
  py /= n;
  return true;
}

level_island_material::level_island_material(const kez_profile& contour, double z) : level_z(z) {
  for (int i = 0; contour.children != nullptr && i < contour.children->count; ++i) {
    const auto* island = static_cast<const kez_profile*>(lin_item_at(contour.children, i));
    outline o;
    for (const kez_coords* n = island->head; n != nullptr; n = n->next) {
      o.x.push_back(n->x);
      o.y.push_back(n->y);
    }
    if (o.x.size() < 3) {
      islands.clear();  // an island that encloses nothing: the islands cannot be told apart
      return;
    }
    o.min_x = *std::min_element(o.x.begin(), o.x.end());
    o.max_x = *std::max_element(o.x.begin(), o.x.end());
    o.min_y = *std::min_element(o.y.begin(), o.y.end());
    o.max_y = *std::max_element(o.y.begin(), o.y.end());
    islands.push_back(std::move(o));
  }
}

int level_island_material::owner(const PFACET* facet) {
  if (islands.empty() || !(static_cast<double>(facet->max_z()) > level_z)) return -1;
  const auto known = owners.find(facet);
  if (known != owners.end()) return known->second;
  int found = -1;
  double px = 0.0, py = 0.0;
  if (part_above(facet, px, py)) {
    for (size_t i = 0; i < islands.size() && found < 0; ++i) {
      const outline& o = islands[i];
      if (px < o.min_x || px > o.max_x || py < o.min_y || py > o.max_y) continue;
      if (encloses(o.x, o.y, px, py)) found = static_cast<int>(i);
    }
  }
  owners.emplace(facet, found);
  return found;
}

bool level_island_material::passes_by(const PFACET* facet) {
  const int island = owner(facet);
  return island >= 0 && island != driven;
}
