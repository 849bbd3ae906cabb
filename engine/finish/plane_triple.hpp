#pragma once
// Three planes a x + b y + c z = d and their common point, by Cramer's rule. The taper cutter fills
// the rows with its tangency conditions and reads the solution.

struct plane_triple {
  double row[3][4] = {};      // a, b, c, d of each plane
  double x = 0.0, y = 0.0, z = 0.0;  // the solution
  double determinant = 0.0;   // of the first three columns
  double numerator[3] = {};   // Cramer's numerators for x, y and z

  // Computes and stores the determinant (expansion along the first row). When |determinant| <
  // 1e-6 the planes have no single common point: 0, and the numerators and the solution keep
  // their values. Otherwise stores the numerators and the solution; 1.
  int solve_three_planes();
};
