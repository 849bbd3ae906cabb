/*
 * Plain double arithmetic on points and vectors, without shared state; only the unit vector
 * constructor and the XY angle treat special cases.
 */
#include "engine/core/position.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/tolerances.hpp"

double fm_position::distance(const fm_position& a, const fm_position& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double kez_vector::length() const { return std::sqrt(x * x + y * y + z * z); }

kez_unit_vector::kez_unit_vector(double vx, double vy, double vz) {
  const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
  // Otherwise the members keep their initial zeros, which avoids dividing by a length near zero.
  if (length > kez_zero_length) set(vx / length, vy / length, vz / length);
}

kez_vector negate_vector(const kez_vector& v) { return {-v.x, -v.y, -v.z}; }

double dot_product(const kez_vector& a, const kez_vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

kez_vector cross_product(const kez_vector& a, const kez_vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double vector_angle_xy(const kez_vector& v) {
  double angle = std::atan2(v.y, v.x);
  // atan2 gives -pi/2 for (0, -1), which becomes 3 pi/2.
  if (angle < 0.0) angle += 2 * std::numbers::pi;
  return angle;
}
