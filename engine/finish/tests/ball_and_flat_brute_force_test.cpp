// The grid-based drops of the ball and flat cutters against drops computed on every triangle
// directly, at a few thousand random positions over a small bumpy mesh (fixed seed).
#include <gtest/gtest.h>

#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/flat_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

struct drop_case {
  const char* name;
  double radius;
  double cell_size;
  double amplitude;
};

template <class cutter_class>
void compare_with_brute_force(const drop_case& c, double (*brute_drop)(const std::vector<test_triangle>&, double, double, double)) {
  // The seed is fixed, so a failing position printed by the assertion below comes back on the next
  // run.
  const std::vector<test_triangle> triangles = bumpy_triangles(16, 20.0, c.amplitude, 20261221);
  test_model model(triangles, c.cell_size);
  cutter_class cutter(2 * c.radius, 50, c.radius, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1);
  put_on_grid(cutter, model.grid());
  test_random random(77);
  int contacts = 0;
  for (int k = 0; k < 3000; ++k) {
    const double x = random.uniform(-2, 22), y = random.uniform(-2, 22);
    const double expected = brute_drop(triangles, x, y, c.radius);
    const double found = drop_at(cutter, model.grid(), x, y);
    // Positions run from -2 to 22, past a mesh built with size 20, so some drops find nothing and
    // both sides must then agree on -99999.0.
    if (expected > -99999.0) ++contacts;
    ASSERT_NEAR(found, expected, 1e-6) << c.name << " at " << x << ", " << y;
    // One cutter serves all 3000 drops, so facets or edges left in these lists would carry over
    // into the next drop.
    EXPECT_EQ(cutter.touched.count, 0);
    EXPECT_EQ(cutter.marked_edges.count, 0);
  }
  // Guards against an empty agreement: if the mesh or the positions were off, both sides could
  // report no contact throughout and still match.
  EXPECT_GT(contacts, 2000) << c.name;
}

TEST(BallDropBruteForce, AgreesWithEveryTriangleTested) {
  // The cases vary the footprint against the cells: 5 wide over cells of 1.3 covers at least four
  // cells each way, while 0.8 over 0.7 covers two or three.
  const drop_case cases[] = {
      {"small ball, fine cells", 0.4, 0.7, 1.5},
      {"ball over several cells", 2.5, 1.3, 2.0},
      {"large ball, steep bumps", 4.0, 3.0, 6.0},
  };
  for (const drop_case& c : cases) compare_with_brute_force<ball>(c, brute::ball_drop);
}

TEST(FlatDropBruteForce, AgreesWithEveryTriangleTested) {
  const scoped_reference_height reference(30);
  const drop_case cases[] = {
      {"small flat, fine cells", 0.4, 0.7, 1.5},
      {"flat over several cells", 2.5, 1.3, 2.0},
      {"large flat, steep bumps", 4.0, 3.0, 6.0},
  };
  for (const drop_case& c : cases) compare_with_brute_force<flat>(c, brute::flat_drop);
}

}  // namespace
