/*
 * Builds 3 x 3 matrices and applies them, together with a uniform scale and a translation, to
 * points held as row vectors. Products run through vector_times_matrix, which finishes its result
 * in a separate vector before the in-place callers overwrite their input. The setters for scale,
 * rotation and translation go through set, which rewrites every field, so calling two of them on
 * one transform keeps the later one and does not combine them.
 */
#include "engine/core/transform.hpp"

#include <cmath>

kez_matrix zero_matrix() { return kez_matrix{}; }

kez_matrix scalar_matrix(double d) { return diagonal_matrix(d, d, d); }

kez_matrix diagonal_matrix(double a, double b, double c) {
  kez_matrix m;
  m.at(0, 0) = a;
  m.at(1, 1) = b;
  m.at(2, 2) = c;
  return m;
}

// Sums (1 - cos) times the products of the unit axis components, cos on the diagonal, and the sine
// terms below. The sine signs suit row vectors; swapped, the turn would go the other way. Example:
// a quarter turn about (0, 0, 1) gives M(0, 1) = 1 and M(1, 0) = -1, so (1, 0, 0) goes to (0, 1,
// 0).
kez_matrix rotation_matrix(double angle, const kez_vector& axis) {
  const kez_unit_vector u(axis);
  const double uv[3] = {u.x, u.y, u.z};
  const double co = std::cos(angle), si = std::sin(angle);
  kez_matrix m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.at(i, j) = uv[i] * uv[j] * (1.0 - co) + (i == j ? co : 0.0);
  m.at(1, 2) += si * u.x;
  m.at(2, 1) -= si * u.x;
  m.at(2, 0) += si * u.y;
  m.at(0, 2) -= si * u.y;
  m.at(0, 1) += si * u.z;
  m.at(1, 0) -= si * u.z;
  return m;
}

kez_vector vector_times_matrix(const kez_vector& v, const kez_matrix& m) {
  kez_vector w;
  double* out[3] = {&w.x, &w.y, &w.z};
  for (int j = 0; j < 3; ++j) *out[j] = v.x * m.at(0, j) + v.y * m.at(1, j) + v.z * m.at(2, j);
  return w;
}

void point_times_matrix(fm_position& p, const kez_matrix& m) {
  const kez_vector w = vector_times_matrix(kez_vector(p.x, p.y, p.z), m);
  p.set(w.x, w.y, w.z);
}

void array_times_matrix(double xyz[3], const kez_matrix& m) {
  const kez_vector w = vector_times_matrix(kez_vector(xyz[0], xyz[1], xyz[2]), m);
  xyz[0] = w.x, xyz[1] = w.y, xyz[2] = w.z;
}

// The member initialisers have already made the identity, so a null source needs no further work.
kez_transf::kez_transf(const kez_transf* source) {
  if (source != nullptr) *this = *source;
}

void kez_transf::set_identity(kez_transf* t) { *t = kez_transf(); }

void kez_transf::set(kez_transf* t, const kez_matrix& matrix, const double translation[3], double scale,
                     int rotation_flag, int second_flag, int shear_flag) {
  t->matrix = matrix;
  for (int k = 0; k < 3; ++k) t->translation[k] = translation[k];
  t->scale = scale;
  // Each flag is cut to its low two bits before it is shifted: 1, 2, 3 pack to 1 + 8 + 48 = 57,
  // and a flag of 4 is stored as 0.
  t->flags = (static_cast<std::uint32_t>(rotation_flag) & 3u) |
             ((static_cast<std::uint32_t>(second_flag) & 3u) << 2) |
             ((static_cast<std::uint32_t>(shear_flag) & 3u) << 4);
}

// The factors are split between matrix and scale, so only apply_point gives the full effect. With
// (3, 4, 0), g is 5 and the diagonal is (0.6, 0.8, 0); apply_vector and rotate_point use that
// diagonal without the 5.
void kez_transf::set_scale(kez_transf* t, double a, double b, double c) {
  const double g = std::sqrt(a * a + b * b + c * c);
  const double zero[3] = {0.0, 0.0, 0.0};
  // A zero diagonal has no direction: it maps every point to the origin instead of to NaN.
  const kez_matrix m = g > 0.0 ? diagonal_matrix(a / g, b / g, c / g) : zero_matrix();
  set(t, m, zero, g, 0, 0, 0);
}

void kez_transf::set_rotation(kez_transf* t, double angle, const kez_vector& axis) {
  const double zero[3] = {0.0, 0.0, 0.0};
  set(t, rotation_matrix(angle, axis), zero, 1.0, angle != 0.0 ? 1 : 0, 0, 0);
}

void kez_transf::set_translation(kez_transf* t, const kez_vector& v) {
  const double move[3] = {v.x, v.y, v.z};
  set(t, scalar_matrix(1.0), move, 1.0, 0, 0, 0);
}

kez_matrix kez_transf::matrix_of(const kez_transf* t) { return t != nullptr ? t->matrix : scalar_matrix(1.0); }

kez_vector kez_transf::translation_of(const kez_transf* t) {
  if (t == nullptr) return {};
  return {t->translation[0], t->translation[1], t->translation[2]};
}

void kez_transf::apply_vector(kez_vector& out, const kez_vector& v, const kez_transf* t) {
  out = t != nullptr ? vector_times_matrix(v, t->matrix) : v;
}

void kez_transf::rotate_point(fm_position& p, const kez_transf* t) {
  if (t != nullptr) point_times_matrix(p, t->matrix);
}

void kez_transf::apply_point(fm_position& p, const kez_transf* t) {
  if (t == nullptr) return;
  point_times_matrix(p, t->matrix);
  // The translation is added after scaling and is therefore not scaled itself.
  p.set(p.x * t->scale + t->translation[0], p.y * t->scale + t->translation[1],
        p.z * t->scale + t->translation[2]);
}

void kez_transf::apply_point(double xyz[3], const kez_transf* t) {
  fm_position p(xyz[0], xyz[1], xyz[2]);
  apply_point(p, t);
  xyz[0] = p.x, xyz[1] = p.y, xyz[2] = p.z;
}
