/*
 * Checks the ball cutter's drops, stroke steps, pushes, undercut and clearance tests against
 * values worked out by hand or found by brute force. Tests that need a surface build a small
 * triangle model, put the cutter on its grid and call one operation, then look at the heights and
 * contacts, and often at the lists the cutter must leave empty. The stroke tests go through
 * stroke_setup, where the driver's advance, the segment's points and go_on carry over from one
 * call to the next, so the order of calls within a test matters.
 */
#include "engine/finish/ball_cutter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/engine_list.hpp"
#include "engine/core/model_building.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

// A ball of radius r (stock 0, clearance height 30, scallop 0.01).
ball make_ball(double r, double stock = 0.0) {
  // The constructor adds the stock to the radius, so it is taken off here first and r is the
  // radius the cutter ends up with. For r 2.5 and stock 0.5 the arguments are diameter 4 and
  // radius 2, and the cutter works with 2 + 0.5 = 2.5.
  return ball(2 * r - 2 * stock, 50, r - stock, stock, 0, 0, 0, 0, 1, 30, 2, 0.01, 1);
}

TEST(BallCutter, ConstructionAddsTheStockToTheRadius) {
  ball b(10, 40, 5, 0.5, 0, 0, 0, 0, 1, 30, 2, 0.01, 2);
  // The last argument scales the sum of radius and stock: (5 + 0.5) * 2 = 11.
  EXPECT_DOUBLE_EQ(b.radius, 11);
  EXPECT_DOUBLE_EQ(b.squared_radius, 121);
  EXPECT_DOUBLE_EQ(b.step_radius, 11);
  EXPECT_DOUBLE_EQ(b.footprint_radius, 11);
  EXPECT_DOUBLE_EQ(b.tip_offset(), 11);
  EXPECT_EQ(b.type_code, tool_ball);
  ball* pooled = new ball(10, 40, 5, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1);
  // Counted after the allocation, so the delete must raise it by one whether or not the new ball
  // came from the free list.
  const int free_before = named_pool_free_count(ball::pool());
  delete pooled;
  EXPECT_EQ(named_pool_free_count(ball::pool()), free_before + 1);
}

TEST(BallCutter, DropsOnAnalyticShapes) {
  struct drop_case {
    const char* name;
    std::function<std::vector<test_triangle>()> model;
    double r, x, y;
    double centre;               // expected; -99999.0 none
    double contact_x, contact_y, contact_z;  // checked when the centre is found
  };
  // The ramp is z = 0.5 x with unit normal (-0.447, 0, 0.894). At x = 10 the surface is at 5 and
  // the centre of a ball of radius 2 at 5 + 2 / 0.894 = 7.236; the contact lies one radius back
  // along the normal, at x = 10.894, z = 5.447.
  const double ramp_nz = 1 / std::sqrt(1.25), ramp_nx = -0.5 / std::sqrt(1.25);
  // On a peak or ridge the centre stands sqrt(r * r - d * d) above it, d being the horizontal
  // distance. The peak case has d * d = 0.3 * 0.3 + 0.2 * 0.2 = 0.13, which gives 10 + 1.967; the
  // ridge case has d = 0.2, which gives 5 + 0.980.
  const drop_case cases[] = {
      {"flat facet at z = 3", [] { return plane_triangles(0, 0, 20, 20, 3, 4, 4); }, 2, 7.3, 8.1, 5, 7.3, 8.1, 3},
      {"on a vertex shared by six facets", [] { return plane_triangles(0, 0, 20, 20, 3, 4, 4); }, 2, 10, 10, 5, 10, 10, 3},
      {"on a shared edge", [] { return plane_triangles(0, 0, 20, 20, 3, 4, 4); }, 2, 10, 12.5, 5, 10, 12.5, 3},
      {"inclined plane", ramp_triangles, 2, 10, 10, 5 + 2 / ramp_nz, 10 - 2 * ramp_nx, 10, 0.5 * (10 - 2 * ramp_nx)},
      {"vertex peak", [] { return pyramid_triangles(10, 10, 5, 0, 10); }, 2, 10.3, 9.8, 10 + std::sqrt(4 - 0.13), 10, 10, 10},
      {"on the peak", [] { return pyramid_triangles(10, 10, 5, 0, 10); }, 2, 10, 10, 12, 10, 10, 10},
      {"edge ridge", roof_triangles, 1, 7, 10.2, 5 + std::sqrt(1 - 0.04), 7, 10, 5},
      {"on the ridge", roof_triangles, 1, 7, 10, 6, 7, 10, 5},
      {"outside the model", [] { return plane_triangles(0, 0, 20, 20, 3, 4, 4); }, 2, 30, 30, -99999.0, 0, 0, 0},
  };
  for (const drop_case& c : cases) {
    test_model model(c.model(), 2.5);
    ball b = make_ball(c.r);
    put_on_grid(b, model.grid());
    const double found = drop_at(b, model.grid(), c.x, c.y);
    EXPECT_NEAR(found, c.centre, 1e-9) << c.name;
    if (c.centre > -99999.0) {
      EXPECT_NE(b.contact_facet, nullptr) << c.name;
      EXPECT_NEAR(b.contact_point.x, c.contact_x, 1e-9) << c.name;
      EXPECT_NEAR(b.contact_point.y, c.contact_y, 1e-9) << c.name;
      EXPECT_NEAR(b.contact_point.z, c.contact_z, 1e-9) << c.name;
    }
    EXPECT_EQ(b.touched.count, 0) << c.name;
  }
}

