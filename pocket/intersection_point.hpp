#pragma once
// A crossing between offset elements: its position, the segments that meet there, and which
// of them were found meeting each other there.
#include <utility>
#include <vector>

#include "pocket/mfr_lin_list.hpp"
#include "pocket/mw_types.hpp"

struct PktSegment;

struct IntersectionPoint {
  MFR_Lin_List segments;  // PktSegment*, each at most once
  mw_vector position;
  // The pairs whose intersection gave this point.  Crossings within the tolerance of each
  // other are one point, so three elements can meet at one although only two of them cross
  // there: the counting asks for the pairs, not for everything listed.
  std::vector<std::pair<PktSegment*, PktSegment*>> pairs;

  IntersectionPoint(double x, double y, double z) : position(x, y, z) {}
  // Adds the segment unless it is already listed.
  void add_segment(PktSegment* s);
  void add_pair(PktSegment* a, PktSegment* b);
  bool meet(const PktSegment* a, const PktSegment* b) const;

  PKT_POOLED(IntersectionPoint)
};
