// The kernel's surface and curve entities. A face's surface is made on the first request and
// keeps its tag; a curve is an iso-parameter curve of a surface over an interval of its running
// parameter, exact at every parameter.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/kernel/kernel_entities.hpp"
#include "platform/kernel/solid_kernel.hpp"
#include "platform/kernel/surfaces.hpp"

namespace {

// A curve keeps the tag of its surface, not the geometry, so each use looks the surface up again
// through its face and fails with the no-entity code once that face is gone. When along_u is
// false, the second parameter runs and value fixes the first.
struct CurveEntity {
  uint32_t surface = 0;
  bool along_u = true;  // the first parameter runs
  double value = 0;     // of the fixed parameter
  double from = 0, to = 0;
};

// The first two maps mirror each other: kernel_face_surface fills both together, and a surface tag
// resolves to geometry by way of its face.
struct Entities {
  std::map<uint32_t, uint32_t> surface_of_face, face_of_surface;
  std::map<uint32_t, CurveEntity> curves;
};

Entities& entities() {
  static Entities* e = new Entities;  // lives for the process
  return *e;
}

int range_code(kernel::RangeKind kind) {
  switch (kind) {
    case kernel::RangeKind::unbounded: return kernel_range_unbounded;
    case kernel::RangeKind::periodic: return kernel_range_periodic;
    case kernel::RangeKind::bounded: return kernel_range_bounded;
  }
  // Reached for a value outside the enumerators; the switch has no default.
  return kernel_range_bounded;
}

// The face and surface behind a surface tag; false when there is none.
bool surface_entity(uint32_t surface, const kernel::Face*& face, kernel::Surface& s) {
  // A lookup with find leaves the map alone for an unknown tag, where operator[] would add an
  // entry pointing to face 0.
  auto it = entities().face_of_surface.find(surface);
  if (it == entities().face_of_surface.end()) return false;
  face = kernel::find_face(it->second);
  if (!face) return false;
  // Nothing is cached: the surface is derived from the face on each call.
  s = kernel::surface_of(*face);
  return true;
}

// The pointer leads into the map. Adding other curves keeps it valid; erasing this curve or
// forgetting the entities does not.
const CurveEntity* curve_entity(uint32_t curve) {
  auto it = entities().curves.find(curve);
  return it == entities().curves.end() ? nullptr : &it->second;
}

uint32_t add_curve(const CurveEntity& c) {
  const uint32_t tag = kernel::new_tag();
  entities().curves[tag] = c;
  return tag;
}

}  // namespace

void kernel::forget_curve_entities() { entities() = Entities{}; }

int kernel_face_surface(uint32_t face, uint32_t* surface) {
  if (int e = kernel::injected_error("kernel_face_surface")) return e;
  const kernel::Face* f = kernel::find_face(face);
  if (!f) return kernel_error_no_entity;
  // Tested before the emplace, so a face without a surface leaves no entry and uses up no tag.
  if (kernel::surface_of(*f).kind == kernel::Surface::none) return kernel_error_no_surface;
  // The 0 holds the place until a tag is drawn. On a second request fresh is false and the stored
  // tag is handed out again.
  auto [at, fresh] = entities().surface_of_face.emplace(face, 0);
  if (fresh) {
    at->second = kernel::new_tag();
    entities().face_of_surface[at->second] = face;
  }
  if (surface) *surface = at->second;
  return 0;
}

int kernel_surface_ranges(uint32_t surface, double ranges[4], int codes[4]) {
  if (int e = kernel::injected_error("kernel_surface_ranges")) return e;
  const kernel::Face* face = nullptr;
  kernel::Surface s;
  if (!surface_entity(surface, face, s)) return kernel_error_no_entity;
  kernel::RangeKind kinds[2];
  kernel::surface_ranges(s, ranges, kinds);
  // Codes come in pairs like the ranges, low end then high end: i / 2 sends codes 0 and 1 to the
  // first parameter and 2 and 3 to the second.
  for (int i = 0; i < 4; ++i) codes[i] = range_code(kinds[i / 2]);
  return 0;
}

int kernel_face_parameter_box(uint32_t face, double box[4]) {
  if (int e = kernel::injected_error("kernel_face_parameter_box")) return e;
  const kernel::Face* f = kernel::find_face(face);
  if (!f) return kernel_error_no_entity;
  return kernel::face_parameter_box(*f, kernel::surface_of(*f), box) ? 0 : kernel_error_no_surface;
}

