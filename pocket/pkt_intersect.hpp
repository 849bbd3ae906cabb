#pragma once
// Intersections of planar curves, in x and y only.
//
// Every routine returns a result code (see each) and writes its points, at most two, into the
// process-wide buffer; pkt_intersect_curves also stores their number in pkt_inter_count.
// Callers copy what they need before the next call.
#include "pocket/mw_types.hpp"

class PktCurve;

struct pkt_inter_point {
  double x, y;
};
extern pkt_inter_point pkt_inter_points[2];
extern int pkt_inter_count;

// Dispatches on the kinds: a line always first, then an arc, then a circle.
int pkt_intersect_curves(const PktCurve& self, const PktCurve& other);

// b when b + tol >= a, else a.
double max_within_tol(double a, double b);
// 0 no root, 1 two roots, 2 one double root.
int solve_quadratic(double a, double b, double c, double* r1, double* r2);
int point_in_arc_sweep(const mw_vector& p, mw_vector a, mw_vector b, const mw_vector& c,
                       int direction);

// Codes: 1 crossing, 2 shared end (or a one-point collinear overlap), 5 collinear overlap,
// 6 the infinite lines cross outside a segment, 7 parallel.
int intersect_line_line(const mw_vector& a0, const mw_vector& a1, const mw_vector& b0,
                        const mw_vector& b1, int* count);
// Codes: 0 none, 1 crossings, 2 touching with an end from outside, 3 tangent, 4 inside.
int intersect_line_circle(const mw_vector& p0, const mw_vector& p1, const mw_vector& c, double r,
                          int* count);
// Codes: 0 none, 1 two crossings, 3 tangent (no point for two equal concentric circles).
int intersect_circle_circle(const mw_vector& c1, double r1, const mw_vector& c2, double r2,
                            int* count);
int intersect_line_arc(const mw_vector& l0, const mw_vector& l1, const mw_vector& a,
                       const mw_vector& b, const mw_vector& c, int direction, int* count);
int intersect_arc_circle(const mw_vector& a, const mw_vector& b, const mw_vector& c,
                         int direction, const mw_vector& k, double r, int* count);
int intersect_arc_arc(const mw_vector& a0, const mw_vector& a1, const mw_vector& ca, int da,
                      const mw_vector& b0, const mw_vector& b1, const mw_vector& cb, int db,
                      int* count);
