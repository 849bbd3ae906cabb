// The bull-nose's push against single edges, compared with the entry distance of densely
// sampled edge points: nearly level edges whose line crosses the cutter's height far from the
// contact, steep and vertical edges, edges that leave the torus's height band, and misses.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/faceted_model.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/torus_segment_push.hpp"

namespace {

constexpr double rf = 2.0, rc = 1.0;  // R 3

// d 6, rc 1, rf 2.
fillet make_bull() { return fillet(6, 1, 2, 50, 3, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1); }

// The smallest push distance along (px, py) from (0, 0, 0) at which a sampled point of the
// segment enters the torus; 99999.0 when none does.
double sampled_entry(const fm_position& a, const fm_position& b, double px, double py) {
  double best = 99999.0;
  const int n = 400000;
  for (int i = 0; i <= n; ++i) {
    const double k = double(i) / n;
    const double qx = a.x + k * (b.x - a.x), qy = a.y + k * (b.y - a.y), h = a.z + k * (b.z - a.z);
    if (std::fabs(h) >= rc) continue;
    const double rho = rf + std::sqrt(rc * rc - h * h);
    const double along = qx * px + qy * py, across = qy * px - qx * py;
    if (std::fabs(across) > rho) continue;
    best = std::min(best, along - std::sqrt(rho * rho - across * across));
  }
  return best;
}

struct edge_case {
  const char* name;
  fm_position a, b;
  double push_angle;  // radians from +x
};

const edge_case edge_cases[] = {
    // The line crosses the cutter's height some 60 away.
    {"nearly level, above the centre plane", {4, -2, 0.3}, {4, 2, 0.34}, 0.0},
    {"nearly level, below the centre plane", {4, -2, -0.55}, {4.1, 2, -0.5}, 0.0},
    {"nearly level, pushed obliquely", {4, -3, 0.62}, {3, 3, 0.58}, 0.4},
    {"sloped across the band", {4, -1, -1.5}, {4.5, 1, 1.5}, 0.0},
    {"steep, almost vertical", {4, 0.5, -2}, {4.01, 0.52, 2}, -0.2},
    {"ends inside the reach", {3.5, -0.5, 0.2}, {6, 3, 0.25}, 0.0},
    {"above the band", {4, -2, 1.1}, {4, 2, 1.2}, 0.0},
    {"beside the swept path", {4, 3.5, 0.2}, {8, 3.6, 0.21}, 0.0},
    {"behind the cutter", {-5, -2, 0.3}, {-5, 2, 0.34}, 0.0},
};

TEST(BullPushEdge, MeetsTheFirstSampledPointOfTheEdge) {
  for (const edge_case& c : edge_cases) {
    const double px = std::cos(c.push_angle), py = std::sin(c.push_angle);
    const double expected = sampled_entry(c.a, c.b, px, py);
    PVERTEX v0(c.a, -1), v1(c.b, -1);
    PEDGE edge;
    edge.first = &v0, edge.second = &v1;
    fillet bull = make_bull();
    bull.x = bull.y = bull.z = 0.0;
    bull.push.set(px, py, 0);
    const int found = bull.push_edge_contact(&edge, nullptr);
    bull.clear_edge_marks();
    if (expected > 0.0 && expected < 99999.0) {
      ASSERT_EQ(found, 1) << c.name;
      EXPECT_NEAR(bull.candidate_depth, expected, 1e-6) << c.name;
      // The contact lies on the edge and on the pushed torus.
      const fm_position& q = bull.candidate_contact_point;
      const double s = bull.candidate_depth;
      const double rho = rf + std::sqrt(rc * rc - q.z * q.z);
      EXPECT_NEAR(std::hypot(q.x - s * px, q.y - s * py), rho, 1e-6) << c.name;
    } else {
      EXPECT_TRUE(found == 0 || !(bull.candidate_depth > 0.0)) << c.name;
    }
  }
}

// Random segments around the torus: the search meets no sampled point before its answer and
// answers no later than the first one.
TEST(BullPushEdge, SearchAgreesWithSampledSegments) {
  std::mt19937_64 random(5150);
  std::uniform_real_distribution<double> coordinate(-5.0, 5.0), height(-1.6, 1.6);
  const torus_push torus{0, 0, 0, 1, 0, rf, rc};
  int met = 0;
  for (int k = 0; k < 200; ++k) {
    const fm_position a(coordinate(random), coordinate(random), height(random));
    const fm_position b(coordinate(random), coordinate(random), height(random));
    const double length = fm_position::distance(a, b);
    const kez_unit_vector u(kez_vector(a, b));
    const double expected = sampled_entry(a, b, 1, 0);
    double s = 0.0, t = 0.0;
    const int found = first_torus_segment_contact(torus, a, u, length, s, t);
    if (expected == 99999.0) {
      EXPECT_EQ(found, 0) << k;
      continue;
    }
    if (expected <= 0.0 && found == 0) continue;  // met only behind the start
    ++met;
    ASSERT_EQ(found, 1) << k;
    EXPECT_NEAR(s, expected, 1e-6) << k;
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, length);
  }
  EXPECT_GT(met, 40);
}

}  // namespace
