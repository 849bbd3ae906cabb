/*
 * Holds and edits the point runs of corner elements and chains those elements end to end. An
 * element starts from the point records of a boundary side and adds its own between them; both
 * kinds sit in the same points list, and a second list, inserted, tells which ones the element
 * must free. Reversing a run also toggles its orientation flag, which direction_at relies on to
 * keep pointing to the same side. The boundary owns its elements and may reorder, reverse or
 * delete them.
 */
#include "engine/rough/sharp_change.hpp"

#include <cmath>
#include <vector>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"

namespace {

// Element ends meet when their squared 3D distance is below this.
constexpr double ends_meet_squared = 1e-6;

double squared_distance(const fm_position& a, const fm_position& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return dx * dx + dy * dy + dz * dz;
}

// The right-hand normal in plan of the segment from a to b.
kez_unit_vector segment_normal(const fm_position& a, const fm_position& b) {
  return kez_unit_vector(b.y - a.y, -(b.x - a.x), 0.0);
}

// The factor stretches a step along the mean normal to suit the bend: cosine 1 (straight on) gives
// 1, cosine 0 (a right angle) gives sqrt 2. The absolute value keeps the divisor at 1 or more, so
// sharper turns do not push the factor beyond sqrt 2.
kez_vector mitred(const kez_unit_vector& nb, const kez_unit_vector& na, double& factor) {
  const double cosine = nb.x * na.x + nb.y * na.y;
  factor = std::sqrt(2.0 / (std::fabs(cosine) + 1.0));
  return kez_unit_vector(nb.x + na.x, nb.y + na.y, 0.0).vector();
}

fm_position along(const fm_position& a, const kez_unit_vector& u, double d) {
  return fm_position(a.x + d * u.x, a.y + d * u.y, a.z + d * u.z);
}

fm_position between(const fm_position& a, const fm_position& b, double t) {
  return fm_position(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

// The points that densify puts between a and b (g their distance in plan).
std::vector<fm_position> refinement(const fm_position& a, const fm_position& b, double R, double r) {
  std::vector<fm_position> points;
  const double g = std::hypot(b.x - a.x, b.y - a.y);
  if (g <= R) return points;
  if (g <= 4.0 * R) {
    // The added 1 keeps each piece shorter than r in plan: g = 3, R = 1, r = 0.5 gives n = 7,
    // hence six new points.
    const int n = static_cast<int>(g / r) + 1;
    for (int j = 1; j < n; ++j) points.push_back(between(a, b, static_cast<double>(j) / n));
    return points;
  }
  // With R = 1 and r = 0.5, m is 4: points at 0.5 to 2 from each end. As g exceeds 4R, the two
  // runs cannot overlap. The second loop counts down so that the points stay in order from a to b.
  const int m = static_cast<int>(2.0 * R / r);
  const kez_unit_vector u(kez_vector(a, b));
  for (int k = 1; k <= m; ++k) points.push_back(along(a, u, k * r));
  for (int k = m; k >= 1; --k) points.push_back(along(b, u, -k * r));
  return points;
}

}  // namespace

sharp_change_element::sharp_change_element(const bound_elem& side) : inserted(new MCX_Lin_List()) {
  lin_assign(points, side.points);
  inward = side.inward;
  length = side.length;
  orientation = side.orientation;
}

// Frees only the records made here, not those taken from the side. A pointer to an inserted point
// must not be used after the element is gone.
sharp_change_element::~sharp_change_element() {
  while (inserted->count > 0) delete static_cast<PVERTEX*>(lin_pop(inserted));
  lin_destroy(inserted);
}

int sharp_change_element::is_closed() const {
  const int n = point_count();
  if (n == 0) return 0;
  // A single point is at distance 0 from itself and so counts as closed, which also makes
  // order_elements pass it over.
  return fm_position::distance(position(0), position(n - 1)) < kez_coordinate_tolerance ? 1 : 0;
}

void sharp_change_element::reverse() {
  lin_reverse(points);
  orientation = orientation != 0 ? 0 : 1;
}

void sharp_change_element::densify(double R, double r) {
  if (r <= 0.0) return;
  // The new run is built aside, so the indices read by position stay those of the original
  // segments while points are added.
  std::vector<PVERTEX*> result;
  const int n = point_count();
  for (int i = 0; i < n; ++i) {
    result.push_back(point(i));
    if (i + 1 == n) break;
    for (const fm_position& p : refinement(position(i), position(i + 1), R, r)) {
      auto* v = new PVERTEX(p, -1);
      lin_append(inserted, v);
      result.push_back(v);
    }
  }
  lin_clear(points);
  for (PVERTEX* v : result) lin_append(points, v);
}

kez_vector sharp_change_element::direction_at(int i, double& factor) const {
  factor = 1.0;
  const int n = point_count();
  if (n < 2) return kez_vector();
  kez_vector d;
  if (i > 0 && i < n - 1) {
    d = mitred(segment_normal(position(i - 1), position(i)), segment_normal(position(i), position(i + 1)), factor);
  } else if (is_closed() != 0) {
    // The closing point: the last segment comes before the first.
    d = mitred(segment_normal(position(n - 2), position(0)), segment_normal(position(0), position(1)), factor);
  } else {
    d = i == 0 ? segment_normal(position(0), position(1)).vector()
               : segment_normal(position(n - 2), position(n - 1)).vector();
  }
  // Reversing the points turns every segment normal round, and the toggled flag turns it back. A
  // segment from (0,0) to (1,0) has the normal (0,-1); reversed it has (0,1), which the flag makes
  // (0,-1) again.
  if (orientation != 0) d.set(-d.x, -d.y, d.z);
  return d;
}

int sharp_change_element::insert_between(int i, double t) {
  insert_point(i + 1, between(position(i), position(i + 1), t));
  return i + 1;
}

void sharp_change_element::insert_point(int index, const fm_position& p) {
  auto* v = new PVERTEX(p, -1);
  lin_append(inserted, v);
  lin_insert_at(points, v, index);
}

void sharp_change_element::remove_inserted(int i) {
  PVERTEX* v = point(i);
  // A point that came from the side is not in this list and is left in place. An inserted one must
  // leave both lists before it is deleted.
  if (lin_remove_item(inserted, v, nullptr) == 0) return;
  lin_remove_at(points, i);
  delete v;
}

sharp_change_boundary::~sharp_change_boundary() {
  for (int i = 0; i < element_count(); ++i) delete element(i);
  lin_destroy(elements);
}

void sharp_change_boundary::order_elements() {
  for (int i = 0; i < element_count(); ++i) {
    sharp_change_element* p = element(i);
    if (p->is_closed() != 0 || p->point_count() == 0) continue;
    const fm_position end = p->position(p->point_count() - 1);
    for (int j = i + 1; j < element_count(); ++j) {
      sharp_change_element* q = element(j);
      if (q->is_closed() != 0 || q->point_count() == 0) continue;
      // The limit is on the square, so ends less than 0.001 apart are joined.
      const bool by_first = squared_distance(q->position(0), end) < ends_meet_squared;
      const bool by_last = !by_first && squared_distance(q->position(q->point_count() - 1), end) < ends_meet_squared;
      if (!by_first && !by_last) continue;
      if (by_last) q->reverse();
      // As j is greater than i, taking q out does not shift position i + 1. The outer loop visits
      // q next and carries the chain on from its far end.
      lin_remove_at(elements, j);
      lin_insert_at(elements, q, i + 1);
      break;
    }
  }
}

void sharp_change_boundary::drop_elements_next_to(MCX_Lin_List* faces) {
  // Collected first, because removing elements during the scan would shift the indices and skip
  // the one after each removal.
  std::vector<sharp_change_element*> dropped;
  for (int i = 0; i < element_count(); ++i)
    if (face_listed(faces, element(i)->neighbour_face) != 0) dropped.push_back(element(i));
  for (sharp_change_element* e : dropped) {
    lin_remove_item(elements, e, nullptr);
    delete e;
  }
}

int face_listed(MCX_Lin_List* faces, int face) {
  for (int i = 0; faces != nullptr && i < faces->count; ++i)
    if (item_face(lin_item_at(faces, i)) == face) return 1;
  return 0;
}
