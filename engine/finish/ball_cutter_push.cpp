// The ball's push contact: the sphere moved from its position along the push direction until it
// first touches a vertex, facet or edge of the gathered facets.
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/candidate_push.hpp"
#include "engine/finish/region_edges.hpp"
#include "engine/finish/snap_to_zero.hpp"
#include "engine/finish/unmarked_vertices.hpp"

namespace {

fm_position snapped_point(const fm_position& p) {
  return {snap_to_zero(p.x), snap_to_zero(p.y), snap_to_zero(p.z)};
}

double dot(const kez_vector& a, const kez_vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// Takes the contact prepared in the candidate point if it is nearer than every one before it. The
// small negative limit admits a sphere that already touches. The list owns the new entry until
// emit_location deletes it.
int ball::accept_push(double distance, PFACET* facet) {
  if (!(distance > -0.00001 && distance < best_depth)) return 0;
  best_depth = distance;
  contact_point = candidate_contact_point;
  contact_facet = facet;
  contact_points.append(new kez_contact_pt(distance, candidate_contact_point), 1000);
  return 1;
}

// Solves for the travel t at which the centre is R away from the vertex. The t squared term has no
// factor, so push must be of unit length. With the vertex 10 ahead and 3 aside and R = 5, disc is
// 4 x (100 - 84) = 64 and t is 10 - 4 = 6.
int ball::push_vertex_contact(PVERTEX* vertex, PFACET* facet) {
  const kez_vector w(vertex->point(), fm_position(x, y, z));  // P - v
  const double half_b = dot(w, push);
  const double disc = 4.0 * (half_b * half_b - (dot(w, w) - squared_radius));
  double t;
  if (std::fabs(disc) < 1e-12) {
    t = -half_b;
  } else {
    if (!(disc > 1e-12)) return 0;
    t = -half_b - 0.5 * std::sqrt(disc);
  }
  candidate_contact_point = snapped_point(vertex->point());
  return accept_push(t, facet);
}

// Only fills the candidate depth and point; the callers pass them to accept_push, which lets
// push_edge_pair compare two edges before either is recorded.
int ball::push_edge_contact(PEDGE* edge, PFACET* facet) {
  if (!take_edge(edge)) return 0;
  const double low = z - tip_offset();
  // An edge with both ends below the level of the sphere's tip is left out.
  if (edge->first->z < low && edge->second->z < low) return 0;
  const PVERTEX* q = edge->first;
  kez_unit_vector unit(kez_vector(q->point(), edge->second->point()));
  if (edge->side_b == facet) unit.set(-unit.x, -unit.y, -unit.z);
  const kez_vector u = unit.vector();
  const kez_vector w0(q->point(), fm_position(x, y, z));  // P - q
  const double pu = dot(push, u), wu = dot(w0, u);
  // Only motion across the edge changes the distance to its line, so the quadratic uses the parts
  // of push and w0 square to u.
  const double a = 1.0 - pu * pu;
  if (a < 1e-12) return 0;  // the push runs along the edge
  const double b = 2.0 * (dot(w0, push) - wu * pu);
  const double c = dot(w0, w0) - wu * wu - squared_radius;
  const double disc = b * b - 4.0 * a * c;
  double t;
  if (std::fabs(disc) >= 1e-10) {
    if (!(disc > 1e-12)) return 0;
    // The smaller root is the first touch; the larger one is where the sphere would leave the line
    // on the far side.
    t = (-b - std::sqrt(disc)) / (2.0 * a);
  } else {
    t = -b / (2.0 * a);
  }
  const double along = wu + t * pu;
  candidate_contact_point = snapped_point(
      fm_position(q->x + along * u.x, q->y + along * u.y, q->z + along * u.z));
  if (fm_position::within_edge_extent(candidate_contact_point, *edge) == 0) return 0;
  candidate_depth = t;
  return 1;
}

int ball::push_edge_pair(PEDGE* first_edge, PEDGE* second_edge, PFACET* facet) {
  if (nearer_edge_of_pair(*this, first_edge, second_edge, facet, [this](PEDGE* e, PFACET* f) {
        return push_edge_contact(e, f);
      }) == 0)
    return 0;
  // The candidate fields must hold the chosen edge's result here, since accept_push reads the
  // point from them.
  return accept_push(candidate_depth, facet);
}

int ball::push_facet_contact(PFACET* facet) {
  const kez_vector& n = facet->normal;
  const double b = dot(push, n);
  if (std::fabs(b) < kez_zero_product) return 0;
  const fm_position position(x, y, z);
  const PVERTEX* p0 = facet->point_on_plane();
  const kez_vector to_plane(position, p0->point());  // p0 - P
  const double a = b <= 0.0 ? dot(to_plane, n) : -dot(to_plane, n);
  // For a facet facing the push, t brings the centre to R in front of the plane: with the plane 12
  // ahead, R = 5 and b = -1, a is -12 and t is 7.
  const double t = (a + radius) / b;
  candidate_contact_point.set(x + t * push.x - radius * n.x, y + t * push.y - radius * n.y,
                              z + t * push.z - radius * n.z);
  // The plane is endless, so the point is classified against the facet as seen along the push.
  // Outside it, the region code selects the edge or pair of edges to try instead.
  const int code = facet->classify_point_along(candidate_contact_point, push);
  if (code == 0) return accept_push(t, facet);
  return edge_contact_by_region(
      code, facet,
      [this](PEDGE* e, PFACET* f) {
        return push_edge_contact(e, f) != 0 ? accept_push(candidate_depth, f) : 0;
      },
      [this](PEDGE* a, PEDGE* b, PFACET* f) { return push_edge_pair(a, b, f); });
}

// best_depth is not reset here, so the caller must set it large before the first push; later calls
// then only improve on it. Clearing the marks first makes vertices and edges shared by several
// facets count once per call.
int ball::drop_on_edges() {
  reset_vertex_marks();
  clear_edge_marks();
  int result = 0;
  if (list_a.count > 0) {
    for (int i = 0; i < list_a.count; ++i) {
      PFACET* f = list_a.items[i];
      visit_unmarked_vertices(*this, f, [&](PVERTEX* v) {
        if (push_vertex_contact(v, f) != 0) result = 1;
      });
      if (push_facet_contact(f) != 0) result = 1;
    }
  } else {
    for (int i = 0; i < list_b.count; ++i)
      if (push_facet_contact(list_b.items[i]) != 0) result = 1;
  }
  retire_candidates();
  return result;
}
