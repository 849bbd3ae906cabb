#pragma once
// A crossing between offset elements: its position and the segments that meet there.
#include "pocket/mfr_lin_list.hpp"
#include "pocket/mw_types.hpp"

struct PktSegment;

struct IntersectionPoint {
  MFR_Lin_List segments;  // PktSegment*, each at most once
  mw_vector position;

  IntersectionPoint(double x, double y, double z) : position(x, y, z) {}
  // Adds the segment unless it is already listed.
  void add_segment(PktSegment* s);

  PKT_POOLED(IntersectionPoint)
};
