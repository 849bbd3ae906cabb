/*
 * Drops a flat-bottomed cutter onto small triangle models whose contact height is known by hand or
 * by brute force, then tests clearance and steps the cutter along a stroke. Before a drop the
 * reference height must be set, since depths are counted down from that global, and the cutter
 * must be put on the model's grid. The stepping tests share a fixture in which each step builds on
 * the points that earlier steps left in the segment. Reference height, engine parameters and the
 * count of pending draws outlive a test, so guards or the tests themselves put them back.
 */
#include "engine/finish/flat_cutter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/engine_list.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

// A flat of radius r (clearance height 30, scallop 0.01).
flat make_flat(double r, double stock = 0.0) {
  // The stock comes off the third argument only: with r 2 and stock 0.5 it is 1.5, while the
  // diameter stays 4.
  return flat(2 * r, 50, r - stock, stock, 0, 0, 0, 0, 1, 30, 2, 0.01, 1);
}

TEST(FlatCutter, ConstructionTakesHalfTheScaledDiameter) {
  flat f(10, 40, 5, 0.25, 0, 0, 0, 0, 1, 30, 2, 0.01, 2);
  EXPECT_DOUBLE_EQ(f.radius, 10);
  EXPECT_DOUBLE_EQ(f.squared_radius, 100);
  EXPECT_DOUBLE_EQ(f.step_radius, 10);
  // The last constructor argument, 2, scales the lengths: half of 10 becomes a radius of 10, and
  // the stock of 0.25 adds 0.5 to the footprint.
  EXPECT_DOUBLE_EQ(f.footprint_radius, 10.5);
  EXPECT_EQ(f.tip_offset(), 0.0);
  EXPECT_EQ(f.type_code, tool_flat);
  // At 45 degrees the step equals the scallop of 0.01, which the scale of 2 leaves as it is.
  EXPECT_NEAR(f.step_for_slope(std::numbers::pi / 4), 0.01, 1e-15);
}

TEST(FlatCutter, DropsOnAnalyticShapes) {
  const scoped_reference_height reference(30);
  struct drop_case {
    const char* name;
    std::function<std::vector<test_triangle>()> model;
    double r, x, y;
    double height;  // expected; -99999.0 none
    bool check_point;
    double contact_x, contact_y, contact_z;
  };
  // In the first row the axis (7.3, 8.1) projects onto the diagonal x = y at (7.3 + 8.1) / 2 =
  // 7.7, about 0.57 away and so well inside the radius of 2.
  const drop_case cases[] = {
      // The disc meets the level diagonal edge under it first (its facet comes first) and rests
      // there, on the edge's point nearest the axis; a later contact at the same height keeps it.
      {"flat facet at z = 3", [] { return plane_triangles(0, 0, 20, 20, 3, 4, 4); }, 2, 7.3, 8.1, 3, true, 7.7, 7.7, 3},
      {"on a vertex shared by six facets", [] { return plane_triangles(0, 0, 20, 20, 3, 4, 4); }, 2, 10, 10, 3, true, 10, 10, 3},
      {"on a shared edge", [] { return plane_triangles(0, 0, 20, 20, 3, 4, 4); }, 1, 10, 12.5, 3, false, 0, 0, 0},
      {"inclined plane: the rim's uphill point", ramp_triangles, 2, 10, 10, 6, true, 12, 10, 6},
      {"vertex peak inside the disc", [] { return pyramid_triangles(10, 10, 5, 0, 10); }, 2, 10.3, 9.8, 10, true, 10, 10, 10},
      {"on the peak", [] { return pyramid_triangles(10, 10, 5, 0, 10); }, 2, 10, 10, 10, true, 10, 10, 10},
      // A level edge holds the disc along its whole stretch inside it; the contact is its point
      // nearest the axis, a point of the model.
      {"horizontal ridge edge in the disc", roof_triangles, 1, 7, 10.6, 5, true, 7, 10, 5},
      {"on the ridge", roof_triangles, 1, 7, 10, 5, true, 7, 10, 5},
      {"a vertical edge's upper vertex", [] { return box_triangles(fm_position(10, 0, 0), fm_position(20, 20, 10)); }, 1, 9.5, -0.3, 10, false, 0, 0, 0},
      {"outside the model", [] { return plane_triangles(0, 0, 20, 20, 3, 4, 4); }, 2, 30, 30, -99999.0, false, 0, 0, 0},
  };
  for (const drop_case& c : cases) {
    test_model model(c.model(), 2.5);
    flat f = make_flat(c.r);
    put_on_grid(f, model.grid());
    // Depth grows downwards from the reference height, so z = 3 under 30 is 27 and a smaller depth
    // is a higher contact; 99999 loses to any real one.
    f.best_depth = f.candidate_depth = 99999.0;
    EXPECT_NEAR(drop_at(f, model.grid(), c.x, c.y), c.height, 1e-9) << c.name;
    if (c.check_point) {
      EXPECT_NEAR(f.contact_point.x, c.contact_x, 1e-9) << c.name;
      EXPECT_NEAR(f.contact_point.y, c.contact_y, 1e-9) << c.name;
      EXPECT_NEAR(f.contact_point.z, c.contact_z, 1e-9) << c.name;
    }
    if (c.height > -99999.0) {
      EXPECT_NE(f.contact_facet, nullptr) << c.name;
    }
  }
}

