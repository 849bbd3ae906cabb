#pragma once
// The taper cutter: a flat tip disc of radius r0, a conical side widening upwards with tan a
// that reaches the top radius R at the frustum length L above the tip; the shank above is not
// modelled. Its reference point is the centre of the top circle, L above the tip, so its tip
// offset is L. Depths are those of the top circle below kez_clearance_z.
//
// The drop tests the cone against a vertex, a facet's plane (by its two rim circles) and an edge
// (a tangency along a generatrix solved with three planes, or the rims); the push tests the same
// shapes moved along the push direction. Made by make_taper_tool, which gives it no stock.
#include "engine/finish/tool.hpp"

class taper : public tool {
 public:
  double tip_radius = 0.0;  // r0, scaled
  double top_radius = 0.0;  // R, scaled; the cutter radius
  double tip_squared = 0.0;
  double top_squared = 0.0;
  double tan_angle = 0.0;   // tan of the cone's half-angle
  double frustum_length = 0.0;  // L, scaled

  taper(double tip_radius_value, double diameter_value, double shank_length_value,
        double frustum, double tan_angle_value, double third_length,
        double stock_thickness_value, std::int32_t unused_a, std::int32_t unused_b,
        std::int32_t unused_c, std::int32_t unused_d, std::int32_t unused_e,
        double clearance_height_value, double feed_distance_value, double scale_value);

  // The cone against the edge; 1 with the candidate depth and contact point set.
  int edge_contact(PEDGE* edge, PFACET* facet) override;
  // edge_contact on the facet's three edges; the smallest depth is left (a later edge wins a tie).
  int facet_edges_contact(PFACET* facet) override;
  int drop_on_facets() override;
  // The push contact on list A (vertices, then facets) or else list B; 1 when it improved.
  int drop_on_edges() override;
  // One wire-drive position: push, step test, emitted location (stock left out).
  int wire_contact(w_drive* wire, fm_grid* grid, int flag, toolpath_seg* segment) override;
  // The push contacts of the cell's facets, and of the walls down from the free rims of the
  // model (an edge with a facet on one side only) that the push would otherwise pass under.
  int drop_on_cell_edges(fm_cell* cell) override;
  double tip_offset() override { return frustum_length; }
  int cut_at(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
             int no_stop, int& go_on, int& wall_stop) override;
  int cut_at_link(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
                  int no_stop, int& go_on, int& wall_stop) override;
  // 1 when nothing of the touched facets within 0.98 R stands 0.1 or more above the top circle
  // plus L. Leaves kez_clearance_z at 99999.0.
  int undercut_check() override;
  int check_clear(fm_grid* grid) override;

  // Drop tests.
  int vertex_in_cone(const PVERTEX* vertex);
  // The rim circles on the facet's plane: code 0 both inside, 4 one inside, 7 one point off the
  // facet's plane region (8), else the or of the two region codes; touched set when a depth was
  // taken.
  int facet_plane_contact(PFACET* facet, int& touched_flag);
  int facet_contact(PFACET* facet);
  // The vertical cylinder of squared radius r2 against the edge's line: its higher crossing,
  // as a depth of the crossing point below kez_clearance_z.
  int rim_crossing(PEDGE* edge, const fm_position& first_end, const fm_position& second_end,
                   const kez_unit_vector& u, double r2);

  // Push tests (the candidate depth is a push distance).
  int push_vertex(const PVERTEX* vertex);
  int push_facet_contact(PFACET* facet);
  int push_plane_contact(PFACET* facet);
  int push_edge_contact(PEDGE* edge, PFACET* facet);
  // The circle of squared radius r2 at the cutter's z pushed against the point where the edge
  // crosses that height; for a horizontal edge `t` brings the crossing's ratio in. Sets s and t
  // (the point's parameter along u).
  int push_rim_crossing(PEDGE* edge, const fm_position& first_end, const fm_position& second_end,
                        const kez_unit_vector& u, double r2, double& s, double& t);

  void emit_location(toolpath_seg* segment, int type, int push_flag);
  void emit_location_at(toolpath_seg* segment, const fm_position& point,
                        const fm_position& contact, int type);

  tool* worker_copy() const override { return new taper(*this); }

  KEZ_POOLED(taper)
};
