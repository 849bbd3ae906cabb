// The whole road of the remachining operation on the example plate with a pocket and an island
// (pocket_road.hpp): a parallel-planes finish with a 10 mm ball end, then remachining with a
// 4 mm one, which compares against the first tool. The rest toolpath must cut only where the
// larger ball could not reach, in the model's concave corners, and no move may cut the piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine_parameters.hpp"
#include "frame/operation_commands.hpp"
#include "frame/remachining_op.hpp"
#include "frame/tests/pocket_road.hpp"

namespace {

using host::testing::queue_answers;
using stored_machinings::machining_count;

class RemachiningRoad : public pocket_road::PocketRoad {
 protected:
  // The finish with the larger ball: its tool becomes the reference tool.
  void finish_with_the_large_ball() {
    queue_answers(
        "dialog \"Tool\"\nset \"Diameter\" 10\nok\ndialog \"Parallel planes\"\nradio \"Use the step\"\n"
        "set \"Step over\" 2\nok\n");
    ASSERT_EQ(define_operation(3), 1);
    ASSERT_EQ(machining_count(), 1u);
  }
};

// A concave corner of the plate, as a segment (millimetres).
struct Corner {
  fm_position a, b;
};

double distance_to(const Corner& c, const fm_position& p) {
  const double d[3] = {c.b.x - c.a.x, c.b.y - c.a.y, c.b.z - c.a.z};
  const double v[3] = {p.x - c.a.x, p.y - c.a.y, p.z - c.a.z};
  const double length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const double t = std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / length2, 0.0, 1.0);
  return std::hypot(v[0] - t * d[0], v[1] - t * d[1], v[2] - t * d[2]);
}

// The pocket's floor along its walls and round the island's foot, and its four upright corners.
std::vector<Corner> concave_corners() {
  std::vector<Corner> corners;
  auto ring = [&](double x0, double y0, double x1, double y1) {
    const fm_position p[4] = {{x0, y0, 8}, {x1, y0, 8}, {x1, y1, 8}, {x0, y1, 8}};
    for (int i = 0; i < 4; ++i) corners.push_back({p[i], p[(i + 1) % 4]});
  };
  ring(10, 8, 50, 32);
  ring(25, 16, 35, 24);
  for (const auto& [x, y] : {std::pair{10.0, 8.0}, {50.0, 8.0}, {50.0, 32.0}, {10.0, 32.0}})
    corners.push_back({fm_position(x, y, 8), fm_position(x, y, 20)});
  return corners;
}

TEST_F(RemachiningRoad, RestCutsOnlyWhereTheLargerBallCouldNotReach) {
  finish_with_the_large_ball();
  struct Style {
    const char* radio;
    int16_t style;
  } styles[] = {{"Along the corners", 0}, {"Across the corners", 1}, {"Pencil", 2}};
  const std::vector<Corner> corners = concave_corners();
  for (const Style& s : styles) {
    SCOPED_TRACE(s.radio);
    queue_answers(std::string("dialog \"Remachining\"\nset \"Step over\" 0.5\nradio \"") + s.radio +
                  "\"\npress \"Tool...\"\ndialog \"Tool\"\nset \"Diameter\" 4\nok\nok\n");
    ASSERT_EQ(define_operation(10), 1);
    ASSERT_EQ(machining_count(), 2u) << host::session().log.back();
    K_TOOLPATH path;
    K_MACH_ELEM operation, tool;
    ASSERT_NO_FATAL_FAILURE(stored_machinings::stored(path, operation, tool, 2, 2));  // after the finish
    const auto& h = dynamic_cast<const K_REMACHININGOP&>(*operation.operation());
    EXPECT_EQ(h.left_mach_style, s.style);
    EXPECT_EQ(h.reference_kind, tool_ball);

    // A cutting ball of radius 2 whose centre lies farther than 5 + 2 mm from every concave
    // corner touches the model where the 10 mm ball reached too; the rest cuts none such, and it
    // reaches every floor corner of the pocket's walls.
    std::vector<fm_position> moves;
    std::vector<int> near_corner(corners.size(), 0);
    int cutting = 0;
    for (uint32_t p = 1; p <= path.points->positions(); ++p) {
      const K_GOTO& g = *path.points->get(p);
      if (g.type() == 0x40) continue;
      const fm_position tip(g.x * 1000, g.y * 1000, g.z * 1000);
      moves.push_back(tip);
      if (g.type() != 0x01) continue;
      ++cutting;
      const fm_position centre(tip.x, tip.y, tip.z + 2);
      double nearest = 1e300;
      for (size_t k = 0; k < corners.size(); ++k) {
        const double d = distance_to(corners[k], centre);
        nearest = std::min(nearest, d);
        near_corner[k] += d < 3.0;
      }
      EXPECT_LE(nearest, 5.0 + 2.0 + 0.01) << "point " << p << " at " << tip.x << " " << tip.y << " " << tip.z;
    }
    EXPECT_GT(cutting, 4);  // a pencil path is a few long lines
    for (size_t k = 0; k < 4; ++k) EXPECT_GT(near_corner[k], 0) << "pocket floor corner " << k;
    gouge_options options;
    options.tolerance = 0.01;
    const gouge_report report = check_gouges(gouge_mesh(triangles), gouge_cutter::ball(4), moves, options);
    EXPECT_TRUE(report.clean()) << report.describe();
    RecordProperty(std::string("moves_") + std::to_string(s.style), report.describe());

    // The next style replaces this rest machining.
    List<uint32_t> ids(4);
    DB_attribute_get_machining_list(&ids);
    DB_attribute_delete_mach_element(*ids.get(2));
  }
}

// Without a reference tool the rest is compared with a ball end of the default diameter; a
// refused parameter stops the chain before the engine runs.
TEST_F(RemachiningRoad, DefaultBallAndRefusedParameters) {
  cam_config.ball_diameter = 0.012;
  queue_answers("dialog \"Tool\"\nset \"Diameter\" 4\nok\ndialog \"Remachining\"\nok\n");
  ASSERT_EQ(define_operation(10), 1);
  EXPECT_EQ(kez_param_get_double(kez_params().tool_diameter), 12.0);
  EXPECT_EQ(kez_param_get_int(kez_params().prev_tool_type), 0);
  EXPECT_EQ(kez_param_get_double(kez_params().left_tool_dia), 4.0);

  static int engine_calls = 0;
  engine_calls = 0;
  operation_context().leftover_toolpath = [](fm_grid*, kez_box*, fm_toolpath**) { return ++engine_calls, 0; };
  host::session().log.clear();
  queue_answers("dialog \"Remachining\"\nset \"Step over\" -1\nok\n");
  ASSERT_EQ(define_operation(10), 1);
  EXPECT_EQ(engine_calls, 0);
  EXPECT_TRUE(logged("box 2 \"Computation error\": No toolpath was produced."));
}

}  // namespace