TEST(FlatCutter, FootprintsOnCellBordersFindTheBruteForceContact) {
  const scoped_reference_height reference(30);
  const std::vector<test_triangle> triangles = bumpy_triangles(8, 20, 3, 5);
  test_model model(triangles, 2.5);
  // 1.01 times this radius is exactly one cell, 2.5. A square of that half width about (10, 10)
  // ends at 7.5 and 12.5, right on cell borders, where a rounding slip could leave out a cell.
  const double r = 2.5 / 1.01;
  flat f = make_flat(r);
  put_on_grid(f, model.grid());
  const double positions[][2] = {{10, 10}, {7.5, 12.5}, {5 + 2.5, 5 + 2.5}, {0, 0}, {20, 20}, {2.5, 17.5}, {12.5, 0}};
  for (const auto& p : positions)
    EXPECT_NEAR(drop_at(f, model.grid(), p[0], p[1]), brute::flat_drop(triangles, p[0], p[1], r), 1e-6)
        << p[0] << ", " << p[1];
}

TEST(FlatCutter, AVertexWinsATieAndAFacetDoesNot) {
  const scoped_reference_height reference(30);
  test_model model(plane_triangles(0, 0, 4, 4, 3, 1, 1), 5);
  flat f = make_flat(1);
  // The corner (0, 0) is about 0.71 from this axis, inside the radius of 1; the square's other
  // corners are out of reach.
  f.x = 0.5, f.y = 0.5;
  PFACET* facet = model.grid()->face_at(0)->facet_at(0);
  f.contact_height = 2.9;
  // Starting at the very depth the corner will give makes it a tie, and the null facet below shows
  // whether the corner took it.
  f.best_depth = 27;  // the depth of z = 3
  f.contact_facet = nullptr;
  EXPECT_EQ(flat::vertex_contacts(f, facet), 1);  // corner (0, 0, 3) inside the disc
  EXPECT_EQ(f.contact_facet, facet);
  // vertex_contacts is called directly here, not through a drop, so the test clears the marks
  // itself.
  f.clear_vertex_marks();
  f.clear_edge_marks();
}

