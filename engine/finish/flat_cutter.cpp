/*
 * Drops a flat-ended cutter onto a faceted model and records where it comes to rest. Heights are
 * held as depths below kez_clearance_z, so a smaller depth is a higher contact. The facet, edge
 * and vertex tests each write a candidate depth, and drop_on_facets hands them to the shared drop
 * over the candidate lists. Stepping along a stroke is shared too: cut_at and cut_at_link pass
 * flat_hooks, through which the stepping calls back into the emit methods here.
 */
#include "engine/finish/flat_cutter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/ball_cutter_stepping.hpp"
#include "engine/finish/candidate_drop.hpp"
#include "engine/finish/cutter_location_output.hpp"
#include "engine/finish/cylinder_crossings.hpp"
#include "engine/finish/disc_reach.hpp"
#include "engine/finish/region_edges.hpp"
#include "engine/finish/edge_reach.hpp"
#include "engine/finish/snap_to_zero.hpp"
#include "engine/finish/upward_plane.hpp"

namespace {

// The hooks take a plain tool, so the cast holds only while flat_hooks is passed with a flat, as
// cut_at and cut_at_link do.
void emit_regular(tool& cutter, toolpath_seg* segment, int code) {
  static_cast<flat&>(cutter).emit_location(segment, code);
}

void emit_boundary(tool& cutter, toolpath_seg* segment, const fm_position& point,
                   const fm_position& contact, int code) {
  static_cast<flat&>(cutter).emit_location_at(segment, point, contact, code);
}

const stepping_hooks flat_hooks{.entry_best_depth = 99999.0,
                                .entry_candidate_depth = 99999.0,
                                .flat_face_change = true,
                                .link_rejects_long_steps = true,
                                .emit = emit_regular,
                                .emit_boundary = emit_boundary};

}  // namespace

flat::flat(double diameter_value, double shank_length_value, double third_length,
           double stock_thickness_value, std::int32_t unused_a, std::int32_t unused_b,
           std::int32_t unused_c, std::int32_t unused_d, std::int32_t unused_e,
           double clearance_height_value, double feed_distance_value, double scallop_value,
           double scale_value)
    : tool(diameter_value, shank_length_value, third_length, stock_thickness_value, unused_a,
           unused_b, unused_c, unused_d, unused_e, clearance_height_value, feed_distance_value,
           scallop_value, scale_value) {
  // The diameter is scaled here: 10 at scale 2 gives radius 10 and squared radius 100. Change the
  // radius and its square together, since the facet test reads one and the edge and vertex tests
  // the other.
  radius = diameter_value * scale_value * 0.5;
  step_radius = radius;
  squared_radius = radius * radius;
  type_code = tool_flat;
}

// Returns 1 with candidate_depth and candidate_contact_point set. On 0 the depth may already have
// been overwritten, so the candidate counts only with a 1.
int flat::edge_contact(PEDGE* edge, PFACET* facet) {
  // The flat rests on the edge at the edge's own height.
  if (!take_edge(edge) || edge_ends_below(*edge, edge_floor, 0.0)) return 0;
  const PVERTEX* v0 = edge->first;
  const PVERTEX* v1 = edge->second;
  const kez_vector d(v0->point(), v1->point());
  kez_unit_vector u(d);
  // Turning u round also turns the sign of the distances measured along it from v0, so the
  // crossing points stay where they are.
  if (edge->side_b == facet) u.set(-u.x, -u.y, -u.z);
  // A nearly level edge is taken to lie at the height of v0 along its whole length.
  if (std::fabs(u.z) < 0.0001) {
    candidate_depth = kez_clearance_z - v0->z;
    if (edge_near(edge) == 0) return 0;
    // The disc rests on the whole stretch of the edge inside it; its point nearest the axis stands
    // for it (at the height the depth is taken from).
    const double along = std::clamp((x - v0->x) * d.x + (y - v0->y) * d.y, 0.0, d.x * d.x + d.y * d.y);
    // The share of the edge at which the contact lies: for an edge from (0, 0) to (10, 0) and the
    // axis at (3, 2) it is 30 / 100, giving (3, 0). An edge without length in plan uses v0 instead
    // of dividing by zero.
    const double s = d.x * d.x + d.y * d.y > 0.0 ? along / (d.x * d.x + d.y * d.y) : 0.0;
    candidate_contact_point.set(snap_to_zero(v0->x + s * d.x), snap_to_zero(v0->y + s * d.y), snap_to_zero(v0->z));
    return 1;
  }
  // A vertical edge has no plan direction to cross the disc with; its ends are left to the vertex
  // test.
  if (std::fabs(std::fabs(u.z) - 1.0) < 0.0001) return 0;
  double t1, t2;
  // On a sloping line the highest point inside the disc lies on the rim, so the two crossings are
  // enough. For an edge from the origin to (6, 0, 8), the axis at (3, 0) and radius 2, they lie at
  // x = 1 and x = 5 with heights 1.33 and 6.67, and the second is taken.
  if (vertical_cylinder_crossings(x - v0->x, y - v0->y, u, squared_radius, t1, t2) == 0) return 0;
  // Height follows from the plan movement times the slope, over x unless the edge hardly moves in
  // x, then over y.
  auto height_at = [&](double t) {
    if (std::fabs(d.x) > kez_coordinate_tolerance) return v0->z + t * (d.z / d.x) * u.x;
    return v0->z + t * (d.z / d.y) * u.y;
  };
  const double h1 = height_at(t1), h2 = height_at(t2);
  const double t = h2 >= h1 ? t2 : t1;
  const double height = h2 >= h1 ? h2 : h1;
  candidate_contact_point.set(snap_to_zero(v0->x + t * u.x), snap_to_zero(v0->y + t * u.y), snap_to_zero(height));
  // The lower crossing is not tried instead: if the higher one lies past the upper end while the
  // edge enters the disc, that end is inside the disc and is the higher contact.
  if (fm_position::within_edge_extent(candidate_contact_point, *edge) == 0) return 0;
  candidate_depth = kez_clearance_z - height;
  return 1;
}

