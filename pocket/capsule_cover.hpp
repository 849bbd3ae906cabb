#pragma once
// Whether a piece of an offset lies within the offset distance of input elements, so that it
// cannot be part of the offset and may be dropped: the crossing search at a corner drops the
// offsets it passes over only when this holds for every one of them.
//
// Each input line contributes the stretches of the piece that lie within the distance of it
// (its capsule); the piece is covered once those stretches leave no gap.
#include <vector>

#include "pocket/pkt_curve.hpp"

// The parameters t in [0, 1] at which p0 + t (p1 - p0) lies within r of the segment c0..c1
// (an interval, the capsule being convex); false when there are none.
bool capsule_interval(const mw_vector& p0, const mw_vector& p1, const mw_vector& c0,
                      const mw_vector& c1, double r, double* lo, double* hi);

class capsule_cover {
 public:
  // A line or an arc piece (a circle is never covered).
  capsule_cover(const PktCurve& piece, double r);
  // Adds the capsule of an input line (arcs are passed over); true once the piece is covered.
  bool add(const PktCurve& input);
  bool covered() const { return covered_; }

 private:
  struct stretch {
    double lo, hi;
  };
  void add_stretch(double lo, double hi);
  void add_arc_stretches(const mw_vector& c0, const mw_vector& c1);
  // Position along an arc of the direction q from its centre.
  double along(const mw_vector& q) const;

  const PktCurve& piece_;
  double r_;
  double extent_;          // 1 for a line, the arc's end position for an arc
  mw_vector s0_;           // an arc's start about its centre
  double sense_ = 1.0;     // 1 counter-clockwise, -1 clockwise
  bool covered_ = false;
  std::vector<stretch> stretches_;
};
