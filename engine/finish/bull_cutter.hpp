#pragma once
// The bull-nose cutter: a flat bottom disc of radius rf whose rim is a quarter torus of tube
// radius rc, so the cutter radius is R = rf + rc. Its reference point is the centre of the
// torus's centre circle, rc above the tip, so its tip offset is rc. A flat cutter grown on all
// sides by a stock allowance a is this shape with rf = d / 2 and rc = a (the grown flag set).
//
// Depths are those of the reference point below kez_clearance_z. The drop tests the torus against
// a facet's plane, a vertex, and an edge (closed form for a horizontal edge, a two-variable Newton
// solve for a sloped one); the push tests the same shapes moved along the push direction, with
// the push distance in place of the depth. Made by make_bull_tool and by the flat factory for a
// grown flat.
#include "engine/finish/tool.hpp"

class fillet : public tool {
 public:
  double corner_radius = 0.0;   // rc, scaled
  double flat_radius = 0.0;     // rf, scaled
  double corner_squared = 0.0;
  double flat_squared = 0.0;
  // The Newton solver's working values of the last residual evaluation.
  double df1_dd = 0.0, df1_dt = 0.0, df2_dd = 0.0, df2_dt = 0.0, determinant = 0.0;
  double f1 = 0.0, f2 = 0.0;
  std::int32_t grown_flat = 0;  // 1 when the cutter stands for a flat grown by its allowance

  // With the grown flag the step radius is d x s / 2 and rc = c x s; without it the allowance a
  // is added to both: step radius (d / 2 + a) x s and rc = (c + a) x s. rf = f x s.
  fillet(double diameter_value, double corner, double flat_part, double shank_length_value,
         double third_length, double stock_thickness_value, std::int32_t unused_a,
         std::int32_t unused_b, std::int32_t unused_c, std::int32_t unused_d,
         std::int32_t unused_e, double clearance_height_value, double feed_distance_value,
         int grown_flag, double scale_value);

  // The torus against the edge; 1 with the candidate depth and contact point set. Marked and
  // vertical edges, misses and touching points off the edge give 0.
  int edge_contact(PEDGE* edge, PFACET* facet) override;
  // The vertical drop on list A (vertices, then facets) or else list B; both lists go to the
  // touched list. 1 when the cutter rose.
  int drop_on_facets() override;
  // The push contact on list A (vertices, then facets) or else list B; 1 when the best push
  // distance improved. Every improvement is listed as a kez_contact_pt.
  int drop_on_edges() override;
  // One wire-drive position: push, step test, emitted location (stock left out).
  int wire_contact(w_drive* wire, fm_grid* grid, int flag, toolpath_seg* segment) override;
  // The push contacts of the cell's facets, and of the walls down from the free rims of the
  // model (an edge with a facet on one side only) that the push would otherwise pass under.
  int drop_on_cell_edges(fm_cell* cell) override;
  double tip_offset() override { return corner_radius; }
  int cut_at(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
             int no_stop, int& go_on, int& wall_stop) override;
  int cut_at_link(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
                  int no_stop, int& go_on, int& wall_stop) override;
  // 1 when nothing of the touched facets within 0.98 R stands 0.1 or more above the cutter's top.
  // Leaves kez_clearance_z at 99999.0.
  int undercut_check() override;
  // 1 when the drop over the whole footprint stays below z + 0.01.
  int check_clear(fm_grid* grid) override;

  // Drop tests; each sets the candidate depth and contact point.
  int facet_plane_contact(PFACET* facet);  // the contact point's region code
  int facet_contact(PFACET* facet);
  int vertex_in_torus(const PVERTEX* vertex);
  // The residuals and derivatives of the torus-edge tangency at (d, t), stored in the cutter.
  // 0 when the tube's height range cannot be reached or its half width vanishes.
  int edge_residuals(const fm_position& origin, const kez_unit_vector& u, double& d, double& t,
                     double previous_dd, double previous_dt);
  int edge_newton_step(const fm_position& origin, const kez_unit_vector& u, double& d, double& t,
                       double& step_d, double& step_t);
  // The edge's highest rest found by a search along it, where the tangency solve does not settle
  // on the torus's lower side; sets the candidate depth and contact point like edge_contact.
  int edge_rest_by_search(const PEDGE* edge, const fm_position& v0, const fm_position& v1);

  // Push tests; each sets the candidate depth (a push distance) and contact point.
  int push_vertex(const PVERTEX* vertex);
  int push_facet_contact(PFACET* facet);
  int push_plane_contact(PFACET* facet);  // the contact point's region code; 8 none
  int push_edge_contact(PEDGE* edge, PFACET* facet);
  // The Newton solve of the push tangency with the edge's line from the cylinder-hit start: 1
  // when it converged within its 50 steps, with (s, t); 0 when it failed; -1 when the line never
  // comes within R of the pushed reference point, so the torus cannot meet it.
  int push_edge_newton(const fm_position& v0, const kez_unit_vector& u, double& s, double& t);
  // Whether the edge point at t lies ahead of the axis pushed by s: the torus's near side.
  bool meets_front(const fm_position& v0, const kez_unit_vector& u, double s, double t) const;
  int push_edge_residuals(const fm_position& origin, const kez_unit_vector& u, double& s,
                          double& t, double previous_ds, double previous_dt);
  int push_newton_step(const fm_position& origin, const kez_unit_vector& u, double& s, double& t,
                       double& step_s, double& step_t);

  // A location at (x, y, contact height - rc + stock thickness), the stock left out when the
  // push flag is set. Type 4 gives class 7, 1 class 0, any other class 2. Push contacts within
  // 0.0001 of the best depth are attached and the contact-point list is emptied.
  void emit_location(toolpath_seg* segment, int type, int push_flag);
  // A face boundary location at (point x, y, point z - rc + stock thickness); type 0 gives class
  // 2, any other class 0.
  void emit_location_at(toolpath_seg* segment, const fm_position& point,
                        const fm_position& contact, int type);

  tool* worker_copy() const override { return new fillet(*this); }

  KEZ_POOLED(fillet)
};
