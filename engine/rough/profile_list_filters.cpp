/*
 * Thins out lists of contours: one function deletes those with too few nodes, the other moves out
 * those that stand alone and leaves the rest marked.
 */
#include "engine/rough/profile_list_filters.hpp"

#include <vector>

#include "engine/rough/profile_marks.hpp"
#include "engine/rough/rough_list_items.hpp"

namespace {

constexpr int fewest_kept_nodes = 4;

}  // namespace

void remove_small_profiles(MCX_Lin_List* list) {
  for (int i = 0; i < list->count;) {
    kez_profile* p = profile_at(list, i);
    p->remove_collinear();
    if (p->count >= fewest_kept_nodes) {
      ++i;
      continue;
    }
    lin_remove_at(list, i);
    delete p;
  }
}

void split_isolated_profiles(MCX_Lin_List* list, MCX_Lin_List* out) {
  const int n = list->count;
  std::vector<kez_box> boxes;
  for (int i = 0; i < n; ++i) boxes.push_back(profile_at(list, i)->box_xy());
  // Each pair is compared once and flags both its members, so a profile overlapped only by a later
  // one is kept back too.
  std::vector<bool> overlapping(n, false);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (boxes[i].overlaps_xy(boxes[j])) overlapping[i] = overlapping[j] = true;
  std::vector<kez_profile*> kept;
  for (int i = 0; i < n; ++i) {
    kez_profile* p = profile_at(list, i);
    if (overlapping[i]) {
      mark_profile_excluded(*p);
      kept.push_back(p);
    } else {
      lin_append(out, p);
    }
  }
  // The kept profiles outlive the clearing of the list and go back in their old order.
  lin_clear(list);
  for (kez_profile* p : kept) lin_append(list, p);
}
