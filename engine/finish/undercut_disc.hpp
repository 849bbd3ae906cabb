#pragma once
// The undercut checks' disc: the ball, bull-nose and taper cutters test the facets that may reach
// over their top with a flat disc a little narrower than the cutter.
class tool;
class PFACET;

// The disc of 0.98 times the cutter's radius dropped on the facets as the flat cutter drops
// (contact height and depths as the caller set them); the candidates are then cleared and the
// radius, squared radius and squared footprint radius put back.
void drop_narrowed_disc(tool& cutter, int count, PFACET** facets);
