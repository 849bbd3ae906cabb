#include "engine/rough/section_rim.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/profile.hpp"
#include "engine/core/tolerances.hpp"

namespace {

// Section ends and rim crossings are the same cut of the same edge; this absorbs the rounding.
constexpr double end_match = 1e-4;

// A rim edge in the direction its one facet runs along it: with the facet facing upwards the
// surface lies to its left.
struct rim_edge {
  const PVERTEX* from;
  const PVERTEX* to;
  const PFACET* facet;
};

// A stretch of a rim loop above the plane: from where the rim rises through it to where it
// falls back, with the rim's vertices in between.
struct rim_stretch {
  fm_position rises, falls;
  std::vector<fm_position> inner;
  const PFACET* facet;
  bool used = false;
};

std::vector<rim_edge> rim_edges(const fm_grid* grid) {
  std::vector<rim_edge> out;
  std::unordered_set<const PEDGE*> seen;
  for (int k = 0; k < grid->nx * grid->ny; ++k) {
    const fm_cell& cell = grid->cells[k];
    for (int i = 0; i < cell.facet_count(); ++i) {
      for (const PEDGE* e : cell.facet_at(i)->edge) {
        if (e == nullptr || (e->side_a != nullptr && e->side_b != nullptr) || !seen.insert(e).second) continue;
        if (e->side_a != nullptr) out.push_back({e->first, e->second, e->side_a});
        else if (e->side_b != nullptr) out.push_back({e->second, e->first, e->side_b});
      }
    }
  }
  return out;
}

// The rim's closed loops, each edge running on from the one before; a rim that does not close
// is left out.
std::vector<std::vector<rim_edge>> rim_loops(const std::vector<rim_edge>& edges) {
  std::unordered_multimap<const PVERTEX*, std::size_t> leaving;
  for (std::size_t i = 0; i < edges.size(); ++i) leaving.emplace(edges[i].from, i);
  std::vector<bool> used(edges.size(), false);
  std::vector<std::vector<rim_edge>> loops;
  for (std::size_t s = 0; s < edges.size(); ++s) {
    if (used[s]) continue;
    std::vector<rim_edge> loop;
    bool closed = false;
    for (std::size_t i = s;;) {
      used[i] = true;
      loop.push_back(edges[i]);
      if (edges[i].to == edges[s].from) {
        closed = true;
        break;
      }
      auto [at, end] = leaving.equal_range(edges[i].to);
      while (at != end && used[at->second]) ++at;
      if (at == end) break;
      i = at->second;
    }
    if (closed) loops.push_back(std::move(loop));
  }
  return loops;
}

double height_above(const PVERTEX* v, double z) { return v->z - z; }
// As the slicing reads corners: one within the tolerance of the plane lies below it.
bool above(const PVERTEX* v, double z) { return height_above(v, z) > kez_coordinate_tolerance; }

// Where the plane cuts the edge, as the slicing computes it.
fm_position crossing(const rim_edge& e, double z) {
  const fm_position a = e.from->point(), b = e.to->point();
  const double da = height_above(e.from, z), db = height_above(e.to, z);
  if (std::fabs(da) <= kez_coordinate_tolerance) return a;
  if (std::fabs(db) <= kez_coordinate_tolerance) return b;
  const double s = da / (da - db);
  return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), z};
}

fm_position at_z(fm_position p, double z) {
  p.z = z;
  return p;
}

// The stretches of a loop that crosses the plane, in loop order; none when it does not.
std::vector<rim_stretch> stretches_of(const std::vector<rim_edge>& loop, double z) {
  std::size_t first = loop.size();
  for (std::size_t i = 0; i < loop.size() && first == loop.size(); ++i)
    if (!above(loop[i].from, z) && above(loop[i].to, z)) first = i;
  std::vector<rim_stretch> out;
  if (first == loop.size()) return out;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const rim_edge& e = loop[(first + k) % loop.size()];
    const bool from_above = above(e.from, z), to_above = above(e.to, z);
    if (!from_above && to_above) {
      out.push_back({at_z(crossing(e, z), z), {}, {at_z(e.to->point(), z)}, e.facet});
    } else if (from_above && to_above) {
      out.back().inner.push_back(at_z(e.to->point(), z));
    } else if (from_above && !to_above) {
      out.back().falls = at_z(crossing(e, z), z);
    }
  }
  return out;
}

