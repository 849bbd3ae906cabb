// The machining order of a zig-zag region: strokes and closed profiles nearest first.
#include <limits>

#include "engine/core/wire_functions.hpp"
#include "engine/rough/drill_points.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

double distance_to(const fm_position& p, const kez_coords* n) { return fm_position::distance(p, n->point()); }

int count_of(const MCX_Lin_List* list) { return list != nullptr ? list->count : 0; }

kez_profile* item(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

}  // namespace

void kez_zigzag_toolpath_region::order_region_profiles(const fm_position& s, fm_position& end, kez_profile* pocket,
                                                       int ramp) {
  const bool have_strokes = count_of(strokes) > 0, have_closed = count_of(closed_profiles) > 0;
  if (!have_strokes && !have_closed) return;
  if (!have_strokes) {
    order_closed(s, end);
    return;
  }
  end = s;
  order_strokes(s, end, pocket, ramp);
  if (!have_closed) return;
  // The closed profile on which the strokes ended is entered there.
  for (int i = 0; i < closed_profiles->count; ++i) {
    kez_profile* p = item(closed_profiles, i);
    if (!point_on_wire(*p, end)) continue;
    lin_remove_at(closed_profiles, i);
    p->insert_point(end);
    p->start_at_nearest(end);
    add_contour(p);
    break;
  }
  if (closed_profiles->count > 0) order_closed(fm_position(end), end);
}

// One profile restarts nearest to s. Several: each pick is the profile whose first point lies
// nearest to the fixed s (after the first one left is turned to start at its vertex nearest to
// s); the pick then restarts nearest to where the last one ended.
void kez_zigzag_toolpath_region::order_closed(const fm_position& s, fm_position& end) {
  if (closed_profiles->count == 1) {
    kez_profile* p = item(closed_profiles, 0);
    lin_remove_at(closed_profiles, 0);
    start_profile_nearest(s, *p);
    add_contour(p);
    end = p->tail->point();
    return;
  }
  end = s;
  while (closed_profiles->count > 0) {
    item(closed_profiles, 0)->start_at_nearest(s);
    kez_profile* p = nearest_closed(s);
    start_profile_nearest(end, *p);
    add_contour(p);
    end = p->tail->point();
  }
}

// Takes out the profile whose first point lies nearest to s (the earlier one on a tie).
kez_profile* kez_zigzag_toolpath_region::nearest_closed(const fm_position& s) {
  int best = 0;
  double best_distance = distance_to(s, item(closed_profiles, 0)->head);
  for (int i = 1; i < closed_profiles->count; ++i) {
    const double d = distance_to(s, item(closed_profiles, i)->head);
    if (d < best_distance) best = i, best_distance = d;
  }
  kez_profile* p = item(closed_profiles, best);
  lin_remove_at(closed_profiles, best);
  return p;
}

void kez_zigzag_toolpath_region::order_strokes(const fm_position& s, fm_position& end, kez_profile* pocket, int ramp) {
  if (strokes->count == 1) {
    kez_profile* only = item(strokes, 0);
    lin_remove_at(strokes, 0);
    take_stroke(only, distance_to(s, only->tail) < distance_to(s, only->head), end, pocket, ramp);
    return;
  }
  end = s;
  while (strokes->count > 0) {
    kez_profile* next = nearest_stroke(end);
    take_stroke(next, distance_to(end, next->tail) < distance_to(end, next->head), end, pocket, ramp);
  }
}

// Takes out the stroke with an end nearest to end (the earlier one on a tie).
kez_profile* kez_zigzag_toolpath_region::nearest_stroke(const fm_position& end) {
  int best = 0;
  double best_distance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < strokes->count; ++i) {
    const kez_profile* p = item(strokes, i);
    for (const kez_coords* e : {p->head, p->tail}) {
      const double d = distance_to(end, e);
      if (d < best_distance) best = i, best_distance = d;
    }
  }
  kez_profile* p = item(strokes, best);
  lin_remove_at(strokes, best);
  return p;
}

void kez_zigzag_toolpath_region::take_stroke(kez_profile* stroke, bool reverse, fm_position& end, kez_profile* pocket,
                                             int ramp) {
  if (reverse) stroke->reverse();
  end = stroke->tail->point();
  add_contour(stroke);
  if (!profile_entered(*stroke) && ramp == 0) add_drill_point(pocket, stroke);
}
