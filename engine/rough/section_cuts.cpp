#include "engine/rough/section_cuts.hpp"

#include <cmath>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/facet_marks.hpp"
#include "engine/rough/cluster.hpp"
#include "engine/rough/section_marks.hpp"
#include "engine/rough/section_trace.hpp"

namespace {

enum class facet_role { in_plane, apart, seen, seed_candidate };

// The facet box is kept in floats; its heights are compared as they are against the plane.
facet_role role_of(const PFACET* facet, double z, double in_plane_tolerance) {
  const double low = facet->min_z(), high = facet->max_z();
  if (std::fabs(high - z) <= in_plane_tolerance && std::fabs(low - z) <= in_plane_tolerance)
    return facet_role::in_plane;
  if (low > z || z > high) return facet_role::apart;
  if (facet_seen(facet)) return facet_role::seen;
  return facet_role::seed_candidate;
}

// Calls visit(facet, index) for the cell's facets in order from index `from` until it answers
// false.
template <class Visit>
void walk_facets(const fm_cell& cell, int from, Visit visit) {
  for (int k = from < 0 ? 0 : from; k < cell.facet_count(); ++k)
    if (!visit(cell.facet_at(k), k)) return;
}

struct cell_scan {
  const fm_cell& cell;
  const infinite_plane& plane;
  double in_plane_tolerance;
  int resume = 0;      // facet index the next scan starts at
  int seen_count = 0;  // seen facets met in this cell
};

// Scans from the resume position for a facet that starts a cluster in c; its index, or -1 when
// the cell is finished. A start that fails may leave a cut point in c; the cell's end frees it.
// (On a model whose facets share their edges consistently a straddling facet has two cut edges
// or none, so no failed start is followed by a good one within a cell.)
int find_seed(cell_scan& scan, cluster* c, PEDGE** edge_a, PEDGE** edge_b) {
  const int n = scan.cell.facet_count();
  int seed = -1;
  walk_facets(scan.cell, scan.resume, [&](PFACET* facet, int k) {
    switch (role_of(facet, scan.plane.point.z, scan.in_plane_tolerance)) {
      case facet_role::in_plane:
      case facet_role::apart:
        return true;
      case facet_role::seen:
        return ++scan.seen_count < n;
      case facet_role::seed_candidate:
        if (!section_trace(facet, scan.plane, c, edge_a, edge_b)) return true;
        seed = k;
        return false;
    }
    return true;
  });
  return seed;
}

void grow_from_seed(PFACET* seed, PEDGE* edge_a, PEDGE* edge_b, const infinite_plane& plane, cluster* c) {
  int traced = 0;
  cluster_grow(edge_a, edge_b, seed, plane, c, &traced);
  if (traced == 0) cluster_fix_start(c);
  cluster_side_vector(c);
}

void scan_cell(const fm_cell& cell, const infinite_plane& plane, double tolerance, MCX_Lin_List* result) {
  cell_scan scan{cell, plane, tolerance};
  for (;;) {
    auto* c = new cluster();
    PEDGE *edge_a = nullptr, *edge_b = nullptr;
    const int seed = find_seed(scan, c, &edge_a, &edge_b);
    if (seed < 0) {
      cluster_destroy(c);
      return;
    }
    grow_from_seed(cell.facet_at(seed), edge_a, edge_b, plane, c);
    if (c->count() > 0) {
      lin_append(result, c);
    } else {
      cluster_destroy(c);
    }
    scan.resume = seed;
  }
}

}  // namespace

MCX_Lin_List* cluster_plane_cuts(fm_grid* /*grid*/, const infinite_plane& plane, MCX_Lin_List* cells) {
  auto* result = new MCX_Lin_List();
  const double tolerance = kez_param_get_double(kez_params().pln_tol);
  for (int k = 0; k < cells->count; ++k) {
    const auto* cell = static_cast<const fm_cell*>(lin_item_at(cells, k));
    if (cell->facet_count() > 0) scan_cell(*cell, plane, tolerance, result);
  }
  return result;
}

void cells_clear_marks(MCX_Lin_List* cells) {
  for (int k = 0; k < cells->count; ++k) {
    walk_facets(*static_cast<const fm_cell*>(lin_item_at(cells, k)), 0, [](PFACET* facet, int) {
      facet_clear_marks(facet);
      return true;
    });
  }
}
