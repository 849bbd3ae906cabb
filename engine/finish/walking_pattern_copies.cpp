// Stroke copies of the walking patterns: the profile walker, the spiral and the radial patterns.
// Each copy walks a polyline of its own (a node-for-node copy), shares what stays fixed for the
// run (the spiral's rings, the radial boundaries) and holds no walker and no crossings for links.
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/radial_stroke.hpp"
#include "engine/finish/spiral_stroke.hpp"
#include "engine/finish/walker_copy.hpp"

namespace {

// The copy walks its own copy of the source's profile.
template <class Walker>
void own_profile(Walker& copy, const Walker& source) {
  // Cleared before the early return, so a copy without a profile does not keep the source's walker
  // or profile copy.
  copy.walker = nullptr;
  copy.profile_copy = nullptr;
  if (source.profile == nullptr) return;
  copy.profile_copy = exact_wire_copy(*source.profile);
  // Until here the profile is still the source's wire; it must be switched before the carry, which
  // looks the segment nodes up in it.
  copy.profile = copy.profile_copy;
  carry_segment_fields(copy, *copy.profile, source, *source.profile);
}

// Two walkers without a profile count as equal; one with and one without do not.
template <class Walker>
bool same_profile_walk(const Walker& a, const Walker& b) {
  if (a.profile == nullptr || b.profile == nullptr) return a.profile == b.profile;
  return same_segment_fields(a, *a.profile, b, *b.profile);
}

// Nodes go across by place, so both profiles need the same nodes in the same order. If either
// profile is null, the segment fields stay as they are.
template <class Walker>
void take_profile_walk(Walker& to, const Walker& from) {
  if (to.profile != nullptr && from.profile != nullptr)
    carry_segment_fields(to, *to.profile, from, *from.profile);
}

// Exact comparison without tolerance: the smallest difference in a coordinate makes the places
// differ.
bool same_place(const fm_position& a, const fm_position& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

driver* arb_stroke::stroke_copy() const {
  auto* copy = new arb_stroke(*this);
  own_profile(*copy, *this);
  return copy;
}

// The cast gives null for another kind of driver, so it is tested before anything is read through
// it.
bool arb_stroke::same_stroke(const driver& other) const {
  const auto* o = dynamic_cast<const arb_stroke*>(&other);
  return o != nullptr && driver::same_stroke(other) && limited_stroke == o->limited_stroke &&
         same_profile_walk(*this, *o);
}

// The cast is unchecked: the driven stroke must be of this same type, as a copy from stroke_copy
// is.
void arb_stroke::take_driven(const driver& driven) {
  driver::take_driven(driven);
  take_profile_walk(*this, static_cast<const arb_stroke&>(driven));
}

driver* spiral_stroke::stroke_copy() const {
  auto* copy = new spiral_stroke(*this);
  // The rings stay the source's, so the copy gives up ownership and must not be used after they
  // are gone.
  copy->owns_rings = false;
  own_profile(*copy, *this);
  return copy;
}

bool spiral_stroke::same_stroke(const driver& other) const {
  const auto* o = dynamic_cast<const spiral_stroke*>(&other);
  return o != nullptr && driver::same_stroke(other) && chains == o->chains &&
         chain_index == o->chain_index && ring_index == o->ring_index &&
         ring_count == o->ring_count && chain_end == o->chain_end &&
         chain_start == o->chain_start && same_profile_walk(*this, *o);
}

void spiral_stroke::take_driven(const driver& driven) {
  driver::take_driven(driven);
  take_profile_walk(*this, static_cast<const spiral_stroke&>(driven));
}

// Meant for a freshly constructed copy: its pointers still lead to the source's objects, so they
// are dropped without being deleted. The hits stay null, and the segment nodes are then found
// again in the new polyline.
void radial_pattern::own_stroke_copy(const radial_pattern& source) {
  walker = nullptr;
  profile_copy = nullptr;
  start_hit = end_hit = previous_hit = nullptr;
  stroke_polyline = nullptr;
  if (source.stroke_polyline == nullptr) return;
  stroke_polyline = exact_wire_copy(*source.stroke_polyline);
  carry_segment_fields(*this, *stroke_polyline, source, *source.stroke_polyline);
}

bool radial_pattern::same_stroke(const driver& other) const {
  const auto* o = dynamic_cast<const radial_pattern*>(&other);
  if (o == nullptr || !driver::same_stroke(other) || boundary != o->boundary ||
      outward != o->outward || !same_place(centre, o->centre) ||
      !same_place(stroke_start, o->stroke_start) || !same_place(stroke_end, o->stroke_end) ||
      ray_direction.x != o->ray_direction.x || ray_direction.y != o->ray_direction.y)
    return false;
  // When either polyline is null, the strokes match only if both are, which also keeps the
  // dereferences below valid.
  if (stroke_polyline == nullptr || o->stroke_polyline == nullptr)
    return stroke_polyline == o->stroke_polyline;
  return same_segment_fields(*this, *stroke_polyline, *o, *o->stroke_polyline);
}

void radial_pattern::take_driven(const driver& driven) {
  driver::take_driven(driven);
  const auto& d = static_cast<const radial_pattern&>(driven);
  // Without both polylines only the base driver's state is taken over.
  if (stroke_polyline != nullptr && d.stroke_polyline != nullptr)
    carry_segment_fields(*this, *stroke_polyline, d, *d.stroke_polyline);
}

// Each concrete pattern constructs its own type, so the copy keeps its virtual behaviour; the base
// then gives it a separate polyline.
driver* radial_stroke::stroke_copy() const {
  auto* copy = new radial_stroke(*this);
  copy->own_stroke_copy(*this);
  return copy;
}

driver* radial_stroke2::stroke_copy() const {
  auto* copy = new radial_stroke2(*this);
  copy->own_stroke_copy(*this);
  return copy;
}
