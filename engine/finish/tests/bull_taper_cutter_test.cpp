// Analytic drops and pushes of the bull-nose and taper cutters, their clearance tests and the
// construction of both by the factories.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/engine_list.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/cutter_factory_bull_taper.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

// d 6, rc 1, rf 2 (R 3).
fillet make_bull() { return fillet(6, 1, 2, 50, 3, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1); }
// d 6 (R 3), L 4, tan a 0.5: tip radius 1.
taper make_taper() { return taper(1, 6, 50, 4, 0.5, 3, 0, 0, 0, 0, 0, 1, 30, 2, 1); }

// The plane z = slope * x, so it passes through height 0 at the origin, where the tests drop. The
// expected heights are then pure cutter geometry, with no model height added. Both triangles run
// anticlockwise seen from above, which makes them face up.
std::vector<test_triangle> ramp(double slope) {
  const double e = 30;
  const fm_position a(-e, -e, -e * slope), b(e, -e, e * slope), c(e, e, e * slope),
      d(-e, e, -e * slope);
  return {{a, b, c}, {a, c, d}};
}

// A roof whose horizontal ridge runs along x at y = 0, height 5, falling by 2 per unit.
std::vector<test_triangle> roof() {
  // The faces fall by 2 per unit, the same steepness as the side of the taper, which narrows by
  // 0.5 per unit of depth.
  const fm_position s0(-20, -5, -5), s1(20, -5, -5), r0(-20, 0, 5), r1(20, 0, 5), n0(-20, 5, -5),
      n1(20, 5, -5);
  return {{s0, s1, r1}, {s0, r1, r0}, {r0, r1, n1}, {r0, n1, n0}};
}

// One model and position with the expected rest height of each cutter. The reference point is the
// tube's centre plane on the bull-nose (1 above its tip) and the top circle on the taper (4 above
// its tip). A height of -99999.0 means that nothing lies under the cutter.
struct drop_case {
  const char* name;
  std::function<std::vector<test_triangle>()> model;
  double x, y;
  double bull_height, taper_height;  // of the reference point
};

TEST(BullTaperCutters, DropOnAnalyticShapes) {
  const scoped_reference_height reference(60);
  // Height of the tube's centre plane above a point 2.5 from the axis: that is 0.5 outside the
  // tube's centre circle of radius 2, so sqrt(1 - 0.5 * 0.5).
  const double r3 = std::sqrt(0.75);
  // On a slope s the bull-nose rests at 2 * s + sqrt(1 + s * s). The taper rests on its tip rim at
  // 1 * s + 4 while s is below the cone's own 2, and on its top circle at 3 * s beyond that, so
  // slope 3 gives 9 and not 7. A point 2.5 off the axis meets the cone 3 above its tip, so a top
  // at 5 gives 5 + 4 - 3 = 6.
  const drop_case cases[] = {
      // On a horizontal facet the bull-nose rests rc above the facet's stored top, which the
      // model keeps as a float rounded upwards.
      {"flat facet", [] { return plane_triangles(-10, -10, 10, 10, 2, 2, 2); }, 0.3, 0.4,
       3.0000998973846436, 6},
      {"slope 0.2", [] { return ramp(0.2); }, 0, 0, std::sqrt(1.04) + 0.4, 4.2},
      {"slope 1", [] { return ramp(1); }, 0, 0, std::sqrt(2.0) + 2, 5},
      {"slope 3 (steeper than the cone)", [] { return ramp(3); }, 0, 0, std::sqrt(10.0) + 6, 9},
      {"vertex under the flat or tip", [] { return pyramid_triangles(0, 0, 1, -10, 15); }, 0.5, 0,
       6, 9},
      {"vertex under the rim or side", [] { return pyramid_triangles(0, 0, 1, -10, 15); }, 2.5, 0,
       5 + r3, 6},
      {"pyramid beyond R", [] { return pyramid_triangles(0, 0, 1, -10, 15); }, 4.1, 0, -99999.0,
       -99999.0},
      {"ridge under the flat or tip", roof, 2, 0.5, 6, 9},
      {"ridge under the rim or side", roof, 2, 2.5, 5 + r3, 6},
  };
  for (const drop_case& c : cases) {
    // Model and cutters are built afresh for each case, so no contact or touched facet carries
    // over from the case before.
    test_model model(c.model(), 2.5);
    fillet bull = make_bull();
    taper cone = make_taper();
    put_on_grid(bull, model.grid());
    put_on_grid(cone, model.grid());
    EXPECT_NEAR(drop_at(bull, model.grid(), c.x, c.y), c.bull_height, 1e-6) << c.name;
    EXPECT_NEAR(drop_at(cone, model.grid(), c.x, c.y), c.taper_height, 1e-6) << c.name;
  }
}

