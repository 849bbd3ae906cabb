#pragma once
// 3 x 3 matrices and transforms (matrix, translation, uniform scale). Points are row vectors: a
// matrix acts on a point from the right (p x M). A null transform means the identity everywhere.
#include <cstdint>

#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

struct kez_matrix {
  double m[9] = {};  // row by row
  double& at(int row, int column) { return m[row * 3 + column]; }
  double at(int row, int column) const { return m[row * 3 + column]; }
  KEZ_POOLED(kez_matrix)
};

kez_matrix zero_matrix();
// d on the diagonal, 0 elsewhere.
kez_matrix scalar_matrix(double d);
kez_matrix diagonal_matrix(double a, double b, double c);
// Turns a point counter-clockwise about the axis seen from its tip (angle in radians).
kez_matrix rotation_matrix(double angle, const kez_vector& axis);
// w_j = vx M(0, j) + vy M(1, j) + vz M(2, j).
kez_vector vector_times_matrix(const kez_vector& v, const kez_matrix& m);
void point_times_matrix(fm_position& p, const kez_matrix& m);
void array_times_matrix(double xyz[3], const kez_matrix& m);

struct kez_transf {
  kez_matrix matrix = scalar_matrix(1.0);
  double translation[3] = {0.0, 0.0, 0.0};
  double scale = 1.0;
  // Three 2-bit fields (rotation, second, shear) that the setters fill and nothing consults.
  std::uint32_t flags = 0;

  kez_transf() = default;
  // A copy of source, or the identity when it is null.
  explicit kez_transf(const kez_transf* source);

  static void set_identity(kez_transf* t);
  static void set(kez_transf* t, const kez_matrix& matrix, const double translation[3], double scale,
                  int rotation_flag, int second_flag, int shear_flag);
  // Matrix = diagonal (a, b, c) / g with g = |(a, b, c)|, no translation, scale g.
  static void set_scale(kez_transf* t, double a, double b, double c);
  static void set_rotation(kez_transf* t, double angle, const kez_vector& axis);
  static void set_translation(kez_transf* t, const kez_vector& v);
  // Copies of the matrix and the translation, the identity and zero for a null transform.
  static kez_matrix matrix_of(const kez_transf* t);
  static kez_vector translation_of(const kez_transf* t);
  // out = v x M (no scale, no translation).
  static void apply_vector(kez_vector& out, const kez_vector& v, const kez_transf* t);
  // p = p x M in place.
  static void rotate_point(fm_position& p, const kez_transf* t);
  // p = (p x M) x scale + translation in place.
  static void apply_point(fm_position& p, const kez_transf* t);
  static void apply_point(double xyz[3], const kez_transf* t);

  int rotation_flag() const { return static_cast<int>(flags & 3u); }
  KEZ_POOLED(kez_transf)
};
