// The bull-nose's and the taper's pushes against the free rim of a surface model (an open mesh):
// the wall down from the rim stops the cutter's widest circle wherever the rim lies above its
// reference height, as the wall of a closed solid would; a rim below it is met by the cutter's
// side as an ordinary edge; a rim below the tip is passed over.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/tests/support/mesh_builders.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

// d 6, rc 1, rf 2 (R 3); its tip 1 below the reference height.
std::unique_ptr<tool> make_bull() {
  return std::make_unique<fillet>(6, 1, 2, 50, 3, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1);
}
// d 6 (R 3), L 4, tan a 0.5: tip radius 1, 4 below the reference height.
std::unique_ptr<tool> make_taper() {
  return std::make_unique<taper>(1, 6, 50, 4, 0.5, 3, 0, 0, 0, 0, 0, 1, 30, 2, 1);
}

// A sheet over 0..10 x 0..10 rising along y from z0 to z1, facing up: no walls, no bottom.
std::vector<test_triangle> sheet(double z0, double z1) {
  const fm_position a(0, 0, z0), b(10, 0, z0), c(10, 10, z1), d(0, 10, z1);
  return {{a, b, c}, {a, c, d}};
}

constexpr double no_contact = 99999.0;

struct rim_push_case {
  std::string name;
  char cutter;  // 'b' bull-nose, 't' taper
  std::vector<test_triangle> model;
  double y;      // the cutter starts at (-5, y, 5) and is pushed along +x
  double depth;  // the push distance to the first contact; no_contact for none
  double contact_x, contact_y, contact_z;
};

const rim_push_case rim_push_cases[] = {
    // The rim at 10, all above the reference height: the wall at x 0 stops the widest circle.
    {"bull-nose, a rim above it", 'b', sheet(10, 10), 5, 2, 0, 5, 5},
    {"taper, a rim above it", 't', sheet(10, 10), 5, 2, 0, 5, 5},
    // A rising rim: above the reference height where the cutter passes it.
    {"bull-nose, a rising rim above it", 'b', sheet(0, 10), 8, 2, 0, 8, 5},
    {"taper, a rising rim above it", 't', sheet(0, 10), 8, 2, 0, 8, 5},
    // A closed box of the same height: its own wall, as before.
    {"bull-nose, the wall of a closed box", 'b', box_triangles(fm_position(0, 0, 0), fm_position(10, 10, 10)), 5, 2,
     0, 5, 5},
    {"taper, the wall of a closed box", 't', box_triangles(fm_position(0, 0, 0), fm_position(10, 10, 10)), 5, 2, 0,
     5, 5},
    // The rim between the tip and the reference height: the side meets the rim edge itself, the
    // torus 0.5 below its centre circle at 2 + sqrt(0.75) from the axis, the cone 2 below its top
    // at 2.
    {"bull-nose, a rim below it", 'b', sheet(4.5, 4.5), 5, 5 - (2 + std::sqrt(0.75)), 0, 5, 4.5},
    {"taper, a rim below it", 't', sheet(3, 3), 5, 3, 0, 5, 3},
    // Below the tip the cutter passes over the rim and its wall.
    {"bull-nose, a rim below the tip", 'b', sheet(3.5, 3.5), 5, no_contact, 0, 0, 0},
    {"taper, a rim below the tip", 't', sheet(0.5, 0.5), 5, no_contact, 0, 0, 0},
};

TEST(BullTaperRimWall, APushStopsAtTheWallDownFromAFreeRim) {
  for (const rim_push_case& c : rim_push_cases) {
    SCOPED_TRACE(c.name);
    test_model model(c.model, 2.5, 6.0);
    const std::unique_ptr<tool> t = c.cutter == 'b' ? make_bull() : make_taper();
    put_on_grid(*t, model.grid());
    t->x = -5, t->y = c.y, t->z = 5;
    t->push.set(1, 0, 0);
    t->best_depth = no_contact;
    t->contact_height = t->z;
    t->cell_range_pushed();
    EXPECT_EQ(t->drop_edges_on_cells(model.grid()), c.depth == no_contact ? 0 : 1);
    EXPECT_NEAR(t->best_depth, c.depth, 1e-9);
    if (c.depth != no_contact) {
      EXPECT_NEAR(t->contact_point.x, c.contact_x, 1e-9);
      EXPECT_NEAR(t->contact_point.y, c.contact_y, 1e-9);
      EXPECT_NEAR(t->contact_point.z, c.contact_z, 1e-9);
    }
    t->clear_candidates();
    for (int i = 0; i < t->contact_points.count; ++i) delete t->contact_points.items[i];
    t->contact_points.count = 0;
  }
}

}  // namespace
