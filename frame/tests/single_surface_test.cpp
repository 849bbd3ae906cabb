#include "frame/single_surface.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "engine/core/toolpath.hpp"
#include "frame/engine_services.hpp"
#include "frame/tests/operation_test_support.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

// A stand-in engine: each run drives along the polyline it was given, as an engine path would:
// over the start at the clearance height, down, three cuts at the pass's height, the lift and the
// retract. Heights come from `heights`, one per run (millimetres).
struct SurfaceEngine {
  std::vector<double> heights{10, 10, 10, 10};
  int middle_class = 0;  // the class of the second cut
  int runs = 0;
  bool refuse_run = false;
} engine;

fm_toolpath* engine_pass(const std::vector<double>& a, const std::vector<double>& b, double z, int middle) {
  auto* result = new fm_toolpath;
  auto* segment = new toolpath_seg;
  auto at = [&](double t, double height, int c) {
    auto* tip = new kez_cutter_tip(fm_position{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), height});
    tip->set_point_class(c);
    segment->append(tip);
  };
  at(0, 30, 2);
  at(0, 12, 3);
  at(0, z, 4);
  at(1.0 / 3, z, 0);
  at(2.0 / 3, z, middle);
  at(1, z, 5);
  at(1, z + 2, 1);
  at(1, 30, 2);
  result->add_segment(segment);
  return result;
}

void install_surface_engine() {
  engine = SurfaceEngine{};
  OperationContext& c = operation_test::stand_in_engine_context();
  c.drive_curve_method = [](kez_box*, kez_lead*, double, double, double, double, double, double, double, int32_t,
                            double, method_var** out) {
    return operation_test::token_into(out);
  };
  c.drive_curve_driver = [](method_var*, kez_wire*, driver** out) {
    return operation_test::token_into(out);
  };
  c.drive_path_toolpath = [](fm_grid*, ::tool*, driver*, method_var*, fm_toolpath** out) {
    if (engine.refuse_run) return 0;
    const double z = engine.heights[size_t(engine.runs++) % engine.heights.size()];
    const operation_test::Wire& curve = operation_test::built_wires().back();  // the drive polyline
    *out = engine_pass(curve.front(), curve.back(), z, engine.middle_class);
    return 1;
  };
  c.free_toolpath = [](fm_toolpath* result) {
    result->free_segments();
    delete result;
  };
}

class SingleSurface : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    kernel_reset();
    install_surface_engine();
    cam_config.curve_tolerance = 0.00001;
    cam_config.max_angle_error = 5 * degrees_to_radians;
    const double lo[3] = {0, 0, 0}, hi[3] = {0.03, 0.03, 0.01};
    kernel_solid_face(kernel_make_box(lo, hi), 2, &op.face);
    op.set_box(K_POINT{0, 0, 0}, K_POINT{0.03, 0.03, 0.01});
    op.clearance_z = 0.03;
    op.safety_distance = 0.002;
    op.curve_step = 0.49;  // three curves
  }
  void TearDown() override {
    kernel_reset();
    OperationSession::TearDown();
  }
  // The stored toolpath of the one machining.
  static bool stored_path(K_TOOLPATH& path) {
    List<uint32_t> ids(4);
    DB_attribute_get_machining_list(&ids);
    return ids.positions() == 1 && DB_get_toolpath(*ids.get(1), &path);
  }
  static std::string types_of(const K_TOOLPATH& path) {
    std::ostringstream out;
    for (uint32_t p = 1; p <= path.points->positions(); ++p)
      out << (p > 1 ? " " : "") << std::hex << int(path.points->get(p)->type());
    return out.str();
  }
  static void expect_chained(const K_TOOLPATH& path) {
    const uint32_t n = path.points->positions();
    for (uint32_t p = 1; p < n; ++p) EXPECT_EQ(path.points->get(p)->link(), p + 1) << p;
    EXPECT_EQ(path.points->get(n)->link(), 0u);
  }
  SingleSurfaceMethod op;
};

