/*
 * Lowers a sphere onto gathered facets, edges and vertices, tests for material hanging over it,
 * and writes the resting positions into toolpath segments. Heights here are those of the sphere's
 * centre; only the emit methods turn them into tip heights. Each contact test writes its result to
 * the candidate fields, and the passes copy it to the contact fields when it is at least as high
 * as the best so far. The stepping functions drive the strokes and come back through the hook
 * table to emit, so the contact fields must still hold the accepted drop at that moment.
 */
#include "engine/finish/ball_cutter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/engine_list.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/system_memory.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/ball_cutter_stepping.hpp"
#include "engine/finish/cutter_location_output.hpp"
#include "engine/finish/flat_cutter.hpp"
#include "engine/finish/region_edges.hpp"
#include "engine/finish/edge_reach.hpp"
#include "engine/finish/snap_to_zero.hpp"
#include "engine/finish/undercut_disc.hpp"
#include "engine/finish/unmarked_vertices.hpp"

namespace {

// The face number goes into the location's 16 bits as it stands.
std::int32_t face_number(const PFACET* facet) {
  return static_cast<std::int16_t>(facet->face);
}

// While the debug display is on, every disp_cloc_seg new points are drawn.
void ball_display(const toolpath_seg* segment, double scale) {
  if (kez_param_get_flag(kez_params().external_tp_display) == 0) return;
  ++kez_pending_draw_count;
  if (kez_pending_draw_count < kez_param_get_int(kez_params().disp_cloc_seg)) return;
  // The drawn range starts one point before the pending ones, so 20 points with 5 pending start at
  // 14. The pending counter is not kept per segment and can exceed the points of a short one,
  // hence the clamp at 0.
  const int count = segment->count();
  draw_debug_points(segment, std::max(count - kez_pending_draw_count - 1, 0), count, scale);
  kez_pending_draw_count = 0;
}

// The downcast holds because ball_hooks is handed over only together with a ball, in cut_at and
// cut_at_link. The push form is 0, so the stock thickness is added to the tip.
void emit_regular(tool& cutter, toolpath_seg* segment, int code) {
  static_cast<ball&>(cutter).emit_location(segment, code, 0);
}

void emit_boundary(tool& cutter, toolpath_seg* segment, const fm_position& point,
                   const fm_position& contact, int code) {
  static_cast<ball&>(cutter).emit_location_at(segment, point, contact, code);
}

const stepping_hooks ball_hooks{.emit = emit_regular, .emit_boundary = emit_boundary};

}  // namespace

ball::ball(double diameter_value, double shank_length_value, double third_length,
           double stock_thickness_value, std::int32_t unused_a, std::int32_t unused_b,
           std::int32_t unused_c, std::int32_t unused_d, std::int32_t unused_e,
           double clearance_height_value, double feed_distance_value, double scallop_value,
           double scale_value)
    : tool(diameter_value, shank_length_value, third_length, stock_thickness_value, unused_a,
           unused_b, unused_c, unused_d, unused_e, clearance_height_value, feed_distance_value,
           scallop_value, scale_value) {
  // The stock thickness widens the sphere itself: diameter 10 with stock 0.5 at scale 1 gives 5.5.
  // The contact tests use squared_radius next to radius, so the two must change together.
  radius = (diameter_value * 0.5 + stock_thickness_value) * scale_value;
  step_radius = radius;
  squared_radius = radius * radius;
  rest_corner_radius = radius;
  type_code = tool_ball;
}

