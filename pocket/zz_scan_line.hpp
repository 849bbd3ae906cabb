#pragma once
// Scan lines of zig-zag pocketing: an infinite straight line through a base point at an
// angle, its parallel offset and signed distance, its hits with boundary elements (classified
// as entries, exits or contacts), and the extent of the chains from which the scan starts.
#include "pocket/pkt_curve.hpp"

struct PktSegment;

// The PktLine part is two zero points and is never used.
class zzline : public PktLine {
 public:
  mw_vector base, second;
  double angle = 0.0;

  zzline();
  zzline(const mw_vector& b, double a);

  // The line moved by d to the left of its direction.
  zzline offset(double d) const;
  // Component of the other base point along this line's left normal.
  double signed_distance(const zzline& other) const;
  bool vertical() const;

  PKT_POOLED(zzline)
};

// Hit kinds: 2 the line enters the region there, 1 it leaves, 3 a contact.
struct zz_hit_result {
  int status = 0;  // 0 none, 1 one hit, 2 two hits, 3 a contact (two points of kind 3)
  mw_vector first, second;
  int first_kind = 0, second_kind = 0;
};

int zz_intersect_line(const zzline& l, PktLine s, int side, zz_hit_result* out);
int zz_intersect_arc(const zzline& l, PktArc a, int side, zz_hit_result* out);
int zz_intersect_circle(const zzline& l, PktCircle c, int side, zz_hit_result* out);
// Dispatches on the element's curve kind (a copy of the curve is intersected).
int zz_intersect_element(const zzline& l, const PktSegment& element, zz_hit_result* out);

// Start corner (X1, Y1) and opposite corner (X2, Y2) of the extent of the working chains'
// elements (their boxes are refreshed on the way); turns the angle to suit the corner
// (1 = max x max y, 2 = min x max y, 3 = min x min y, 4 = max x min y).
void zz_chain_extent(double& angle, double& x1, double& y1, double& x2, double& y2, int corner);
void zz_element_extent(double& angle, double& x1, double& y1, double& x2, double& y2,
                       const PktSegment& element, bool first, int corner);
