// The grid-based drops and pushes of the bull-nose and taper cutters against contacts computed
// on every triangle directly, at random positions over a small bumpy mesh (fixed seed). The drops
// are compared exactly (the lift of both shapes is concave in the distance from the axis, so
// every edge has one maximum); the pushes against a dense sampling of the triangles.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

using brute::v3;

// How far above a model point at XY distance rho from the axis the reference point rests; a
// negative value when the point is out of reach.
using lift_function = std::function<double(double rho)>;

// The reference height of a shape with the lift dropped at (x, y). Per triangle: the maximum over
// each edge, and the interior point where the shape's rim (at XY distance `rim` uphill from the
// axis, `rise` below the reference point per unit of plane height) meets the plane.
double shape_drop(const std::vector<test_triangle>& triangles, double x, double y, double reach,
                  const lift_function& lift, const std::function<void(const v3& n, double& k,
                                                                     double& rise, int which)>& rim,
                  int rim_count) {
  double best = -99999.0;
  for (const test_triangle& t : triangles) {
    const v3 corner[3] = {brute::of(t.a), brute::of(t.b), brute::of(t.c)};
    for (int k = 0; k < 3; ++k) {
      const v3 a = corner[k], b = corner[(k + 1) % 3];
      double s0, s1;
      if (!brute::segment_in_disc(a, b, x, y, reach, s0, s1)) continue;
      auto f = [&](double s) {
        const double px = a.x + s * (b.x - a.x) - x, py = a.y + s * (b.y - a.y) - y;
        return a.z + s * (b.z - a.z) + lift(std::min(std::hypot(px, py), reach));
      };
      best = std::max(best, brute::concave_max(f, s0, s1));
    }
    v3 n;
    if (!brute::upward_normal(t, n)) continue;
    const double sh = std::hypot(n.x, n.y);
    for (int which = 0; which < rim_count; ++which) {
      double k = 0.0, rise = 0.0;
      rim(n, k, rise, which);
      const double px = sh > 1e-12 ? x - k * n.x / sh : x, py = sh > 1e-12 ? y - k * n.y / sh : y;
      if (brute::inside_xy(t, px, py)) best = std::max(best, brute::plane_z(t, n, px, py) + rise);
    }
  }
  return best;
}

double bull_drop(const std::vector<test_triangle>& triangles, double x, double y, double rf,
                 double rc) {
  auto lift = [=](double rho) {
    if (rho <= rf) return rc;
    const double h = rho - rf;
    return std::sqrt(std::max(rc * rc - h * h, 0.0));
  };
  // The torus touches a plane of normal n at rf + rc sh from the axis, rc nz below its centre.
  auto rim = [=](const v3& n, double& k, double& rise, int) {
    const double sh = std::hypot(n.x, n.y);
    k = rf + rc * sh;
    rise = rc * n.z;
  };
  return shape_drop(triangles, x, y, rf + rc, lift, rim, 1);
}

double taper_drop(const std::vector<test_triangle>& triangles, double x, double y, double r0,
                  double r, double length) {
  const double slope = (r - r0) / length;  // tan of the half-angle
  auto lift = [=](double rho) { return rho <= r0 ? length : (r - rho) / slope; };
  auto rim = [=](const v3&, double& k, double& rise, int which) {
    k = which == 0 ? r0 : r;
    rise = which == 0 ? length : 0.0;
  };
  return shape_drop(triangles, x, y, r, lift, rim, 2);
}

// The smallest positive push distance along the horizontal unit (px, py) from (x, y, z) at which
// a sampled model point enters the shape, whose radius at the height offset h = point z - z is
// radius_at(h) (negative out of the shape). Triangles outside the push band [z - below, z] are
// not gathered by the cutters and are skipped here too.
double sampled_push(const std::vector<test_triangle>& triangles, double x, double y, double z,
                    double px, double py, double below,
                    const std::function<double(double)>& radius_at) {
  double best = 99999.0;
  auto test_point = [&](double qx, double qy, double qz) {
    const double rho = radius_at(qz - z);
    if (rho < 0) return;
    const double a = x - qx, b = y - qy;
    const double f = 2 * (a * px + b * py), c = a * a + b * b - rho * rho;
    const double disc = f * f - 4 * c;
    if (disc < 0) return;
    const double s = (-f - std::sqrt(disc)) / 2;
    if (s > 0 && s < best) best = s;
  };
  const int n = 60;
  for (const test_triangle& t : triangles) {
    const double lo = std::min({t.a.z, t.b.z, t.c.z}), hi = std::max({t.a.z, t.b.z, t.c.z});
    if (lo > z || hi < z - below) continue;
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; i + j <= n; ++j) {
        const double u = double(i) / n, v = double(j) / n, w = 1 - u - v;
        test_point(w * t.a.x + u * t.b.x + v * t.c.x, w * t.a.y + u * t.b.y + v * t.c.y,
                   w * t.a.z + u * t.b.z + v * t.c.z);
      }
    }
    for (const auto& [p, q] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}})
      for (int i = 0; i <= 2000; ++i) {
        const double s = i / 2000.0;
        test_point(p.x + s * (q.x - p.x), p.y + s * (q.y - p.y), p.z + s * (q.z - p.z));
      }
  }
  return best;
}

