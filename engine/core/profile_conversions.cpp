/*
 * Turns toolpath segments into closed profiles and profiles back into toolpath segments, and works
 * out the direction from a point to an arc's centre. The two converters allocate what they hand
 * back, and the caller takes it over. No state is shared between the functions.
 */
#include "engine/core/profile_conversions.hpp"

#include <cmath>

int profile_from_toolpath(const toolpath_seg* seg, kez_profile** out) {
  if (seg == nullptr) return 0;
  auto* profile = new kez_profile();
  *out = profile;
  for (int i = 0; i + 1 < seg->count(); ++i) profile->add_segment(seg->at(i)->position, seg->at(i + 1)->position);
  // A segment with fewer than two locations leaves head null, which has to be tested before tail
  // and head are read for the closing segment.
  if (profile->head != nullptr && !profile->is_closed())
    profile->add_segment(profile->tail->point(), profile->head->point());
  return 1;
}

toolpath_seg* profile_to_toolpath_seg(kez_profile* profile) {
  if (profile == nullptr) return nullptr;
  const kez_coords* first = profile->head;
  const kez_coords* last = profile->tail;
  if (profile->range_flag) {
    const kez_coords* start = profile->range_start_node();
    last = profile->range_end_node();
    if (start == nullptr || last == nullptr) return nullptr;
    first = profile->find_node(start->point());
    // The end mark is matched by address, so a range whose end cannot be reached going forward is
    // refused before anything is allocated.
    const kez_coords* n = first;
    while (n != nullptr && n != last) n = n->next;
    if (n == nullptr) return nullptr;  // the range end lies before its start
  }
  auto* seg = new toolpath_seg();
  for (const kez_coords* n = first; n != nullptr; n = n->next) {
    seg->append(new cutter_location(n->point(), n->point(), -1));
    if (n == last) break;
  }
  return seg;
}

kez_unit_vector& arc_centre_direction(kez_unit_vector& out, const fm_position& p1, const fm_position& p2,
                                      double x, double y, double r, int flag) {
  const kez_vector chord(p1, p2);
  const double half = chord.length() / 2.0;
  // Below half the chord no circle passes through both points: the centre goes to the midpoint.
  const double h = r * r > half * half ? std::sqrt(r * r - half * half) : 0.0;
  const kez_unit_vector along(chord);
  // Up cross chord points left of p1-p2. For p1 (0,0), p2 (6,0) and r 5, half is 3 and h is 4, so
  // the centre is (3,4), or (3,-4) with flag 1.
  kez_unit_vector normal(cross_product(kez_vector(0.0, 0.0, 1.0), along.vector()));
  if (flag == 1) normal.set(-normal.x, -normal.y, -normal.z);
  const double cx = (p1.x + p2.x) / 2.0 + h * normal.x;
  const double cy = (p1.y + p2.y) / 2.0 + h * normal.y;
  const double cz = p1.z + h * normal.z;
  out = kez_unit_vector(cx - x, cy - y, cz - p1.z);
  return out;
}
