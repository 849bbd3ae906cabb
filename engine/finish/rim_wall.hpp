#pragma once
// The wall that a free rim of a surface model (an edge with a facet on one side only) stands
// for: the material under an open mesh ends in a vertical wall down from its rim. A cutter
// pushed level whose sections widen upwards to its radius R at its reference height meets that
// wall with its widest circle wherever the rim lies above the reference height, and meets the
// rim edge itself (the top of the wall) wherever it lies below; the second is the cutter's own
// edge test. Facets up there are out of the push band, and without the wall the push would
// pass under the surface.
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/candidate_push.hpp"
#include "engine/finish/passed_material.hpp"
#include "engine/finish/tool.hpp"

struct rim_wall_meeting {
  double t = HUGE_VAL;  // the push distance; infinity when the wall is not met
  fm_position at;       // the point of the wall met, at the reference height
};

// The meeting of the circle of radius r about (x, y, z) + t (px, py, 0), (px, py) a unit plan
// direction, with the wall down from the part of the edge a-b above z.
rim_wall_meeting widest_circle_meets_rim_wall(const fm_position& centre, double px, double py, double r,
                                              const PVERTEX& a, const PVERTEX& b);

// The part of the edge a-b at or below z, as parameters [from, to] along it; false when none.
bool rim_part_below(const PVERTEX& a, const PVERTEX& b, double z, double& from, double& to);

inline fm_position point_along(const PVERTEX& a, const PVERTEX& b, double s) {
  return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z)};
}

inline bool is_free_rim(const PEDGE* edge) {
  return edge != nullptr && (edge->side_a == nullptr || edge->side_b == nullptr);
}

// rim_push(edge, facet) on every free rim edge of the cell's facets within the footprint and not
// passed by (the wall is the facet's material); 1 when one of them improved the push.
template <class rim_test>
int push_free_rims(tool& cutter, fm_cell* cell, rim_test&& rim_push) {
  int result = 0;
  const int n = cell->facet_count();
  for (int i = 0; i < n; ++i) {
    PFACET* f = cell->facet_at(i);
    if (f->max_x() < cutter.footprint_min_x || f->min_x() > cutter.footprint_max_x ||
        f->max_y() < cutter.footprint_min_y || f->min_y() > cutter.footprint_max_y)
      continue;
    if (cutter.passed_by != nullptr && cutter.passed_by->passes_by(f)) continue;
    for (PEDGE* e : f->edge)
      if (is_free_rim(e) && rim_push(*e, f) != 0) result = 1;
  }
  return result;
}

// The push of a cutter of radius r against the wall down from a free rim edge, for a cutter whose
// own edge test edge_push(edge, facet) meets the rim's part below its reference height: the
// nearer of the widest circle's meeting and the edge test's, recorded as the candidate lists
// record theirs; 1 when it improved the push.
template <class edge_test>
int push_rim_wall_by_edge_test(tool& cutter, double r, PEDGE& edge, PFACET* facet, edge_test&& edge_push) {
  const double pl = std::hypot(cutter.push.x, cutter.push.y);
  if (pl <= kez_zero_product) return 0;
  const rim_wall_meeting wall = widest_circle_meets_rim_wall(fm_position(cutter.x, cutter.y, cutter.z),
                                                             cutter.push.x / pl, cutter.push.y / pl, r,
                                                             *edge.first, *edge.second);
  double from = 0.0, to = 0.0;
  const bool below = rim_part_below(*edge.first, *edge.second, cutter.z, from, to);
  if (below && edge_push(&edge, facet) != 0 && cutter.candidate_depth < wall.t) return record_push(cutter, facet);
  if (wall.t == HUGE_VAL) return 0;
  cutter.candidate_depth = wall.t;
  cutter.candidate_contact_point = wall.at;
  return record_push(cutter, facet);
}

// The cell's pushes for such a cutter: the facets' own, then the walls down from the free rims
// (edge marks cleared first, so the edge test takes each rim edge once more).
template <class edge_test>
int push_cell_with_rim_walls(tool& cutter, double r, fm_cell* cell, edge_test&& edge_push) {
  const int result = cutter.tool::drop_on_cell_edges(cell);
  cutter.clear_edge_marks();
  const auto wall = [&](PEDGE& e, PFACET* f) { return push_rim_wall_by_edge_test(cutter, r, e, f, edge_push); };
  return push_free_rims(cutter, cell, wall) != 0 ? 1 : result;
}