TEST(BallCutter, FootprintsOnCellBordersFindTheBruteForceContact) {
  const std::vector<test_triangle> triangles = bumpy_triangles(8, 20, 3, 5);
  test_model model(triangles, 2.5);
  const double r = 2.5 / 1.01;  // the footprint box spans whole cells at x = 5 + 2.5 k
  ball b = make_ball(r);
  put_on_grid(b, model.grid());
  // At (10, 10) the box runs from 7.5 to 12.5, exactly along borders of the 2.5 cells, where
  // rounding decides whether a neighbouring cell is visited. At (0, 0) and (20, 20) part of the
  // footprint hangs over the mesh's corner.
  const double positions[][2] = {{10, 10}, {7.5, 12.5}, {5 + 2.5, 5 + 2.5}, {0, 0}, {20, 20}, {2.5, 17.5}, {12.5, 0}};
  for (const auto& p : positions)
    EXPECT_NEAR(drop_at(b, model.grid(), p[0], p[1]), brute::ball_drop(triangles, p[0], p[1], r), 1e-6)
        << p[0] << ", " << p[1];
}

TEST(BallCutter, AFacetAddedBetweenTwoDropsIsMetByTheSecond) {
  // The cutter keeps the cells around its footprint from one drop to the next; a triangle that
  // joins the model in between lies under the second drop all the same.
  test_model model(plane_triangles(0, 0, 20, 20, 0, 4, 4), 2.5);
  ball b = make_ball(2);
  put_on_grid(b, model.grid());
  EXPECT_NEAR(drop_at(b, model.grid(), 10, 10), 2.0, 1e-9);  // the centre, a radius up
  // The triangle is added between begin and end, and the drop comes only after the end call.
  ASSERT_EQ(kez_model_begin(0, 0), 1);
  fm_position a(8, 8, 3), c(12, 8, 3), d(10, 12, 3);
  ASSERT_EQ(kez_model_add_triangle(model.grid(), 0, &a, &c, &d, nullptr, 1.0), 1);
  ASSERT_EQ(kez_model_end(model.grid()), 1);
  // Moving by 0.2 keeps the footprint within the same cells, 7.5 to 12.5 in x, so a kept set that
  // was not renewed would still answer 2.0. The new triangle at z = 3 lifts the centre to 3 + 2 =
  // 5.
  EXPECT_NEAR(drop_at(b, model.grid(), 10.2, 10), 5.0, 1e-9);
}

// A position step of a stroke: the cutter at (x, y), the driver's values as given.
struct stroke_setup {
  // Declared before the cutter, so the model is built first and destroyed last; the cutter is put
  // on this model's grid.
  test_model model;
  ball cutter;
  driver pattern;
  toolpath_seg segment;
  // Passed by reference to the step calls and kept between them, so a test can preset go_on and
  // see whether the call changes it.
  int go_on = 1, wall_stop = 0;