int ball::edge_contact(PEDGE* edge, PFACET* facet) {
  // The centre stands at most R above the point the ball rests on.
  if (!take_edge(edge) || edge_ends_below(*edge, edge_floor, radius)) return 0;
  const PVERTEX* q = edge->first;
  kez_unit_vector u(kez_vector(q->point(), edge->second->point()));
  // Reversing u does not move the contact, since the distance along the edge changes sign with it.
  if (edge->side_b == facet) u.set(-u.x, -u.y, -u.z);
  // A vertical edge would make a, the divisor below, practically zero.
  if (std::fabs(std::fabs(u.z) - 1.0) < 0.0001) return 0;
  // The centre (x, y, H - t) lies R from the edge's line where a t^2 + b t + k = 0. The
  // discriminant does not depend on H; it is formed without it, where the large terms that
  // cancel would lose the digits of a grazing contact.
  const double H = kez_clearance_z;
  const double dx = x - q->x, dy = y - q->y;
  const double l = H - q->z;
  const double m0 = dx * u.x + dy * u.y;
  const double a = 1.0 - u.z * u.z;
  // For a level edge passing 3 from the axis of a sphere with R = 5, a is 1 and disc is 4 x (25 -
  // 9) = 64, so the centre rests 4 above the edge.
  const double disc = 4.0 * (u.z * u.z * m0 * m0 + a * (squared_radius + m0 * m0 - dx * dx - dy * dy));
  double rise;  // centre height above q
  // A discriminant this close to zero counts as a grazing touch with one root, so rounding to a
  // slightly negative value does not lose the contact.
  if (std::fabs(disc) >= kez_zero_discriminant) {
    if (disc < 0.0) return 0;
    // The plus sign picks the upper of the two touching positions, the one a sphere coming from
    // above meets first.
    rise = (u.z * m0 + 0.5 * std::sqrt(disc)) / a;
  } else {
    rise = u.z * m0 / a;
  }
  const double t = l - rise;  // the smaller root of a t^2 + b t + k = 0
  const double along = m0 + rise * u.z;  // m - t u.z
  candidate_depth = t;
  candidate_contact_point.set(snap_to_zero(q->x + along * u.x), snap_to_zero(q->y + along * u.y),
                              snap_to_zero(q->z + along * u.z));
  // The solution is for the endless line, so a touching point beyond the edge's ends is refused.
  // The candidate depth and point are already overwritten by then and mean nothing after a 0.
  if (fm_position::within_edge_extent(candidate_contact_point, *edge) == 0) return 0;
  candidate_height = q->z + rise;
  return 1;
}

int ball::vertex_pass(const tool_list<PFACET>& facets) {
  int result = 0;
  for (int i = 0; i < facets.count; ++i) {
    PFACET* f = facets.items[i];
    visit_unmarked_vertices(*this, f, [&](PVERTEX* v) {
      // The centre stands at most R above a vertex it rests on, so a vertex at or below this level
      // cannot raise the contact.
      if (!(v->z > contact_height - radius)) return;
      // With R = 5, a vertex at height 10 and 3 off the axis gives h = 25 - 9 = 16 and a centre
      // height of 14. A vertex on or outside the sphere's outline gives no positive h and is
      // passed over.
      const double h = squared_radius - (x - v->x) * (x - v->x) - (y - v->y) * (y - v->y);
      if (!(h > 1e-12)) return;
      const double centre = v->z + std::sqrt(h);
      if (centre >= contact_height) {
        contact_height = centre;
        contact_point = v->point();
        contact_facet = f;
        result = 1;
      }
    });
    // facet_pass starts from candidate_height, so it has to match the best height the vertices
    // gave.
    candidate_height = contact_height;
  }
  return result;
}

int ball::facet_pass(const tool_list<PFACET>& facets) {
  int result = 0;
  for (int i = 0; i < facets.count; ++i) {
    PFACET* f = facets.items[i];
    kez_vector n = f->normal;
    // Facets are treated as two-sided: a downward normal is turned up so that s is positive above
    // the plane.
    if (n.z <= -kez_zero_product) n = negate_vector(n);
    const PVERTEX* p = f->point_on_plane();
    const double d = -(n.x * p->x + n.y * p->y + n.z * p->z);
    double s = n.x * x + n.y * y + n.z * candidate_height + d;
    if (s < 0.0) {
      // A centre below the plane is first lifted straight up onto it. For a nearly vertical facet
      // the division by n.z would blow up, so the bare distance is used.
      candidate_height += n.z < kez_zero_product ? std::fabs(s) : std::fabs(s) / n.z;
      s = 0.0;
    }
    int found = 0;
    if (s < radius && !(n.z < kez_zero_product)) {
      // This is the height of the touching point, R below the centre along the normal. With n.z =
      // 0.8, R = 5 and s = 1 the centre rises by 4 / 0.8 = 5 and the point lies 4 below it.
      const double height = (radius - s) / n.z - radius * n.z + candidate_height;
      candidate_contact_point.set(x - radius * n.x, y - radius * n.y, height);
      const int code = f->classify_point_xy(candidate_contact_point);
      if (code == 0) {
        candidate_height = height + radius * std::fabs(n.z);
        found = 1;
      } else {
        // A contact counts when it is not below the highest so far.
        edge_floor = contact_height;
        found = edge_contact_by_region(
            code, f, [this](PEDGE* e, PFACET* g) { return edge_contact(e, g); },
            [this](PEDGE* a, PEDGE* b, PFACET* g) { return edge_pair_contact(a, b, g); });
        edge_floor = -1e300;
      }
    }
    if (found != 0 && candidate_height >= contact_height) {
      contact_height = candidate_height;
      contact_point = candidate_contact_point;
      contact_facet = f;
      result = 1;
    }
    // A refused facet may have lifted the candidate height, so the next one starts again from the
    // accepted height.
    candidate_height = contact_height;
  }
  return result;
}

