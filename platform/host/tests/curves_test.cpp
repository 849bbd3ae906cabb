/*
 * Checks the host's curve calls on a cylinder of radius 10 mm and height 20 mm, where the right
 * answers follow from plain geometry. The fixture builds the solid anew for each test and keeps
 * its side face and that face's surface. The tests take circles and straight lines from the
 * surface, turn them into splines and those into polygons, and measure the points against the
 * circle. Trimming and face picks use the same side face, the picks through queued script steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

using std::numbers::pi;

class HostCurves : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_session();
    kernel_reset();
    const double base[3] = {0, 0, 0};
    cylinder = kernel_make_cylinder(base, radius, 0.02);
    kernel_solid_face(cylinder, 2, &side);
    kernel_face_surface(side, &surface);
  }
  void TearDown() override { kernel_reset(); }
  // The circle of the cylinder side at height z.
  uint32_t circle(double z) {
    // Stays 0 when the call fails; an ASSERT cannot be used in a function that returns a value.
    uint32_t curve = 0;
    EXPECT_EQ(kernel_make_iso_curve(surface, kernel_iso_along_first, z, &curve), 0);
    return curve;
  }
  static double off_circle(const K_POINT& p, double r) { return std::fabs(std::hypot(p.x, p.y) - r); }

  const double radius = 0.01;
  uint32_t cylinder = 0, side = 0, surface = 0;
};

TEST_F(HostCurves, BsplineOfACircleKeepsItsTolerance) {
  Spline spline;
  ASSERT_EQ(ps_curve_to_bspline(circle(0.005), 0, 0, 1e-6, &spline), 1);
  const uint32_t n = spline.points.positions();
  // A chord over the angle t strays radius * (1 - cos(t / 2)) from the circle; 1e-6 allows t =
  // 0.028, about 222 pieces, so 100 is a loose lower bound.
  ASSERT_GT(n, 100u);
  for (uint32_t p = 1; p <= n; ++p) EXPECT_LT(off_circle(*spline.points.get(p), radius), 1e-12) << p;
  // The chord of every piece keeps its middle within the tolerance: its sagitta.
  for (uint32_t p = 1; p < n; ++p) {
    const K_POINT& a = *spline.points.get(p);
    const K_POINT& b = *spline.points.get(p + 1);
    const K_POINT m{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    EXPECT_LT(radius - std::hypot(m.x, m.y), 1e-6) << p;
  }
  EXPECT_NEAR(spline.points.get(1)->x, radius, 1e-15);  // a whole turn: it ends where it starts
  EXPECT_NEAR(spline.points.get(n)->x, radius, 1e-15);
  EXPECT_NEAR(spline.points.get(n)->z, 0.005, 1e-15);

  EXPECT_EQ(ps_curve_to_bspline(999, 0, 0, 1e-6, &spline), 0);
  // The same arguments worked above, so the 0 below comes from the injected failure alone.
  host::fail_call("ps_curve_to_bspline");
  EXPECT_EQ(ps_curve_to_bspline(circle(0.005), 0, 0, 1e-6, &spline), 0);
}

TEST_F(HostCurves, PolygonKeepsChordAndAngle) {
  Spline spline;
  ASSERT_EQ(ps_curve_to_bspline(circle(0), 0, 0, 1e-7, &spline), 1);
  // The spline's own pieces stand for the curve's direction: a chord may turn from the true
  // tangent by half of one piece more.
  double piece = 0;
  for (uint32_t p = 1; p < spline.points.positions(); ++p) {
    const K_POINT& a = *spline.points.get(p);
    const K_POINT& b = *spline.points.get(p + 1);
    // A chord of length c spans the angle 2 * asin(c / 2r); the widest piece counts.
    piece = std::max(piece, 2 * std::asin(std::hypot(b.x - a.x, b.y - a.y) / (2 * radius)));
  }
  // At a chord of 1e-5 half a span may reach about 0.045, so the angle 0.01 is the tighter limit;
  // at 1e-3 it is 0.45 against 0.087 for 5 degrees. An angle of 0 is not checked as a limit.
  struct Case {
    double chord, angle;
  } cases[] = {{1e-5, 0}, {1e-5, 0.01}, {1e-3, 0}, {1e-3, 5 * pi / 180}};
  for (const Case& c : cases) {
    List<K_POINT> polygon(30);
    ASSERT_EQ(spline.polygonise(c.chord, c.angle, 0, 1e255, 1e255, &polygon), 1);
    const uint32_t n = polygon.positions();
    ASSERT_GE(n, 3u);
    EXPECT_LT(n, spline.points.positions());
    double widest = 0;
    for (uint32_t p = 1; p < n; ++p) {
      const K_POINT& a = *polygon.get(p);
      const K_POINT& b = *polygon.get(p + 1);
      const double span = 2 * std::asin(std::hypot(b.x - a.x, b.y - a.y) / (2 * radius));
      widest = std::max(widest, span);
      // The polygon is made from the spline, which may itself lie 1e-7 off the circle, hence the
      // slack.
      EXPECT_LE(radius * (1 - std::cos(span / 2)), c.chord + 1e-7) << c.chord << " " << p;
      if (c.angle > 0) {
        EXPECT_LE(span / 2, c.angle + piece / 2 + 1e-12) << c.angle << " " << p;
      }
    }
    EXPECT_GT(widest, 0.0);
  }
  // A straight line needs its two ends only.
  uint32_t line = 0;
  ASSERT_EQ(kernel_make_iso_curve(surface, kernel_iso_along_second, 1.0, &line), 0);
  uint32_t cut = 0;
  // Cut to the cylinder's height, so the spline runs from z 0 to 0.02 and its ends show the
  // reversal below.
  ASSERT_EQ(kernel_cut_curve(line, 0, 0.02, &cut), 0);
  ASSERT_EQ(ps_curve_to_bspline(cut, 0, 0, 1e-6, &spline), 1);
  List<K_POINT> polygon(30);
  ASSERT_EQ(spline.polygonise(1e-5, 0.1, 0, 1e255, 1e255, &polygon), 1);
  EXPECT_EQ(polygon.positions(), 2u);
  spline.reverse();
  EXPECT_NEAR(spline.points.get(1)->z, 0.02, 1e-15);
  EXPECT_NEAR(spline.points.get(spline.points.positions())->z, 0, 1e-15);
  spline.DebugOutput("iso");
  EXPECT_NE(host::session().debug_output.find("spline iso:"), std::string::npos);
}

TEST_F(HostCurves, TrimToAFaceAndFacePicks) {
  uint32_t line = 0;
  ASSERT_EQ(kernel_make_iso_curve(surface, kernel_iso_along_second, 0.5, &line), 0);
  double interval[2];
  ASSERT_EQ(trim_curve_to_a_face(line, side, interval), 1);
  EXPECT_EQ(interval[0], 0.0);
  EXPECT_DOUBLE_EQ(interval[1], 0.02);
  EXPECT_EQ(trim_curve_to_a_face(circle(0.03), side, interval), 0);  // above the side

  // The steps are taken in order: face 2 is the side, face 4 does not exist.
  host::testing::queue_answers("pick face " + std::to_string(cylinder) + " 2\npick face " + std::to_string(cylinder) +
                               " 4\n");
  PICK_PAR pick;
  ASSERT_EQ(pick_face(&pick, u"face"), 1);
  EXPECT_EQ(pick.id, side);
  EXPECT_EQ(pick.parent, cylinder);
  EXPECT_EQ(pick_face(&pick, u"face"), 0);  // the cylinder has three faces
  EXPECT_TRUE(host::testing::log_has("script error: pick face: the solid has no such face"));
}

TEST_F(HostCurves, VectorAngleTurnsAboutTheNormal) {
  const K_POINT x{1, 0, 0}, up{0, 0, 1}, down{0, 0, -1};
  // Angles count counter-clockwise about the normal, up to a full turn: y is at pi / 2 about `up`
  // and at 3 pi / 2 about `down`. The length of a vector does not matter, as (1, 1, 0) shows.
  struct Case {
    K_POINT to;
    const K_POINT* normal;
    double angle;
  } cases[] = {{{1, 0, 0}, &up, 0},         {{0, 1, 0}, &up, pi / 2}, {{-1, 0, 0}, &up, pi},
               {{0, -1, 0}, &up, 3 * pi / 2}, {{0, 1, 0}, &down, 3 * pi / 2}, {{1, 1, 0}, &up, pi / 4}};
  for (const Case& c : cases) EXPECT_NEAR(vector_angle(&x, &c.to, c.normal), c.angle, 1e-12);
}

}  // namespace
