#pragma once
// The ball-end cutter: a sphere of radius R = (diameter / 2 + stock thickness) x scale whose
// reference point is the sphere's centre, so its tip offset is R and a contact height h puts the
// nominal tool tip at h - R + stock thickness. It rests on the model by exact sphere tests against
// facets, edges and vertices, walks a driver's strokes with a slope-adapted forward step, locates
// face boundaries by bisection and emits classed cutter locations. Made only by make_ball_tool.
#include "engine/finish/tool.hpp"

class ball : public tool {
 public:
  // The base constructor's arguments; R = (diameter x 0.5 + stock thickness) x scale is the
  // radius and the step radius.
  ball(double diameter_value, double shank_length_value, double third_length,
       double stock_thickness_value, std::int32_t unused_a, std::int32_t unused_b,
       std::int32_t unused_c, std::int32_t unused_d, std::int32_t unused_e,
       double clearance_height_value, double feed_distance_value, double scallop_value,
       double scale_value);

  // Vertical sphere against the edge's line, measured down from kez_clearance_z; sets the
  // candidate depth, height and contact point. 0 for a marked or vertical edge, a miss, or a
  // touching point off the edge.
  int edge_contact(PEDGE* edge, PFACET* facet) override;
  // The vertical drop on list A (vertices, then facets) or else list B; 1 when the highest
  // contact height rose. Both lists go to the touched list.
  int drop_on_facets() override;
  // The push contact along the push direction on list A (vertices, then facets) or else list B;
  // 1 when the best depth improved. Every accepted contact is listed as a kez_contact_pt.
  int drop_on_edges() override;
  double tip_offset() override { return radius; }
  // The push contacts of the cell's facets, and of the walls that a free rim of the model (an edge
  // with a facet on one side only) stands for: the material under a surface model ends in a
  // vertical wall down from its rim, which the sphere meets with its widest circle wherever the
  // rim lies above the centre (facets up there are out of the push band, and without the wall the
  // push would pass under the surface).
  int drop_on_cell_edges(fm_cell* cell) override;
  // Pushes the ball against the model along a wire drive (defined beside the wire drive).
  int wire_contact(w_drive* wire, fm_grid* grid, int flag, toolpath_seg* segment) override;
  int cut_at(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
             int no_stop, int& go_on, int& wall_stop) override;
  int cut_at_link(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
                  int no_stop, int& go_on, int& wall_stop) override;
  // 1 when no material of the touched facets (and the contact facet) lies 0.1 or more above the
  // top of the sphere within 0.98 R. Sets kez_clearance_z to 99999.0.
  int undercut_check() override;
  // 1 when the sphere with its centre at z touches nothing under its whole footprint that would
  // raise it by 0.01 or more.
  int check_clear(fm_grid* grid) override;
  // The step over that leaves the scallop height on a slope of `angle` radians:
  // 2 R sin(acos(1 - cos(angle) x scallop / R)).
  double step_for_slope(double angle) override;

  // Appends a location at (x, y, contact height - R + stock thickness) (the push form leaves the
  // stock out) with the contact point as second point. Code 1 gives class 0 (cut), 4 class 7
  // (gap), any other class 2; the contact facet's face number goes with a non-zero code. Push
  // contacts within 0.0001 of the best depth are attached (bit 0 of the flags set) and the
  // contact-point list is emptied. Nothing while the record flag is 0.
  void emit_location(toolpath_seg* segment, int code, int push_form);
  // A location at (boundary x, y, boundary z - R + stock thickness) with the given contact point;
  // class 0 and the previous contact facet's face number when the flag is non-zero, else class 2
  // and no face.
  void emit_location_at(toolpath_seg* segment, const fm_position& boundary,
                        const fm_position& contact, int flag);

  tool* worker_copy() const override { return new ball(*this); }

  KEZ_POOLED(ball)

 private:
  int vertex_pass(const tool_list<PFACET>& facets);
  int facet_pass(const tool_list<PFACET>& facets);
  int push_vertex_contact(PVERTEX* vertex, PFACET* facet);
  int push_facet_contact(PFACET* facet);
  int push_edge_contact(PEDGE* edge, PFACET* facet);
  int push_edge_pair(PEDGE* first_edge, PEDGE* second_edge, PFACET* facet);
  int accept_push(double distance, PFACET* facet);
  int push_rim_wall(const PEDGE& edge, PFACET* facet);
};
