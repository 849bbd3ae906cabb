// The bull-nose and taper cutters driven round a box on a plate by the wire drive: every location
// lies one cutter radius from the box's walls, at the pushed tip's height.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/profile.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"
#include "engine/finish/wire_drive.hpp"

namespace {

constexpr double degree = std::numbers::pi / 180.0;

// Distance in XY from a point to the square [lo, hi]^2. Each term is zero while the point lies
// within that side's span, so (23, 10) gives 3 beside a wall and (23, 24) gives hypot(3, 4) = 5
// off a corner. Inside the square it is 0.
double distance_to_square(double x, double y, double lo, double hi) {
  const double dx = std::max({lo - x, 0.0, x - hi});
  const double dy = std::max({lo - y, 0.0, y - hi});
  return std::hypot(dx, dy);
}

// A contour 5 around the box [0, 20]^2, its corners rounded by arcs of radius 5 in 6 pieces.
kez_profile* rounded_square_contour() {
  // The arcs run anticlockwise from (20, -5), and the straight sides are the steps from one arc's
  // last point to the next arc's first.
  std::vector<xyz> points;
  std::vector<int> kinds;
  const double cx[4] = {20, 20, 0, 0}, cy[4] = {0, 20, 20, 0};
  const double start_angle[4] = {-90, 0, 90, 180};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k <= 6; ++k) {
      const double a = (start_angle[c] + 15.0 * k) * degree;
      points.push_back({cx[c] + 5 * std::cos(a), cy[c] + 5 * std::sin(a), 5});
      kinds.push_back(k == 0 ? kez_node_arc_start : k == 6 ? kez_node_arc_end : kez_node_arc_inner);
    }
  }
  // Repeating the first point closes the contour. Its kind is added too, because the loop below
  // takes one kind per node: 4 * 7 + 1 = 29.
  points.push_back(points.front());
  kinds.push_back(kez_node_arc_start);
  auto* p = new kez_profile();
  fill_wire(*p, points);
  p->side = 0;
  int i = 0;
  for (kez_coords* n = p->head; n != nullptr; n = n->next) n->kind = static_cast<std::uint8_t>(kinds[i++]);
  return p;
}

// The contour keeps 5 from the box but the cutters have radius 3, so the drive has to bring them 2
// closer to touch. At z 5 the widest circle meets the walls, which reach from 0 to 10, and both
// tips stay above the plate.
void drive_round_the_box(tool& cutter, double tip_height) {
  std::vector<test_triangle> triangles = plane_triangles(-20, -20, 40, 40, 0.0, 6, 6);
  const std::vector<test_triangle> box = box_triangles({0, 0, 0}, {20, 20, 10});
  triangles.insert(triangles.end(), box.begin(), box.end());
  test_model model(triangles, 5.0);
  kez_profile* c = rounded_square_contour();
  put_on_grid(cutter, model.grid());
  cutter.z = 5.0;
  w_drive* wire = make_w_drive(c, 1.0, 0.01, 1.0, transition_walker, 0);
  ASSERT_EQ(wire->start(&cutter), 1);
  // The cutter is placed on the wire's starting point, which is read only after start has
  // succeeded.
  cutter.x = wire->current.x;
  cutter.y = wire->current.y;
  toolpath_seg segment;
  ASSERT_EQ(drive_wire(&cutter, model.grid(), wire, 0, &segment), 1);
  ASSERT_GT(segment.count(), 60);
  for (int k = 0; k < segment.count(); ++k) {
    const kez_cutter_tip* p = segment.at(k);
    EXPECT_EQ(p->point_class(), kez_class_cut);
    EXPECT_NEAR(p->position.z, tip_height, 1e-6);
    // The distance holds at the corners too, where the path must be an arc of radius 3 round the
    // box's edge.
    EXPECT_NEAR(distance_to_square(p->position.x, p->position.y, 0, 20), 3.0, 1e-3)
        << p->position.x << " " << p->position.y;
  }
  segment.free_points();
  delete wire;
  delete c;
}

TEST(BullTaperWire, AroundABoxTheTorusAndTheTopCircleTouchTheWalls) {
  fillet bull(6, 1, 2, 50, 3, 0.3, 0, 0, 0, 0, 1, 30, 2, 1, 1);  // grown: rc 1, stock 0.3
  drive_round_the_box(bull, 4.0);  // z - rc, the stock left out
  taper cone(1, 6, 50, 4, 0.5, 3, 0, 0, 0, 0, 0, 1, 30, 2, 1);
  drive_round_the_box(cone, 1.0);  // z - L
}

}  // namespace
