/*
 * Checks vector, box, transform and matrix arithmetic against results small enough to work out by
 * hand. Each test builds its own values, so no state passes between them and their order is free.
 * Exact comparison is kept for results that doubles represent exactly; where roots, trigonometry
 * or division come in, a small absolute tolerance is used. The transform tests set up a transform
 * through a static setter, then push points or vectors through it, so they pin down both the
 * stored fields and their effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/box.hpp"
#include "engine/core/position.hpp"
#include "engine/core/transform.hpp"

namespace {

using std::numbers::pi;

// Takes loose doubles so that vectors, positions and plain arrays can share it. The tolerance is
// absolute, which suits the small coordinates used here but would be too tight for very large
// ones.
void expect_near_xyz(double x, double y, double z, double ex, double ey, double ez) {
  EXPECT_NEAR(x, ex, 1e-12);
  EXPECT_NEAR(y, ey, 1e-12);
  EXPECT_NEAR(z, ez, 1e-12);
}

TEST(Vectors, UnitVectorOfATooShortVectorIsZero) {
  struct unit_case {
    kez_vector v;
    kez_vector expected;
  };
  // The cutoff is inclusive: a length of 1e-6 still gives the zero vector, while 2e-6 is
  // normalised to length 1.
  const unit_case cases[] = {
      {{0, 0, 1e-7}, {0, 0, 0}},  {{0, 0, 1e-6}, {0, 0, 0}}, {{0, 0, 2e-6}, {0, 0, 1}},
      {{3, 4, 0}, {0.6, 0.8, 0}}, {{0, -5, 0}, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    const kez_unit_vector u(c.v);
    expect_near_xyz(u.x, u.y, u.z, c.expected.x, c.expected.y, c.expected.z);
  }
}

TEST(Vectors, ProductsAndDifferences) {
  const kez_vector a(1, 2, 3), b(4, 5, 6);
  EXPECT_EQ(dot_product(a, b), 32.0);
  const kez_vector c = cross_product(a, b);
  // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3. Swapping the operands would flip
  // every sign.
  expect_near_xyz(c.x, c.y, c.z, -3, 6, -3);
  const kez_vector n = negate_vector(a);
  expect_near_xyz(n.x, n.y, n.z, -1, -2, -3);
  // The vector runs from the first point to the second: (4-1, 5-1, 1-1) = (3, 4, 0).
  const kez_vector d(fm_position(1, 1, 1), fm_position(4, 5, 1));
  expect_near_xyz(d.x, d.y, d.z, 3, 4, 0);
  EXPECT_EQ(fm_position::distance(fm_position(1, 1, 1), fm_position(4, 5, 13)), 13.0);
}

TEST(Vectors, AngleXYRunsFromZeroToTwoPi) {
  struct angle_case {
    double x, y, expected;
  };
  // Directions below the x axis must come out above pi, not negative as std::atan2 gives them: (0,
  // -1) is 3 pi/2 rather than -pi/2.
  const angle_case cases[] = {{1, 0, 0.0}, {0, 1, pi / 2}, {-1, 0, pi}, {0, -1, 3 * pi / 2}};
  for (const auto& c : cases) EXPECT_NEAR(vector_angle_xy(kez_vector(c.x, c.y, 0)), c.expected, 1e-12) << c.x << "," << c.y;
  EXPECT_NEAR(vector_angle_xy(kez_vector(1, -1, 0)), 7 * pi / 4, 1e-12);
}

TEST(Boxes, OverlapWidensBy1e5AndInsideHasNoSlack) {
  // The maximum corner is passed first, the minimum corner second.
  const kez_box box(fm_position(10, 10, 5), fm_position(0, 0, 0));
  struct overlap_case {
    double gap;  // distance of the other box beyond box's max x
    int expected;
  };
  for (const overlap_case& c : {overlap_case{5e-6, 1}, overlap_case{2e-5, 0}, overlap_case{0.0, 1}}) {
    const kez_box right(fm_position(20, 10, 0), fm_position(10 + c.gap, 0, 0));
    // Mirror image of the right box: its max x lies the same gap below box's min x of 0, so the
    // slack is tested on both sides.
    const kez_box left(fm_position(-c.gap, 10, 0), fm_position(-10, 0, 0));
    EXPECT_EQ(box.overlaps_xy(right), c.expected) << c.gap;
    EXPECT_EQ(box.overlaps_xy(left), c.expected) << c.gap;
    // The bare rectangle follows the same order as the corners: max x, max y, min x, min y.
    EXPECT_EQ(box.overlaps_rect_xy(20, 10, 10 + c.gap, 0), c.expected) << c.gap;
  }
  // Z is not looked at.
  EXPECT_EQ(box.overlaps_xy(kez_box(fm_position(5, 5, 100), fm_position(1, 1, 90))), 1);

  EXPECT_EQ(box.inside_xy(box), 1);
  // An excess of 1e-9 would vanish in the overlap's slack, yet it must already fail the inside
  // test. Equal borders still count as inside.
  const kez_box wider(fm_position(10 + 1e-9, 10, 5), fm_position(0, 0, 0));
  EXPECT_EQ(wider.inside_xy(box), 0);
  EXPECT_EQ(box.inside_xy(wider), 1);
}

TEST(Boxes, AreaIgnoresZAndScaleScalesAllSix) {
  // Both corners have z = 5, so a volume would be 0 while the area stays 10 * 20 = 200.
  kez_box box(fm_position(10, 20, 5), fm_position(0, 0, 5));
  EXPECT_EQ(box.area_xy(), 200.0);
  box.scale(0.5);
  EXPECT_EQ(box.max_x, 5.0);
  EXPECT_EQ(box.max_y, 10.0);
  EXPECT_EQ(box.max_z, 2.5);
  EXPECT_EQ(box.min_z, 2.5);
  const kez_box zero;
  EXPECT_EQ(zero.max_x, 0.0);
  EXPECT_EQ(zero.min_z, 0.0);
}

TEST(Transforms, RotationTurnsCounterClockwiseSeenFromTheAxisTip) {
  struct rotation_case {
    kez_vector axis;
    fm_position from;
    fm_position to;
  };
  // The axis of length 5 shows that its length does not affect the turn, and the axis pointing
  // down reverses the direction.
  const rotation_case cases[] = {
      {{0, 0, 5}, {1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    kez_transf t;
    kez_transf::set_rotation(&t, pi / 2, c.axis);
    EXPECT_EQ(t.rotation_flag(), 1);
    EXPECT_EQ(t.scale, 1.0);
    fm_position p = c.from;
    kez_transf::rotate_point(p, &t);
    // Not exact, because pi / 2 is rounded and its cosine comes out near 6e-17 instead of 0.
    EXPECT_NEAR(p.x, c.to.x, 1e-15);
    EXPECT_NEAR(p.y, c.to.y, 1e-15);
    EXPECT_NEAR(p.z, c.to.z, 1e-15);
  }
  kez_transf none;
  kez_transf::set_rotation(&none, 0.0, kez_vector(0, 0, 1));
  EXPECT_EQ(none.rotation_flag(), 0);
}

TEST(Transforms, NullTransformIsTheIdentity) {
  fm_position p(1.5, -2, 3);
  kez_transf::apply_point(p, nullptr);
  kez_transf::rotate_point(p, nullptr);
  expect_near_xyz(p.x, p.y, p.z, 1.5, -2, 3);
  kez_vector out;
  kez_transf::apply_vector(out, kez_vector(1, 2, 3), nullptr);
  expect_near_xyz(out.x, out.y, out.z, 1, 2, 3);
  const kez_matrix m = kez_transf::matrix_of(nullptr);
  EXPECT_EQ(m.at(0, 0), 1.0);
  EXPECT_EQ(m.at(0, 1), 0.0);
  const kez_vector move = kez_transf::translation_of(nullptr);
  expect_near_xyz(move.x, move.y, move.z, 0, 0, 0);
  const kez_transf copy(nullptr);
  EXPECT_EQ(copy.scale, 1.0);
  EXPECT_EQ(copy.matrix.at(2, 2), 1.0);
}

TEST(Transforms, SetScaleStoresTheNormalisedDiagonalAndItsLength) {
  kez_transf t;
  kez_transf::set_scale(&t, 0.5, 0.5, 0.5);
  // The diagonal (0.5, 0.5, 0.5) has length sqrt(0.75), about 0.866, and normalised entries of
  // about 0.577. Their product restores the factor 0.5, which halves the point below.
  EXPECT_NEAR(t.scale, std::sqrt(0.75), 1e-15);
  EXPECT_NEAR(t.matrix.at(0, 0), 1 / std::sqrt(3.0), 1e-15);
  fm_position p(2, 4, -6);
  kez_transf::apply_point(p, &t);
  expect_near_xyz(p.x, p.y, p.z, 1, 2, -3);

  kez_transf flat;
  // A zero diagonal has length 0, so plain normalising would divide 0 by 0. Only the absence of
  // NaN in x is required here.
  kez_transf::set_scale(&flat, 0, 0, 0);
  fm_position q(2, 4, -6);
  kez_transf::apply_point(q, &flat);
  EXPECT_FALSE(std::isnan(q.x));
}

TEST(Transforms, ApplyPointScalesThenTranslates) {
  kez_transf t;
  const double move[3] = {10, 20, 30};
  kez_transf::set(&t, diagonal_matrix(1, 2, 3), move, 2.0, 1, 2, 3);
  // The last three arguments are packed two bits apart: 1 + 8 + 48 = 57.
  EXPECT_EQ(t.flags, 1u | (2u << 2) | (3u << 4));
  fm_position p(1, 1, 1);
  kez_transf::apply_point(p, &t);
  // In y: 1 * 2 from the matrix, times the scale 2, plus 20 gives 24. The translation itself is
  // not scaled.
  expect_near_xyz(p.x, p.y, p.z, 12, 24, 36);
  kez_vector out;
  kez_transf::apply_vector(out, kez_vector(1, 1, 1), &t);
  // A vector passes through the matrix alone: neither the scale 2 nor the translation reaches it.
  expect_near_xyz(out.x, out.y, out.z, 1, 2, 3);
  kez_transf shift;
  kez_transf::set_translation(&shift, kez_vector(1, -1, 0.5));
  double xyz[3] = {0, 0, 0};
  kez_transf::apply_point(xyz, &shift);
  expect_near_xyz(xyz[0], xyz[1], xyz[2], 1, -1, 0.5);
}

TEST(Matrices, RowVectorTimesMatrix) {
  kez_matrix m;
  for (int k = 0; k < 9; ++k) m.m[k] = k + 1;  // rows (1 2 3) (4 5 6) (7 8 9)
  const kez_vector w = vector_times_matrix(kez_vector(1, 0, 0), m);
  // Picks out the first row; a matrix times a column vector would give (1, 4, 7) instead.
  expect_near_xyz(w.x, w.y, w.z, 1, 2, 3);
  const kez_vector v = vector_times_matrix(kez_vector(1, 1, 1), m);
  expect_near_xyz(v.x, v.y, v.z, 12, 15, 18);
  const kez_matrix s = scalar_matrix(2.0);
  EXPECT_EQ(s.at(1, 1), 2.0);
  EXPECT_EQ(s.at(1, 0), 0.0);
  const kez_matrix z = zero_matrix();
  for (double e : z.m) EXPECT_EQ(e, 0.0);
}

}  // namespace