  stroke_setup(const std::vector<std::vector<test_triangle>>& faces, double r, double stock, double step,
               double min_step)
      : model(faces, 2.5), cutter(make_ball(r, stock)), pattern(nullptr, step, 1, min_step, 0, 1, driver_parallel, 0) {
    put_on_grid(cutter, model.grid());
  }
  // Releases the locations gathered in the segment, those from add_point as well as those the
  // cutter emitted.
  ~stroke_setup() { segment.free_points(); }
  int cut(double x, double y) {
    cutter.x = x, cutter.y = y;
    return cutter.cut_at(&pattern, model.grid(), nullptr, &segment, 0, go_on, wall_stop);
  }
  int cut_link(double x, double y) {
    cutter.x = x, cutter.y = y;
    return cutter.cut_at_link(&pattern, model.grid(), nullptr, &segment, 0, go_on, wall_stop);
  }
  // A point the segment starts with.
  // The cutter's previous contact facet becomes the one under the point.
  void add_point(double x, double y, double z, int point_class) {
    // Called only for the contact facet it leaves in the cutter. The height it returns is ignored
    // and the point takes z as given, so a test can start a stroke from a point that is not on the
    // surface.
    drop_at(cutter, model.grid(), x, y);
    cutter.previous_contact_facet = cutter.contact_facet;
    cutter_location* l = new cutter_location(fm_position(x, y, z), fm_position(x, y, z - 1), 0);
    l->set_point_class(point_class);
    segment.append(l);
  }
  cutter_location* point(int i) const { return static_cast<cutter_location*>(segment.at(i)); }
};

