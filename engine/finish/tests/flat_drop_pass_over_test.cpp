// The flat's drop passes over facets its bound rules out. Passing over must change nothing: the
// drop finds the same height, contact point and contact facet as a drop that tests every
// gathered facet, on meshes whose thin and steep facets stretch the tests' tolerances and on
// level ones where many facets tie.
#include <gtest/gtest.h>

#include <vector>

#include "engine/finish/candidate_drop.hpp"
#include "engine/finish/disc_reach.hpp"
#include "engine/finish/flat_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

// The flat whose drop tests every facet it gathers.
class every_facet_flat : public flat {
 public:
  using flat::flat;
  int drop_on_facets() override {
    return drop_on_candidate_lists(
        *this, 0.0, facet_tie::earlier_wins, [this](const PVERTEX* v) { return vertex_in_disc(*this, v); },
        [this](PFACET* f) { return facet_contact(*this, f); });
  }
};

// Triangles scattered over [0, 20]^2: fat ones, slivers whose third corner lies within 1e-5 to
// 1e-3 of the line through the other two, and steep ones a few hundredths wide in plan.
std::vector<test_triangle> scattered_triangles(int count, std::uint64_t seed) {
  test_random random(seed);
  std::vector<test_triangle> triangles;
  for (int k = 0; k < count; ++k) {
    const fm_position a(random.uniform(0, 20), random.uniform(0, 20), random.uniform(0, 6));
    const fm_position b(a.x + random.uniform(-3, 3), a.y + random.uniform(-3, 3), random.uniform(0, 6));
    const double along = random.uniform(0.1, 0.9);
    fm_position c(a.x + along * (b.x - a.x), a.y + along * (b.y - a.y), random.uniform(0, 6));
    switch (k % 3) {
      case 0: c.x += random.uniform(-3, 3), c.y += random.uniform(-3, 3); break;
      case 1: c.x += random.uniform(1e-5, 1e-3), c.y -= random.uniform(1e-5, 1e-3); break;
      default: c.x += random.uniform(-0.05, 0.05), c.y += random.uniform(-0.05, 0.05), c.z += 40; break;
    }
    triangles.push_back({a, b, c});
  }
  return triangles;
}

// A flat that passes over facets and one that tests every facet, of radius r, on the model's grid.
struct flat_pair {
  flat passing;
  every_facet_flat testing;
  fm_grid* grid;

  flat_pair(double r, fm_grid* model_grid)
      : passing(2 * r, 50, r, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1),
        testing(2 * r, 50, r, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1),
        grid(model_grid) {
    put_on_grid(passing, grid);
    put_on_grid(testing, grid);
  }

  // Both drops at (x, y), which must agree in height, contact point and contact facet; the height.
  double drop(double x, double y, const char* name) {
    const double height = drop_at(passing, grid, x, y);
    EXPECT_EQ(height, drop_at(testing, grid, x, y)) << name << " at " << x << ", " << y;
    EXPECT_EQ(passing.contact_facet, testing.contact_facet) << name << " at " << x << ", " << y;
    EXPECT_EQ(passing.contact_point.x, testing.contact_point.x) << name << " at " << x << ", " << y;
    EXPECT_EQ(passing.contact_point.y, testing.contact_point.y) << name << " at " << x << ", " << y;
    EXPECT_EQ(passing.contact_point.z, testing.contact_point.z) << name << " at " << x << ", " << y;
    return height;
  }
};

TEST(FlatDropPassingOver, FindsWhatTestingEveryFacetFinds) {
  const scoped_reference_height reference(60);
  struct mesh_case {
    const char* name;
    std::vector<test_triangle> triangles;
    double radius, cell_size;
  };
  const mesh_case cases[] = {
      {"bumpy field, small flat", bumpy_triangles(16, 20.0, 2.0, 20261227), 0.6, 0.9},
      {"bumpy field, steep bumps", bumpy_triangles(24, 20.0, 8.0, 20261228), 3.0, 2.0},
      {"thin and steep facets", scattered_triangles(600, 4242), 1.5, 2.0},
      {"level facets that tie", plane_triangles(0, 0, 20, 20, 3, 9, 7), 2.2, 1.7},
  };
  for (const mesh_case& c : cases) {
    test_model model(c.triangles, c.cell_size);
    flat_pair flats(c.radius, model.grid());
    test_random random(99);
    int contacts = 0;
    for (int k = 0; k < 2500; ++k) {
      // Runs of close positions, as along a stroke, and jumps between them.
      const double x = k % 50 == 0 ? random.uniform(-2, 22) : flats.passing.x + random.uniform(-0.3, 0.3);
      const double y = k % 50 == 0 ? random.uniform(-2, 22) : flats.passing.y + random.uniform(-0.05, 0.05);
      const double height = flats.drop(x, y, c.name);
      if (::testing::Test::HasFailure()) return;
      if (height > -99999.0) ++contacts;
    }
    EXPECT_GT(contacts, 1500) << c.name;
  }
}

