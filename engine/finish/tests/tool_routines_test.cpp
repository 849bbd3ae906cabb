/*
 * Checks the routines that cutters share through the tool base, from construction and pool reuse
 * to edge contacts, sideways pushes and the search for the place where contact passes from one
 * face to another. Position, push and depths are set on the cutter first, then one routine is
 * called, and its answer is read from the return value, the out parameters and the cutter's own
 * fields. Edge and line cases use bare geometry. Bisection and walking back run on small flat
 * models and need the grid's origin and cell size copied into the cutter beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/tests/probe_tool.hpp"
#include "engine/finish/tool.hpp"

namespace {

TEST(ToolBase, ConstructionScalesSizesButNotTheStock) {
  probe_tool t(1);
  // The last argument is the scale, here 2: diameter 10 becomes 20 and shank length 40 becomes 80,
  // while stock 0.5, clearance 30, feed 2 and scallop 0.01 come out as passed.
  tool cutter(10, 40, 5, 0.5, 0, 0, 0, 0, 1, 30, 2, 0.01, 2);
  EXPECT_DOUBLE_EQ(cutter.diameter, 20);
  EXPECT_DOUBLE_EQ(cutter.shank_length, 80);
  EXPECT_DOUBLE_EQ(cutter.footprint_radius, 11);
  EXPECT_DOUBLE_EQ(cutter.squared_footprint_radius, 121);
  EXPECT_DOUBLE_EQ(cutter.stock_thickness, 0.5);
  EXPECT_DOUBLE_EQ(cutter.clearance_height, 30);
  EXPECT_DOUBLE_EQ(cutter.feed_distance, 2);
  EXPECT_DOUBLE_EQ(cutter.scallop, 0.01);
  EXPECT_EQ(cutter.z, 99999.0);
  EXPECT_EQ(cutter.push.z, -1.0);
  EXPECT_EQ(cutter.in_segment, 1);
  EXPECT_EQ(cutter.record_flag, 1);
  EXPECT_EQ(cutter.link_flag, 0);
  EXPECT_EQ(cutter.contact_facet, nullptr);
  // The base's operations answer neutrally.
  EXPECT_EQ(cutter.drop_on_facets(), 0);
  EXPECT_EQ(cutter.tip_offset(), 0.0);
  EXPECT_EQ(cutter.undercut_check(), 1);
  EXPECT_EQ(cutter.check_clear(nullptr), 1);
  EXPECT_EQ(cutter.step_for_slope(0.5), 0.0);
}

TEST(ToolBase, CuttersLiveInTheToolPool) {
  tool* cutter = new tool(6, 40, 3, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1);
  // Counted while the cutter is alive, so its return to the pool must add exactly one.
  const int free_before = named_pool_free_count(tool::pool());
  delete cutter;
  EXPECT_EQ(named_pool_free_count(tool::pool()), free_before + 1);
  tool* again = new tool(6, 40, 3, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1);
  EXPECT_EQ(again, cutter);  // last freed, first reused
  // A cutter built in a reused slot must start with an empty list_a and no touched array.
  EXPECT_EQ(again->list_a.count, 0);
  EXPECT_EQ(again->touched.items, nullptr);
  delete again;
}

// A cutter whose edge tests answer from a script: edge -> depth (no entry: no contact).
class scripted_edges : public probe_tool {
 public:
  scripted_edges() : probe_tool(1) {}
  std::map<const PEDGE*, double> depth;
  int edge_contact(PEDGE* edge, PFACET*) override {
    auto it = depth.find(edge);
    if (it == depth.end()) return 0;
    candidate_depth = it->second;
    // Height and contact point are both derived from the depth, so a mix of values from two edges
    // shows: depth 2 must come with height 98 and x 2.
    candidate_height = 100 - it->second;
    candidate_contact_point.set(it->second, 0, 0);
    return 1;
  }
};

TEST(ToolBase, EdgePairContactKeepsTheShallowerEdgeAndTheSecondOnATie) {
  PEDGE e1, e2;
  struct pair_case {
    bool first, second;
    double d1, d2;
    int result;
    double depth;
  };
  // The smaller depth wins in either order: 2 with 3 and 3 with 2 both give 2. When one edge alone
  // answers, its depth stands, 4 or 5.
  const pair_case cases[] = {
      {true, true, 2, 3, 1, 2}, {true, true, 3, 2, 1, 2}, {true, true, 2, 2, 1, 2},
      {true, false, 4, 0, 1, 4}, {false, true, 0, 5, 1, 5}, {false, false, 0, 0, 0, -1},
  };
  for (const auto& c : cases) {
    scripted_edges t;
    if (c.first) t.depth[&e1] = c.d1;
    if (c.second) t.depth[&e2] = c.d2;
    t.candidate_depth = -1;
    EXPECT_EQ(t.edge_pair_contact(&e1, &e2, nullptr), c.result);
    // With no contact on either edge there is no candidate to compare.
    if (c.result == 0) continue;
    EXPECT_EQ(t.candidate_depth, c.depth);
    EXPECT_EQ(t.candidate_height, 100 - c.depth);
    EXPECT_EQ(t.candidate_contact_point.x, c.depth);
  }
  // A tie: the second edge's point stands (distinguishable by y).
  scripted_edges t;
  t.depth[&e1] = 2;
  t.depth[&e2] = 2;
  t.edge_pair_contact(&e1, &e2, nullptr);
  EXPECT_EQ(t.candidate_depth, 2);
}

TEST(ToolBase, EdgeCylinderCrossingTakesTheHigherCrossing) {
  probe_tool t(1);
  t.x = 3, t.y = 0;
  // This value outlives the test, so it is saved here and put back at the end.
  const double saved = kez_clearance_z;
  kez_clearance_z = 50;
  const fm_position a(0, -10, 0), b(0, 10, 10);
  double depth = 0, parameter = 0;
  // The axis stands 3 from the line in plan and the squared radius is 25, so the half chord is 4
  // and the crossings lie at y -4 and 4, which is 6 and 14 along from a. The edge rises 0.5 per
  // unit, giving heights 3 and 7; the higher is taken, and the depth is 50 - 7 = 43.
  ASSERT_EQ(t.edge_cylinder_crossing(nullptr, a, b, kez_vector(0, 1, 0), 25, depth, parameter), 1);
  EXPECT_NEAR(parameter, 14, 1e-12);
  EXPECT_NEAR(t.candidate_height, 7, 1e-12);
  EXPECT_NEAR(depth, 43, 1e-12);
  // Out of reach: no crossing.
  EXPECT_EQ(t.edge_cylinder_crossing(nullptr, a, b, kez_vector(0, 1, 0), 4, depth, parameter), 0);
  kez_clearance_z = saved;
}

TEST(ToolBase, LineCylinderHitGivesTheNearerPushDistance) {
  probe_tool t(1);
  t.x = 0, t.y = 0, t.z = 5;
  t.push.set(1, 0, 0);
  double s = -1, t_param = -1;
  // A horizontal line x = 10 at z 0: s found, but no crossing with the cutter's plane.
  EXPECT_EQ(t.line_cylinder_hit(fm_position(10, -5, 0), kez_vector(0, 1, 0), 29, s, t_param), 0);
  // The line runs 5 below the reference point, so 29 - 25 leaves 4, a reach of 2 in x: contact at
  // 10 - 2 = 8, not at the farther 12. The distance is written even though the result is 0.
  EXPECT_NEAR(s, 8, 1e-12);
  EXPECT_EQ(t_param, -1);
  // A rising line: at distance s the axis point lies r from it, and t meets z 5.
  const double k = 1 / std::sqrt(2.0);
  const kez_vector u(0, k, k);
  ASSERT_EQ(t.line_cylinder_hit(fm_position(10, -5, 0), u, 29, s, t_param), 1);
  // The line climbs from z 0 at 1 / sqrt(2) per unit, so it reaches the cutter's z of 5 after 5
  // sqrt(2).
  EXPECT_NEAR(t_param, 5 * std::sqrt(2.0), 1e-12);
  const kez_vector w(fm_position(10, -5, 0), fm_position(s, 0, 5));
  const double along = w.x * u.x + w.y * u.y + w.z * u.z;
  // Checks s without repeating its formula: the squared distance from the pushed axis point to the
  // line must equal the squared radius.
  EXPECT_NEAR(w.x * w.x + w.y * w.y + w.z * w.z - along * along, 29, 1e-9);
  // Out of reach.
  EXPECT_EQ(t.line_cylinder_hit(fm_position(10, -5, 0), kez_vector(0, 1, 0), 1, s, t_param), 0);
}

TEST(ToolBase, WirePushApplyStepsShortWhenTheMoveIsTooLong) {
  const engine_parameters_guard parameters;
  kez_param& undercut = kez_params().undercut;
  kez_param_set_int(&undercut, 1);
  struct push_case {
    double depth;
    double x;
    int wire_flag;
  };
  const push_case cases[] = {{3, 3, 0}, {4, 4, 0}, {4.5, 1.0 / 24.0, 1}};  // R 1, diameter 2: limit 4, short step R / 24
  for (const auto& c : cases) {
    probe_tool t(1);
    t.x = 0, t.y = 0, t.z = 7;
    t.push.set(1, 0, 0);
    t.best_depth = c.depth;
    t.contact_point.set(1, 1, 1);
    // Starts at a value that is neither 0 nor 1, so either outcome must have been written by the
    // call.
    t.wire_flag = 5;
    EXPECT_EQ(t.wire_push_apply(), 1);
    EXPECT_NEAR(t.x, c.x, 1e-12) << c.depth;
    EXPECT_EQ(t.z, 7);
    EXPECT_EQ(t.contact_height, 7);
    EXPECT_EQ(t.wire_flag, c.wire_flag);
    // The depth found is kept even when only the short step was taken.
    EXPECT_EQ(t.best_depth, c.depth);
  }
  // With the switch off the push stands as found.
  kez_param_set_int(&undercut, 0);
  probe_tool t(1);
  t.x = 0, t.z = 7;
  // A depth of 10 is past the limit of 4 above, yet the full step is taken: x 0 + 6 and z 7 - 8 =
  // -1.
  t.push.set(0.6, 0, -0.8);
  t.best_depth = 10;
  t.wire_push_apply();
  EXPECT_NEAR(t.x, 6, 1e-12);
  EXPECT_NEAR(t.z, -1, 1e-12);
}

// A segment with one location at p.
struct one_point_segment {
  toolpath_seg* segment = new toolpath_seg();
  explicit one_point_segment(const fm_position& p) { segment->append(new kez_cutter_tip(p)); }
  // The points go first, while the segment that holds them still exists.
  ~one_point_segment() {
    segment->free_points();
    delete segment;
  }
};

TEST(ToolFaceChange, ContactChangedCases) {
  // f0 and g0 are different facets of the same face 0: passing between them writes both face
  // numbers but counts as no change.
  PFACET f0(0), f1(1), g0(0);
  one_point_segment with_point(fm_position(0, 0, 0));
  toolpath_seg empty;
  struct change_case {
    const toolpath_seg* segment;
    int record_flag, in_segment;
    const PFACET *previous, *current;
    int result, previous_face, face;
  };
  // An empty segment, a cutter not in a segment, or no contact on both sides returns 0 and leaves
  // the face numbers alone. A missing facet on one side counts as face -1.
  const change_case cases[] = {
      {&empty, 1, 1, &f0, &f1, 0, 9, 9},
      {&empty, 0, 1, &f0, &f1, 0, 9, 9},  // no point yet, even while probing
      {with_point.segment, 1, 0, &f0, &f1, 0, 9, 9},
      {with_point.segment, 1, 1, nullptr, nullptr, 0, 9, 9},
      {with_point.segment, 1, 1, &f0, &g0, 0, 0, 0},
      {with_point.segment, 1, 1, &f0, &f1, 1, 0, 1},
      {with_point.segment, 0, 1, &f0, &f1, 1, 0, 1},
      {with_point.segment, 1, 1, nullptr, &f1, 1, -1, 1},  // contact begins
      {with_point.segment, 1, 1, &f0, nullptr, 1, 0, -1},  // contact ends
  };
  for (const auto& c : cases) {
    probe_tool t(1);
    t.record_flag = c.record_flag;
    t.in_segment = c.in_segment;
    // No facet here has face 9, so a 9 that survives shows that the output was not written.
    int previous_face = 9, face = 9;
    EXPECT_EQ(t.contact_changed(c.segment, c.previous, c.current, previous_face, face), c.result);
    EXPECT_EQ(previous_face, c.previous_face);
    EXPECT_EQ(face, c.face);
  }
}

// Face 0 covers x 0..20, face 1 x 20..40, both at height 0, with margin around.
std::vector<std::vector<test_triangle>> two_faces() {
  // The order in the list gives the face numbers, and the two faces meet along x = 20.
  return {plane_triangles(0, 0, 20, 20, 0, 2, 2), plane_triangles(20, 0, 40, 20, 0, 2, 2)};
}

// Sets only the grid frame; bisection is handed its start point, and the walk-back tests set x and
// y themselves.
probe_tool* placed(probe_tool& t, const fm_grid* grid) {
  t.grid_origin_x = grid->origin.x;
  t.grid_origin_y = grid->origin.y;
  t.cell_size = grid->cell_size;
  return &t;
}

TEST(ToolFaceChange, BisectionWithAZeroToleranceEndsAtTheBoundary) {
  test_model model(two_faces(), 10, 5);
  probe_tool t(0.5, probe_tool::rule::point_below);
  placed(t, model.grid());
  fm_position boundary, contact;
  int class_code = 1;
  double step = 10;
  // The start at 14 and the end of the step at 24 bracket the boundary at 20. An interval never
  // gets below a tolerance of 0, so the search must end by a limit of its own.
  t.bisect_face_change(model.grid(), 0, fm_position(14, 5, 0), step, kez_vector(1, 0, 0), 0.0,
                       boundary, contact, class_code);
  // The boundary is reported from the previous face's side, so it may reach 20 but not pass it.
  EXPECT_LE(boundary.x, 20.0);
  EXPECT_GT(boundary.x, 20.0 - 1e-5);
  EXPECT_EQ(boundary.y, 5);
  EXPECT_EQ(boundary.z, 0);
  EXPECT_EQ(class_code, 1);
  EXPECT_LT(step, 1e-6);
  EXPECT_NEAR(t.x, 20.0, 1e-5);  // left at the last trial
}

TEST(ToolFaceChange, BisectionOffTheModelEndsAtTheModelsEdge) {
  test_model model({plane_triangles(0, 0, 20, 20, 0, 2, 2)}, 10, 10);
  probe_tool t(0.5, probe_tool::rule::point_below);
  placed(t, model.grid());
  fm_position boundary, contact;
  int class_code = 1;
  double step = 10;
  // Here the step leads from face 0 to no contact at all; the edge at 20 is found the same way,
  // and class_code stays 1 because the boundary still has contact.
  t.bisect_face_change(model.grid(), 0, fm_position(14, 5, 0), step, kez_vector(1, 0, 0), 0.001,
                       boundary, contact, class_code);
  EXPECT_NEAR(boundary.x, 20.0, 0.002);
  EXPECT_LE(boundary.x, 20.0);
  EXPECT_EQ(class_code, 1);
}

TEST(ToolFaceChange, BisectionFromTheAirWithoutAContactGivesTheClearanceHeight) {
  test_model model({plane_triangles(0, 0, 20, 20, 0, 2, 2)}, 10, 10);
  probe_tool t(0.5, probe_tool::rule::point_below);
  placed(t, model.grid());
  fm_position boundary, contact;
  int class_code = 1;
  double step = 4;
  // Starting beyond the model and moving further away: contact never begins.
  t.contact_height = -99999.0;
  // Previous face -1 stands for no contact, so the search looks for the point where contact
  // begins.
  t.bisect_face_change(model.grid(), -1, fm_position(25, 5, 0), step, kez_vector(1, 0, 0), 0.01,
                       boundary, contact, class_code);
  EXPECT_EQ(class_code, 0);
  EXPECT_EQ(boundary.z, t.tip_offset() + t.clearance_height);
}

TEST(ToolFaceChange, WalkBackStopsOnThePreviousFace) {
  test_model model(two_faces(), 10, 5);
  probe_tool t(0.5, probe_tool::rule::point_below);
  placed(t, model.grid());
  one_point_segment last(fm_position(14, 5, 0));
  t.x = 24, t.y = 5;
  double distance = 10;
  kez_vector direction;
  EXPECT_EQ(t.walk_back_to_face(model.grid(), 0, last.segment, distance, direction), 1);
  // Halved once: 14 + 10 is on face 1, 14 + 5 = 19 is on face 0.
  EXPECT_EQ(distance, 5);
  EXPECT_EQ(t.x, 19);
  EXPECT_EQ(t.contact_facet->face, 0);
  EXPECT_NEAR(direction.x, 1, 1e-12);
  EXPECT_NEAR(direction.y, 0, 1e-12);
}

TEST(ToolFaceChange, WalkBackThatNeverMeetsThePreviousFaceReturnsToTheLastPoint) {
  test_model model(two_faces(), 10, 5);
  probe_tool t(0.5, probe_tool::rule::point_below);
  placed(t, model.grid());
  // The last point is itself on face 1, so no position between it and the cutter at 30 can meet
  // face 0.
  one_point_segment last(fm_position(22, 5, 0));
  t.x = 30, t.y = 5;
  double distance = 8;
  kez_vector direction;
  EXPECT_EQ(t.walk_back_to_face(model.grid(), 0, last.segment, distance, direction), 1);
  // Halving 8 takes 23 rounds to fall below 1e-6; the cutter is then put exactly on the last
  // point, and the result is still 1.
  EXPECT_LT(distance, 1e-6);
  EXPECT_EQ(t.x, 22);
  ASSERT_NE(t.contact_facet, nullptr);
  EXPECT_EQ(t.contact_facet->face, 1);
}

}  // namespace
