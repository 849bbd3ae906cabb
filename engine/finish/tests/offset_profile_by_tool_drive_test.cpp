// The wire-drive pass of the cutter offset: a real ball driven along the offsets against a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/offset_profile_by_tool.hpp"
#include "engine/finish/tests/probe_tool.hpp"
#include "engine/finish/wire_drive.hpp"
#include "engine/core/rough_method_record.hpp"
#include "pocket/pkt_params.hpp"

namespace {

// Plan distance from (x, y) to the square [lo, hi]^2 (0 inside).
double distance_to_square(double x, double y, double lo, double hi) {
  const double dx = std::max({lo - x, 0.0, x - hi});
  const double dy = std::max({lo - y, 0.0, y - hi});
  return std::hypot(dx, dy);
}

// Plan distance from (x, y), inside the square [lo, hi]^2, to its sides.
double distance_inside_square(double x, double y, double lo, double hi) {
  return std::min({x - lo, hi - x, y - lo, hi - y});
}

double area(const kez_wire& w) {
  double a = 0.0;
  for (const kez_coords* n = w.head; n && n->next; n = n->next) a += n->x * n->next->y - n->next->x * n->y;
  return a / 2;
}

int live_profiles() {
  const named_pool& pool = kez_profile::pool();
  return named_pool_block_count(pool) * named_pool_elements_per_block(pool.record->element_size) -
         named_pool_free_count(pool);
}

std::vector<test_triangle> joined(std::vector<std::vector<test_triangle>> parts) {
  std::vector<test_triangle> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class CutterOffsetDrive : public ::testing::Test {
 protected:
  engine_parameters_guard parameters;
  kez_rough_mthd_var record;
  MCX_Lin_List* profiles = nullptr;
  MCX_Lin_List* extras = nullptr;
  std::vector<std::unique_ptr<kez_profile>> owned;
  std::unique_ptr<tool> ball{make_ball_tool(6, 50, 30, 2, 0, 0, 1)};  // radius 3
  void SetUp() override {
    pkt_param_reset_defaults();
    kez_param_set_double(&kez_params().ftol, 0.01);
    kez_param_set_int(&kez_params().external_tp_display, 0);
    record.z_step_over = 1.0;
    record.min_stepfor = 0.01;
    record.ftol = 0.01;
    record.min_rough_all = 2.0;  // not used by the drive offsets
    profiles = new MCX_Lin_List();
    extras = new MCX_Lin_List();
  }
  void TearDown() override {
    while (extras->count) delete static_cast<kez_profile*>(lin_pop(extras));
    lin_destroy(extras);
    lin_destroy(profiles);
  }
  kez_profile* contour(const std::vector<xyz>& points) {
    owned.push_back(std::make_unique<kez_profile>());
    fill_wire(*owned.back(), points);
    lin_append(profiles, owned.back().get());
    return owned.back().get();
  }
  kez_profile* island(kez_profile* of, const std::vector<xyz>& points) {
    owned.push_back(std::make_unique<kez_profile>());
    fill_wire(*owned.back(), points);
    of->add_child(owned.back().get());
    return owned.back().get();
  }
};

// A box on a plate as the island of a wide contour: the island's offset is pushed onto the box
// walls and ends at the ball's radius from them, all round and round the corners; the contour's
// offset meets no wall and stays where it was offset.
TEST_F(CutterOffsetDrive, AroundABoxOnAPlateTheIslandOffsetEndsAtTheBallRadius) {
  test_model model(joined({plane_triangles(-40, -40, 60, 60, 0.0, 5, 5), box_triangles({0, 0, 0}, {20, 20, 10})}),
                   5.0);
  ASSERT_NE(ball, nullptr);
  kez_profile* p = contour(square_points(-30, -30, 80, 2.0));
  kez_profile* k = island(p, square_points(0, 0, 20, 2.0));
  const int live_before = live_profiles();
  offset_profiles_by_tool(profiles, model.grid(), ball.get(), &record, 0, extras);
  EXPECT_EQ(live_profiles(), live_before + 2) << "only the two offsets remain of what the passes made";

  EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), 1);
  EXPECT_EQ(extras->count, 0);
  ASSERT_EQ(k->sub_profile_count(), 1);
  const kez_profile* v = k->sub_profile_at(0);
  EXPECT_EQ(v->side, 0);
  ASSERT_GE(v->count, 4);
  EXPECT_TRUE(v->is_closed());
  int beside_corners = 0;
  for (const kez_coords* n = v->head; n; n = n->next) {
    EXPECT_NEAR(distance_to_square(n->x, n->y, 0, 20), 3.0, 1e-3) << n->x << " " << n->y;
    EXPECT_NEAR(n->z, 2.0, 1e-9);
    if ((n->x < 0 || n->x > 20) && (n->y < 0 || n->y > 20)) ++beside_corners;
  }
  EXPECT_GT(beside_corners, 8) << "the ball rolls round the box corners";
  EXPECT_NEAR(std::fabs(area(*v)), 400 + 4 * 20 * 3 + std::numbers::pi * 9, 2.0);

