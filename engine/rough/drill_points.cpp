/*
 * Records plunge points in a pocket's entry list and marks those of the level above that a deeper
 * plunge at the same place replaces.
 */
#include "engine/rough/drill_points.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

kez_drill_point* drill_at(const kez_profile* p, int i) {
  return static_cast<kez_drill_point*>(lin_item_at(p->entries, i));
}

// A pocket without an entry list counts as having none, so the loops below do not run.
int entry_count(const kez_profile* p) { return p->entries != nullptr ? p->entries->count : 0; }

// Z is left out, since the points compared belong to different levels.
bool same_xy(const kez_drill_point& a, const kez_drill_point& b) {
  return std::fabs(a.x - b.x) < kez_coordinate_tolerance && std::fabs(a.y - b.y) < kez_coordinate_tolerance;
}

}  // namespace

void add_drill_point(kez_profile* pocket, const kez_profile* profile) {
  if (pocket == nullptr || profile == nullptr || pocket->head == nullptr || profile->head == nullptr) return;
  pocket->add_entry(new kez_drill_point(profile->head->x, profile->head->y, pocket->head->z));
}

void reuse_drill_points(kez_profile* pocket) {
  if (pocket == nullptr || pocket->source == nullptr) return;
  const kez_profile* source = pocket->source;
  for (int i = 0; i < entry_count(pocket); ++i) {
    const kez_drill_point* d = drill_at(pocket, i);
    for (int j = 0; j < entry_count(source); ++j) {
      kez_drill_point* above = drill_at(source, j);
      if (above->used != 0 || !same_xy(*above, *d)) continue;
      // One match per drill point: two plunges at the same place mark two points above, as the
      // first is skipped once used.
      above->used = 1;
      break;
    }
  }
}
