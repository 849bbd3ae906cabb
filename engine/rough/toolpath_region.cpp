/*
 * Builds, owns and re-enters toolpath regions. Lists start as null and are made when the first
 * item arrives, so each reader treats a null list as an empty one. A point s is passed by
 * reference from contour to contour, from a region to its children and on to the next region, so a
 * restart depends on where the cutter was left and the contours must already be in machining
 * order. Teardown runs from the derived destructor to the base and deletes owned items before
 * their list.
 */
#include "engine/rough/toolpath_region.hpp"

#include "engine/core/wire_functions.hpp"
#include "engine/rough/profile_marks.hpp"

namespace {

// The list pointer is taken by reference so that a new list lands in the caller's member.
void append_made(MCX_Lin_List*& list, void* item) {
  if (list == nullptr) list = new MCX_Lin_List();
  lin_append(list, item);
}

// Moves every item of from to the end of to (made on first use); from is left empty.
void move_all(MCX_Lin_List*& to, MCX_Lin_List* from) {
  // An empty source makes no list, so to can stay null. The two must be different lists, or the
  // clear below would empty both.
  if (from == nullptr || from->count == 0) return;
  if (to == nullptr) to = new MCX_Lin_List();
  lin_append_all(to, from);
  lin_clear(from);
}

}  // namespace

kez_toolpath_region::kez_toolpath_region() : closed_profiles(nullptr), contours(nullptr) {}

int kez_toolpath_region::profile_count() const { return closed_profiles != nullptr ? closed_profiles->count : 0; }

kez_toolpath_region::~kez_toolpath_region() {
  if (contours != nullptr) {
    while (contours->count > 0) delete static_cast<kez_profile*>(lin_pop(contours));
    lin_destroy(contours);
    contours = nullptr;
  }
  lin_destroy(closed_profiles);
  closed_profiles = nullptr;
}

void kez_toolpath_region::add_contour(kez_profile* contour) { append_made(contours, contour); }

kez_profile* kez_toolpath_region::contour_at(int i) const {
  return contours != nullptr ? static_cast<kez_profile*>(lin_item_at(contours, i)) : nullptr;
}

int kez_toolpath_region::last_point(fm_position& out) const {
  const kez_profile* last = last_contour();
  if (last == nullptr || last->tail == nullptr) return 0;
  out = last->tail->point();
  return 1;
}

void kez_toolpath_region::restart_contours(fm_position& s, int from_second) {
  int first = 0;
  // The first contour is skipped even when it has no tail; s then stays as the caller left it and
  // the second contour is restarted from there.
  if (from_second != 0 && contour_count() > 0) {
    if (const kez_profile* c = contour_at(0); c->tail != nullptr) s = c->tail->point();
    first = 1;
  }
  for (int i = first; i < contour_count(); ++i) {
    kez_profile* c = contour_at(i);
    if (c->head == nullptr) continue;
    if (!profile_entered(*c)) {
      s.z = c->head->z;
      start_profile_nearest(s, *c);
    }
    // The tail is read after the restart, which may have moved it. A contour already entered keeps
    // its start but still passes its end on.
    s = c->tail->point();
  }
  restart_child_regions(s);
}

// Regions without children, zig-zag ones among them, pass s on unchanged.
void kez_toolpath_region::restart_child_regions(fm_position&) {}

void restart_region_list(MCX_Lin_List* regions, const kez_rough_mthd_var* /*rough*/, fm_position& s) {
  if (regions == nullptr) return;
  for (int i = 0; i < regions->count; ++i)
    static_cast<kez_toolpath_region*>(lin_item_at(regions, i))->restart_contours(s, 0);
}

kez_spiral_toolpath_region::kez_spiral_toolpath_region()
    : child_regions(nullptr), bridge(0.0, 0.0, 0.0), key_points(nullptr) {}

kez_spiral_toolpath_region::~kez_spiral_toolpath_region() {
  // Each delete runs this destructor on the child in turn, so the whole tree below goes before the
  // region's own contours.
  if (child_regions != nullptr) {
    while (child_regions->count > 0) delete static_cast<kez_spiral_toolpath_region*>(lin_pop(child_regions));
    lin_destroy(child_regions);
    child_regions = nullptr;
  }
  if (key_points != nullptr) {
    while (key_points->count > 0) delete static_cast<kez_key_point*>(lin_pop(key_points));
    lin_destroy(key_points);
    key_points = nullptr;
  }
}

void kez_spiral_toolpath_region::add_child_region(kez_spiral_toolpath_region* child) {
  append_made(child_regions, child);
}

void kez_spiral_toolpath_region::add_key_point(kez_key_point* key) { append_made(key_points, key); }

kez_spiral_toolpath_region* kez_spiral_toolpath_region::child_at(int i) const {
  return child_regions != nullptr ? static_cast<kez_spiral_toolpath_region*>(lin_item_at(child_regions, i)) : nullptr;
}

kez_key_point* kez_spiral_toolpath_region::key_point_at(int i) const {
  return key_points != nullptr ? static_cast<kez_key_point*>(lin_item_at(key_points, i)) : nullptr;
}

void kez_spiral_toolpath_region::show(double scale) const {
  for (int i = 0; i < contour_count(); ++i) draw_wire(contour_at(i), scale, 0.0);
  for (int i = 0; i < child_count(); ++i) child_at(i)->show(scale);
}

void kez_spiral_toolpath_region::restart_child_regions(fm_position& s) {
  for (int i = 0; i < child_count(); ++i) child_at(i)->restart_contours(s, 1);
}

kez_zigzag_toolpath_region::kez_zigzag_toolpath_region() : strokes(nullptr) {}

kez_zigzag_toolpath_region::~kez_zigzag_toolpath_region() {
  lin_destroy(strokes);
  strokes = nullptr;
}

void kez_zigzag_toolpath_region::add_strokes(MCX_Lin_List* list) { move_all(strokes, list); }

void kez_zigzag_toolpath_region::add_closed_profiles(MCX_Lin_List* list) { move_all(closed_profiles, list); }
