/*
 * Checks the two steps that lay evenly spaced curves over a face. prepare_iso_curves insets the
 * operation's fractions by 0.01 at both ends, works out the number of curves and leaves what it
 * found in a shared state; make_iso_curve then builds curve k from that state, without being given
 * the operation. A prepare call must therefore come before the curves, and the curves belong to
 * the latest one. The expected points are worked out from the dimensions of simple solids, such as
 * a box, a cylinder and a dome.
 */
#include "frame/iso_curves.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/single_surface_op.hpp"
#include "frame/tests/operation_test_support.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

// Resets the kernel inside the host session at both ends, so that solids and pending kernel
// failures of one test don't reach the next.
class IsoCurves : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    kernel_reset();
  }
  void TearDown() override {
    kernel_reset();
    OperationSession::TearDown();
  }
  // Face `number` of a new solid made by `make`.
  static uint32_t face_of(uint32_t solid, int number) {
    // The face number stays 0 if the lookup fails. The check is a non-fatal one because a gtest
    // ASSERT can't be used in a function that returns a value.
    uint32_t face = 0;
    EXPECT_EQ(kernel_solid_face(solid, number, &face), 0);
    return face;
  }
  // The top face lies at z = 0.02 and measures 0.04 along x by 0.03 along y. The first fractions
  // run along x and the second along y.
  static uint32_t box_top() {
    const double lo[3] = {0, 0, 0}, hi[3] = {0.04, 0.03, 0.02};
    return face_of(kernel_make_box(lo, hi), 2);
  }
  SingleSurfaceMethod op;
};

// Direction 1 spaces the curves over the second fractions, direction 2 over the first. For "exact
// multiple" the inset turns 0.24 to 0.76 into 0.25 to 0.75; 0.5 / 0.1 gives 5 steps and so 6
// curves, and the stored step becomes 1/5 of the inset width. "No width" shrinks to 0.50 at both
// ends, and "start past the end" puts the start at 1.005 against an end of 0.99; both are refused.
TEST_F(IsoCurves, CountAndStepFollowTheFractions) {
  struct Case {
    const char* name;
    double first_start, first_end, second_start, second_end, curve_step;
    int16_t direction;
    int16_t result;
    int32_t count;
    double stored_step;
  } cases[] = {
      {"defaults", 0, 1, 0, 1, 0.1, 1, 0, 11, 0.1},  // 0.98 / 0.1 = 9.8: 11 curves, the step 1/10
      {"exact multiple", 0, 1, 0.24, 0.76, 0.1, 1, 0, 6, 0.2},
      {"along the second", 0.24, 0.76, 0, 1, 0.1, 2, 0, 6, 0.2},
      {"start past the end", 0.995, 1, 0, 1, 0.1, 1, 1, 0, 0.1},
      {"no step", 0, 1, 0, 1, 0, 1, 1, 0, 0},
      {"negative step", 0, 1, 0, 1, -0.1, 1, 1, 0, -0.1},
      {"one curve", 0, 1, 0, 1, 1e7, 1, 0, 1, 1e7},  // nothing to divide: the step stays
      {"no such direction", 0, 1, 0, 1, 0.1, 3, 1, 0, 0.1},
      {"no width", 0, 1, 0.49, 0.51, 0.1, 1, 1, 0, 0.1},
  };
  for (const Case& c : cases) {
    // Each case needs its own operation, because the call writes the inset fractions and the new
    // step back into it.
    SingleSurfaceMethod op;
    op.face = box_top();
    op.first_start = c.first_start, op.first_end = c.first_end;
    op.second_start = c.second_start, op.second_end = c.second_end;
    op.curve_step = c.curve_step;
    op.iso_direction = c.direction;
    // No case expects -1, so a count of 0 shows that a refused call writes the count too.
    int32_t count = -1;
    EXPECT_EQ(op.prepare_iso_curves(count), c.result) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_NEAR(op.curve_step, c.stored_step, 1e-12) << c.name;
    EXPECT_NEAR(op.first_start, c.first_start + 0.01, 1e-12) << c.name;  // the inset stays
    EXPECT_NEAR(op.second_end, c.second_end - 0.01, 1e-12) << c.name;
  }
  SingleSurfaceMethod none;
  none.face = 999;
  int32_t count = 0;
  EXPECT_EQ(none.prepare_iso_curves(count), 1);  // no such face
}

