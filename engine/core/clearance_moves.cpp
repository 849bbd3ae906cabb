/*
 * Walks a toolpath location by location, compares the class of each one with that of its
 * predecessor, and puts a retract or plunge location where cutting and clearance meet. The
 * predecessor is handed on by reference from segment to segment, so segments must be processed in
 * path order. A separate routine trims the tail of a segment by plan distance.
 */
#include "engine/core/clearance_moves.hpp"

#include <algorithm>
#include <cmath>

namespace {

bool is_cutting(int point_class) {
  return point_class == kez_class_cut || point_class == kez_class_moderate_slope ||
         point_class == kez_class_steep_slope;
}

// A location at Q's XY and height z whose second point is Q's base point.
cutter_location* transition_location(const kez_cutter_tip& q, double z, int point_class) {
  auto* r = new cutter_location(fm_position(q.position.x, q.position.y, z), q.position, -1);
  r->set_point_class(point_class);
  return r;
}

}  // namespace

void insert_clearance_moves_seg(toolpath_seg* segment, kez_cutter_tip*& previous, double d) {
  for (int i = 0; i < segment->count();) {
    kez_cutter_tip* q = segment->at(i);
    const int p_class = previous->point_class();
    const int q_class = q->point_class();
    if (is_cutting(p_class) && q_class == kez_class_clearance) {
      // The height comes from the cut being left: cutting at z = -2 with d = 5 puts the retract at
      // z = 3.
      lin_insert_at(segment->points, transition_location(*q, previous->position.z + d, kez_class_retract), i);
      previous->set_point_class(kez_class_before_retract);
      // Steps over the new location and q, which has moved to i + 1.
      i += 2;
    } else if (p_class == kez_class_clearance && is_cutting(q_class)) {
      // The plunge never starts above the clearance move: with clearance z = 10 and cutting z =
      // -2, d = 5 gives 3, while d = 20 gives 10.
      const double z = std::min(previous->position.z, q->position.z + d);
      lin_insert_at(segment->points, transition_location(*q, z, kez_class_plunge), i);
      previous->set_point_class(kez_class_over_start);
      i += 2;
    } else {
      if (p_class == kez_class_over_start && q_class == kez_class_clearance)
        previous->set_point_class(kez_class_clearance);
      i += 1;
    }
    previous = q;
  }
}

int insert_clearance_moves(fm_toolpath* toolpath, double d) {
  if (toolpath == nullptr || toolpath->segment_count() == 0) return 0;
  kez_cutter_tip* previous = nullptr;
  // The first location starts as its own predecessor, so it matches neither transition.
  for (int s = 0; s < toolpath->segment_count() && previous == nullptr; ++s) previous = toolpath->segment_at(s)->at(0);
  if (previous == nullptr) return 0;
  for (int s = 0; s < toolpath->segment_count(); ++s) insert_clearance_moves_seg(toolpath->segment_at(s), previous, d);
  return 1;
}

void drop_trailing_points_xy(toolpath_seg* segment, double distance) {
  const int n = segment->count();
  if (n == 0) return;
  const fm_position last = segment->at(n - 1)->position;
  int keep = n - 1;  // locations 0 .. keep - 1 stay
  while (keep > 0) {
    const fm_position& p = segment->at(keep - 1)->position;
    // With x = 0, 5, 9, 10 and distance 3, the location at 9 goes and the one at 5 ends the scan.
    if (std::hypot(p.x - last.x, p.y - last.y) >= distance) break;
    --keep;
  }
  for (int i = n - 1; i >= keep; --i) {
    // The list does not free its items, so the location is deleted here before its node.
    delete segment->at(i);
    lin_remove_at(segment->points, i);
  }
}