// The radius of the bull-nose's torus and of the taper's cone at the height offset h from the
// reference point; negative out of the shape.
std::function<double(double)> radius_at_height(const fillet& bull) {
  const double rf = bull.flat_radius, rc = bull.corner_radius;
  return [=](double h) { return std::fabs(h) < rc ? rf + std::sqrt(rc * rc - h * h) : -1.0; };
}

std::function<double(double)> radius_at_height(const taper& cone) {
  const double length = cone.frustum_length, top = cone.top_radius, slope = cone.tan_angle;
  return [=](double h) { return -h >= 0 && -h <= length ? top + h * slope : -1.0; };
}

struct shape_case {
  const char* name;
  double diameter, corner_or_length, angle_tan, cell_size, amplitude;
};

fillet make_bull(double d, double rc) {
  return fillet(d, rc, d / 2 - rc, 50, d / 2, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1);
}

taper make_taper(double d, double length, double tan_angle) {
  return taper(d / 2 - length * tan_angle, d, 50, length, tan_angle, d / 2, 0, 0, 0, 0, 0, 1, 30,
               2, 1);
}

const shape_case bull_cases[] = {
    {"small bull, fine cells", 1.0, 0.2, 0, 0.7, 1.5},
    {"bull over several cells", 5.0, 1.0, 0, 1.3, 2.0},
    {"large corner, steep bumps", 8.0, 3.5, 0, 3.0, 6.0},
};

const shape_case taper_cases[] = {
    {"small taper, fine cells", 1.0, 1.5, 0.2, 0.7, 1.5},
    {"taper over several cells", 5.0, 4.0, 0.5, 1.3, 2.0},
    {"wide cone, steep bumps", 8.0, 2.0, 1.5, 3.0, 6.0},
};

TEST(BullTaperDropBruteForce, AgreesWithEveryTriangleTested) {
  const scoped_reference_height reference(60);
  for (const bool is_bull : {true, false}) {
    for (const shape_case& c : is_bull ? bull_cases : taper_cases) {
      const std::vector<test_triangle> mesh = bumpy_triangles(16, 20.0, c.amplitude, 20261221);
      test_model model(mesh, c.cell_size);
      fillet bull = make_bull(c.diameter, c.corner_or_length);
      taper cone = make_taper(c.diameter, c.corner_or_length, c.angle_tan);
      tool& cutter = is_bull ? static_cast<tool&>(bull) : static_cast<tool&>(cone);
      put_on_grid(cutter, model.grid());
      test_random random(77);
      int contacts = 0;
      for (int k = 0; k < 1500; ++k) {
        const double x = random.uniform(-2, 22), y = random.uniform(-2, 22);
        const double expected =
            is_bull ? bull_drop(mesh, x, y, c.diameter / 2 - c.corner_or_length, c.corner_or_length)
                    : taper_drop(mesh, x, y, cone.tip_radius, cone.top_radius, cone.frustum_length);
        const double found = drop_at(cutter, model.grid(), x, y);
        if (expected > -99999.0) ++contacts;
        ASSERT_NEAR(found, expected, 1e-6) << c.name << " at " << x << ", " << y;
        EXPECT_EQ(cutter.touched.count, 0);
      }
      EXPECT_GT(contacts, 1000) << c.name;
    }
  }
}

