#pragma once
// Checks of an offset against the truth of its input: the pieces close into loops, lie at the
// distance from the input, and enclose the area the distance implies.
#include <string>
#include <vector>

#include "outline_truth.hpp"
#include "pocket/pkt_segment.hpp"

namespace pocket_test {

// Joins pieces end to start, where the ends are equal as the library compares points, the
// nearest start first; loops that close are returned, and *left_over counts the pieces that
// close none.
std::vector<std::vector<PktSegment*>> closed_loops(const std::vector<PktSegment*>& pieces,
                                                    int* left_over);

// A line that the chain offset put in for an arc too short to keep (it has no input element):
// it lies beyond the distance, on the material side, by less than the arc's sagitta allows.
bool stands_for_short_arc(const PktSegment& piece);
// How far beyond the distance such a line may lie: the arcs it replaces are shorter than 0.1.
double short_arc_excess(double d);

struct distance_spread {
  double below = 0.0;  // the most a sampled point lies closer than the distance
  double above = 0.0;  // the most one lies beyond it, lines for short arcs aside
  double above_short_arcs = 0.0;
  std::string worst;   // where the first bound was passed the most
};
// The distances of points sampled along every piece (its ends, quarters and middle).
distance_spread sampled_distances(const std::vector<std::vector<PktSegment*>>& loops,
                                 const outline_distance& distance, double d);

// The signed area of the loops (counter-clockwise positive), arcs with their segments.
double loops_area(const std::vector<std::vector<PktSegment*>>& loops);

}  // namespace pocket_test