int kernel_make_iso_curve(uint32_t surface, int direction, double value, uint32_t* curve) {
  if (int e = kernel::injected_error("kernel_make_iso_curve")) return e;
  const kernel::Face* face = nullptr;
  kernel::Surface s;
  if (!surface_entity(surface, face, s)) return kernel_error_no_entity;
  if (direction != kernel_iso_along_first && direction != kernel_iso_along_second) return kernel_error_bad_argument;
  CurveEntity c;
  c.surface = surface;
  c.along_u = direction == kernel_iso_along_first;
  c.value = value;
  double ranges[4];
  kernel::RangeKind kinds[2];
  kernel::surface_ranges(s, ranges, kinds);
  // A new curve runs over the surface's whole range of the running parameter, not the face's part
  // of it; kernel_curve_interval_on_face narrows it to a face.
  c.from = c.along_u ? ranges[0] : ranges[2];
  c.to = c.along_u ? ranges[1] : ranges[3];
  const uint32_t tag = add_curve(c);
  if (curve) *curve = tag;
  return 0;
}

int kernel_curve_interval_on_face(uint32_t curve, uint32_t face, double interval[2]) {
  if (int e = kernel::injected_error("kernel_curve_interval_on_face")) return e;
  const CurveEntity* c = curve_entity(curve);
  const kernel::Face* f = kernel::find_face(face);
  const kernel::Face* own = nullptr;
  kernel::Surface s;
  // The face asked about need not be the one the surface was made from; own just receives the
  // lookup's result.
  if (!c || !f || !surface_entity(c->surface, own, s)) return kernel_error_no_entity;
  double on[2];
  if (!kernel::iso_interval_on_face(*f, s, c->along_u, c->value, on)) return kernel_error_off_face;
  // The overlap of both intervals: 0 to 5 on the face and 2 to 9 on the curve give 2 to 5. An
  // overlap of a single point counts as off the face.
  interval[0] = std::max(on[0], c->from);
  interval[1] = std::min(on[1], c->to);
  return interval[1] > interval[0] ? 0 : kernel_error_off_face;
}

int kernel_cut_curve(uint32_t curve, double from, double to, uint32_t* cut) {
  if (int e = kernel::injected_error("kernel_cut_curve")) return e;
  const CurveEntity* c = curve_entity(curve);
  if (!c) return kernel_error_no_entity;
  // The tolerance grows with the parameters, so ends that went through rounding still pass: about
  // 1e-9 for a curve from 0 to 1000.
  const double slack = 1e-12 * (1 + std::max(std::abs(c->from), std::abs(c->to)));
  // Written as a negation so that a NaN at either end is refused too.
  if (!(from < to) || from < c->from - slack || to > c->to + slack) return kernel_error_bad_argument;
  CurveEntity part = *c;
  // Clamping takes the slack back, so repeated cuts cannot creep past the first curve's ends.
  part.from = std::max(from, c->from);
  part.to = std::min(to, c->to);
  const uint32_t tag = add_curve(part);
  if (cut) *cut = tag;
  return 0;
}

int kernel_curve_interval(uint32_t curve, double interval[2]) {
  const CurveEntity* c = curve_entity(curve);
  if (!c) return kernel_error_no_entity;
  interval[0] = c->from;
  interval[1] = c->to;
  return 0;
}

int kernel_curve_point(uint32_t curve, double t, double point[3]) {
  const CurveEntity* c = curve_entity(curve);
  const kernel::Face* face = nullptr;
  kernel::Surface s;
  if (!c || !surface_entity(c->surface, face, s)) return kernel_error_no_entity;
  // point_at takes the surface's parameters in fixed order, so the running one goes first or
  // second depending on along_u.
  if (c->along_u) kernel::point_at(s, t, c->value, point);
  else kernel::point_at(s, c->value, t, point);
  return 0;
}

// An unknown tag does not stop the loop. For 7, 7, 8 with both curves present, the two are deleted
// and the repeated 7 makes the result the no-entity code. Surface tags are not in this map and
// count as unknown.
int kernel_delete_entities(int count, const uint32_t* tags) {
  if (int e = kernel::injected_error("kernel_delete_entities")) return e;
  int result = 0;
  for (int i = 0; i < count; ++i)
    if (!entities().curves.erase(tags[i])) result = kernel_error_no_entity;
  return result;
}