bool meets(const fm_position& a, const fm_position& b) { return fm_position::distance(a, b) <= end_match; }

// The rim's facet decides which side of the rim the material lies on: to the left of the rim's
// way where it faces upwards, to the right where it faces downwards (normals into the material).
// A loop the material lies outside of, or one that encloses no area (the rim of a wall runs over
// its own section), is no section.
bool encloses_material(const std::vector<fm_position>& points, const PFACET* facet) {
  const double nz = facet->normal.z;
  if (std::fabs(nz) <= kez_zero_product) return false;
  double twice_area = 0.0, length = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    twice_area += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
    length += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
  }
  return (nz > 0.0 ? twice_area : -twice_area) > 2.0 * end_match * length;
}

// A closed profile of the points, counter-clockwise seen from above, with the side a solid's
// section would have there: 0 where the rim faces upwards (material inside), else 1.
kez_profile* section_profile(const std::vector<fm_position>& points, const PFACET* facet) {
  auto* p = new kez_profile();
  for (const fm_position& q : points) p->append_point(q);
  p->side = facet->normal.z > 0.0 ? 0 : 1;
  if (p->needs_reversal(kez_vector(0.0, 0.0, 1.0)) != 0) p->reverse();
  return p;
}

// A loop that lies above the plane all round.
kez_profile* whole_loop(const std::vector<rim_edge>& loop, double z) {
  std::vector<fm_position> points;
  for (const rim_edge& e : loop) points.push_back(at_z(e.from->point(), z));
  points.push_back(points.front());
  return encloses_material(points, loop.front().facet) ? section_profile(points, loop.front().facet) : nullptr;
}

// An open profile with an end at p, not yet taken; at_head tells which end.
kez_profile* piece_ending_at(MCX_Lin_List* pieces, const std::vector<kez_profile*>& taken, const fm_position& p,
                             bool* at_head) {
  for (const MCX_Lin_Node* n = pieces->head; n != nullptr; n = n->next) {
    auto* piece = static_cast<kez_profile*>(n->item);
    bool is_taken = false;
    for (const kez_profile* t : taken) is_taken = is_taken || t == piece;
    if (is_taken || piece->head == nullptr) continue;
    if (meets(piece->head->point(), p)) return *at_head = true, piece;
    if (meets(piece->tail->point(), p)) return *at_head = false, piece;
  }
  return nullptr;
}

rim_stretch* stretch_rising_at(std::vector<rim_stretch>& stretches, const fm_position& p) {
  for (rim_stretch& s : stretches)
    if (!s.used && meets(s.rises, p)) return &s;
  return nullptr;
}

void append_stretch(std::vector<fm_position>& points, const rim_stretch& s) {
  points.push_back(s.rises);
  points.insert(points.end(), s.inner.begin(), s.inner.end());
  points.push_back(s.falls);
}

void append_piece(std::vector<fm_position>& points, const kez_profile& piece, bool from_head) {
  if (from_head) {
    for (const kez_coords* n = piece.head; n != nullptr; n = n->next) points.push_back(n->point());
  } else {
    for (const kez_coords* n = piece.tail; n != nullptr; n = n->prev) points.push_back(n->point());
  }
}

// Walks from a stretch through pieces and stretches back to it. The profile, with the pieces it
// took added to `taken`; null, with nothing marked used, when the way breaks off or the loop
// encloses no material.
kez_profile* walk_from(rim_stretch& start, std::vector<rim_stretch>& stretches, MCX_Lin_List* pieces,
                       std::vector<kez_profile*>& taken) {
  std::vector<fm_position> points;
  std::vector<rim_stretch*> passed;
  const std::size_t taken_before = taken.size();
  rim_stretch* at = &start;
  do {
    at->used = true;
    passed.push_back(at);
    append_stretch(points, *at);
    bool from_head = false;
    kez_profile* piece = piece_ending_at(pieces, taken, at->falls, &from_head);
    if (piece == nullptr) {
      at = nullptr;
      break;
    }
    taken.push_back(piece);
    append_piece(points, *piece, from_head);
    const fm_position other = from_head ? piece->tail->point() : piece->head->point();
    at = meets(start.rises, other) ? &start : stretch_rising_at(stretches, other);
  } while (at != nullptr && at != &start);
  if (at != nullptr) {
    points.push_back(start.rises);
    if (encloses_material(points, start.facet)) return section_profile(points, start.facet);
  }
  for (rim_stretch* s : passed) s->used = false;
  taken.resize(taken_before);
  return nullptr;
}

