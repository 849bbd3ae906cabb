/*
 * List items are untyped pointers that these helpers cast to the type each list is expected to
 * hold, so a list of other items would go unnoticed. The profile walk appends the tree's own
 * profiles, not copies, and scaling changes the points in place.
 */
#include "engine/rough/rough_toolpath_points.hpp"

#include <cmath>

#include "engine/core/coords.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/rough/profile_tree.hpp"

namespace {

fm_position* point_at(MCX_Lin_List* list, int i) { return static_cast<fm_position*>(lin_item_at(list, i)); }

// Returns the first match in list order; z is ignored, so points at different depths of one plunge
// count as the same.
fm_position* find_same_xy(MCX_Lin_List* list, const fm_position& p) {
  for (int i = 0; i < list->count; ++i) {
    fm_position* q = point_at(list, i);
    if (std::fabs(q->x - p.x) < kez_coordinate_tolerance && std::fabs(q->y - p.y) < kez_coordinate_tolerance) return q;
  }
  return nullptr;
}

fm_position* find_same(MCX_Lin_List* list, const fm_position& p) {
  for (int i = 0; i < list->count; ++i)
    if (same_point(*point_at(list, i), p)) return point_at(list, i);
  return nullptr;
}

}  // namespace

kez_cutter_tip* append_toolpath_point(const fm_position& position, int point_class, toolpath_seg* segment) {
  auto* tip = new kez_cutter_tip(position);
  // Class 5 gives flags of 0x50; a class above 15 loses its upper bits, so 17 would become 1.
  tip->flags = static_cast<std::uint8_t>((tip->flags & ~0xFFu) | ((point_class & 0x0F) << 4));
  segment->append(tip);
  return tip;
}

void merge_drill_point(MCX_Lin_List* level_list, MCX_Lin_List* drill_list, const fm_position& point, double level_z) {
  fm_position* listed = find_same_xy(drill_list, point);
  if (listed == nullptr) {
    lin_append(level_list, new fm_position(point.x, point.y, level_z));
    lin_append(drill_list, new fm_position(point));
    return;
  }
  if (listed->z <= point.z) return;
  // The level point is looked up by the listed point's old z, so this must come before listed->z
  // changes. A point first listed at z 5 on level 10 stands at 10 in the level list, finds no
  // match there, and only its drill list entry is lowered.
  if (fm_position* level = find_same(level_list, *listed)) level->z = point.z;
  listed->z = point.z;
}

void collect_profile_subtree(kez_profile* profile, MCX_Lin_List* out, int include) {
  if (profile == nullptr) return;
  // Leaving this profile out does not leave out its children, which are always visited with
  // include set to 1.
  if (include != 0) lin_append(out, profile);
  if (profile->children == nullptr) return;
  for (int i = 0; i < profile->children->count; ++i)
    collect_profile_subtree(static_cast<kez_profile*>(lin_item_at(profile->children, i)), out, 1);
}

void collect_tree_profiles(const kez_profile_tree* tree, MCX_Lin_List* out) {
  MCX_Lin_List* top = tree != nullptr ? tree->level_list(1) : nullptr;
  if (top == nullptr) return;
  for (int i = 0; i < top->count; ++i)
    collect_profile_subtree(static_cast<kez_profile*>(lin_item_at(top, i)), out, tree->top_from_slice);
}

void scale_point_list(MCX_Lin_List* points, double factor) {
  // Dividing undoes an earlier multiplication by the same factor: 50.8 at factor 25.4 gives 2.
  if (points == nullptr || std::fabs(factor - 1.0) < kez_unit_scale_tolerance) return;
  for (int i = 0; i < points->count; ++i) {
    fm_position* p = point_at(points, i);
    if (p != nullptr) p->set(p->x / factor, p->y / factor, p->z / factor);
  }
}