  ASSERT_EQ(p->sub_profile_count(), 1);
  const kez_profile* g = p->sub_profile_at(0);
  EXPECT_EQ(g->side, 1);
  for (const kez_coords* n = g->head; n; n = n->next)
    EXPECT_NEAR(distance_inside_square(n->x, n->y, -30, 50), 3.03, 1e-6) << n->x << " " << n->y;
}

// A pocket walled all round: the contour's offset, 1.01 x the radius inside, is pushed out onto
// the walls and ends at the radius from them, into the corners too.
TEST_F(CutterOffsetDrive, InAPocketTheContourOffsetEndsAtTheBallRadiusFromTheWalls) {
  test_model model(joined({plane_triangles(-20, -20, 60, 60, 0.0, 8, 8), box_triangles({-20, -20, 0}, {60, 0, 10}),
                           box_triangles({-20, 40, 0}, {60, 60, 10}), box_triangles({-20, 0, 0}, {0, 40, 10}),
                           box_triangles({40, 0, 0}, {60, 40, 10})}),
                   5.0);
  kez_profile* p = contour(square_points(0, 0, 40, 2.0));
  offset_profiles_by_tool(profiles, model.grid(), ball.get(), &record, 0, extras);
  ASSERT_EQ(p->sub_profile_count(), 1);
  const kez_profile* g = p->sub_profile_at(0);
  EXPECT_EQ(g->side, 1);
  ASSERT_GE(g->count, 4);
  for (const kez_coords* n = g->head; n; n = n->next)
    EXPECT_NEAR(distance_inside_square(n->x, n->y, 0, 40), 3.0, 1e-3) << n->x << " " << n->y;
  EXPECT_NEAR(std::fabs(area(*g)), 34.0 * 34.0, 1.0);
}

// A pass that gives no point leaves nothing, and the display switch is on after it whatever it was.
TEST_F(CutterOffsetDrive, APassWithoutPointsGivesNothingAndTurnsTheDisplayOn) {
  test_model model(plane_triangles(-40, -40, 60, 60, 0.0, 5, 5), 5.0);
  record.ftol = 0.0;  // no forward step from the scallop height: the drive does nothing
  kez_profile* p = contour(square_points(-30, -30, 80, 2.0));
  offset_profiles_by_tool(profiles, model.grid(), ball.get(), &record, 0, extras);
  EXPECT_EQ(p->sub_profile_count(), 0);
  EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), 1);
}

// A bull-nose stand-in that accepts every wire-drive position where it stands, tip at z, and
// notes the display switch each time.
class standing_cutter : public probe_tool {
 public:
  standing_cutter() : probe_tool(3.0) {
    type_code = tool_bull;
    reference_height = 3.0;
  }
  std::vector<int> display_seen;
  int wire_contact(w_drive* wire, fm_grid*, int, toolpath_seg* segment) override {
    display_seen.push_back(kez_param_get_int(kez_params().external_tp_display));
    segment->append(new kez_cutter_tip(fm_position(x, y, z - reference_height)));
    wire->commit();
    wire->advance_length = 0.75 * wire->forward_step;
    wire->squared_step = wire->forward_step * wire->forward_step;
    wire->count_roll_step();
    wire->roll_increment = wire->side_increment();
    return 0;
  }
};