int flat::facet_plane_contact(tool& cutter, PFACET* facet) {
  const upward_plane plane = upward_plane_of(facet);
  const kez_vector& n = plane.normal;
  const double a = plane.offset, s = plane.horizontal;
  const double r = cutter.radius;
  // The rim touches the plane on its uphill side, r away from the axis against the horizontal part
  // of the normal. With normal (0.6, 0, 0.8), offset 0, the axis at the origin and r = 5, the
  // height is 5 * 0.6 / 0.8 = 3.75 at x = -5.
  cutter.candidate_depth =
      (kez_clearance_z * n.z + n.x * cutter.x + n.y * cutter.y - r * s + a) / n.z;
  const double zc = kez_clearance_z - cutter.candidate_depth;
  // On a level facet the whole disc rests and no uphill direction exists, so the axis point stands
  // for it and the division by s is avoided.
  if (s > kez_zero_product)
    cutter.candidate_contact_point.set(snap_to_zero(cutter.x - r * n.x / s),
                                       snap_to_zero(cutter.y - r * n.y / s), snap_to_zero(zc));
  else
    cutter.candidate_contact_point.set(snap_to_zero(cutter.x), snap_to_zero(cutter.y), snap_to_zero(zc));
  return facet->classify_point_xy(cutter.candidate_contact_point);
}

// Code 0 accepts the plane contact. Any other code says where the point fell outside the facet and
// picks the edge or pair of edges to try instead.
int flat::facet_contact(tool& cutter, PFACET* facet) {
  const int code = facet_plane_contact(cutter, facet);
  if (code == 0) return 1;
  return edge_contact_by_region(
      code, facet, [&cutter](PEDGE* e, PFACET* f) { return cutter.edge_contact(e, f); },
      [&cutter](PEDGE* a, PEDGE* b, PFACET* f) { return cutter.edge_pair_contact(a, b, f); });
}

// Sets the depth but not the contact point. A vertex exactly on the rim counts: with squared
// radius 25, offsets 3 and 4 leave 0 and pass.
int flat::vertex_in_disc(tool& cutter, const PVERTEX* vertex) {
  cutter.candidate_depth = 999990.0;
  const double dx = cutter.x - vertex->x, dy = cutter.y - vertex->y;
  if (!(cutter.squared_radius - dx * dx - dy * dy >= 0.0)) return 0;
  cutter.candidate_depth = kez_clearance_z - vertex->z;
  return 1;
}

int flat::vertex_contacts(tool& cutter, PFACET* facet) {
  return vertex_contacts_in_band(cutter, facet, 0.0, [&cutter](const PVERTEX* v) {
    return vertex_in_disc(cutter, v);
  });
}

int flat::drop_on_facets() {
  // Vertices count only above the contact; an earlier contact keeps a tie against a facet. Most
  // facets of a vertex's ring lie beyond the disc or below the contact: they are passed over.
  disc_reach disc = disc_at(x, y, std::max(radius, footprint_radius), 0.0);
  return drop_on_candidate_lists(
      *this, 0.0, facet_tie::earlier_wins,
      [this](const PVERTEX* v) { return vertex_in_disc(*this, v); },
      [this](PFACET* f) { return facet_contact(*this, f); },
      [this, &disc](const PFACET* f) {
        // Taken afresh for each facet, because best_depth shrinks as contacts are found and a
        // higher floor passes over more facets. With the clearance at 100 and a best depth of 80,
        // the floor is 20.
        disc.floor = kez_clearance_z - best_depth;
        return disc_cannot_rest_on(disc, *f);
      });
}

int flat::cut_at(driver* pattern, fm_grid* grid, toolpath_seg*, toolpath_seg* segment,
                 int no_stop, int& go_on, int& wall_stop) {
  return stepping_cut_at(*this, flat_hooks, pattern, grid, segment, no_stop, go_on, wall_stop);
}

int flat::cut_at_link(driver* pattern, fm_grid* grid, toolpath_seg*, toolpath_seg* segment,
                      int no_stop, int& go_on, int& wall_stop) {
  return stepping_cut_at_link(*this, flat_hooks, pattern, grid, segment, no_stop, go_on,
                              wall_stop);
}

// The horizontal step over which a slope of this angle, in radians, rises by the scallop: at 45
// degrees it equals the scallop. It grows without bound as the angle nears zero.
double flat::step_for_slope(double angle) { return scallop / std::tan(angle); }

// The flat attaches no push contacts, and its boundary locations are classed by type as its
// regular ones are.
void flat::emit_location(toolpath_seg* segment, int type) {
  if (record_flag == 0) return;
  // Only the cutter position is raised by the stock thickness; the contact point stays on the
  // surface.
  emit_cutter_location(*this, segment, fm_position(x, y, contact_height + stock_thickness),
                       contact_point, contact_facet, location_class_of_type(type), type != 0, 0);
}

void flat::emit_location_at(toolpath_seg* segment, const fm_position& point,
                            const fm_position& contact, int type) {
  if (record_flag == 0) return;
  // The point and contact come from the caller rather than from the cutter's present position, and
  // the facet recorded with them is the previous contact's.
  emit_cutter_location(*this, segment, fm_position(point.x, point.y, point.z + stock_thickness),
                       contact, previous_contact_facet, location_class_of_type(type), type != 0,
                       0);
}
