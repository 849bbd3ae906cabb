#pragma once
// Driving the front end from polygons and reading its results back as a caller would.
#include <vector>

#include "chain_fixtures.hpp"
#include "pocket/pkt_front_end.hpp"

namespace pocket_test {

// Feeds a boundary (id 1, kind 0) and islands (ids 2, 3, ..., kind 1) at level z.
void feed_pocket(const std::vector<xy>& boundary, const std::vector<std::vector<xy>>& islands,
                 double z = 0.0);

// The pieces with crossing counter 0 and mark 0 of every working chain (new method).
std::vector<PktSegment*> contour_pieces();
// Loop chains of every Region of every result list (old method), parents first.
std::vector<PktChain*> region_loops();
// Groups pieces into closed contours by joining ends within tol; pieces that close no
// contour are dropped.
std::vector<std::vector<PktSegment*>> join_contours(const std::vector<PktSegment*>& pieces,
                                                    double tol = 1e-4);
double contour_area(const std::vector<PktSegment*>& contour);  // counter-clockwise positive
// Smallest and largest distance of sample points of the contour from the polygons' edges.
void distance_range(const std::vector<PktSegment*>& contour,
                    const std::vector<std::vector<xy>>& polygons, double* lo, double* hi);

}  // namespace pocket_test