TEST(BullTaperPushBruteForce, NeverPassesASampledPointAndComesClose) {
  for (const bool is_bull : {true, false}) {
    for (const shape_case& c : is_bull ? bull_cases : taper_cases) {
      fillet bull0 = make_bull(c.diameter, c.corner_or_length);
      taper cone0 = make_taper(c.diameter, c.corner_or_length, c.angle_tan);
      // Bumps of about the shape's height, so that many pushes meet the model.
      const double amplitude = std::min(c.amplitude, 1.5 * (is_bull ? bull0.tip_offset() : cone0.tip_offset()));
      const std::vector<test_triangle> mesh = bumpy_triangles(8, 20.0, amplitude, 4242);
      test_model model(mesh, c.cell_size);
      fillet bull = make_bull(c.diameter, c.corner_or_length);
      taper cone = make_taper(c.diameter, c.corner_or_length, c.angle_tan);
      tool& cutter = is_bull ? static_cast<tool&>(bull) : static_cast<tool&>(cone);
      put_on_grid(cutter, model.grid());
      const std::function<double(double)> radius = is_bull ? radius_at_height(bull) : radius_at_height(cone);
      const double below = cutter.tip_offset();
      test_random random(91);
      int compared = 0;
      for (int k = 0; k < 80; ++k) {
        // From beside the mesh's low-x side, inwards at up to 50 degrees off its normal.
        const double angle = random.uniform(-0.87, 0.87);
        const double px = std::cos(angle), py = std::sin(angle);
        const double x = -cutter.radius - random.uniform(0.05, 0.5), y = random.uniform(3, 17);
        // Above every model point: the gathering takes vertices between z - tip offset and z only.
        const double z = random.uniform(amplitude, amplitude + 0.8 * below);
        const double expected = sampled_push(mesh, x, y, z, px, py, below, radius);
        const double found = push_at(cutter, model.grid(), x, y, z, px, py);
        if (expected > 0.5 * c.diameter) continue;  // beyond the pushed footprint's cells
        ++compared;
        // Never short of the model, and never past it.
        EXPECT_GE(found, expected - 0.03) << c.name << " at " << x << ", " << y << ", " << z;
        EXPECT_LE(found, expected + 1e-6) << c.name << " at " << x << ", " << y << ", " << z;
      }
      EXPECT_GT(compared, 5) << c.name;
    }
  }
}

// Pushes over the terrain, whose mesa and canyon walls rise within one cell and whose edges are
// shared by two facets: from random clear positions in random directions, against the sampled
// triangles within reach of the push.
TEST(BullTaperPushBruteForce, MeetsTheTerrainsWallsWhereTheSampledPointsLie) {
  const std::vector<test_triangle> mesh = terrain_triangles(40, 60);
  const gouge_mesh exact(mesh);
  test_model model(mesh, 3.0);
  for (const bool is_bull : {true, false}) {
    fillet bull = make_bull(6, 1);
    taper cone = make_taper(6, 4, 0.5);
    tool& cutter = is_bull ? static_cast<tool&>(bull) : static_cast<tool&>(cone);
    const gouge_cutter shape = is_bull ? gouge_cutter::bull_nose(6, 1) : gouge_cutter::taper(6, 4, 26.565051177077986);
    put_on_grid(cutter, model.grid());
    const std::function<double(double)> radius = is_bull ? radius_at_height(bull) : radius_at_height(cone);
    const double below = cutter.tip_offset();
    test_random random(2718);
    int compared = 0;
    for (int k = 0; k < 400 && compared < 40; ++k) {
      const double x = random.uniform(5, 55), y = random.uniform(5, 55);
      const double angle = random.uniform(0, 2 * std::numbers::pi);
      // Clear of the model where it starts, its tip a little above where it would rest.
      const double z = exact_tip_drop(exact, shape, x, y) + below + random.uniform(0.05, 1.0);
      const double px = std::cos(angle), py = std::sin(angle);
      std::vector<test_triangle> near;
      for (const test_triangle& t : mesh)
        if (std::min({t.a.x, t.b.x, t.c.x}) < x + 12 && std::max({t.a.x, t.b.x, t.c.x}) > x - 12 &&
            std::min({t.a.y, t.b.y, t.c.y}) < y + 12 && std::max({t.a.y, t.b.y, t.c.y}) > y - 12)
          near.push_back(t);
      const double expected = sampled_push(near, x, y, z, px, py, below, radius);
      if (expected > 3.0) continue;  // beyond the pushed footprint's cells
      ++compared;
      const double found = push_at(cutter, model.grid(), x, y, z, px, py);
      EXPECT_GE(found, expected - 0.03) << (is_bull ? "bull" : "taper") << " at " << x << ", " << y << ", " << z;
      EXPECT_LE(found, expected + 1e-6) << (is_bull ? "bull" : "taper") << " at " << x << ", " << y << ", " << z;
    }
    EXPECT_GE(compared, 30) << (is_bull ? "bull" : "taper");
  }
}

}  // namespace