// Drops in steps towards one facet, the first of them from beyond the facet's reach, where only
// a test's tolerance lets the disc rest on it.
TEST(FlatDropPassingOver, RestsWhereATestsToleranceReachesBeyondTheFacet) {
  const scoped_reference_height reference(30);
  struct approach_case {
    const char* name;
    test_triangle facet;
    double r;
    double x, y, step_x, step_y;
    int steps, steps_beyond;
  };
  const approach_case cases[] = {
      // A sliver rising along x, 2e-5 wide at its far end: the plane test takes a rim point up
      // to 0.05 beyond its sharp corner as inside.
      {"a sliver's sharp corner", {fm_position(5, 0, 1), fm_position(15, 0, 3), fm_position(15, 2e-5, 3)},
       2, 2.9, 0, 0.0006, 0, 200, 165},
      // An edge rising 1 over 0.0173 in plan: the rim test takes a line passing up to 0.0014
      // outside a 3 mm rim as grazing it.
      {"a steep edge", {fm_position(5, 0, 0), fm_position(5.0173, 0, 1), fm_position(5, 3, 0)},
       3, 5.008, -3.0016, 0, 0.00002, 100, 75},
  };
  for (const approach_case& c : cases) {
    test_model model(std::vector<test_triangle>{c.facet}, 2.0);
    flat_pair flats(c.r, model.grid());
    int rests_beyond = 0;
    for (int k = 0; k <= c.steps; ++k) {
      const double height = flats.drop(c.x + k * c.step_x, c.y + k * c.step_y, c.name);
      if (k < c.steps_beyond && height > -99999.0) ++rests_beyond;
    }
    EXPECT_GT(rests_beyond, 10) << c.name;
  }
}

// One facet of a model and the bound's answer for a disc at (x, y) of the given reach and floor.
TEST(FlatDropPassingOver, RulesOutOnlyFacetsBeyondTheTolerancesReach) {
  struct bound_case {
    const char* name;
    test_triangle triangle;
    double x, y, reach, floor;
    bool passed_over;
  };
  const fm_position a(5, 0, 1), b(15, 0, 1), c(15, 10, 3);
  const bound_case cases[] = {
      {"inside the reach, above the floor", {a, b, c}, 4, 1, 2, 0, false},
      {"a clear way beyond the reach", {a, b, c}, 0, 0, 4.9, 0, true},
      {"beyond the reach by less than the margin", {a, b, c}, 0, 0, 5 - 2e-6, 0, false},
      {"a clear way below the floor", {a, b, c}, 10, 2, 3, 3.001, true},
      {"below the floor by less than the margin", {a, b, c}, 10, 2, 3, 3 + 2e-6, false},
      {"at the floor", {a, b, c}, 10, 2, 3, 3, false},
      // A sliver 2e-5 wide: the plane test's tolerance reaches 0.1 beyond its sharp corner.
      {"a sliver as far beyond the reach", {a, b, fm_position(15, 2e-5, 3)}, 0, 0, 4.9, 0, false},
      {"a sliver well beyond it", {a, b, fm_position(15, 2e-5, 3)}, 0, 0, 4, 0, true},
      {"a sliver as far below the floor", {a, b, fm_position(15, 2e-5, 3)}, 10, 0, 3, 3.001, false},
      // An edge rising 1 over 0.0173 in plan: the rim test grazes it from up to 0.0014 outside.
      {"beyond a steep edge", {fm_position(5, 0, 0), fm_position(5.0173, 0, 1), fm_position(5, 3, 0)}, 5.008, -3.001, 3, 0, false},
      {"well beyond a steep edge", {fm_position(5, 0, 0), fm_position(5.0173, 0, 1), fm_position(5, 3, 0)}, 5.008, -3.01, 3, 0, true},
      // Standing nearly on edge: its plane lifts a tolerance's width by far more than it.
      {"a wall below the floor", {a, b, fm_position(15, 1e-3, 30)}, 10, 0, 3, 30.01, false},
  };
  for (const bound_case& k : cases) {
    test_model model(std::vector<test_triangle>{k.triangle}, 5.0);
    ASSERT_EQ(model.grid()->face_at(0)->facet_count(), 1) << k.name;
    const PFACET& facet = *model.grid()->face_at(0)->facet_at(0);
    EXPECT_EQ(disc_cannot_rest_on(disc_at(k.x, k.y, k.reach, k.floor), facet), k.passed_over) << k.name;
  }
}

}  // namespace