// Passes one way (links at the clearance plane), zig-zag with stepped links, a single curve, and
// curves the operation cannot deliver: the move type of every point of the stored path.
TEST_F(SingleSurface, PassesAndLinksPointByPoint) {
  struct Case {
    const char* name;
    int16_t zig_zag;
    int32_t transition;
    std::vector<double> heights;
    int failing_curve;  // the n-th curve the kernel cannot make (0: none)
    double curve_step;
    const char* types;  // hex move types, point by point
  } cases[] = {
      {"three one way", 0, 1, {10, 10, 10}, 0, 0.49,
       "4 8 10 1 1 2 4 8 10 1 1 2 4 8 10 1 1 20 2"},
      {"zig-zag, clearance links", 1, 0, {10, 10, 10}, 0, 0.49,
       "4 8 10 1 1 2 4 8 10 1 1 2 4 8 10 1 1 20 2"},
      {"zig-zag, stepped links", 1, 2, {10, 5, 10}, 0, 0.49, "4 8 10 1 1 4 10 1 1 2 10 1 1 20 2"},
      {"zig-zag, stepped links at one height", 1, 2, {10, 10, 10}, 0, 0.49, "4 8 10 1 1 1 1 1 1 1 1 20 2"},
      {"zig-zag, other links", 1, 4, {10, 5, 10}, 0, 0.49, "4 8 10 1 1 1 1 1 1 1 1 20 2"},
      {"one curve", 0, 1, {10}, 0, 1e7, "4 8 10 1 1 1"},
      {"first curve left out", 0, 1, {10, 10}, 1, 0.49, "4 8 10 1 1 2 4 8 10 1 1 20 2"},
      {"last curve left out", 0, 1, {10, 10}, 3, 0.49, "4 8 10 1 1 2 4 8 10 1 1 1"},
  };
  for (const Case& c : cases) {
    host::reset_session();
    install_surface_engine();
    engine.heights = c.heights;
    op.zig_zag = c.zig_zag;
    op.transition = c.transition;
    op.first_start = op.second_start = 0;
    op.first_end = op.second_end = 1;
    op.curve_step = c.curve_step;
    if (c.failing_curve) kernel_fail_call("kernel_make_iso_curve", 9, c.failing_curve);
    ASSERT_EQ(compute_single_surface(ball, op, nullptr), 1) << c.name;
    K_TOOLPATH path;
    ASSERT_TRUE(stored_path(path)) << c.name;
    EXPECT_EQ(types_of(path), c.types) << c.name;
    expect_chained(path);
    for (int32_t i = 1; i <= 3 && c.curve_step < 1; ++i)
      EXPECT_TRUE(logged("status 1: Pass " + std::to_string(i))) << c.name << " " << i;
  }
}

// Where the links go: straight up to the clearance plane, across, down to the safety distance
// over the next pass's first cut; every link keeps the feed of the point it leaves.
TEST_F(SingleSurface, ClearanceLinksRiseCrossAndComeDown) {
  op.zig_zag = 0;
  ASSERT_EQ(compute_single_surface(ball, op, nullptr), 1);
  K_TOOLPATH path;
  ASSERT_TRUE(stored_path(path));
  const K_GOTO& last = *path.points->get(6);
  const K_GOTO& up = *path.points->get(7);
  const K_GOTO& over = *path.points->get(8);
  const K_GOTO& down = *path.points->get(9);
  const K_GOTO& first = *path.points->get(10);
  EXPECT_EQ(up.x, last.x);
  EXPECT_EQ(up.y, last.y);
  EXPECT_DOUBLE_EQ(up.z, 0.03);
  EXPECT_EQ(over.x, first.x);
  EXPECT_EQ(over.y, first.y);
  EXPECT_DOUBLE_EQ(over.z, 0.03);
  EXPECT_EQ(down.x, first.x);
  EXPECT_DOUBLE_EQ(down.z, first.z + 0.002);
  for (const K_GOTO* g : {&up, &over, &down}) EXPECT_EQ(g->feed, last.feed);
  EXPECT_EQ(last.feed, 1000.0f);
  // One way: every pass runs in its curve's own direction, the curves spaced along y.
  EXPECT_LT(path.points->get(4)->x, path.points->get(5)->x);
  EXPECT_LT(path.points->get(10)->x, path.points->get(11)->x);
  EXPECT_LT(path.points->get(4)->y, path.points->get(10)->y);
}

// Stepped links travel at the higher of the two heights.
TEST_F(SingleSurface, SteppedLinksTravelAtTheHigherHeight) {
  op.zig_zag = 1;
  op.transition = 2;
  engine.heights = {10, 5, 10};
  ASSERT_EQ(compute_single_surface(ball, op, nullptr), 1);
  K_TOOLPATH path;
  ASSERT_TRUE(stored_path(path));
  // Down to the next pass: across at the current height, the link over the next start.
  const K_GOTO& across = *path.points->get(7);
  EXPECT_DOUBLE_EQ(across.z, 0.01);
  EXPECT_EQ(across.x, path.points->get(8)->x);
  // Up to the next pass: straight up at the current place.
  const K_GOTO& up = *path.points->get(11);
  EXPECT_DOUBLE_EQ(up.z, 0.01);
  EXPECT_EQ(up.x, path.points->get(10)->x);
  // Zig-zag: the middle pass runs back.
  EXPECT_GT(path.points->get(8)->x, path.points->get(9)->x);
}

