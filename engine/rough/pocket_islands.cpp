/*
 * Sorts out the islands that lie in a contour, and passes contours to the 2D pocketing library
 * line by line. The island count and the height of a fed chain come from the shared
 * current_pocket, so it must point to the wanted pocket before island_count or feed_island_chain
 * is called.
 */
#include "engine/rough/pocket_islands.hpp"

#include "engine/core/point_in_profile.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/roughing_state.hpp"
#include "pocket/pkt_front_end.hpp"

namespace {

constexpr int island_chain = 1;

bool touches(const kez_coords* node, const kez_wire& boundary) {
  return node != nullptr && point_on_wire(boundary, node->point()) != 0;
}

}  // namespace

int select_islands_inside(kez_profile* contour, MCX_Lin_List* islands, int from, MCX_Lin_List* out) {
  if (contour == nullptr || islands == nullptr || from < 0 || from >= islands->count) return 0;
  const kez_box box = contour->box_xy();
  int moved = 0;
  // Removing an entry brings the next one to the same index, so i advances only past an island
  // that stays.
  for (int i = from; i < islands->count;) {
    auto* island = static_cast<kez_profile*>(lin_item_at(islands, i));
    const bool inside = island != nullptr && island->head != nullptr && box.overlaps_xy(island->box_xy()) &&
                        point_in_profile(*contour, kez_vector(1, 0, 0), island->head->point());
    if (!inside) {
      ++i;
      continue;
    }
    lin_remove_at(islands, i);
    lin_append(out, island);
    moved = 1;
  }
  return moved;
}

int contour_end_touches(const kez_wire* contour, const kez_wire* boundary) {
  if (contour == nullptr || boundary == nullptr || contour->head == nullptr) return 0;
  const kez_coords* ends[4] = {contour->head, contour->head->next, contour->tail, contour->tail->prev};
  for (const kez_coords* node : ends)
    if (touches(node, *boundary)) return 1;
  return 0;
}

short island_count(int* count) {
  *count = current_pocket != nullptr && current_pocket->children != nullptr ? current_pocket->children->count : 0;
  return 1;
}

// On 0 *out keeps its old value, so the caller must test the result first.
short island_profile_at(MCX_Lin_List* list, int i, short use_sub, kez_profile** out) {
  if (list == nullptr) return 0;
  auto* island = static_cast<kez_profile*>(lin_item_at(list, i));
  if (island == nullptr || profile_entered(*island)) return 0;
  kez_profile* profile = use_sub != 0 ? island->sub_profile_at(0) : island;
  if (profile == nullptr) return 0;
  *out = profile;
  return 1;
}

int feed_island_chain(int id, const kez_wire* contour) {
  if (contour == nullptr || current_pocket == nullptr || current_pocket->head == nullptr) return 0;
  pkt_begin_chain(id, island_chain, current_pocket->head->z);
  // A contour of n nodes gives n - 1 lines, and a single node gives an empty chain that still
  // returns 1. No closing line is added: a closed contour has to repeat its first point.
  for (const kez_coords* n = contour->head; n != nullptr && n->next != nullptr; n = n->next)
    pkt_add_line(n->x, n->y, n->next->x, n->next->y);
  pkt_end_chain();
  return 1;
}
