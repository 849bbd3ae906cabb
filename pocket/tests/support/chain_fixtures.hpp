#pragma once
// Builders and measures for chains and element lists used across the library's tests.
#include <string>
#include <vector>

#include "pocket/pkt_chain.hpp"

namespace pocket_test {

struct xy {
  double x, y;
};

// One element of a test outline: a line to the next point, or an arc through a centre.
struct element_shape {
  xy to;
  bool arc = false;
  xy centre{0, 0};
  int direction = 0;
};

// A chain of lines through the points (closed back to the first one).
PktChain* polygon_chain(const std::vector<xy>& points, int kind = 0, int id = 1);
// A closed chain from a start point and elements.
PktChain* element_chain(xy start, const std::vector<element_shape>& elements, int kind = 0);
// The same chain rotated to start at element k, optionally traversed backwards.
std::vector<xy> rotate_points(std::vector<xy> points, int k, bool backwards);
// Deletes a chain with its input, offset and piece segments.
void delete_chain(PktChain* chain);

// Measures of a list of PktSegment*.
double signed_area(MFR_Lin_List& segments);  // counter-clockwise positive
double total_length(MFR_Lin_List& segments);
void extents(MFR_Lin_List& segments, double* lx, double* ly, double* hx, double* hy);
// Largest gap between the end of an element and the start of the next (cyclic).
double max_gap(MFR_Lin_List& segments);
// "L" for a line, "A" for an arc, "C" for a circle, per element.
std::string kinds(MFR_Lin_List& segments);
// Distance of a point from a segment's curve (lines and arcs).
double distance_to_curve(const PktCurve& c, const mw_vector& p);

// Live count of every library pool; a difference tells what a run left allocated.
struct pool_snapshot {
  std::vector<std::pair<std::string, long>> live;
  static pool_snapshot take();
  long diff(const pool_snapshot& earlier, const char* pool) const;
};

}  // namespace pocket_test
