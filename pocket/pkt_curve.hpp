#pragma once
// Planar curves of the offset library: line, arc and full circle behind one interface.
//
// Codes: kind 0 line, 1 arc, 2 circle; direction 1 clockwise, 2 counter-clockwise (seen from
// +z); side 1 right of the direction of travel, 2 left.  Every curve comes from the pool of
// its own type and is returned there by delete.
#include <cstdint>

#include "pocket/mw_types.hpp"

class PktCurve {
 public:
  virtual ~PktCurve() = default;
  virtual void reverse() = 0;
  virtual int kind() const = 0;
  // A new curve at distance d to the side, or null when it degenerates.
  virtual PktCurve* offset(double d, int side) const = 0;
  virtual mw_vector point_with_tangent(const mw_vector& v) const = 0;
  virtual mw_vector tangent_at(const mw_vector& p) const = 0;
  virtual mw_vector point_at(double t) const = 0;
  // A line fills start and end only; the other outputs stay as they are.
  virtual void geometry(mw_vector* start, mw_vector* end, mw_vector* centre, double* radius,
                        int* direction) const = 0;
  // A circle leaves the output unchanged.
  virtual void start_point(mw_vector* out) const = 0;
  virtual void end_point(mw_vector* out) const = 0;
  virtual mw_box box() const = 0;
  // Result code of the pair; the points go to the intersection buffer.
  virtual int intersect(const PktCurve& other) const = 0;
  virtual void set_z(double z) = 0;
  virtual double length() const = 0;
};

class PktLine : public PktCurve {
 public:
  mw_vector start, end, direction;

  PktLine(const mw_vector& s, const mw_vector& e);

  void reverse() override;
  int kind() const override { return 0; }
  PktCurve* offset(double d, int side) const override;
  mw_vector point_with_tangent(const mw_vector& v) const override;
  mw_vector tangent_at(const mw_vector& p) const override;
  mw_vector point_at(double t) const override;
  void geometry(mw_vector* s, mw_vector* e, mw_vector* c, double* r, int* dir) const override;
  void start_point(mw_vector* out) const override { *out = start; }
  void end_point(mw_vector* out) const override { *out = end; }
  mw_box box() const override;
  int intersect(const PktCurve& other) const override;
  void set_z(double z) override;
  double length() const override;

  PKT_POOLED(PktLine)
};

class PktArc final : public PktCurve {
 public:
  mw_vector start, end, centre;
  double radius;
  std::int8_t direction;

  // The radius is always the distance of the start point from the centre.
  PktArc(const mw_vector& s, const mw_vector& e, const mw_vector& c, int dir);

  void reverse() override;
  int kind() const override { return 1; }
  PktCurve* offset(double d, int side) const override;
  mw_vector point_with_tangent(const mw_vector& v) const override;
  mw_vector tangent_at(const mw_vector& p) const override;
  mw_vector point_at(double t) const override;
  void geometry(mw_vector* s, mw_vector* e, mw_vector* c, double* r, int* dir) const override;
  void start_point(mw_vector* out) const override { *out = start; }
  void end_point(mw_vector* out) const override { *out = end; }
  mw_box box() const override;
  int intersect(const PktCurve& other) const override;
  void set_z(double z) override;
  double length() const override;

  PKT_POOLED(PktArc)
};

class PktCircle final : public PktCurve {
 public:
  mw_vector centre;
  double radius;
  std::int8_t direction;

  PktCircle(const mw_vector& c, double r, int dir);

  void reverse() override;
  int kind() const override { return 2; }
  PktCurve* offset(double d, int side) const override;
  mw_vector point_with_tangent(const mw_vector& v) const override;
  mw_vector tangent_at(const mw_vector& p) const override;
  mw_vector point_at(double t) const override;
  void geometry(mw_vector* s, mw_vector* e, mw_vector* c, double* r, int* dir) const override;
  void start_point(mw_vector*) const override {}
  void end_point(mw_vector*) const override {}
  mw_box box() const override;
  int intersect(const PktCurve& other) const override;
  void set_z(double z) override;
  double length() const override;

  PKT_POOLED(PktCircle)
};

// Helpers shared by arcs and circles.
mw_vector radial_point_with_tangent(const mw_vector& centre, double radius, int direction,
                                    const mw_vector& v);
mw_vector radial_tangent_at(const mw_vector& centre, int direction, const mw_vector& p);
// Clockwise and counter-clockwise sweeps from the start angle a0 to the end angle a1 (as
// vector_angle_2pi gives them): equal angles sweep nothing clockwise and a full turn
// counter-clockwise.  The sweeps follow the angles as they stand, with no tolerance and no
// snapping near 2 pi, so that an arc a hair long stays a hair long whatever its direction and
// wherever it lies; points, lengths and interior points of arcs all take their sweep here.
void arc_sweeps(double a0, double a1, double* cw, double* ccw);
// The sweep of an arc in its own direction (radians, 0 to 2 pi).
double arc_sweep(const PktArc& a);
// Copy of a curve (same kind and geometry).
PktCurve* pkt_copy_curve(const PktCurve& c);