// The curves of a box's top run along x at evenly spaced y, within the inset fractions.
TEST_F(IsoCurves, CurvesOfAPlaneRunAcrossTheFace) {
  op.face = box_top();
  int32_t count = 0;
  ASSERT_EQ(op.prepare_iso_curves(count), 0);
  ASSERT_EQ(count, 11);
  Spline curve;
  // Curves are numbered from 1 to count. A number outside that range returns 1, while a failure
  // during the making returns 2.
  EXPECT_EQ(make_iso_curve(0, curve), 1);
  EXPECT_EQ(make_iso_curve(12, curve), 1);
  for (int32_t k = 1; k <= count; ++k) {
    Spline spline;
    ASSERT_EQ(make_iso_curve(k, spline), 0) << k;
    const uint32_t n = spline.points.positions();
    ASSERT_GE(n, 2u);
    // The ten steps share the inset width, 0.98 / 10 = 0.098 each. Curve 1 lies at y = 0.03 * 0.01
    // = 0.0003 and curve 11 at 0.03 * 0.99 = 0.0297.
    const double y = 0.03 * (0.01 + (k - 1) * 0.098);
    for (uint32_t p = 1; p <= n; ++p) {
      EXPECT_NEAR(spline.points.get(p)->y, y, 1e-12) << k;
      EXPECT_NEAR(spline.points.get(p)->z, 0.02, 1e-12) << k;
    }
    EXPECT_NEAR(spline.points.get(1)->x, 0.04 * 0.01, 1e-12) << k;
    EXPECT_NEAR(spline.points.get(n)->x, 0.04 * 0.99, 1e-12) << k;
  }
}

// Fractions given the other way round give the curves the other way round (the inset moves the
// start up and the end down, whichever is larger).
TEST_F(IsoCurves, ReversedFractionsReverseTheCurves) {
  op.face = box_top();
  op.first_start = 0.8;
  op.first_end = 0.2;
  int32_t count = 0;
  ASSERT_EQ(op.prepare_iso_curves(count), 0);
  // With the start above the end the inset widens the span: 0.8 and 0.2 become 0.81 and 0.19. The
  // flag records the direction, and the curve's first point must lie at the larger x.
  EXPECT_TRUE(iso_curve_state().reverse);
  Spline spline;
  ASSERT_EQ(make_iso_curve(1, spline), 0);
  EXPECT_NEAR(spline.points.get(1)->x, 0.04 * 0.81, 1e-12);
  EXPECT_NEAR(spline.points.get(spline.points.positions())->x, 0.04 * 0.19, 1e-12);
}

// Curved faces: the curves lie on the surface and only on the face.
TEST_F(IsoCurves, CurvesOfCylinderAndDomeLieOnTheirFaces) {
  const double r = 0.01, h = 0.02;
  const double base[3] = {0, 0, 0}, centre[3] = {0, 0, 0.005};
  struct Case {
    const char* name;
    uint32_t face;
    int16_t direction;
    // A plain function pointer accepts only lambdas that capture nothing, so the lambdas repeat
    // the radius and heights as numbers. A change to r, h or centre must be made there as well.
    double (*off)(const K_POINT& p);  // distance from the face
  } cases[] = {
      {"cylinder, along the axis", face_of(kernel_make_cylinder(base, r, h), 2), 2,
       [](const K_POINT& p) { return std::fabs(std::hypot(p.x, p.y) - 0.01) + std::max({-p.z, p.z - 0.02, 0.0}); }},
      {"cylinder, round", face_of(kernel_make_cylinder(base, r, h), 2), 1,
       [](const K_POINT& p) { return std::fabs(std::hypot(p.x, p.y) - 0.01) + std::max({-p.z, p.z - 0.02, 0.0}); }},
      {"dome, round", face_of(kernel_make_sphere_on_plate(centre, r), 7), 1,
       [](const K_POINT& p) {
         // Adds the distance from the sphere to the depth below the plate level z = 0.005. Neither
         // term can be negative, so an error in one can't hide an error in the other.
         return std::fabs(std::sqrt(p.x * p.x + p.y * p.y + (p.z - 0.005) * (p.z - 0.005)) - 0.01) +
                std::max(0.005 - p.z, 0.0);
       }},
      {"dome, up", face_of(kernel_make_sphere_on_plate(centre, r), 7), 2,
       [](const K_POINT& p) {
         return std::fabs(std::sqrt(p.x * p.x + p.y * p.y + (p.z - 0.005) * (p.z - 0.005)) - 0.01) +
                std::max(0.005 - p.z, 0.0);
       }},
  };
  for (const Case& c : cases) {
    SingleSurfaceMethod op;
    op.face = c.face;
    op.iso_direction = c.direction;
    int32_t count = 0;
    // The faces were all made with the table, but the shared state holds one preparation at a
    // time, so each case prepares and then makes its curves before the next begins. The step is a
    // fraction of the face, which is why faces of different sizes all get 11 curves.
    ASSERT_EQ(op.prepare_iso_curves(count), 0) << c.name;
    EXPECT_EQ(count, 11) << c.name;
    for (int32_t k = 1; k <= count; ++k) {
      Spline spline;
      ASSERT_EQ(make_iso_curve(k, spline), 0) << c.name << " " << k;
      ASSERT_GT(spline.points.positions(), 1u);
      for (uint32_t p = 1; p <= spline.points.positions(); ++p)
        EXPECT_LT(c.off(*spline.points.get(p)), 1e-12) << c.name << " " << k;
    }
  }
}