TEST(FlatCutter, ClearanceTestsPutTheRadiiAndTheReferenceHeightBack) {
  // A bump listed only in the cell beside the axis' cell, under the footprint.
  const test_triangle bump{fm_position(5.5, 4, 0), fm_position(6.5, 4, 0), fm_position(6, 6, 6)};
  test_model model(std::vector<test_triangle>{bump, {fm_position(0, 0, 0), fm_position(0.5, 0, 0), fm_position(0, 0.5, 0)}}, 5);
  const scoped_reference_height reference(3);  // below the clearance height, as a taper set-up may leave it
  flat f = make_flat(2);
  ball b(4, 50, 2, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1);
  // clear_at_point is static and works on whichever cutter it is given, so the ball goes through
  // the same checks.
  for (tool* cutter : {static_cast<tool*>(&f), static_cast<tool*>(&b)}) {
    put_on_grid(*cutter, model.grid());
    const double r = cutter->radius;
    // The bump's peak (6, 6, 6) is about 1.8 from this axis, inside the radius of 2, and stands
    // above z = 4. At a quarter of the radius the disc ends at x = 5, short of the bump's 5.5.
    cutter->x = 4.5, cutter->y = 5, cutter->z = 4;
    // Neither 0 nor 1, so both results below must have been written by the call.
    int found = -1;
    EXPECT_EQ(flat::clear_at_point(*cutter, model.grid(), &found, 1.0), 0);
    EXPECT_EQ(found, 1);
    // A quarter of the radius does not reach the bump.
    EXPECT_EQ(flat::clear_at_point(*cutter, model.grid(), &found, 0.25), 1);
    EXPECT_EQ(found, 0);
    // The call works with a scaled radius and another reference height for a while. Exact equality
    // is asked for because later drops read these same fields, and a changed radius would move
    // their contacts.
    EXPECT_EQ(cutter->radius, r);
    EXPECT_EQ(cutter->squared_radius, r * r);
    EXPECT_EQ(cutter->squared_footprint_radius, r * r);
    EXPECT_EQ(kez_clearance_z, 3);
    EXPECT_EQ(cutter->touched.count, 0);
  }
  // Being 0.005 under the peak at 6 still counts as clear, being 0.02 under it does not: the
  // tolerance lies between the two.
  f.z = 5.995;
  EXPECT_EQ(f.check_clear(model.grid()), 1);
  f.z = 5.98;
  EXPECT_EQ(f.check_clear(model.grid()), 0);
  EXPECT_EQ(kez_clearance_z, 3);
  f.x = 15, f.z = -40;
  EXPECT_EQ(f.check_clear(model.grid()), 1);  // empty cells
}

// A stroke in the making. The model comes first among the members because the constructor puts the
// cutter on its grid, and the points appended to the segment are freed with the fixture.
struct flat_stroke {
  test_model model;
  flat cutter;
  driver pattern;
  toolpath_seg segment;
  // Kept across calls, so that a step starts from what the one before it left.
  int go_on = 1, wall_stop = 0;

  flat_stroke(const std::vector<std::vector<test_triangle>>& faces, double r, double stock, double step)
      : model(faces, 2.5), cutter(make_flat(r, stock)), pattern(nullptr, step, 1, 0.05, 0, 1, driver_parallel, 0) {
    put_on_grid(cutter, model.grid());
  }
  ~flat_stroke() { segment.free_points(); }
  int cut(double x, double y) {
    cutter.x = x, cutter.y = y;
    return cutter.cut_at(&pattern, model.grid(), nullptr, &segment, 0, go_on, wall_stop);
  }
  int cut_link(double x, double y) {
    cutter.x = x, cutter.y = y;
    return cutter.cut_at_link(&pattern, model.grid(), nullptr, &segment, 0, go_on, wall_stop);
  }
  // Lays down a starting point by hand. The drop only supplies the contact facet that the next
  // step compares with; the height stored is the caller's z, which may differ from the surface.
  void add_point(double x, double y, double z, int point_class) {
    drop_at(cutter, model.grid(), x, y);
    cutter.previous_contact_facet = cutter.contact_facet;
    cutter_location* l = new cutter_location(fm_position(x, y, z), fm_position(x, y, z), 0);
    l->set_point_class(point_class);
    segment.append(l);
  }
  cutter_location* point(int i) const { return static_cast<cutter_location*>(segment.at(i)); }
};