int ball::drop_on_facets() {
  reset_vertex_marks();
  clear_edge_marks();
  int result = 0;
  if (list_a.count > 0) {
    // The vertices go first because a high contact height lets the facet pass discard more edges.
    // List B gets no vertex pass, so there the caller must have set candidate_height, as
    // begin_drop does in the stepping code.
    const int by_vertex = vertex_pass(list_a);
    const int by_facet = facet_pass(list_a);
    result = (by_vertex != 0 || by_facet != 0) ? 1 : 0;
  } else if (list_b.count > 0) {
    result = facet_pass(list_b);
  }
  retire_candidates();
  return result;
}

int ball::cut_at(driver* pattern, fm_grid* grid, toolpath_seg*, toolpath_seg* segment,
                 int no_stop, int& go_on, int& wall_stop) {
  return stepping_cut_at(*this, ball_hooks, pattern, grid, segment, no_stop, go_on, wall_stop);
}

int ball::cut_at_link(driver* pattern, fm_grid* grid, toolpath_seg*, toolpath_seg* segment,
                      int no_stop, int& go_on, int& wall_stop) {
  return stepping_cut_at_link(*this, ball_hooks, pattern, grid, segment, no_stop, go_on,
                              wall_stop);
}

int ball::undercut_check() {
  // The facets that may reach over the sphere's top, highest first.
  PFACET** facets = static_cast<PFACET**>(
      kez_system_alloc(sizeof(PFACET*) * static_cast<std::size_t>(touched.count + 1)));
  int n = 0;
  for (int i = 0; i < touched.count; ++i)
    if (static_cast<double>(touched.items[i]->min_z()) > z - radius) facets[n++] = touched.items[i];
  if (contact_facet != nullptr && std::find(facets, facets + n, contact_facet) == facets + n)
    facets[n++] = contact_facet;
  for (int i = 0; i < n; ++i) clear_facet_marks(facets[i]);
  std::stable_sort(facets, facets + n,
                   [](const PFACET* a, const PFACET* b) { return a->max_z() > b->max_z(); });
  kez_clearance_z = 99999.0;
  // The drop starts from the tip level and overwrites contact_height and both depths, so a caller
  // that still needs them must save them first.
  contact_height = z - radius;
  best_depth = 999990.0;
  candidate_depth = 99999.0;
  drop_narrowed_disc(*this, n, facets);
  kez_system_free(facets);
  return contact_height - (radius + z) < 0.1 ? 1 : 0;
}

int ball::check_clear(fm_grid* grid) { return footprint_drop_clear(grid); }

double ball::step_for_slope(double angle) {
  // With R = 5 and scallop 0.1 on level ground, the cosine is 0.98, its sine about 0.199 and the
  // step about 1.99. Steeper slopes give a smaller step.
  return 2.0 * radius * std::sin(std::acos(1.0 - std::cos(angle) * scallop / radius));
}

void ball::emit_location(toolpath_seg* segment, int code, int push_form) {
  if (record_flag == 0) return;
  const double tip = contact_height - radius + (push_form != 0 ? 0.0 : stock_thickness);
  const std::int32_t face = contact_facet != nullptr && code != 0 ? face_number(contact_facet) : -1;
  cutter_location* location = new cutter_location(fm_position(x, y, tip), contact_point, face);
  location->flags = 0;
  location->set_point_class(location_class_of_type(code));
  bool attached = false;
  for (int i = 0; i < contact_points.count; ++i) {
    kez_contact_pt* c = contact_points.items[i];
    // The list also holds farther contacts accepted before the best one was found; only those
    // level with the final best depth and apart from the main contact point are attached.
    if (std::fabs(c->distance - best_depth) < 0.0001 &&
        fm_position::distance(c->point, location->second) >= 1e-8) {
      // The location gets its own copy of the point because the list entry is deleted just below.
      lin_append(location->positions, new fm_position(c->point));
      attached = true;
    }
    delete c;
  }
  contact_points.count = 0;
  if (attached) location->flags |= 1u;
  segment->append(location);
  ball_display(segment, scale);
}

void ball::emit_location_at(toolpath_seg* segment, const fm_position& boundary,
                            const fm_position& contact, int flag) {
  if (record_flag == 0) return;
  const std::int32_t face =
      previous_contact_facet != nullptr && flag != 0 ? face_number(previous_contact_facet) : -1;
  cutter_location* location = new cutter_location(
      fm_position(boundary.x, boundary.y, boundary.z - radius + stock_thickness), contact, face);
  location->flags = 0;
  location->set_point_class(flag != 0 ? kez_class_cut : kez_class_clearance);
  segment->append(location);
  ball_display(segment, scale);
}
