/*
 * Checks faces, their surfaces and their iso curves through the kernel's public calls alone. One
 * test walks curves over four kinds of face and measures each point against the face's geometry,
 * written out independently in the test. Another provokes the error codes, and the last counts the
 * faces that STL text is split into. Each test starts from a reset kernel, so tags and planned
 * failures do not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>

#include "common/tests/support/scratch_folder.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

using std::numbers::pi;

class IsoCurves : public ::testing::Test {
 protected:
  void SetUp() override { kernel_reset(); }
  // Resetting afterwards too keeps a leftover planned failure from reaching other tests in the
  // same process.
  void TearDown() override { kernel_reset(); }
  // Numbers run from 1. A refusal is recorded as a test failure but does not stop the test, and
  // the caller then gets 0.
  static uint32_t face(uint32_t solid, int number) {
    uint32_t f = 0;
    EXPECT_EQ(kernel_solid_face(solid, number, &f), 0);
    return f;
  }
  static uint32_t surface(uint32_t f) {
    uint32_t s = 0;
    EXPECT_EQ(kernel_face_surface(f, &s), 0);
    return s;
  }
};

// One face of a kernel solid: what its iso curves must satisfy at every point of their interval
// on the face.
struct FaceCase {
  const char* name;
  // A function rather than a tag, because the loop resets the kernel before each case and would
  // forget a solid built with the table.
  std::function<uint32_t()> make;
  int face;
  int first_code, second_code;  // of the surface's ranges
  double box[4];                // the face's parameter box
  // Zero on the face and growing away from it, both off the surface and past the face's edges.
  std::function<double(const double p[3])> off_face;  // distance of p from the face's geometry
  // False where a curve that runs past its interval is still on the face, as when it goes round a
  // full turn.
  bool leaves_past_end[2];  // along the first, the second parameter
};

TEST_F(IsoCurves, CurvesLieOnTheirFacesOverTheirIntervals) {
  const double r = 0.01, h = 0.02;
  const FaceCase cases[] = {
      {"box top", [] {
         // The top is a horizontal plane, whose parameters are world x and y, so the expected box
         // is simply these corners' x and y.
         const double lo[3] = {0.01, 0.02, 0}, hi[3] = {0.04, 0.05, 0.02};
         return kernel_make_box(lo, hi);
       },
       2, kernel_range_unbounded, kernel_range_unbounded, {0.01, 0.04, 0.02, 0.05},
       [](const double p[3]) {
         // How far the point lies outside the rectangle in x and in y, each 0 when within.
         const double dx = std::max({0.01 - p[0], p[0] - 0.04, 0.0}), dy = std::max({0.02 - p[1], p[1] - 0.05, 0.0});
         return std::fabs(p[2] - 0.02) + dx + dy;
       },
       {true, true}},
      {"cylinder side", [=] {
         const double base[3] = {0.005, 0, 0.001};
         return kernel_make_cylinder(base, r, h);
       },
       2, kernel_range_periodic, kernel_range_unbounded, {0, 2 * pi, 0, h},
       [=](const double p[3]) {
         // Distance from the axis, which stands at x = 0.005 and y = 0. Comparing it with r tests
         // the surface; the next line tests the two ends.
         const double radial = std::hypot(p[0] - 0.005, p[1]);
         const double above = std::max({0.001 - p[2], p[2] - 0.001 - h, 0.0});
         return std::fabs(radial - r) + above;
       },
       {false, true}},
      {"cylinder top", [=] {
         const double base[3] = {0.005, 0, 0.001};
         return kernel_make_cylinder(base, r, h);
       },
       3, kernel_range_unbounded, kernel_range_unbounded, {0.005 - r, 0.005 + r, -r, r},
       [=](const double p[3]) {
         // Inside the circle only the height counts; outside, the distance beyond the rim is
         // added.
         return std::fabs(p[2] - 0.001 - h) + std::max(std::hypot(p[0] - 0.005, p[1]) - r, 0.0);
       },
       {true, true}},
      {"dome", [=] {
         const double centre[3] = {0, 0.003, 0.004};
         return kernel_make_sphere_on_plate(centre, r);
       },
       7, kernel_range_periodic, kernel_range_bounded, {0, 2 * pi, 0, pi / 2},
       [=](const double p[3]) {
         const double d = std::sqrt(p[0] * p[0] + (p[1] - 0.003) * (p[1] - 0.003) + (p[2] - 0.004) * (p[2] - 0.004));
         // The second term rejects the sphere's lower half, which has the right radius but is no
         // part of the dome.
         return std::fabs(d - r) + std::max(0.004 - p[2], 0.0);
       },
       {false, false}},  // the sphere goes on past either end
  };
  for (const FaceCase& c : cases) {
    kernel_reset();
    const uint32_t f = face(c.make(), c.face);
    const uint32_t s = surface(f);
    uint32_t again = 0;
    // Asks again to show that a face keeps one surface tag rather than getting a new one per call.
    ASSERT_EQ(kernel_face_surface(f, &again), 0);
    EXPECT_EQ(again, s) << c.name;
    double ranges[4], box[4];
    int codes[4];
    ASSERT_EQ(kernel_surface_ranges(s, ranges, codes), 0) << c.name;
    EXPECT_EQ(codes[0], c.first_code) << c.name;
    EXPECT_EQ(codes[1], c.first_code) << c.name;
    EXPECT_EQ(codes[2], c.second_code) << c.name;
    ASSERT_EQ(kernel_face_parameter_box(f, box), 0) << c.name;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[k], c.box[k], 1e-12) << c.name << " " << k;
    for (int direction : {kernel_iso_along_first, kernel_iso_along_second}) {
      const bool along_first = direction == kernel_iso_along_first;
      // A curve along the first parameter is placed by a value of the second, so its limits come
      // from the box's other pair.
      const double* fixed = along_first ? box + 2 : box;
      // Stays clear of the limits, where a line would only touch the disc and have no interval. On
      // the cylinder's top, 0.01 gives the value -0.0098, and the chord still reaches about 0.002
      // to either side of the centre.
      for (double fraction : {0.01, 0.5, 0.99}) {
        const double value = fixed[0] + fraction * (fixed[1] - fixed[0]);
        uint32_t curve = 0;
        ASSERT_EQ(kernel_make_iso_curve(s, direction, value, &curve), 0);
        double on[2];
        ASSERT_EQ(kernel_curve_interval_on_face(curve, f, on), 0) << c.name << " " << value;
        // Takes 21 evenly spaced points, both ends of the interval included.
        for (int i = 0; i <= 20; ++i) {
          double p[3];
          ASSERT_EQ(kernel_curve_point(curve, on[0] + (on[1] - on[0]) * i / 20, p), 0);
          EXPECT_LT(c.off_face(p), 1e-12) << c.name << " direction " << direction << " value " << value;
        }
        // The interval is the whole of the face's: just past its ends the curve leaves the face.
        double p[3];
        // The step is in the curve's own parameter: metres on a plane or up a cylinder, radians
        // round a turn.
        kernel_curve_point(curve, on[1] + 1e-4, p);
        if (c.leaves_past_end[along_first ? 0 : 1]) {
          EXPECT_GT(c.off_face(p), 1e-9) << c.name;
        }
        uint32_t cut = 0;
        ASSERT_EQ(kernel_cut_curve(curve, on[0], on[1], &cut), 0);
        double cut_interval[2];
        ASSERT_EQ(kernel_curve_interval(cut, cut_interval), 0);
        // Compared exactly: a cut has to keep the ends it was given, without rounding.
        EXPECT_EQ(cut_interval[0], on[0]);
        EXPECT_EQ(cut_interval[1], on[1]);
        const uint32_t both[2] = {cut, curve};
        EXPECT_EQ(kernel_delete_entities(2, both), 0);
        // The interval array serves only as a place to write here; what matters is that the
        // deleted tag is refused.
        EXPECT_NE(kernel_curve_interval(curve, cut_interval), 0);  // gone
      }
    }
  }
}

TEST_F(IsoCurves, RefusalsAndErrors) {
  const double lo[3] = {0, 0, 0}, hi[3] = {0.01, 0.01, 0.01};
  const uint32_t box = kernel_make_box(lo, hi);
  uint32_t f = 0, s = 0, curve = 0;
  // A box has six faces, so 7 and 0 are the nearest numbers outside the range at either end.
  EXPECT_EQ(kernel_solid_face(box, 7, &f), kernel_error_no_entity);
  EXPECT_EQ(kernel_solid_face(box, 0, &f), kernel_error_no_entity);
  // Only a few tags have been given out since the reset, so 999 names nothing.
  EXPECT_EQ(kernel_solid_face(999, 1, &f), kernel_error_no_entity);
  EXPECT_EQ(kernel_face_surface(999, &s), kernel_error_no_entity);
  f = face(box, 2);
  s = surface(f);
  // 1 is neither of the two direction codes.
  EXPECT_EQ(kernel_make_iso_curve(s, 1, 0.005, &curve), kernel_error_bad_argument);
  EXPECT_EQ(kernel_make_iso_curve(999, kernel_iso_along_first, 0.005, &curve), kernel_error_no_entity);
  // Making the curve succeeds because the plane itself reaches far beyond the face. Only asking
  // for the interval on the face, which spans 0 to 0.01, is refused.
  ASSERT_EQ(kernel_make_iso_curve(s, kernel_iso_along_first, 0.02, &curve), 0);  // beyond the face
  double on[2];
  EXPECT_EQ(kernel_curve_interval_on_face(curve, f, on), kernel_error_off_face);
  uint32_t cut = 0;
  // The first cut has its ends in the wrong order; the next starts at -2e6, before the plane's
  // range begins at -1e6.
  EXPECT_EQ(kernel_cut_curve(curve, 0.5, 0.4, &cut), kernel_error_bad_argument);
  EXPECT_EQ(kernel_cut_curve(curve, -2e6, 0, &cut), kernel_error_bad_argument);
  // Without a count the very next call fails, and only that one, so the second call below succeeds
  // with the same arguments.
  kernel_fail_call("kernel_surface_ranges", 41);
  double ranges[4];
  int codes[4];
  EXPECT_EQ(kernel_surface_ranges(s, ranges, codes), 41);
  EXPECT_EQ(kernel_surface_ranges(s, ranges, codes), 0);
}

// An STL section of flat faces gives those faces: the example block's two boxes give six each,
// and one plane's quads that share no edge stay apart. A section with a face of one triangle (a
// curved mesh, a fold) stays one face.
TEST_F(IsoCurves, StlFacesAreThePlanarRegions) {
  const ScratchFolder dir;
  // Loads the text as a solid and returns its tag with its face count, found by asking for faces
  // 1, 2, 3 and so on until one is refused.
  auto read = [&](const std::string& text) {
    const std::string file = dir.file("m.stl", text);
    std::string error;
    // The scale turns the coordinates from millimetres into metres, so 10 in the text becomes
    // 0.01.
    const uint32_t solid = kernel_read_stl(file, 0.001, &error);
    EXPECT_NE(solid, 0u) << error;
    int n = 0;
    uint32_t f = 0;
    while (kernel_solid_face(solid, n + 1, &f) == 0) ++n;
    return std::make_pair(solid, n);
  };
  // Takes nine numbers, three per corner, and writes one triangle. The list must hold all nine, as
  // the loop reads them unchecked.
  auto facet = [](std::initializer_list<double> v) {
    std::string s = " facet normal 0 0 0\n  outer loop\n";
    auto it = v.begin();
    for (int c = 0; c < 3; ++c, it += 3)
      s += "   vertex " + std::to_string(it[0]) + " " + std::to_string(it[1]) + " " + std::to_string(it[2]) + "\n";
    return s + "  endloop\n endfacet\n";
  };
  // Two triangles form a square at z = 0, and the third rises from its edge at x = 0. Split by
  // planes, that third one would be a face of a single triangle, so the section stays whole.
  const std::string fold = "solid f\n" + facet({0, 0, 0, 10, 0, 0, 10, 10, 0}) + facet({0, 0, 0, 10, 10, 0, 0, 10, 0}) +
                           facet({0, 0, 0, 0, 10, 0, -5, 5, 5}) + "endsolid f\n";
  EXPECT_EQ(read(fold).second, 1);
  // Two squares at z = 0, each of two triangles, with a gap from x = 10 to x = 20. They share a
  // plane but no edge, so they make two faces.
  const std::string quads = facet({0, 0, 0, 10, 0, 0, 10, 10, 0}) + facet({0, 0, 0, 10, 10, 0, 0, 10, 0}) +
                            facet({20, 0, 0, 30, 0, 0, 30, 10, 0}) + facet({20, 0, 0, 30, 10, 0, 20, 10, 0});
  EXPECT_EQ(read("solid a\n" + quads + "endsolid a\n").second, 2);
  std::ifstream block(std::string(CARVEX_SOURCE_DIR) + "/examples/block.stl");
  std::string text((std::istreambuf_iterator<char>(block)), std::istreambuf_iterator<char>());
  const auto [solid, faces] = read(text);
  EXPECT_EQ(faces, 12);  // the base's six and the step's six
  // Every face is planar, and its box spans its rectangle.
  for (int n = 1; n <= faces; ++n) {
    const uint32_t f = face(solid, n);
    uint32_t s = 0;
    EXPECT_EQ(kernel_face_surface(f, &s), 0) << n;
    double box[4];
    EXPECT_EQ(kernel_face_parameter_box(f, box), 0) << n;
    // A little under 0.01, which leaves room for rounding in a side of 10 millimetres after
    // scaling.
    EXPECT_GT(box[1] - box[0], 0.0099) << n;
  }
}

}  // namespace