TEST(BallStepping, AContactOnAFlatFacetIsEmittedAtThePlanePlusTheStock) {
  // The centre rests at 3 + 2.5 = 5.5; less the radius 2.5 and plus the stock 0.5, the emitted
  // height is 3.5. The contact point itself stays on the plane at 3.
  stroke_setup s({plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 2.5, 0.5, 1, 0.05);
  EXPECT_EQ(s.cut(7.3, 8.1), 2);
  ASSERT_EQ(s.segment.count(), 1);
  EXPECT_NEAR(s.point(0)->position.z, 3.5, 1e-12);
  EXPECT_EQ(s.point(0)->point_class(), kez_class_cut);
  EXPECT_EQ(s.point(0)->face, 0);
  EXPECT_NEAR(s.point(0)->second.z, 3, 1e-12);
  EXPECT_EQ(s.go_on, 1);
  EXPECT_EQ(s.pattern.current.x, 7.3);
  EXPECT_EQ(s.pattern.next.y, 8.1);
}

TEST(BallStepping, AStepThatRisesTooFarIsRetriedAtHalfTheAdvance) {
  stroke_setup s({plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 1, 0, 1, 0.05);
  s.add_point(4, 5, 0, kez_class_cut);  // three below the plane
  s.pattern.current = {4, 5};
  // The step would climb 3 over an advance of 0.75, so nothing is emitted and the advance is
  // halved to 0.375. The driver's current position must stay at x = 4, since the shorter retry
  // starts from there.
  EXPECT_EQ(s.cut(4.75, 5), 1);
  EXPECT_EQ(s.segment.count(), 1);
  EXPECT_DOUBLE_EQ(s.pattern.advance_length, 0.375);
  EXPECT_EQ(s.pattern.current.x, 4);
  EXPECT_EQ(s.go_on, 1);
  // Below the minimum forward step the position is accepted.
  s.pattern.advance_length = 0.08;
  EXPECT_EQ(s.cut(4.08, 5), 2);
  EXPECT_EQ(s.segment.count(), 2);
}

TEST(BallStepping, AZeroMinimumForwardStepStillEndsTheHalving) {
  stroke_setup s({plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 1, 0, 1, 0.0);
  s.add_point(4, 5, 0, kez_class_cut);
  int tries = 0;
  // The cutter stays at the same place and only the advance shrinks. From 0.75, nineteen halvings
  // leave about 1.4e-6 and a twentieth would pass below 1e-6, so 30 tries are ample; the cap of
  // 100 stops the loop if the halving never ends.
  while (s.segment.count() == 1 && tries < 100) {
    s.cut(4.5, 5);
    ++tries;
  }
  EXPECT_EQ(s.segment.count(), 2);
  EXPECT_LT(tries, 30);
  EXPECT_GT(s.pattern.advance_length, 1e-6);
  // An advance of 0 after an accepted position is reset to 0.75 of the forward step.
  s.pattern.advance_length = 0;
  EXPECT_EQ(s.cut(4.5, 5), 2);
  EXPECT_DOUBLE_EQ(s.pattern.advance_length, 0.75);
}

TEST(BallStepping, PositionsWithoutContactKeepOrLift) {
  struct air_case {
    int keep;
    bool with_last;
    int last_class;
    double z;
    int point_class;
    int result;
  };
  // At x = 40 there is nothing under the cutter. With keep set, the height of the last point is
  // carried on, and its class decides between a gap, which returns 2, and a clearance move, which
  // returns 0. Without a last point, or with keep off, the cutter goes to 30 + 0.5 = 30.5.
  const air_case cases[] = {
      {1, true, kez_class_cut, 3.5, kez_class_gap, 2},          // the last point's height, no stock added
      {1, true, kez_class_clearance, 3.5, kez_class_clearance, 0},
      {1, false, 0, 30.5, kez_class_clearance, 0},               // clearance height + stock
      {0, true, kez_class_cut, 30.5, kez_class_clearance, 0},
  };
  for (const air_case& c : cases) {
    const keep_height_setting keep(c.keep);
    stroke_setup s({plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 2.5, 0.5, 1, 0.05);
    if (c.with_last) s.add_point(19, 5, 3.5, c.last_class);
    EXPECT_EQ(s.cut(40, 5), c.result);
    ASSERT_EQ(s.segment.count(), c.with_last ? 2 : 1);
    cutter_location* p = s.point(s.segment.count() - 1);
    EXPECT_NEAR(p->position.z, c.z, 1e-12) << c.keep << c.with_last << c.last_class;
    EXPECT_EQ(p->point_class(), c.point_class);
    EXPECT_DOUBLE_EQ(s.pattern.advance_length, 0.75);
  }
}

TEST(BallStepping, AFaceChangeIsLocatedWithinTheMinimumForwardStep) {
  for (int keep : {1, 0}) {
    const keep_height_setting keep_setting(keep);
    // The two faces meet at x = 10 at the same height, so only the change of face, not a rise, can
    // interrupt the step from 9 to 10.5.
    stroke_setup s({plane_triangles(0, 0, 10, 20, 3, 2, 4), plane_triangles(10, 0, 20, 20, 3, 2, 4)}, 1, 0, 2,
                   0.05);
    EXPECT_EQ(s.cut(9, 5), 2);
    ASSERT_EQ(s.segment.count(), 1);
    s.pattern.advance_length = 1.5;
    EXPECT_EQ(s.cut(10.5, 5), 1);
    // Turning keep off adds one more point to the crossing. The last point is the first one past
    // the border in both settings.
    ASSERT_EQ(s.segment.count(), keep != 0 ? 3 : 4) << keep;
    if (keep == 0) {
      cutter_location* boundary = s.point(1);
      EXPECT_LE(boundary->position.x, 10);
      // The step was 1.5 long, so a boundary point within 0.05 of the border shows that the
      // crossing was searched for and not just taken from the step's ends.
      EXPECT_GT(boundary->position.x, 10 - 0.05);
      EXPECT_EQ(boundary->face, 0);
      EXPECT_EQ(boundary->point_class(), kez_class_cut);
    }
    cutter_location* past = s.point(s.segment.count() - 1);
    EXPECT_GT(past->position.x, 10);
    EXPECT_LT(past->position.x, 10.1);
    EXPECT_EQ(past->face, 1);
    EXPECT_NEAR(past->position.z, 3, 1e-12);
    // The cutter ends at the place found past the border, not at the requested 10.5. Driver and
    // previous facet must agree with it, or the next step would start from the wrong place or see
    // the same face change again.
    EXPECT_EQ(s.pattern.current.x, s.cutter.x);
    EXPECT_EQ(s.cutter.previous_contact_facet->face, 1);
  }
}

TEST(BallStepping, AMarkedFaceEndsTheStrokeUnlessNoStopIsSet) {
  stroke_setup s({plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 1, 0, 1, 0.05);
  // The test sets both the grid's count of marks and the face's own mark before the cut.
  s.model.grid()->face_marks = 1;
  s.model.grid()->face_at(0)->avoid = 1;
  EXPECT_EQ(s.cut(5, 5), 1);
  EXPECT_EQ(s.go_on, 0);
  EXPECT_EQ(s.segment.count(), 0);
  s.cutter.x = 5.5, s.cutter.y = 5;
  // Called directly because the helper passes 0 for no_stop. go_on is still 0 from the refused
  // step, so the 1 afterwards was set by this call.
  EXPECT_EQ(s.cutter.cut_at(&s.pattern, s.model.grid(), nullptr, &s.segment, 1, s.go_on, s.wall_stop), 2);
  EXPECT_EQ(s.go_on, 1);
  EXPECT_EQ(s.segment.count(), 1);
}

TEST(BallStepping, LinkPositionsAcceptEveryContactAndKeepTheHeightInTheAir) {
  const keep_height_setting keep(1);
  stroke_setup s({plane_triangles(0, 0, 20, 20, 3, 4, 4)}, 1, 0, 1, 0.05);
  s.add_point(4, 5, 0, kez_class_cut);
  // The same step is refused by cut_at in the retry test. Here the result is still 1 and the
  // advance is still halved, but the point is added and the driver's current position moves on to
  // 4.75.
  EXPECT_EQ(s.cut_link(4.75, 5), 1);  // too long a step, accepted all the same
  EXPECT_EQ(s.segment.count(), 2);
  EXPECT_DOUBLE_EQ(s.pattern.advance_length, 0.375);
  EXPECT_EQ(s.pattern.current.x, 4.75);
  // Cleared by hand so that the 1 expected below can only come from the call. In the air the link
  // keeps the last height, 3, and returns 0 where cut_at returns 2 for a gap.
  s.go_on = 0;
  EXPECT_EQ(s.cut_link(40, 5), 0);
  ASSERT_EQ(s.segment.count(), 3);
  EXPECT_NEAR(s.point(2)->position.z, 3, 1e-12);
  EXPECT_EQ(s.point(2)->point_class(), kez_class_gap);
  EXPECT_EQ(s.go_on, 1);
}

TEST(BallCutter, PushContactsWithinTheBestDepthAreAttachedToTheLocation) {
  ball b = make_ball(1);
  toolpath_seg segment;
  // The state a push would leave is set by hand. Of the three recorded contacts only the first is
  // attached: 2.00005 is within tolerance of the best depth 2 and its point differs from the
  // contact point.
  b.best_depth = 2;
  b.contact_point.set(1, 1, 1);
  b.contact_height = 5;
  b.contact_points.append(new kez_contact_pt(2.00005, fm_position(2, 2, 2)), 10);
  b.contact_points.append(new kez_contact_pt(2.0, fm_position(1, 1, 1)), 10);  // the contact itself
  b.contact_points.append(new kez_contact_pt(2.5, fm_position(3, 3, 3)), 10);  // farther
  b.emit_location(&segment, 1, 1);
  ASSERT_EQ(segment.count(), 1);
  auto* l = static_cast<cutter_location*>(segment.at(0));
  EXPECT_EQ(l->flags & 1u, 1u);
  EXPECT_EQ(l->point_class(), kez_class_cut);
  ASSERT_EQ(l->positions->count, 1);
  EXPECT_EQ(static_cast<fm_position*>(lin_item_at(l->positions, 0))->x, 2);
  // Emission must empty the list, or the next location would receive the contacts of this one.
  EXPECT_EQ(b.contact_points.count, 0);
  // The contact height 5 less the radius 1.
  EXPECT_NEAR(l->position.z, 4, 1e-12);  // push form: no stock
  // Nothing is recorded while a stroke is only probed.
  b.record_flag = 0;
  b.emit_location(&segment, 1, 0);
  EXPECT_EQ(segment.count(), 1);
  segment.free_points();
}

TEST(BallCutter, PushMeetsTheFrontOfAWallButNotTheBackOfAFacet) {
  test_model model(box_triangles(fm_position(10, 0, 0), fm_position(20, 20, 10)), 2.5);
  ball b = make_ball(2);
  put_on_grid(b, model.grid());
  b.x = 7, b.y = 10.3, b.z = 5.2;
  b.push.set(1, 0, 0);
  // The push keeps a contact only if it is nearer than the best so far, so the search starts from
  // a distance beyond the model. The position and the push direction are set before the cell range
  // is taken.
  b.best_depth = 99999.0;
  b.cell_range_pushed();
  EXPECT_EQ(b.drop_edges_on_cells(model.grid()), 1);
  // The wall is at x = 10 and the ball's front at 7 + 2 = 9, so it travels 1.
  EXPECT_NEAR(b.best_depth, 1, 1e-9);
  EXPECT_NEAR(b.contact_point.x, 10, 1e-9);
  EXPECT_NEAR(b.contact_point.y, 10.3, 1e-9);
  EXPECT_GE(b.contact_points.count, 1);
  b.clear_candidates();
  // From inside the box towards its far wall (normal along the push, plane 14.8 ahead): none.
  b.x = 5.2;
  b.best_depth = 99999.0;
  PFACET* far_wall = nullptr;
  for (int i = 0; i < model.grid()->face_at(0)->facet_count(); ++i) {
    auto* f = model.grid()->face_at(0)->facet_at(i);
    if (f->normal.x > 0.5) far_wall = f;
  }
  ASSERT_NE(far_wall, nullptr);
  // Listing this facet by hand leaves out the grid search, so only the facet's own test is asked
  // and its normal, pointing along the push, must rule it out. The best depth then stays at its
  // starting value.
  b.list_b.append(far_wall, 10);
  EXPECT_EQ(b.drop_on_edges(), 0);
  EXPECT_EQ(b.best_depth, 99999.0);
  b.clear_candidates();
  // These contacts were never emitted, so the test deletes them itself and then zeroes the count
  // so that no deleted pointer remains listed.
  for (int i = 0; i < b.contact_points.count; ++i) delete b.contact_points.items[i];
  b.contact_points.count = 0;
}

TEST(BallCutter, UndercutCheckFindsMaterialAboveTheSphereTop) {
  struct undercut_case {
    double plane_z;
    int clear;
  };
  // With z = 5 and radius 2 the sphere's top is at 7. A plane 0.05 above it still passes, one 0.2
  // above does not, and one at 2.0 lies below the top and does not count.
  const undercut_case cases[] = {{7.05, 1}, {7.2, 0}, {2.0, 1}};
  for (const undercut_case& c : cases) {
    // One facet over the whole footprint: the disc's plane test alone decides. (Edges inside the
    // footprint would be tested with the ball's own edge test.)
    const test_triangle cover{fm_position(-50, -50, c.plane_z), fm_position(70, -50, c.plane_z),
                              fm_position(10, 70, c.plane_z)};
    test_model model(std::vector<test_triangle>{cover}, 2.5);
    ball b = make_ball(2);
    put_on_grid(b, model.grid());
    b.x = 10.2, b.y = 9.7, b.z = 5;
    b.cell_range();
    // No drop has been run, so the touched list that the check reads is filled here.
    for (int f = 0; f < model.grid()->face_at(0)->facet_count(); ++f) {
      PFACET* facet = model.grid()->face_at(0)->facet_at(f);
      b.add_touched(1, &facet);
    }
    EXPECT_EQ(b.undercut_check(), c.clear) << c.plane_z;
    EXPECT_EQ(kez_clearance_z, 99999.0);
    // Whatever sizes the check works with, the cutter must come out with its own radius and
    // footprint, or later drops would use the wrong ones.
    EXPECT_DOUBLE_EQ(b.radius, 2);
    EXPECT_DOUBLE_EQ(b.squared_footprint_radius, 4);
    EXPECT_EQ(b.touched.count, 0);
  }
}

TEST(BallCutter, ClearanceTestCoversTheWholeFootprint) {
  // A bump listed only in the cell beside the axis' cell, under the footprint.
  const test_triangle bump{fm_position(5.5, 4, 0), fm_position(6.5, 4, 0), fm_position(6, 6, 6)};
  // The tiny triangle at the origin stretches the model to x = 0, which puts a border of the 5
  // wide cells at x = 5, between the axis at 4.5 and the bump from 5.5 on. The bump's peak is
  // sqrt(1.5 * 1.5 + 1 * 1) = 1.80 from the axis, inside the radius of 2.
  test_model model(std::vector<test_triangle>{bump, {fm_position(0, 0, 0), fm_position(0.5, 0, 0), fm_position(0, 0.5, 0)}}, 5);
  ball b = make_ball(2);
  put_on_grid(b, model.grid());
  b.x = 4.5, b.y = 5, b.z = 3;
  EXPECT_EQ(b.check_clear(model.grid()), 0);
  b.z = 20;
  EXPECT_EQ(b.check_clear(model.grid()), 1);
  b.x = 15;
  b.z = -50;
  EXPECT_EQ(b.check_clear(model.grid()), 1);  // nothing under the footprint
}

TEST(BallCutter, StepForSlopeLeavesTheScallopHeight) {
  ball b = make_ball(2);
  const double h = 0.01;
  // On level ground the step is the chord of the circle at depth h, 2 * sqrt(0.0399) = 0.3995. On
  // a slope h is multiplied by the cosine, 0.5 at 60 degrees, which shortens the step to about
  // 0.2827; with a cosine of 1 the second formula gives the first.
  EXPECT_NEAR(b.step_for_slope(0), 2 * std::sqrt(2 * 2 * h - h * h), 1e-12);
  EXPECT_NEAR(b.step_for_slope(std::numbers::pi / 3), 2 * 2 * std::sin(std::acos(1 - 0.5 * h / 2)), 1e-12);
}

}  // namespace
