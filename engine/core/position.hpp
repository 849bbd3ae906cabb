#pragma once
// Points, free vectors and unit vectors: three doubles in millimetres.
#include "engine/core/named_pool.hpp"

struct fm_straight;
struct kez_edge_base;

struct fm_position {
  double x = 0.0, y = 0.0, z = 0.0;

  fm_position() = default;
  fm_position(double px, double py, double pz) : x(px), y(py), z(pz) {}
  fm_position& set(double px, double py, double pz) {
    x = px, y = py, z = pz;
    return *this;
  }
  static double distance(const fm_position& a, const fm_position& b);
  // Foot of the perpendicular from the point's (x, y) onto the line in XY; fills out.x and out.y.
  // 0 when the line is null or vertical (straight_line.cpp).
  static int foot_on_line_xy(const fm_position& point, const fm_straight* line, fm_position& out);
  // 1 when x and y each lie strictly between the edge's vertices' or within 1e-6 of either end
  // (facet_queries.cpp).
  static int within_edge_extent_xy(const fm_position& point, const kez_edge_base& edge);
  // The same for x, y and z, with the ends included.
  static int within_edge_extent(const fm_position& point, const kez_edge_base& edge);
  KEZ_POOLED(fm_position)
};

struct kez_vector {
  double x = 0.0, y = 0.0, z = 0.0;

  kez_vector() = default;
  kez_vector(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
  // Second minus first.
  kez_vector(const fm_position& first, const fm_position& second)
      : x(second.x - first.x), y(second.y - first.y), z(second.z - first.z) {}
  kez_vector& from_xyz(double vx, double vy, double vz) { return set(vx, vy, vz); }
  kez_vector& set(double vx, double vy, double vz) {
    x = vx, y = vy, z = vz;
    return *this;
  }
  double length() const;
  KEZ_POOLED(kez_vector)
};

// Unit length, or the zero vector when made from a vector of length 1e-6 or less.
struct kez_unit_vector {
  double x = 0.0, y = 0.0, z = 0.0;

  kez_unit_vector() = default;
  kez_unit_vector(double vx, double vy, double vz);
  explicit kez_unit_vector(const kez_vector& v) : kez_unit_vector(v.x, v.y, v.z) {}
  kez_unit_vector& set(double vx, double vy, double vz) {
    x = vx, y = vy, z = vz;
    return *this;
  }
  kez_vector vector() const { return {x, y, z}; }
  KEZ_POOLED(kez_unit_vector)
};

// Copies the three coordinates of any record holding x, y and z.
template <class To, class From>
To& copy_xyz(To& to, const From& from) {
  to.x = from.x;
  to.y = from.y;
  to.z = from.z;
  return to;
}

kez_vector negate_vector(const kez_vector& v);
double dot_product(const kez_vector& a, const kez_vector& b);
kez_vector cross_product(const kez_vector& a, const kez_vector& b);
// atan2(y, x) taken into [0, 2 pi).
double vector_angle_xy(const kez_vector& v);