bool on_a_crossing(const std::vector<rim_stretch>& stretches, const fm_position& p) {
  for (const rim_stretch& s : stretches)
    if (meets(s.rises, p) || meets(s.falls, p)) return true;
  return false;
}

std::vector<fm_position> points_of(const kez_wire& w) {
  std::vector<fm_position> out;
  for (const kez_coords* n = w.head; n != nullptr; n = n->next) out.push_back(n->point());
  return out;
}

void set_points(kez_profile* p, const std::vector<fm_position>& points) {
  p->clear();
  for (const fm_position& q : points) p->append_point(q);
}

// A closed profile with exactly two points on rim crossings, next to each other: the piece from
// one round to the other without the segment between them; empty otherwise.
std::vector<fm_position> rim_piece_of(const std::vector<rim_stretch>& stretches, std::vector<fm_position> loop) {
  loop.pop_back();  // the closing point
  std::vector<std::size_t> on_rim;
  for (std::size_t i = 0; i < loop.size(); ++i)
    if (on_a_crossing(stretches, loop[i])) on_rim.push_back(i);
  if (on_rim.size() != 2) return {};
  const std::size_t i = on_rim[0], j = on_rim[1], n = loop.size();
  std::size_t from;
  if (j == i + 1) from = j;
  else if (i == 0 && j == n - 1) from = 0;
  else return {};
  std::vector<fm_position> piece;
  for (std::size_t k = 0; k < n; ++k) piece.push_back(loop[(from + k) % n]);
  return piece;
}

struct reopened_piece {
  kez_profile* profile;
  std::vector<fm_position> closed_points;  // as the slicing closed it
};

// Pieces from rim to rim that the slicing closed because their ends came near each other (a
// piece across a corner of the rim) become open pieces again and move to the open profiles.
std::vector<reopened_piece> reopen_rim_pieces(const std::vector<rim_stretch>& stretches, MCX_Lin_List* closed,
                                              int first, MCX_Lin_List* open_profiles) {
  std::vector<reopened_piece> reopened;
  for (int i = closed->count - 1; i >= first; --i) {
    auto* p = static_cast<kez_profile*>(lin_item_at(closed, i));
    if (p->count < 4) continue;
    std::vector<fm_position> points = points_of(*p);
    const std::vector<fm_position> piece = rim_piece_of(stretches, points);
    if (piece.empty()) continue;
    set_points(p, piece);
    lin_remove_at(closed, i);
    lin_append(open_profiles, p);
    reopened.push_back({p, std::move(points)});
  }
  return reopened;
}

}  // namespace

void close_sections_on_rim(const fm_grid* grid, const infinite_plane& plane, MCX_Lin_List* open_profiles,
                           MCX_Lin_List* closed, int first_closed) {
  const std::vector<rim_edge> edges = rim_edges(grid);
  if (edges.empty()) return;
  const double z = plane.point.z;
  std::vector<rim_stretch> stretches;
  for (const std::vector<rim_edge>& loop : rim_loops(edges)) {
    std::vector<rim_stretch> of_loop = stretches_of(loop, z);
    if (!of_loop.empty()) {
      stretches.insert(stretches.end(), of_loop.begin(), of_loop.end());
    } else if (above(loop.front().from, z)) {
      if (kez_profile* p = whole_loop(loop, z)) lin_append(closed, p);
    }
  }
  const std::vector<reopened_piece> reopened = reopen_rim_pieces(stretches, closed, first_closed, open_profiles);
  std::vector<kez_profile*> taken;
  for (rim_stretch& s : stretches) {
    if (s.used) continue;
    if (kez_profile* p = walk_from(s, stretches, open_profiles, taken)) lin_append(closed, p);
  }
  for (kez_profile* piece : taken) {
    lin_remove_item(open_profiles, piece, nullptr);
    delete piece;
  }
  for (const reopened_piece& r : reopened) {
    if (std::find(taken.begin(), taken.end(), r.profile) != taken.end()) continue;
    lin_remove_item(open_profiles, r.profile, nullptr);
    set_points(r.profile, r.closed_points);
    lin_append(closed, r.profile);
  }
}
