// Candidate gathering: which facets of a cell a cutter tests at one position.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/edge_reach.hpp"
#include "engine/finish/tool.hpp"
#include "engine/finish/winding_vertex.hpp"

namespace {

// Closed intervals against the float box, as the model stores it.
bool box_meets_footprint(const tool& t, const PFACET* f) {
  return static_cast<double>(f->max_x()) >= t.footprint_min_x &&
         static_cast<double>(f->min_x()) <= t.footprint_max_x &&
         static_cast<double>(f->max_y()) >= t.footprint_min_y &&
         static_cast<double>(f->min_y()) <= t.footprint_max_y;
}

bool inside_footprint(const tool& t, const PVERTEX* v) {
  return v->x >= t.footprint_min_x && v->x <= t.footprint_max_x && v->y >= t.footprint_min_y &&
         v->y <= t.footprint_max_y;
}

}  // namespace

// A ring facet can be reached through two of the vertex's edges; the class set on the first visit
// keeps it from being listed twice. An edge without a facet on one side has a null there.
void tool::add_ring_facets(PVERTEX* vertex, std::uint32_t facet_class_value) {
  for (int k = 0; k < vertex->edge_count; ++k) {
    const PEDGE* edge = vertex->edges[k];
    for (PFACET* f : {edge->side_a, edge->side_b}) {
      if (f == nullptr || facet_class(f) != 0) continue;
      if (passed_by != nullptr && passed_by->passes_by(f)) continue;
      list_a.append(f, 1000);
      set_facet_class(f, facet_class_value);
    }
  }
}

// Vertices are marked before the box test, so one found outside is not tested again at this
// position. The loop goes on after a hit because each vertex inside brings its own ring. On 0 no
// ring was added by this call, and the caller puts the facet in list B itself.
int tool::gather_ring_vertex(PFACET* facet) {
  int result = 0;
  for (const PEDGE* edge : facet->edge) {
    PVERTEX* v = winding_vertex(facet, edge);
    if (!take_vertex(v)) continue;
    if (inside_footprint(*this, v)) {
      add_ring_facets(v, tool_class_list_a);
      result = 1;
    }
  }
  return result;
}

int tool::gather_ring_vertex_band(PFACET* facet) {
  int result = 0;
  // With a contact height of 12 and a tip offset of 5, vertices from z 7 to 12 qualify; the others
  // stay marked all the same.
  const double low = contact_height - tip_offset();
  for (const PEDGE* edge : facet->edge) {
    PVERTEX* v = winding_vertex(facet, edge);
    if (!take_vertex(v)) continue;
    if (v->z >= low && v->z <= contact_height && inside_footprint(*this, v)) {
      add_ring_facets(v, tool_class_list_a);
      result = 1;
    }
  }
  return result;
}

int tool::facet_out_of_band(const PFACET* facet) {
  if (z - tip_offset() > static_cast<double>(facet->max_z())) return 1;
  if (static_cast<double>(facet->min_z()) > z) return 1;
  if (!box_meets_footprint(*this, facet)) return 1;
  return passed_by != nullptr && passed_by->passes_by(facet) ? 1 : 0;
}

int tool::drop_on_cell(fm_grid* grid, fm_cell* cell) {
  int result = 0;
  const int n = cell->facet_count();
  for (int i = 0; i < n; ++i) {
    PFACET* f = cell->facet_at(i);
    if (std::fabs(f->normal.z) <= kez_zero_product) {
      // A vertical facet never lifts the cutter; one of a marked face is a wall to stop at.
      const FM_FACE* face = grid->face_marks != 0 ? grid->face_at(f->face) : nullptr;
      if (face != nullptr && face->avoid != 0) {
        // The distance is negative when the axis stands on the side the normal points to, and 0.01
        // lets in an axis just behind the plane. Walls get no class and may be measured again from
        // another cell, which is harmless since only the least distance is kept.
        const double d = wall_distance(f);
        if (d < 0.01 && std::fabs(d) < nearest_wall) nearest_wall = std::fabs(d);
      }
      continue;
    }
    if (facet_class(f) != 0) continue;
    // Facets come highest first: nothing later in the cell can reach the contact.
    if (contact_height - tip_offset() - static_cast<double>(f->max_z()) > 0.0) break;
    if (!box_meets_footprint(*this, f)) continue;
    // A facet passed over here stays unmarked, so the ring of a neighbour's vertex can still bring
    // it into list A.
    if (rest_corner_radius > 0.0 && rest_stays_below(f->max_z(), f->min_x(), f->max_x(), f->min_y(), f->max_y()))
      continue;
    if (gather_ring_vertex(f) == 0) {
      list_b.append(f, 1000);
      set_facet_class(f, tool_class_list_b);
    }
    // Testing after each gathered facet lets a contact raised here tighten the height tests for
    // the facets that follow.
    if (drop_on_facets() != 0) result = 1;
  }
  return result;
}

