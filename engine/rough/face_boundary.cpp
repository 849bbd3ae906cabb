#include "engine/rough/face_boundary.hpp"

#include <utility>
#include <vector>

#include "engine/core/faceted_model.hpp"
#include "engine/rough/rest_geometry.hpp"

namespace {

using corner_loop = std::vector<PVERTEX*>;

// A turn sharper than about 30 degrees splits a boundary loop into sides.
constexpr double side_turn_cosine = 0.8667;

bool touches(const PEDGE* e, const PVERTEX* v) { return e->first == v || e->second == v; }

// Step 1 of build: each position's free end pulls every later edge that holds it, one after the
// other, into the next position; the last one pulled stays and decides its free end.
void chain_edges(std::vector<PEDGE*>& e) {
  bool matched_by_second = false;
  for (std::size_t k = 0; k + 1 < e.size(); ++k) {
    PVERTEX* free_end = matched_by_second ? e[k]->first : e[k]->second;
    for (std::size_t j = k + 1; j < e.size(); ++j)
      if (touches(e[j], free_end)) std::swap(e[k + 1], e[j]);
    matched_by_second = e[k + 1]->second == free_end;
  }
}

// Step 2: the chained edges as loops of corners; a loop that closes repeats its first corner.
std::vector<corner_loop> corner_loops(const std::vector<PEDGE*>& e) {
  std::vector<corner_loop> loops;
  if (e.empty()) return loops;
  corner_loop loop{e[0]->first, e[0]->second};
  for (std::size_t k = 1; k < e.size(); ++k) {
    if (e[k]->first == loop.back()) {
      loop.push_back(e[k]->second);
    } else if (e[k]->second == loop.back()) {
      loop.push_back(e[k]->first);
    } else {
      loops.push_back(loop);
      // The new loop starts with the corner that the next edge does not share.
      const bool first_shared = k + 1 < e.size() && touches(e[k + 1], e[k]->first);
      loop = first_shared ? corner_loop{e[k]->second, e[k]->first} : corner_loop{e[k]->first, e[k]->second};
    }
  }
  loops.push_back(loop);
  return loops;
}

bool is_sharp(const PVERTEX* before, const PVERTEX* at, const PVERTEX* after) {
  return turn_cosine(before->point(), at->point(), after->point()) < side_turn_cosine;
}

// Step 3 for a loop that comes back to its start: every corner is tested, the first against the
// one before the closing corner; the last side runs over the closing corner to the first corner.
std::vector<corner_loop> split_closed(const corner_loop& v) {
  const std::size_t n = v.size();
  std::vector<std::size_t> corners;
  const PVERTEX* prev = v[n - 2];
  const PVERTEX* cur = v[0];
  for (std::size_t i = 1; i < n; ++i) {
    if (is_sharp(prev, cur, v[i])) corners.push_back(i - 1);
    prev = cur;
    cur = v[i];
  }
  if (corners.empty()) return {v};
  std::vector<corner_loop> sides;
  for (std::size_t c = 0; c + 1 < corners.size(); ++c)
    sides.emplace_back(v.begin() + static_cast<long>(corners[c]), v.begin() + static_cast<long>(corners[c + 1]) + 1);
  corner_loop last(v.begin() + static_cast<long>(corners.back()), v.end());
  last.insert(last.end(), v.begin() + 1, v.begin() + static_cast<long>(corners.front()) + 1);
  sides.push_back(last);
  return sides;
}

// Step 3 for a loop that stays open (an open model): only its inner corners split it.
std::vector<corner_loop> split_open(const corner_loop& v) {
  std::vector<corner_loop> sides;
  std::size_t start = 0;
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    if (!is_sharp(v[i - 1], v[i], v[i + 1])) continue;
    sides.emplace_back(v.begin() + static_cast<long>(start), v.begin() + static_cast<long>(i) + 1);
    start = i;
  }
  sides.emplace_back(v.begin() + static_cast<long>(start), v.end());
  return sides;
}

std::vector<corner_loop> split_at_corners(const corner_loop& v) {
  const bool closed = v.size() > 2 && v.front() == v.back();
  return closed ? split_closed(v) : split_open(v);
}

double side_length(const bound_elem& side) {
  double length = 0.0;
  for (int i = 0; i + 1 < side.point_count(); ++i)
    length += fm_position::distance(side.position(i), side.position(i + 1));
  return length;
}

}  // namespace

bound_elem::~bound_elem() { lin_destroy(points); }

fm_position bound_elem::position(int i) const { return point(i)->point(); }

face_boundary::~face_boundary() {
  for (int i = 0; i < sides->count; ++i) delete side(i);
  lin_destroy(sides);
}

void face_boundary::build(MCX_Lin_List* edges) {
  std::vector<PEDGE*> e;
  for (int i = 0; edges != nullptr && i < edges->count; ++i) e.push_back(static_cast<PEDGE*>(lin_item_at(edges, i)));
  chain_edges(e);
  for (const corner_loop& loop : corner_loops(e)) {
    for (const corner_loop& corners : split_at_corners(loop)) {
      auto* side = new bound_elem();
      for (PVERTEX* v : corners) lin_append(side->points, v);
      lin_append(sides, side);
    }
  }
}

void face_boundary::finish_sides(int face) {
  for (int s = 0; s < side_count(); ++s) {
    bound_elem& side = *this->side(s);
    side.inward = kez_unit_vector();
    side.orientation = 0;
    side.length = side_length(side);
    const int n = side.point_count();
    if (n < 2) continue;
    PVERTEX* q = n == 2 ? side.point(0) : side.point(n / 2);
    PVERTEX* r = n == 2 ? side.point(1) : side.point(n / 2 + 1);
    const PEDGE* e = common_edge(q, r);
    const PFACET* facet = face_facet(e, face);
    if (facet == nullptr) continue;
    side.orientation = facet == e->side_a ? (q == e->first ? 1 : 0) : (q != e->first ? 1 : 0);
    side.inward = segment_inward_direction(q, r, face);
  }
}

PFACET* face_facet(const PEDGE* edge, int face) {
  if (edge == nullptr) return nullptr;
  if (edge->side_a != nullptr && edge->side_a->face == face) return edge->side_a;
  if (edge->side_b != nullptr && edge->side_b->face == face) return edge->side_b;
  return nullptr;
}

kez_unit_vector segment_inward_direction(const PVERTEX* q, const PVERTEX* r, int face) {
  const PFACET* facet = face_facet(common_edge(q, r), face);
  if (facet == nullptr) return kez_unit_vector();
  const PVERTEX* t = nullptr;
  for (int k = 0; k < 3 && t == nullptr; ++k)
    if (facet->corner(k) != q && facet->corner(k) != r) t = facet->corner(k);
  if (t == nullptr) return kez_unit_vector();
  const kez_unit_vector u(kez_vector(q->point(), r->point()));
  const kez_vector w(q->point(), t->point());
  const double along = dot_product(w, u.vector());
  const kez_vector across(w.x - along * u.x, w.y - along * u.y, w.z - along * u.z);
  const kez_vector inward = divide_vector(across, across.length());
  return kez_unit_vector().set(inward.x, inward.y, inward.z);
}
