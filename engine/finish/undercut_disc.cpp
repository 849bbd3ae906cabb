/*
 * Lends the cutter a radius 2% smaller for one flat-disc drop, then puts the three radius fields
 * back.
 */
#include "engine/finish/undercut_disc.hpp"

#include "engine/finish/flat_cutter.hpp"
#include "engine/finish/tool.hpp"

void drop_narrowed_disc(tool& cutter, int count, PFACET** facets) {
  const double saved_radius = cutter.radius, saved_square = cutter.squared_radius;
  const double saved_footprint = cutter.squared_footprint_radius;
  cutter.radius = 0.98 * saved_radius;
  // Both squares follow the narrowed radius: from 10 it becomes 9.8 and each square 96.04.
  cutter.squared_radius = cutter.squared_footprint_radius = cutter.radius * cutter.radius;
  flat::drop_disc_on_facets_of(cutter, count, facets);
  cutter.clear_candidates();
  cutter.radius = saved_radius;
  cutter.squared_radius = saved_square;
  cutter.squared_footprint_radius = saved_footprint;
}