// Checks where the cutter touches, not just how high it rests. The drop has to come first, because
// it fills contact_point. The plane is z = x, so each contact has equal x and z.
TEST(BullTaperCutters, DropContactPoints) {
  const scoped_reference_height reference(60);
  test_model model(ramp(1), 2.5);
  fillet bull = make_bull();
  put_on_grid(bull, model.grid());
  drop_at(bull, model.grid(), 0, 0);
  // The torus meets the 45 degree plane uphill, rf + rc sin 45 from the axis.
  EXPECT_NEAR(bull.contact_point.x, 2 + std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(bull.contact_point.z, 2 + std::sqrt(0.5), 1e-6);
  taper cone = make_taper();
  put_on_grid(cone, model.grid());
  drop_at(cone, model.grid(), 0, 0);
  EXPECT_NEAR(cone.contact_point.x, 1, 1e-6);  // the tip rim, uphill
  EXPECT_NEAR(cone.contact_point.z, 1, 1e-6);
}

// The reach is the wall at 10 less the start at 5 less the widest radius 3, which gives a push of
// 2 for both cutters. Their widest circle is at z 5, halfway up the wall.
TEST(BullTaperCutters, PushAgainstAVerticalWall) {
  test_model model(box_triangles(fm_position(10, 0, 0), fm_position(20, 20, 10)), 2.5);
  fillet bull = make_bull();
  taper cone = make_taper();
  // The casts give both list entries the common type tool*, without which the braced list would
  // not compile.
  for (tool* cutter : {static_cast<tool*>(&bull), static_cast<tool*>(&cone)}) {
    put_on_grid(*cutter, model.grid());
    cutter->x = 5, cutter->y = 10.3, cutter->z = 5, cutter->contact_height = 5;
    cutter->push.set(1, 0, 0);
    // 99999.0 stands for no contact yet. It has to be set before each push, since the found depth
    // replaces it and the test reads it back unchanged when nothing is hit.
    cutter->best_depth = 99999.0;
    cutter->cell_range_pushed();
    EXPECT_EQ(cutter->drop_edges_on_cells(model.grid()), 1);
    EXPECT_NEAR(cutter->best_depth, 2, 1e-6) << cutter->type_code;
    EXPECT_NEAR(cutter->contact_point.x, 10, 1e-6);
    cutter->clear_candidates();
    // The test frees the contact points itself and then zeroes the count, so the second push does
    // not meet deleted pointers.
    for (int i = 0; i < cutter->contact_points.count; ++i) delete cutter->contact_points.items[i];
    cutter->contact_points.count = 0;
    // Pushed away from the wall: nothing ahead.
    cutter->push.set(-1, 0, 0);
    cutter->best_depth = 99999.0;
    cutter->cell_range_pushed();
    // The return value and the depth must agree: 0 comes with best_depth still at its starting
    // value.
    EXPECT_EQ(cutter->drop_edges_on_cells(model.grid()), 0);
    EXPECT_EQ(cutter->best_depth, 99999.0);
    cutter->clear_candidates();
  }
}

// Calls push_vertex directly, without a grid. The vertex stays at height 5 and 4 along the push,
// and only the cutter's height changes, so each depth is 4 less the cutter's radius at the
// vertex's level. candidate_depth is read only after a return of 1.
TEST(BullTaperCutters, PushedVertexOutsideTheShapeHeightIsNeverTouched) {
  fillet bull = make_bull();
  taper cone = make_taper();
  PVERTEX v(fm_position(4, 0, 5), -1);
  bull.x = cone.x = 0, bull.y = cone.y = 0;
  bull.push.set(1, 0, 0);
  cone.push.set(1, 0, 0);
  bull.z = 5;  // at the tube's centre plane: radius R
  ASSERT_EQ(bull.push_vertex(&v), 1);
  EXPECT_NEAR(bull.candidate_depth, 1, 1e-12);
  // The tip is now exactly level with the vertex, and this limit already counts as a miss.
  bull.z = 6.0;  // rc above: out of the tube's height range
  EXPECT_EQ(bull.push_vertex(&v), 0);
  // The radius at the vertex is 3 - 2 * 0.5 = 2, which leaves a push of 4 - 2 = 2.
  cone.z = 7;  // the vertex 2 below the top circle: radius 2
  ASSERT_EQ(cone.push_vertex(&v), 1);
  EXPECT_NEAR(cone.candidate_depth, 2, 1e-12);
  cone.z = 4.9;  // below the top circle
  EXPECT_EQ(cone.push_vertex(&v), 0);
  // The tip is at 9.1 - 4 = 5.1, so the cutter passes 0.1 over the vertex.
  cone.z = 9.1;  // above the tip
  EXPECT_EQ(cone.push_vertex(&v), 0);
}

TEST(BullTaperCutters, UndercutAndClearanceTests) {
  const scoped_reference_height reference(60);
  test_model model(plane_triangles(-10, -10, 10, 10, 2, 2, 2), 2.5);
  fillet bull = make_bull();
  taper cone = make_taper();
  for (tool* cutter : {static_cast<tool*>(&bull), static_cast<tool*>(&cone)}) {
    // Set again for each cutter because the clearance height is a global that outlives the cutter
    // tested before.
    kez_clearance_z = 60;
    put_on_grid(*cutter, model.grid());
    cutter->x = 0.3, cutter->y = 0.4;
    // Gives z 3.005 for the bull-nose and 6.005 for the taper. The margin of 0.005 is wider than
    // the upward rounding of the stored facet top, about 0.0001 in the flat facet case above.
    cutter->z = 2 + cutter->tip_offset() + 0.005;  // just above the floor
    EXPECT_EQ(cutter->check_clear(model.grid()), 1);
    cutter->z = 2 + cutter->tip_offset() - 0.05;  // in the floor
    EXPECT_EQ(cutter->check_clear(model.grid()), 0);
  }
  // Material below z = 0 above the cutter's top fails the undercut check.
  test_model low(plane_triangles(-10, -10, 10, 10, -2, 2, 2), 2.5);
  for (tool* cutter : {static_cast<tool*>(&bull), static_cast<tool*>(&cone)}) {
    kez_clearance_z = 60;
    put_on_grid(*cutter, low.grid());
    drop_at(*cutter, low.grid(), 0, 0);
    // Puts the reference point at -6 for the bull-nose and -9 for the taper, both well under the
    // floor at -2.
    cutter->z = -5 - cutter->tip_offset();  // the cutter under the floor
    // The touched list is kept for the check: gather it again.
    cutter->cell_range();
    const int n = low.facet_count();
    (void)n;
    for (int i = 0; i < low.grid()->face_at(0)->facet_count(); ++i) {
      PFACET* f = low.grid()->face_at(0)->facet_at(i);
      // add_touched takes the address of a facet pointer, hence the local f.
      cutter->add_touched(1, &f);
    }
    EXPECT_EQ(cutter->undercut_check(), 0) << cutter->type_code;
    // The height was set to 60 at the top of the loop, so finding 99999.0 here shows that a failed
    // check also reports through the global.
    EXPECT_EQ(kez_clearance_z, 99999.0);
  }
}

// The emitted z is the contact height less the tip offset, plus the stock unless the last argument
// is 1. With contact height 10, rc 1.5 and stock 0.5 that is 9 and then 8.5. The second argument
// decides the point class: 1 gives a cut and 4 a gap.
TEST(BullTaperCutters, EmittedHeightsCarryTheTipOffsetAndStock) {
  fillet bull(6, 1, 2, 50, 3, 0.5, 0, 0, 0, 0, 1, 30, 2, 0, 1);  // rc grows to 1.5
  EXPECT_DOUBLE_EQ(bull.corner_radius, 1.5);
  EXPECT_DOUBLE_EQ(bull.radius, 3.5);
  EXPECT_DOUBLE_EQ(bull.step_radius, 3.5);
  toolpath_seg segment;
  bull.x = 1, bull.y = 2, bull.contact_height = 10;
  bull.emit_location(&segment, 1, 0);
  bull.emit_location(&segment, 1, 1);
  ASSERT_EQ(segment.count(), 2);
  EXPECT_NEAR(segment.at(0)->position.z, 10 - 1.5 + 0.5, 1e-12);
  EXPECT_NEAR(segment.at(1)->position.z, 10 - 1.5, 1e-12);
  EXPECT_EQ(segment.at(0)->point_class(), kez_class_cut);
  segment.free_points();
  toolpath_seg taper_segment;
  taper cone = make_taper();
  cone.contact_height = 10;
  cone.emit_location(&taper_segment, 4, 0);
  ASSERT_EQ(taper_segment.count(), 1);
  EXPECT_NEAR(taper_segment.at(0)->position.z, 6, 1e-12);
  EXPECT_EQ(taper_segment.at(0)->point_class(), kez_class_gap);
  taper_segment.free_points();
}

// The field size is the frustum length for a taper and the corner radius for a bull-nose; the flat
// ignores it. When made is false the last two fields are not compared.
struct factory_case {
  const char* name;
  char kind;  // 't' taper, 'b' bull-nose, 'f' flat (whole flat factory)
  double d, shank, size, angle, stock;
  bool made;
  double radius, tip_offset;  // of the made cutter
};

TEST(BullTaperFactories, SizeChecks) {
  const engine_parameters_guard parameters;  // the factories turn cusp control off
  const double t10 = std::tan(10 * std::numbers::pi / 180);
  // The rows sit in pairs on either side of a limit: 0.0009 is refused and 0.001 accepted. A
  // frustum of 30 at 10 degrees would narrow by 5.29, more than the radius 5, while one ending
  // exactly at the point is accepted. A bull-nose with rc 5 on d 10 has no flat left and is
  // refused. Stock -2 would reduce rc 2 to nothing, so it is ignored and the sizes stay 5 and 2.
  const factory_case cases[] = {
      {"taper d 0.0009", 't', 0.0009, 50, 1, 10, 0, false, 0, 0},
      {"taper shank 0.0009", 't', 10, 0.0009, 1, 10, 0, false, 0, 0},
      {"taper frustum 0.0009", 't', 10, 50, 0.0009, 10, 0, false, 0, 0},
      {"taper d 0.001", 't', 0.001, 50, 0.001, 10, 0, true, 0.0005, 0.001},
      {"taper frustum 30 beyond the point", 't', 10, 50, 30, 10, 0, false, 0, 0},
      {"taper frustum 20", 't', 10, 50, 20, 10, 0, true, 5, 20},
      {"taper frustum at the point", 't', 10, 50, 5 / t10, 10, 0, true, 5, 5 / t10},
      {"taper angle 5.7", 't', 10, 50, 1, 5.7, 0, false, 0, 0},
      {"taper angle 5.8", 't', 10, 50, 1, 5.8, 0, true, 5, 1},
      {"taper angle 90", 't', 10, 50, 1, 90, 0, false, 0, 0},
      {"taper angle 170", 't', 10, 50, 1, 170, 0, false, 0, 0},
      {"bull d 10 rc 5", 'b', 10, 50, 5, 0, 0, false, 0, 0},
      {"bull d 10 rc 2", 'b', 10, 50, 2, 0, 0, true, 5, 2},
      {"bull rc 0.0009", 'b', 10, 50, 0.0009, 0, 0, false, 0, 0},
      {"bull stock 0.5", 'b', 10, 50, 2, 0, 0.5, true, 5.5, 2.5},
      {"bull stock -2 dropped", 'b', 10, 50, 2, 0, -2, true, 5, 2},
      {"bull stock -1", 'b', 10, 50, 2, 0, -1, true, 4, 1},
      {"flat d 10 stock 0.5 grown", 'f', 10, 50, 0, 0, 0.5, true, 5.5, 0.5},
      {"flat d 10 stock 0.001 stays flat", 'f', 10, 50, 0, 0, 0.001, true,
       10.001414213562373 / 2, 0},
      {"flat d 0.0009 stock 0.5", 'f', 0.0009, 50, 0, 0, 0.5, false, 0, 0},
  };
  for (const factory_case& c : cases) {
    // Switched on before every case, so the 0 checked below must come from the factory, even when
    // it refuses the sizes.
    kez_param_set_int(&kez_params().cusp_control, 1);
    tool* t = nullptr;
    if (c.kind == 't') t = make_taper_tool(c.d, c.shank, c.size, c.angle, 30, 2, c.stock, 1);
    if (c.kind == 'b') t = make_bull_tool(c.d, c.shank, c.size, 30, 2, c.stock, 1);
    if (c.kind == 'f') t = make_flat_tool(c.d, c.shank, 30, 2, c.stock, 0.01, 1);
    EXPECT_EQ(kez_param_get_int(kez_params().cusp_control), 0) << c.name;
    ASSERT_EQ(t != nullptr, c.made) << c.name;
    if (t == nullptr) continue;
    EXPECT_NEAR(t->radius, c.radius, 1e-9) << c.name;
    EXPECT_NEAR(t->tip_offset(), c.tip_offset, 1e-9) << c.name;
    // The factory publishes the tip offset in a global as well, and it has to equal the tool's own
    // value exactly.
    EXPECT_EQ(kez_tool_tip_offset, t->tip_offset()) << c.name;
    // A flat grown by its stock is a fillet object but still reports tool_flat, so type_code alone
    // does not tell which class a flat tool has.
    EXPECT_EQ(t->type_code, c.kind == 't' ? tool_taper : c.kind == 'b' ? tool_bull : tool_flat);
    delete t;
  }
}

TEST(BullTaperFactories, DerivedSizes) {
  const engine_parameters_guard parameters;  // the factories turn cusp control off
  tool* t = make_taper_tool(10, 50, 20, 10, 30, 2, 0.7, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(static_cast<taper*>(t)->tip_radius, 5 - 20 * std::tan(10 * std::numbers::pi / 180), 1e-12);
  EXPECT_NEAR(static_cast<taper*>(t)->tip_radius, 1.47346, 1e-5);
  EXPECT_EQ(t->stock_thickness, 0.0);  // the taper takes no allowance
  delete t;
  t = make_flat_tool(10, 50, 30, 2, 0.5, 0.01, 1);
  ASSERT_NE(t, nullptr);
  // The cast holds because a stock of 0.5 makes the flat factory return a fillet: the flat radius
  // keeps d / 2 = 5 and the stock becomes the corner radius.
  fillet* grown = static_cast<fillet*>(t);
  EXPECT_EQ(grown->grown_flat, 1);
  EXPECT_DOUBLE_EQ(grown->flat_radius, 5);
  EXPECT_DOUBLE_EQ(grown->corner_radius, 0.5);
  EXPECT_DOUBLE_EQ(grown->step_radius, 5.5);
  EXPECT_DOUBLE_EQ(grown->stock_thickness, 0.5);
  delete t;
}

}  // namespace
