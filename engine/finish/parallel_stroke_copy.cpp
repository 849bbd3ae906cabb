// Stroke copies of the raster pattern: the crossings still to be cut go with the copy; the
// boundary hits kept for links and the walker stay with the pattern.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/finish/parallel_stroke.hpp"
#include "engine/finish/profile_walker.hpp"

namespace {

fm_position* crossing_at(const MCX_Lin_List* list, int i) {
  return static_cast<fm_position*>(lin_item_peek(list, i));
}

// The two lists must be different, as the target is emptied before the source is read. Points are
// duplicated because each pattern deletes its own.
void copy_crossings(const MCX_Lin_List* from, MCX_Lin_List* to) {
  while (to->count > 0) delete static_cast<fm_position*>(lin_pop(to));
  for (int i = 0; i < from->count; ++i) lin_append(to, new fm_position(*crossing_at(from, i)));
}

// Exact and in order, with no tolerance: a fresh copy holds the same doubles.
bool same_crossings(const MCX_Lin_List* a, const MCX_Lin_List* b) {
  if (a->count != b->count) return false;
  for (int i = 0; i < a->count; ++i) {
    const fm_position& p = *crossing_at(a, i);
    const fm_position& q = *crossing_at(b, i);
    if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
  }
  return true;
}

bool same_vector(const kez_unit_vector& a, const kez_unit_vector& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

driver* parallel_stroke::stroke_copy() const {
  auto* copy = new parallel_stroke(*this);
  // The memberwise copy shares pointers that the destructor deletes, so they are cleared or
  // replaced here; otherwise both objects would free the same memory.
  copy->walker = nullptr;
  copy->first_hit = copy->last_hit = copy->stored_hit = nullptr;
  copy->crossings = new MCX_Lin_List();
  copy_crossings(crossings, copy->crossings);
  return copy;
}

// The boundary is compared by address, so an equal one elsewhere does not match. Hits, walker and
// link_point play no part here.
bool parallel_stroke::same_stroke(const driver& other) const {
  const auto* o = dynamic_cast<const parallel_stroke*>(&other);
  return o != nullptr && driver::same_stroke(other) && profile == o->profile &&
         same_vector(stroke_direction, o->stroke_direction) && same_vector(stepping, o->stepping) &&
         origin.x == o->origin.x && origin.y == o->origin.y && remaining == o->remaining &&
         stroke_index == o->stroke_index && line_hit == o->line_hit &&
         stroke_end == o->stroke_end && stretch_end == o->stretch_end &&
         limited_stroke == o->limited_stroke && same_crossings(crossings, o->crossings);
}

void parallel_stroke::take_driven(const driver& driven) {
  driver::take_driven(driven);
  // The cast is unchecked, so driven must be a parallel_stroke, such as one from stroke_copy.
  // Origin, directions and hits are not taken over, since advance leaves them unchanged.
  const auto& d = static_cast<const parallel_stroke&>(driven);
  copy_crossings(d.crossings, crossings);
  remaining = d.remaining;
  stroke_end = d.stroke_end;
  stretch_end = d.stretch_end;
}
