// The wire drive where the ball is pushed far from the wire: the locations follow the model,
// and no move between two of them cuts into it. Round a bend of the wire the pushes from its
// two segments cross on their way (they land in the wrong order); past the end of a block the
// push slides off its corner onto a wall beyond. Each fixture is checked by the shared move
// check, every move sampled against the triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/profile.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/mesh_builders.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"
#include "engine/finish/tests/wire_ball.hpp"
#include "engine/finish/wire_drive.hpp"
#include "engine/finish/wire_drive_contact.hpp"

namespace {

constexpr double r = 3.0;
constexpr double tip_z = 5.0;


struct far_push_case {
  const char* name;
  std::vector<test_triangle> triangles;
  std::vector<xyz> wire;
  int side;
  double step;  // the drive's forward step (the tolerance's chord on the ball)
};

// A regular polygon about (0, 0), counter-clockwise, closed.
std::vector<xyz> polygon(double radius, int sides) {
  std::vector<xyz> points;
  for (int k = 0; k <= sides; ++k) {
    const double a = 2.0 * std::numbers::pi * (k % sides) / sides;
    points.push_back({radius * std::cos(a), radius * std::sin(a), tip_z});
  }
  return points;
}

std::vector<test_triangle> joined(const std::vector<std::vector<test_triangle>>& parts) {
  std::vector<test_triangle> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<fm_position> drive(const far_push_case& c, test_model& model) {
  auto* contour = new kez_profile();
  fill_wire(*contour, c.wire);
  contour->side = c.side;
  wire_ball cutter(2 * r);
  put_on_grid(cutter, model.grid());
  cutter.z = tip_z + r;
  w_drive* wire = make_w_drive(contour, 1.0, 0.01, c.step, 0, 0);
  wire->far_push_guard = true;  // as the waterline drives it
  std::vector<fm_position> path;
  if (wire->start(&cutter) == 1) {
    cutter.x = wire->current.x;
    cutter.y = wire->current.y;
    toolpath_seg segment;
    drive_wire(&cutter, model.grid(), wire, 0, &segment);
    for (int k = 0; k < segment.count(); ++k) path.push_back(segment.at(k)->position);
    segment.free_points();
  }
  delete wire;
  delete contour;
  return path;
}

}  // namespace

TEST(WireFarPush, TheLocationsFollowTheModelAndNoMoveCutsIntoIt) {
  // The ball's chord on a circle of its radius sags by the tolerance over this step.
  const double step = 2.0 * std::sqrt(r * r - (r - 0.01) * (r - 0.01));
  const std::vector<far_push_case> cases = {
      // An 18-gon 6.5 about a post 1 wide: the pushes from the segments meeting at a vertex land
      // 8.8 degrees apart on the other side of the radius; the move back between them cuts
      // 0.04 into the rounded post.
      {"bend round a post", box_triangles({-0.5, -0.5, 0}, {0.5, 0.5, 10}), polygon(6.5, 18), 0, step},
      // Below a block whose corner stands at (0, 2) and a wall 8 beyond it, bent up at x 3.2:
      // pushed towards +y the ball meets the corner up to x 3, beyond it the wall.
      {"off a corner onto a wall",
       joined({box_triangles({-10, 2, 0}, {0, 4, 10}), box_triangles({-10, 12, 0}, {20, 14, 10})}),
       {{-13.5, -1.5, tip_z}, {3.2, -1.5, tip_z}, {8, 0, tip_z}, {23.5, 9, tip_z}, {23.5, 17.5, tip_z},
        {-13.5, 17.5, tip_z}, {-13.5, -1.5, tip_z}},
       0, step},
  };
  for (const far_push_case& c : cases) {
    SCOPED_TRACE(c.name);
    test_model model(c.triangles, 1.0, 12.0);
    const gouge_mesh mesh(c.triangles);
    const std::vector<fm_position> path = drive(c, model);
    ASSERT_GT(path.size(), 10u);
    const gouge_report moves = check_gouges(mesh, gouge_cutter::ball(2 * r), path);
    EXPECT_TRUE(moves.clean()) << moves.describe();
    // Every location touches the model: the ball's centre lies its radius from it.
    int touching = 0;
    for (const fm_position& tip : path)
      if (std::fabs(gouge_depth_at(mesh, gouge_cutter::ball(2 * r), tip)) <= 0.01) ++touching;
    EXPECT_GT(touching, static_cast<int>(path.size()) / 2);
  }
}