TEST(FlatStepping, ContactsAndGapsAreEmittedAtTheirHeights) {
  const scoped_reference_height reference(30);
  // With the setting at 1, a gap point takes the height of the point before it.
  const keep_height_setting keep(1);
  flat_stroke s({plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 2, 0.5, 1);
  EXPECT_EQ(s.cut(7.3, 8.1), 2);
  ASSERT_EQ(s.segment.count(), 1);
  EXPECT_NEAR(s.point(0)->position.z, 3.5, 1e-12);
  EXPECT_EQ(s.point(0)->point_class(), kez_class_cut);
  EXPECT_EQ(s.point(0)->face, 0);
  // Leaving the model: a gap point at the last point's height, the stock not added again.
  EXPECT_EQ(s.cut(40, 8.1), 2);
  ASSERT_EQ(s.segment.count(), 2);
  EXPECT_NEAR(s.point(1)->position.z, 3.5, 1e-12);
  EXPECT_EQ(s.point(1)->point_class(), kez_class_gap);
  EXPECT_NEAR(s.point(1)->second.z, 3, 1e-12);  // the last point's contact point
  // This gap follows another gap, so a stock added per point would show here as 4.0.
  EXPECT_EQ(s.cut(41, 8.1), 2);
  EXPECT_NEAR(s.point(2)->position.z, 3.5, 1e-12);
}

TEST(FlatStepping, AFaceChangeEmitsTheBoundaryPointAlsoWhenKeepingTheHeight) {
  const scoped_reference_height reference(30);
  for (int keep : {1, 0}) {
    const keep_height_setting keep_setting(keep);
    // The position in this list is the face number that points carry: 0 is the lower plate at z =
    // 3, 1 the higher at z = 4, and they meet at x = 10. With a radius of 0.5 the rim reaches the
    // higher one at 9.5.
    flat_stroke s({plane_triangles(0, 0, 10, 20, 3, 2, 4), plane_triangles(10, 0, 20, 20, 4, 2, 4)}, 0.5, 0, 2);
    EXPECT_EQ(s.cut(8, 5), 2);
    s.pattern.advance_length = 1.5;
    // The higher face lifts the disc once its rim reaches it: the boundary lies at x = 9.5.
    EXPECT_EQ(s.cut(9.5 + 0.75, 5), 1);
    ASSERT_EQ(s.segment.count(), 4) << keep;
    cutter_location* boundary = s.point(1);
    EXPECT_LE(boundary->position.x, 9.5);
    // The window is as wide as the pattern's minimum forward step, 0.05. The point must stay on
    // the near side, where the disc still rests at z = 3.
    EXPECT_GT(boundary->position.x, 9.5 - 0.05);
    EXPECT_NEAR(boundary->position.z, 3, 1e-12);
    EXPECT_EQ(boundary->face, 0);
    cutter_location* past = s.point(3);
    EXPECT_GT(past->position.x, 9.5);
    EXPECT_NEAR(past->position.z, 4, 1e-12);
    EXPECT_EQ(past->face, 1);
  }
}

TEST(FlatStepping, ALinkRetriesATooLongStep) {
  const scoped_reference_height reference(30);
  flat_stroke s({plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 1, 0, 1);
  // The point is stored at z = 0 while the plate lies at 3, so a step from here is at least 3
  // long, far over the forward step of 1.
  s.add_point(4, 5, 0, kez_class_cut);
  s.pattern.current = {4, 5};
  EXPECT_EQ(s.cut_link(4.75, 5), 1);
  EXPECT_EQ(s.segment.count(), 1);
  // The advance starts at 0.75 * 1 and is halved. Nothing is appended and current stays put, so
  // the caller can try again from the same place.
  EXPECT_DOUBLE_EQ(s.pattern.advance_length, 0.375);
  EXPECT_EQ(s.pattern.current.x, 4);
  EXPECT_EQ(s.go_on, 1);
  // The step is still too long because of the 3 in height, but an advance under 0.05 is not halved
  // further: the point is accepted and current moves on.
  s.pattern.advance_length = 0.04;  // below the minimum forward step
  EXPECT_EQ(s.cut_link(4.04, 5), 1);
  EXPECT_EQ(s.segment.count(), 2);
  EXPECT_EQ(s.pattern.current.x, 4.04);
}

TEST(FlatStepping, PendingDrawsAreCountedAlsoWithTheDisplayOff) {
  const scoped_reference_height reference(30);
  const engine_parameters_guard parameters;
  kez_param_set_int(&kez_params().external_tp_display, 0);
  flat_stroke s({plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 1, 0, 1);
  ball b(2, 50, 1, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1);
  // The counter is a global that the test zeroes by hand, before and after, so that counts from
  // elsewhere do not mix in.
  kez_pending_draw_count = 0;
  s.cut(5, 5);
  s.cut(5.5, 5);
  EXPECT_EQ(kez_pending_draw_count, 2);
  b.emit_location(&s.segment, 1, 0);
  EXPECT_EQ(kez_pending_draw_count, 2);  // the ball counts only while the display is on
  kez_pending_draw_count = 0;
}

}  // namespace
