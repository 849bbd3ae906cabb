/*
 * Implements the ownership and movement of toolpath records. A toolpath owns its segments and a
 * segment its locations, but neither struct has a destructor that frees them, so free_segments has
 * to be called, and it empties each segment through free_points. Transforms change a record in
 * place and also hand back a new copy that the caller must delete.
 */
#include "engine/core/toolpath.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"

kez_cutter_tip* kez_cutter_tip::transform(const kez_transf* t) {
  kez_transf::apply_point(position, t);
  auto* copy = new kez_cutter_tip(position);
  // The constructor used above takes only the point and leaves flags at 0, so the point class has
  // to be carried over by hand.
  copy->flags = flags;
  return copy;
}

cutter_location::cutter_location(const fm_position& base, const fm_position& second_point,
                                 std::int32_t face_number)
    : kez_cutter_tip(base), second(second_point), positions(new MCX_Lin_List()), face(face_number) {}

cutter_location::cutter_location(const cutter_location& source)
    : kez_cutter_tip(source), second(source.second), positions(new MCX_Lin_List()), face(source.face) {
  // The destructor deletes every listed position, so sharing the source's records would free them
  // twice.
  for (int i = 0; i < source.positions->count; ++i) {
    const auto* p = static_cast<const fm_position*>(lin_item_at(source.positions, i));
    lin_append(positions, new fm_position(*p));
  }
}

cutter_location::~cutter_location() {
  if (positions == nullptr) return;
  for (int i = 0; i < positions->count; ++i) delete static_cast<fm_position*>(lin_item_at(positions, i));
  lin_destroy(positions);
  positions = nullptr;
}

kez_cutter_tip* cutter_location::transform(const kez_transf* t) {
  kez_transf::apply_point(position, t);
  kez_transf::apply_point(second, t);
  return new cutter_location(*this);
}

toolpath_seg::toolpath_seg() : points(new MCX_Lin_List()) {}

kez_cutter_tip* toolpath_seg::at(int i) const {
  return points != nullptr ? static_cast<kez_cutter_tip*>(lin_item_at(points, i)) : nullptr;
}

int toolpath_seg::free_points() {
  if (points == nullptr) return 0;
  for (int i = 0; i < points->count; ++i) delete static_cast<kez_cutter_tip*>(lin_item_at(points, i));
  lin_destroy(points);
  // A null list marks the segment as freed: count gives 0, at gives null and a second call returns
  // 0.
  points = nullptr;
  return 1;
}

fm_toolpath::fm_toolpath() : segments(new MCX_Lin_List()) {}

toolpath_seg* fm_toolpath::first_segment() const { return segment_at(0); }

toolpath_seg* fm_toolpath::last_segment() const { return segment_at(segment_count() - 1); }

toolpath_seg* fm_toolpath::segment_at(int i) const {
  if (segments == nullptr) return nullptr;
  return static_cast<toolpath_seg*>(lin_item_at(segments, i));
}

void fm_toolpath::add_segment(toolpath_seg* segment) { lin_append(segments, segment); }

void fm_toolpath::remove_segment(int i) {
  if (segments != nullptr && i >= 0 && i <= segments->count - 1) lin_remove_at(segments, i);
}

void fm_toolpath::take_segments(fm_toolpath* other) {
  // Taking from itself would never end, since each segment removed from the front has just been
  // added at the back.
  if (other == nullptr || other == this || other->segments == nullptr) return;
  while (other->segments->count > 0) {
    add_segment(other->first_segment());
    lin_remove_at(other->segments, 0);
  }
}

void fm_toolpath::unscale(double s) {
  if (std::fabs(s) < kez_zero_scale) return;
  kez_transf t;
  // With s = 2 the factor is 0.5, so a point at x 10 moves to x 5.
  kez_transf::set_scale(&t, 1.0 / s, 1.0 / s, 1.0 / s);
  for (int i = 0; i < segment_count(); ++i) {
    toolpath_seg* segment = segment_at(i);
    // Only the change in place is wanted, so the returned copy is deleted at once.
    for (int k = 0; k < segment->count(); ++k) delete segment->at(k)->transform(&t);
  }
}

int fm_toolpath::free_segments() {
  if (segments == nullptr) return 0;
  for (int i = 0; i < segments->count; ++i) {
    auto* segment = static_cast<toolpath_seg*>(lin_item_at(segments, i));
    // Deleting the segment alone would leak its locations and their list.
    segment->free_points();
    delete segment;
  }
  lin_destroy(segments);
  segments = nullptr;
  return 1;
}
