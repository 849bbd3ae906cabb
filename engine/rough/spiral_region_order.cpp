// The order of a spiral region's child regions along the parent's last contour.
#include <algorithm>
#include <vector>

#include "engine/core/coords.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

bool same_place(const fm_position& a, const fm_position& b) { return same_point(a, b) != 0; }

}  // namespace

double contour_length_to(const kez_key_point& key, const kez_profile* contour) {
  if (contour == nullptr || contour->head == nullptr) return 0.0;
  const fm_position target = key.point();
  if (same_place(contour->head->point(), target)) return 0.0;
  double length = 0.0;
  for (const kez_coords* n = contour->head; n->next != nullptr; n = n->next) {
    length += fm_position::distance(n->point(), n->next->point());
    if (same_place(n->next->point(), target)) break;
  }
  return length;
}

void kez_spiral_toolpath_region::order_children() {
  std::vector<kez_key_point*> keys;
  for (int i = 0; key_points != nullptr && i < key_points->count; ++i) keys.push_back(key_point_at(i));
  const kez_profile* last = last_contour();
  for (kez_key_point* k : keys) k->length = contour_length_to(*k, last);
  // Stable, so that equal lengths keep their order and a run repeats exactly.
  std::stable_sort(keys.begin(), keys.end(), [](const kez_key_point* a, const kez_key_point* b) {
    return a->length < b->length;
  });
  if (key_points != nullptr) lin_clear(key_points);
  for (kez_key_point* k : keys) lin_append(key_points, k);

  std::vector<kez_spiral_toolpath_region*> waiting;
  for (int i = 0; i < child_count(); ++i) waiting.push_back(child_at(i));
  if (child_regions != nullptr) lin_clear(child_regions);
  for (const kez_key_point* k : keys) {
    auto match = std::find_if(waiting.begin(), waiting.end(), [&](const kez_spiral_toolpath_region* child) {
      return child != nullptr && same_place(child->bridge, k->point());
    });
    if (match == waiting.end()) continue;
    add_child_region(*match);
    *match = nullptr;
  }
  // A child region no key point leads to is left out of the machining; it is deleted, not lost.
  for (kez_spiral_toolpath_region* child : waiting) delete child;
}
