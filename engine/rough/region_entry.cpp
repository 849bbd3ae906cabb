/*
 * Brings the cutter into the first contour of a region and decides whether the lift before that
 * region stays. In add_region_entry a contour marked entered goes to entry_from_outside; otherwise
 * the drill points are searched, the approach from above is written and link_to_next_profile joins
 * a drill point found to the contour. region_link_needed works out its entry point from found and
 * drill in the same way, so it needs the values that belong to the same contour.
 */
#include "engine/rough/region_entry.hpp"

#include <cmath>

#include "engine/core/coords.hpp"
#include "engine/core/point_in_profile.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/entry_from_outside.hpp"
#include "engine/rough/link_corridor.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/rough_toolpath_points.hpp"

namespace {

// No drill point lies this far from a contour.
constexpr double no_distance = 999999.0;

bool same_xy(const fm_position& a, const fm_position& b) {
  return std::fabs(a.x - b.x) < kez_coordinate_tolerance && std::fabs(a.y - b.y) < kez_coordinate_tolerance;
}

// The contour's nodes from the one at p (the first such node) to its end, class 0.
void append_nodes_from(const kez_profile& contour, const fm_position& p, toolpath_seg* segment) {
  // A p that matches no node runs the search off the end, and nothing is appended.
  const kez_coords* n = contour.head;
  while (n != nullptr && !same_point(n->point(), p)) n = n->next;
  for (; n != nullptr; n = n->next) append_toolpath_point(n->point(), kez_class_cut, segment);
}

void link_from_inside(const fm_position& drill, kez_profile* contour, const kez_rough_mthd_var* rough, tool* cutter,
                      MCX_Lin_List* level_profiles, toolpath_seg* segment) {
  append_toolpath_point(drill, kez_class_cut, segment);
  // Copied before the contour is turned, because start_profile_nearest moves the head and the old
  // start is needed to put it back.
  const fm_position first = contour->head->point();
  const double d = fm_position::distance(drill, first);
  // Either limit is enough: with a diameter of 10 and a step over of 6, a way of 5.5 ends here
  // although it exceeds the radius, while a way of 7 goes on to the corridor test.
  if (d <= cutter->diameter / 2 || d <= rough->step_over) return;
  if (check_link_corridor(first, drill, rough, cutter, level_profiles) == 0) return;
  start_profile_nearest(drill, *contour);
  const fm_position nearest = contour->head->point();
  if (same_point(nearest, first)) return;
  // The old start goes back before the nodes are appended, so the cut runs from the nearest point
  // to the contour's own end and not a whole round.
  contour->start_at_nearest(first);
  append_nodes_from(*contour, nearest, segment);
}

}  // namespace

drill_kind find_entry_drill_point(kez_profile* contour, MCX_Lin_List* drill_points, fm_position& drill) {
  drill_kind found = drill_kind::none;
  if (contour->head == nullptr || drill_points == nullptr) return found;
  const double z = contour->head->z;
  const fm_position reference = contour->tail->point();
  double best = no_distance;
  for (int i = 0; i < drill_points->count; ++i) {
    const auto* d = static_cast<const fm_position*>(lin_item_at(drill_points, i));
    // With the contour at z -10, a point at -5 is skipped and one at -12 is used, moved up to -10
    // for the tests that follow.
    if (d->z - z >= kez_coordinate_tolerance) continue;
    const fm_position candidate(d->x, d->y, z);
    drill_kind kind = drill_kind::none;
    if (point_in_profile(*contour, kez_vector(1.0, 0.0, 0.0), candidate))
      kind = drill_kind::inside;
    else if (point_on_wire(*contour, candidate))
      kind = drill_kind::on_contour;
    else
      continue;
    const double distance = fm_position::distance(candidate, reference);
    // The first match is taken whatever its distance, so a point further away than no_distance
    // still counts.
    if (found == drill_kind::none || distance < best) {
      best = distance;
      drill = candidate;
      found = kind;
    }
    if (distance < kez_zero_length) break;
  }
  return found;
}

void link_to_next_profile(const fm_position& drill, drill_kind kind, kez_profile* contour,
                          const kez_rough_mthd_var* rough, tool* cutter, MCX_Lin_List* level_profiles,
                          toolpath_seg* segment) {
  if (contour->head == nullptr || kind == drill_kind::none || same_xy(drill, contour->head->point())) return;
  if (kind == drill_kind::inside) {
    link_from_inside(drill, contour, rough, cutter, level_profiles, segment);
    return;
  }
  // The drill point has to be a node before append_nodes_from searches for it.
  contour->insert_point(drill);
  append_nodes_from(*contour, drill, segment);
}

void add_region_entry(kez_stack_level* level, kez_profile* contour, int first, const fm_position& current,
                      const kez_rough_mthd_var* rough, tool* cutter, MCX_Lin_List* level_profiles, int /*ramp*/,
                      toolpath_seg* segment, MCX_Lin_List* drill_points, fm_position& drill, int& found,
                      fm_position& entry) {
  found = 0;
  if (contour->head == nullptr) return;
  if (profile_entered(*contour)) {
    entry = first ? fm_position(rough->start_x, rough->start_y, rough->start_z) : current;
    entry.z = contour->head->z;
    entry_from_outside(level, contour, entry, segment, rough, cutter);
    return;
  }
  drill_kind kind = drill_kind::none;
  if (drill_points != nullptr && drill_points->count > 0) kind = find_entry_drill_point(contour, drill_points, drill);
  found = kind != drill_kind::none ? 1 : 0;
  entry = found ? drill : contour->head->point();
  append_toolpath_point({entry.x, entry.y, rough->clearance_pln}, kez_class_over_start, segment);
  // With the clearance plane at 50, the contour at -10 and a feed distance of 2, the approach has
  // the heights 50 and -8.
  append_toolpath_point({entry.x, entry.y, contour->head->z + rough->feed_distance}, kez_class_plunge, segment);
  if (found) link_to_next_profile(drill, kind, contour, rough, cutter, level_profiles, segment);
}

void region_link_needed(int first, const fm_position& current, MCX_Lin_List* level_profiles, kez_profile* contour,
                        int found, const fm_position& drill, const kez_rough_mthd_var* rough, tool* cutter,
                        fm_position& entry, int* keep) {
  if (first != 0 || contour->head == nullptr) return;
  // Written before the test for level profiles, so entry is set even when keep is left alone.
  entry = found ? drill : contour->head->point();
  if (level_profiles == nullptr || level_profiles->count == 0) return;
  *keep = profile_entered(*contour) ? 1 : check_link_corridor(current, entry, rough, cutter, level_profiles);
}