bool tool::rest_stays_below(float max_z, float min_x, float max_x, float min_y, float max_y) const {
  // max z + lift(rho) + margin < contact height, with rho the box's least XY distance from the axis.
  const double gap = contact_height - static_cast<double>(max_z) - edge_rest_margin;
  // The comparison below is between squares, which lose the sign, so a gap of zero or less must
  // leave first. That includes a position without contact.
  if (!(gap > 0.0)) return false;
  const double dx = std::max({static_cast<double>(min_x) - x, x - static_cast<double>(max_x), 0.0});
  const double dy = std::max({static_cast<double>(min_y) - y, y - static_cast<double>(max_y), 0.0});
  double beyond_squared = dx * dx + dy * dy;
  if (rest_flat_radius > 0.0) {
    const double beyond = std::max(std::sqrt(beyond_squared) - rest_flat_radius, 0.0);
    beyond_squared = beyond * beyond;
  }
  // With a corner radius of 5, no flat radius, a contact at 12 and a box 4 away, the lift is 3. A
  // box top at 6 leaves a gap just under 6, so the facet is passed over; a top at 10 leaves under
  // 2, and it is tested. Beyond the corner radius the left side is negative and the facet always
  // drops out.
  return rest_corner_radius * rest_corner_radius - beyond_squared < gap * gap;
}

int tool::drop_on_near_cell(const near_facet* from, const near_facet* to) {
  int result = 0;
  // The offset is read once for the walk, while contact_height is read afresh for each entry
  // because the tests in between may raise it.
  const double offset = tip_offset();
  for (const near_facet* e = from; e != to; ++e) {
    if (marks.facet_at_slot(e->slot) != 0) continue;
    // Ending the walk here relies on the entries running from highest to lowest top, as the cell's
    // facets do.
    if (contact_height - offset - static_cast<double>(e->max_z) > 0.0) break;
    if (!(static_cast<double>(e->max_x) >= footprint_min_x && static_cast<double>(e->min_x) <= footprint_max_x &&
          static_cast<double>(e->max_y) >= footprint_min_y && static_cast<double>(e->min_y) <= footprint_max_y))
      continue;
    if (rest_corner_radius > 0.0 && rest_stays_below(e->max_z, e->min_x, e->max_x, e->min_y, e->max_y)) continue;
    if (gather_ring_vertex(e->facet) == 0) {
      list_b.append(e->facet, 1000);
      set_facet_class(e->facet, tool_class_list_b);
    }
    if (drop_on_facets() != 0) result = 1;
  }
  return result;
}

int tool::drop_on_cell_edges(fm_cell* cell) {
  int result = 0;
  const int n = cell->facet_count();
  for (int i = 0; i < n; ++i) {
    PFACET* f = cell->facet_at(i);
    if (facet_class(f) != 0) continue;
    // Facets above z can come before ones inside the band, so the walk goes on instead of ending.
    // The class spares the facet a second test from another cell and keeps add_ring_facets from
    // listing it; the touched list records the mark for clearing.
    if (facet_out_of_band(f) != 0) {
      add_touched(1, &f);
      set_facet_class(f, tool_class_out_of_band);
      continue;
    }
    if (gather_ring_vertex_band(f) == 0) {
      list_b.append(f, 1000);
      set_facet_class(f, tool_class_list_b);
    }
    if (drop_on_edges() != 0) result = 1;
  }
  return result;
}