// A disc's curves are chords of their own lengths: a later curve is not cut to the interval of
// an earlier, shorter one.
TEST_F(IsoCurves, EachCurveIsCutToItsOwnPartOfTheFace) {
  const double base[3] = {0, 0, 0};
  op.face = face_of(kernel_make_cylinder(base, 0.01, 0.02), 3);
  int32_t count = 0;
  ASSERT_EQ(op.prepare_iso_curves(count), 0);
  ASSERT_EQ(count, 11);
  // Goes from a short chord to the longest, to a short one and back to the longest, so an interval
  // kept from the curve before would show.
  for (int32_t k : {1, 6, 11, 6}) {
    Spline spline;
    ASSERT_EQ(make_iso_curve(k, spline), 0) << k;
    const K_POINT& a = *spline.points.get(1);
    const K_POINT& b = *spline.points.get(spline.points.positions());
    const double y = -0.01 + 0.02 * (0.01 + (k - 1) * 0.098);
    const double half = std::sqrt(0.01 * 0.01 - y * y);
    // The chord or the inset ends the curve, whichever lies further in. For k = 6, y is 0 and half
    // is 0.01, so the inset ends it at -0.0098; for k = 1, y is -0.0098 and half is about 0.00199,
    // so the circle does.
    EXPECT_NEAR(a.x, std::max(-half, -0.01 + 0.02 * 0.01), 1e-12) << k;
    EXPECT_NEAR(b.x, std::min(half, -0.01 + 0.02 * 0.99), 1e-12) << k;
    EXPECT_NEAR(a.y, y, 1e-12) << k;
  }
}

TEST_F(IsoCurves, CurvesTheKernelOrHostCannotMakeAreFailures) {
  op.face = box_top();
  int32_t count = 0;
  ASSERT_EQ(op.prepare_iso_curves(count), 0);
  Spline spline;
  // Each injected failure is used up by one call. The last curve succeeds without a new
  // preparation, so failed attempts leave the prepared state usable.
  kernel_fail_call("kernel_make_iso_curve", 9);
  EXPECT_EQ(make_iso_curve(1, spline), 2);
  kernel_fail_call("kernel_cut_curve", 9);
  EXPECT_EQ(make_iso_curve(1, spline), 2);
  host::fail_call("trim_curve_to_a_face");
  EXPECT_EQ(make_iso_curve(1, spline), 2);
  host::fail_call("ps_curve_to_bspline");
  EXPECT_EQ(make_iso_curve(1, spline), 2);
  EXPECT_EQ(make_iso_curve(1, spline), 0);
  // A failed preparation must also clear the count, which still holds 11 from the first one.
  kernel_fail_call("kernel_surface_ranges", 9);
  EXPECT_EQ(op.prepare_iso_curves(count), 1);
  EXPECT_EQ(count, 0);
}

}  // namespace
