/*
 * Compares sliced profiles with the triangles they came from, and watches the flags a slice may
 * disturb. The geometric checks read the profiles out of the engine's lists and ask the mesh for
 * the truth, by distance or by an inside test. The flag check needs an order: mark the facets,
 * slice, compare with the recorded flags, then clear the pattern.
 */
#include "engine/rough/tests/support/section_checks.hpp"

#include <cmath>
#include <sstream>

#include "engine/core/tests/support/mesh_truth.hpp"
#include "engine/finish/tool.hpp"

namespace {

std::vector<kez_profile*> items(MCX_Lin_List* list) {
  std::vector<kez_profile*> out;
  for (int i = 0; i < list->count; ++i) out.push_back(static_cast<kez_profile*>(lin_item_at(list, i)));
  return out;
}

// The profiles go first, since they can only be reached through the list.
void delete_all(MCX_Lin_List* list) {
  for (kez_profile* p : items(list)) delete p;
  lin_destroy(list);
}

struct section_loop {
  std::vector<fm_position> points;
  int side;
  double area;
};

// A side-1 loop empties a side-0 loop only if it is smaller and starts inside it. Take an outer
// loop of area 100, a hole of 36 and an island of 4 in the hole: a point on the island is emptied
// from the outer loop, but the hole is larger than the island, so the island still makes it
// material. Areas are signed, hence the absolute values.
bool material_at(const std::vector<section_loop>& loops, double x, double y) {
  for (const section_loop& p : loops) {
    if (p.side != 0 || !inside_polygon_xy(p.points, x, y)) continue;
    bool emptied = false;
    for (const section_loop& q : loops)
      if (q.side == 1 && std::fabs(q.area) < std::fabs(p.area) &&
          inside_polygon_xy(p.points, q.points[0].x, q.points[0].y) && inside_polygon_xy(q.points, x, y))
        emptied = true;
    if (!emptied) return true;
  }
  return false;
}

std::vector<PFACET*> model_facets(fm_grid* grid) {
  std::vector<PFACET*> out;
  for (int f = 0; f < grid->face_count(); ++f) {
    const FM_FACE* face = grid->face_at(f);
    for (int i = 0; i < face->facet_count(); ++i) out.push_back(face->facet_at(i));
  }
  return out;
}

}  // namespace

section_lists::section_lists() : closed(new MCX_Lin_List()), open(new MCX_Lin_List()) {}

section_lists::~section_lists() {
  delete_all(closed);
  delete_all(open);
}

std::vector<fm_position> profile_points(const kez_wire& wire) {
  std::vector<fm_position> out;
  for (const kez_coords* n = wire.head; n != nullptr; n = n->next) out.push_back(n->point());
  return out;
}

// Counting goes on after the fifth fault, so the text stays short but still ends with the full
// number.
std::string section_point_faults(MCX_Lin_List* profiles, const std::vector<test_triangle>& triangles, double z) {
  std::ostringstream faults;
  int count = 0;
  for (kez_profile* p : items(profiles)) {
    for (const fm_position& q : profile_points(*p)) {
      const double off = distance_to_triangles(q, triangles);
      if ((std::fabs(q.z - z) > 1e-6 || off > 1e-6) && ++count <= 5)
        faults << "(" << q.x << ", " << q.y << ", " << q.z << ") is " << off << " off the model; ";
    }
  }
  if (count > 5) faults << count << " points in all";
  return faults.str();
}

std::string section_material_faults(MCX_Lin_List* closed, const std::vector<test_triangle>& triangles, double z,
                                    double x0, double y0, double x1, double y1, int n) {
  std::vector<section_loop> loops;
  for (kez_profile* p : items(closed)) {
    section_loop l{profile_points(*p), p->side, 0.0};
    l.area = signed_area_xy(l.points);
    loops.push_back(l);
  }
  std::ostringstream faults;
  int count = 0;
  // Each point sits inside its grid cell: from x0 = 0 to x1 = 10 with n = 10, x runs from 0.5137
  // to 9.5137.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // Off the solids' round coordinates, so that no grid point sits on a triangle's edge.
      const double x = x0 + (x1 - x0) * (i + 0.5137) / n, y = y0 + (y1 - y0) * (j + 0.4731) / n;
      // This close to an outline, rounding could put the point on either side, so a mismatch would
      // prove nothing.
      bool near = false;
      for (const section_loop& l : loops) near = near || distance_to_polyline_xy(l.points, x, y) < 0.01;
      if (near) continue;
      const bool solid = inside_solid(triangles, x, y, z) == 1;
      if (solid != material_at(loops, x, y) && ++count <= 5)
        faults << "(" << x << ", " << y << ") is " << (solid ? "material" : "empty") << " in the solid; ";
    }
  }
  if (count > 5) faults << count << " points in all";
  return faults.str();
}

// The classes run 0 to 15 and start over, so the 18th facet (k = 17) gets class 1, flag bits 0x10.
// The old bits are cleared first, and the flags are recorded with the pattern already in them.
std::vector<std::pair<PFACET*, std::uint32_t>> mark_facets_with_classes(fm_grid* grid) {
  std::vector<std::pair<PFACET*, std::uint32_t>> out;
  int k = 0;
  for (PFACET* f : model_facets(grid)) {
    f->flags = (f->flags & ~0xF0u) | (static_cast<std::uint32_t>(k++ % 16) << 4);
    out.push_back({f, f->flags});
  }
  return out;
}

std::string slice_mark_faults(const std::vector<std::pair<PFACET*, std::uint32_t>>& recorded) {
  std::ostringstream faults;
  int facets = 0, edges = 0;
  for (const auto& [f, flags] : recorded) {
    if (f->flags != flags) ++facets;
    for (const PEDGE* e : f->edge)
      if (e->flags != 0) ++edges;
  }
  if (facets > 0) faults << facets << " facets with changed flags; ";
  if (edges > 0) faults << edges << " marked edge sides; ";
  return faults.str();
}

// Sets the four bits to zero; it does not bring back values they held before marking.
void clear_facet_classes(fm_grid* grid) {
  for (PFACET* f : model_facets(grid)) f->flags &= ~0xF0u;
}
