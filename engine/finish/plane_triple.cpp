#include "engine/finish/plane_triple.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"

namespace {

// Determinant of the 3 x 3 matrix whose column k is column `columns[k]` of the rows, expanded
// along the first row.
double determinant_of(const double (&row)[3][4], const int (&columns)[3]) {
  auto m = [&](int r, int k) { return row[r][columns[k]]; };
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
         m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

}  // namespace

int plane_triple::solve_three_planes() {
  determinant = determinant_of(row, {0, 1, 2});
  if (std::fabs(determinant) < kez_zero_product) return 0;
  numerator[0] = determinant_of(row, {3, 1, 2});
  numerator[1] = determinant_of(row, {0, 3, 2});
  numerator[2] = determinant_of(row, {0, 1, 3});
  x = numerator[0] / determinant;
  y = numerator[1] / determinant;
  z = numerator[2] / determinant;
  return 1;
}