// The pass's points become the profile with the collinear ones removed; below four nodes it
// gives nothing. The display is off during the drive and on after it.
TEST_F(CutterOffsetDrive, ThePassProfileDropsCollinearPointsAndNeedsFourNodes) {
  test_model model(plane_triangles(-40, -40, 60, 60, 0.0, 5, 5), 5.0);
  kez_param_set_int(&kez_params().external_tp_display, 1);
  struct row {
    const char* name;
    std::vector<xyz> g;
    int side;
    std::vector<xyz> expected;  // empty: nothing
  } rows[] = {
      {"square", square_points(0, 0, 40, 1.5), 1, square_points(0, 0, 40, 1.5)},
      {"triangle", {{0, 0, 1.5}, {40, 0, 1.5}, {0, 30, 1.5}, {0, 0, 1.5}}, 0,
       {{0, 0, 1.5}, {40, 0, 1.5}, {0, 30, 1.5}, {0, 0, 1.5}}},
      {"there and back", {{0, 0, 1.5}, {40, 0, 1.5}, {0, 0, 1.5}}, 1, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    kez_profile g;
    fill_wire(g, r.g);
    g.side = r.side;
    standing_cutter cutter;
    cutter.grid_origin_x = model.grid()->origin.x;
    cutter.grid_origin_y = model.grid()->origin.y;
    cutter.cell_size = model.grid()->cell_size;
    std::unique_ptr<kez_profile> made(wire_drive_pass(g, 1.5, model.grid(), cutter, record));
    EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), 1);
    ASSERT_GT(cutter.display_seen.size(), 10u);
    EXPECT_EQ(std::count(cutter.display_seen.begin(), cutter.display_seen.end(), 0),
              static_cast<long>(cutter.display_seen.size()));
    if (r.expected.empty()) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->side, r.side);
    EXPECT_EQ(loop_difference(wire_points(*made), r.expected), "");
  }
}

// Pushed out from a small contour, the ball travels further than the cells searched first: a
// slope ahead would stop it with its centre 4.76 past the contour, but a post short of that, in
// cells not searched at first, stops it 4 past. Every position keeps the ball off the model.
TEST_F(CutterOffsetDrive, APushFurtherThanTheFirstCellsStopsAtTheNearestFacetBeyondThem) {
  const std::vector<test_triangle> slope = {{{24, 10, 0}, {34, 10, 10}, {34, 30, 10}}, {{24, 10, 0}, {34, 30, 10}, {24, 30, 0}}};
  const std::vector<test_triangle> triangles = joined({slope, box_triangles({27, 18, 0}, {28, 22, 10})});
  test_model model(triangles, 5.0);
  const gouge_mesh mesh(triangles);
  kez_profile g;
  fill_wire(g, square_points(19.5, 19.5, 1, 2.0));
  g.side = 1;
  ball->grid_origin_x = model.grid()->origin.x;
  ball->grid_origin_y = model.grid()->origin.y;
  ball->cell_size = model.grid()->cell_size;
  std::unique_ptr<kez_profile> made(wire_drive_pass(g, 2.0, model.grid(), *ball, record));
  ASSERT_NE(made, nullptr);
  std::vector<fm_position> path;
  int at_the_post = 0;
  for (const kez_coords* n = made->head; n; n = n->next) {
    path.push_back(n->point());
    if (std::fabs(n->x - 24.0) < 1e-3) ++at_the_post;
  }
  const gouge_report moves = check_gouges(mesh, gouge_cutter::ball(6), path);
  EXPECT_TRUE(moves.clean()) << moves.describe();
  EXPECT_GT(at_the_post, 0) << "stopped by the post";
}

}  // namespace
