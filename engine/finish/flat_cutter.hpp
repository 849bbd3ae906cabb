#pragma once
// The flat-end cutter: a cylinder of radius R = diameter x scale / 2 whose reference point is the
// centre of its flat bottom, so its tip offset is 0 and its contact height is the height of its
// bottom face. It rests on the model by three tests, each exact for a flat disc: the disc against
// a facet's plane, the disc's rim circle against an edge, and a vertex inside the disc. Contacts
// are compared as depths below kez_clearance_z; the highest contact height is always
// kez_clearance_z minus the best depth. Made only by make_flat_tool.
//
// The disc pass and the clearance test at a point touch only the cutter base, so they run on a
// cutter of any class: the undercut checks of the other cutters run the disc pass on themselves
// (the plane test is the disc's, the edge tests the calling cutter's own), and the z-level code
// tests any cutter with clear_at_point.
#include "engine/finish/tool.hpp"

class flat : public tool {
 public:
  // The base constructor's arguments; R = diameter x scale x 0.5 is the radius and step radius.
  flat(double diameter_value, double shank_length_value, double third_length,
       double stock_thickness_value, std::int32_t unused_a, std::int32_t unused_b,
       std::int32_t unused_c, std::int32_t unused_d, std::int32_t unused_e,
       double clearance_height_value, double feed_distance_value, double scallop_value,
       double scale_value);

  // The rim circle against the edge: a horizontal edge that meets the footprint circle gives a
  // contact at its first vertex's height (the candidate contact point left as it was); a sloped
  // edge its higher crossing with the cylinder when that lies on the edge; a vertical or marked
  // edge none.
  int edge_contact(PEDGE* edge, PFACET* facet) override;
  // The facet-list pass on list A, else on list B; both lists go to the touched list.
  int drop_on_facets() override;
  int cut_at(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
             int no_stop, int& go_on, int& wall_stop) override;
  int cut_at_link(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
                  int no_stop, int& go_on, int& wall_stop) override;
  int drop_disc_on_facets(int count, PFACET** facets) override {
    return drop_disc_on_facets_of(*this, count, facets);
  }
  // 1 when nothing under the footprint reaches 0.01 above z.
  int check_clear(fm_grid* grid) override;
  // scallop height / tan(angle); unbounded at 0, where cusp control (off for a flat) never asks.
  double step_for_slope(double angle) override;

  // Per facet of the array: vertical facets, facets below the contact and facets off the
  // footprint box are skipped; vertices inside the disc, then the plane (or its edges through
  // the cutter's own edge test). The contact facet is not changed by a plane or edge contact.
  // Afterwards the facets' done marks and edge marks and the vertex marks are cleared. 1 when
  // the cutter rose.
  static int drop_disc_on_facets_of(tool& cutter, int count, PFACET** facets);
  // As check_clear, for a cutter of any class with its radius multiplied by the factor for the
  // test; *out receives the result of the drop over the footprint's cells. The cutter's radii
  // and kez_clearance_z are as before afterwards.
  static int clear_at_point(tool& cutter, fm_grid* grid, int* out, double factor);

  // The disc on the facet's plane with its rim at the plane's uphill side: candidate depth and
  // contact point; the contact point's region code against the facet.
  static int facet_plane_contact(tool& cutter, PFACET* facet);
  // The plane contact, or by its region code the cutter's edge test on one edge or a pair.
  static int facet_contact(tool& cutter, PFACET* facet);
  // The facet's unmarked corners inside the disc and above the contact; a vertex wins a tie.
  static int vertex_contacts(tool& cutter, PFACET* facet);
  static int vertex_in_disc(tool& cutter, const PVERTEX* vertex);

  // Appends a location at (x, y, contact height + stock thickness) with the contact point as
  // second point; type 1 gives class 0 (cut), 4 class 7 (gap), any other class 2. The contact
  // facet's face number goes with a non-zero type. Nothing while the record flag is 0.
  void emit_location(toolpath_seg* segment, int type);
  // The same at (point x, y, point z + stock thickness) with the given contact point and the
  // previous contact facet's face number.
  void emit_location_at(toolpath_seg* segment, const fm_position& point,
                        const fm_position& contact, int type);

  tool* worker_copy() const override { return new flat(*this); }

  KEZ_POOLED(flat)
};
