#pragma once
// What the input outlines say the results must be, worked out apart from the library: the
// distance of a point from the outlines, the area an ideal shape's offset encloses, and the
// stretches of a scan line that a cutter of a radius may cover.
#include <utility>
#include <vector>

#include "outline_corpus.hpp"
#include "pocket/mw_types.hpp"

namespace pocket_test {

// Distances from the edges of closed polygons, through a tree of boxes over the edges in
// polygon order (neighbouring edges lie near each other, so the tree prunes well).
class outline_distance {
 public:
  explicit outline_distance(const std::vector<std::vector<xy>>& polygons);
  double operator()(const mw_vector& p) const;

 private:
  struct box {
    double lx, ly, hx, hy;
    double distance(const mw_vector& p) const;
  };
  struct edge {
    xy a, b;
  };
  void nearest(int level, int i, const mw_vector& p, double* best) const;

  std::vector<edge> edges_;
  std::vector<std::vector<box>> levels_;  // levels_[0]: one box an edge
};

// The area the offset by d to the side (1 inwards of the boundary) encloses, from the ideal
// shapes: the boundary's first, then the islands', whose offsets away from them are taken off.
double ideal_offset_area(const std::vector<ideal_shape>& ideal, int side, double d);

// The stretches (as positions along u from origin) of the line through origin along the unit
// u that lie inside the boundary, outside every island and at least r from every edge.
std::vector<std::pair<double, double>> clear_stretches(const std::vector<xy>& boundary,
                                                       const std::vector<std::vector<xy>>& islands,
                                                       const mw_vector& origin, const mw_vector& u,
                                                       double r);

// Whether the point lies inside the polygon (crossing parity).
bool inside_polygon(const mw_vector& p, const std::vector<xy>& polygon);

}  // namespace pocket_test
