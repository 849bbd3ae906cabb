/*
 * Keeps on a pocket copies of the contours that need a drilled entry, and cancels an entry of the
 * pocket above when the new one starts in it. register_pocket_entries picks the contours and
 * add_pocket_entry handles them one by one, so one pocket can mark several entries above.
 */
#include "engine/rough/pocket_entry_contours.hpp"

#include "engine/core/point_in_profile.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/rough_list_items.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

// The insertion comes last because it changes the entry contour: it is tried only when s is
// neither inside nor already a vertex.
bool starts_in(kez_profile& entry, const fm_position& s) {
  kez_coords *before = nullptr, *after = nullptr;
  return point_in_profile(entry, kez_vector(1.0, 0.0, 0.0), s) != 0 ||
         entry.vertex_neighbours(s, &before, &after) != 0 || entry.insert_point(s) != 0;
}

}  // namespace

void register_pocket_entries(kez_profile* pocket, MCX_Lin_List* regions) {
  for (int i = 0; regions != nullptr && i < regions->count; ++i) {
    const kez_profile* first = static_cast<kez_toolpath_region*>(lin_item_at(regions, i))->contour_at(0);
    if (first != nullptr && !profile_entered(*first)) add_pocket_entry(pocket, first);
  }
}

void add_pocket_entry(kez_profile* pocket, const kez_profile* contour) {
  if (contour->head == nullptr) return;
  pocket->add_entry(new kez_profile(*contour));
  const kez_profile* above = pocket->source;
  if (above == nullptr || above->head == nullptr || above->entries == nullptr) return;
  const fm_position s(contour->head->x, contour->head->y, above->head->z);
  for (int i = 0; i < above->entries->count; ++i) {
    kez_profile* entry = profile_at(above->entries, i);
    if (profile_entered(*entry) || !starts_in(*entry, s)) continue;
    mark_profile_entered(*entry);
    return;
  }
}