// Zig-zag with straight links: one engine run over all curves, the middle one reversed, and no
// final retract.
TEST_F(SingleSurface, ZigZagWithStraightLinksRunsOnce) {
  op.zig_zag = 1;
  op.transition = 1;
  ASSERT_EQ(compute_single_surface(ball, op, nullptr), 1);
  EXPECT_EQ(engine.runs, 1);
  ASSERT_EQ(operation_test::built_wires().size(), 1u);
  const auto& polyline = operation_test::built_wires()[0];
  ASSERT_EQ(polyline.size(), 6u);  // two points of each straight curve
  EXPECT_LT(polyline[0][0], polyline[1][0]);
  EXPECT_GT(polyline[2][0], polyline[3][0]);  // the middle curve runs back
  EXPECT_LT(polyline[4][0], polyline[5][0]);
  K_TOOLPATH path;
  ASSERT_TRUE(stored_path(path));
  EXPECT_EQ(types_of(path), "4 8 10 1 1 20 2 4");  // as the engine gave it, nothing added
  expect_chained(path);
}

// The drive path's slope and gap classes cut: middle passes keep them, at their own feeds.
TEST_F(SingleSurface, SlopePointsOfMiddlePassesAreKept) {
  op.zig_zag = 0;
  for (int c : {6, 7, 8, 9}) {
    host::reset_session();
    install_surface_engine();
    engine.middle_class = c;
    ASSERT_EQ(compute_single_surface(ball, op, nullptr), 1) << c;
    K_TOOLPATH path;
    ASSERT_TRUE(stored_path(path));
    EXPECT_EQ(types_of(path), "4 8 10 1 1 2 4 8 10 1 1 2 4 8 10 1 1 20 2") << c;
    const float feed = c == 8 ? 600.0f : c == 9 ? 300.0f : 1000.0f;
    EXPECT_EQ(path.points->get(11)->feed, feed) << c;  // the middle pass's second cut
  }
}

// A corner of a disc's parameter box that the disc does not reach: no curve lies on the face.
void corner_of_a_disc(SingleSurfaceMethod& op) {
  const double base[3] = {0.1, 0, 0};
  kernel_solid_face(kernel_make_cylinder(base, 0.01, 0.01), 3, &op.face);
  op.first_end = op.second_end = 0.1;
}

TEST_F(SingleSurface, FailuresLeaveNoMachining) {
  struct Case {
    const char* name;
    void (*arrange)(SingleSurfaceMethod& op);
    const char* message;  // "" for none
  } cases[] = {
      {"no method", [](SingleSurfaceMethod&) { operation_context().drive_curve_method = nullptr; }, "No method"},
      {"no cutter", [](SingleSurfaceMethod&) { operation_context().finish_cutter = nullptr; }, "No cutter"},
      {"no pattern", [](SingleSurfaceMethod&) { operation_context().drive_curve_driver = nullptr; }, "No pattern"},
      {"no toolpath (escape)", [](SingleSurfaceMethod&) { engine.refuse_run = true; }, "No toolpath"},
      {"every curve left out", corner_of_a_disc, "No toolpath"},
      {"no curves", [](SingleSurfaceMethod&) { kernel_fail_call("kernel_face_surface", 9); }, ""},
  };
  const uint32_t box_top = op.face;
  for (const Case& c : cases) {
    for (int32_t transition : {0, 1}) {
      host::reset_session();
      install_surface_engine();
      op.face = box_top;
      op.zig_zag = 1;
      op.transition = transition;
      op.first_start = op.second_start = 0;
      op.first_end = op.second_end = 1;
      op.curve_step = 0.49;
      c.arrange(op);
      EXPECT_EQ(compute_single_surface(ball, op, nullptr), 0) << c.name;
      List<uint32_t> ids(4);
      DB_attribute_get_machining_list(&ids);
      EXPECT_EQ(ids.positions(), 0u) << c.name;
      if (*c.message) EXPECT_TRUE(logged(std::string("box 2 \"Computation error\": ") + c.message)) << c.name;
      else EXPECT_FALSE(logged("box 2")) << c.name;
    }
  }
}

}  // namespace
