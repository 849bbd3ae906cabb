// Each lead type, made by the lead factory, on a straight cut that the real ball and flat cutters
// laid on a plate: the clear moves, and the fallbacks when walls standing on the plate block them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/end_moves.hpp"
#include "engine/core/lead_create.hpp"
#include "engine/core/lead_end_moves.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/flat_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

constexpr double plate_z = 5.0;
constexpr double clearance = 50.0;
constexpr double feed_distance = 2.0;
const double r2 = std::sqrt(2.0);

// The walls, boxes 15 high standing on the plate. The cut runs from (10, 0) to (30, 0); every
// wall keeps more than the cutter radius (3) from it, so the cutters still rest on the plate.
enum wall_mask : unsigned {
  no_walls = 0,
  behind_start = 1,   // x 0..6 across the cut
  past_end = 2,       // x 34..40 across the cut
  right_of_start = 4, // x 0..9 on the right of the cut (y below -3.5)
  right_of_end = 8,   // x 31..40 on the right
};

std::vector<std::vector<test_triangle>> plate_with(unsigned walls) {
  // Plate vertices lie at y = 0.5, off the cut: a flat cutter's contact point is then a vertex
  // beside its axis, not the axis point.
  std::vector<std::vector<test_triangle>> faces{plane_triangles(-20, -19.5, 80, 40.5, plate_z, 10, 6)};
  const double top = plate_z + 15;
  if (walls & behind_start) faces.push_back(box_triangles({0, -10, plate_z}, {6, 10, top}));
  if (walls & past_end) faces.push_back(box_triangles({34, -10, plate_z}, {40, 10, top}));
  if (walls & right_of_start) faces.push_back(box_triangles({0, -12, plate_z}, {9, -3.5, top}));
  if (walls & right_of_end) faces.push_back(box_triangles({31, -12, plate_z}, {40, -3.5, top}));
  return faces;
}

enum cutter_kind { ball_cutter, flat_cutter };

std::unique_ptr<tool> make_cutter(cutter_kind kind, double stock = 0.0) {
  return std::unique_ptr<tool>(kind == ball_cutter
                                   ? make_ball_tool(6, 50, clearance, feed_distance, stock, 0.01, 1)
                                   : make_flat_tool(6, 50, clearance, feed_distance, stock, 0.01, 1));
}

// A segment whose points the cutter itself left, resting on the model at each x along y = 0.
struct cut_segment {
  toolpath_seg segment;
  cut_segment(tool& cutter, fm_grid* grid, const std::vector<double>& xs) {
    put_on_grid(cutter, grid);
    for (double x : xs) {
      drop_at(cutter, grid, x, 0);
      if (cutter.type_code == tool_ball)
        static_cast<ball&>(cutter).emit_location(&segment, 1, 0);
      else
        static_cast<flat&>(cutter).emit_location(&segment, 1);
    }
  }
  ~cut_segment() { segment.free_points(); }
  fm_position base(int i) const { return segment.at(i)->position; }
  fm_position first() const { return base(0); }
  fm_position last() const { return base(segment.count() - 1); }
};

// The lead a method record completes: feed distance for the plain moves of types 0 and 1, the
// chord tolerance for the arcs, the clearance height.
kez_lead* make_lead(int type, const kez_lead_values& values) {
  kez_lead* lead = nullptr;
  if (kez_create_lead(type, 1.0, lead, values) == 0) return nullptr;
  if (type <= KEZ_POINT_POINT) lead->start_engage_distance = lead->end_engage_distance = feed_distance;
  lead->arc_tolerance = 0.01;
  lead->clearance_height = clearance;
  return lead;
}

// What a lead adds: nothing, the plain moves over a distance, the moves to or from a point, or an
// arc of radius 5 about a centre whose far node is given.
struct moves {
  enum kind_t { nothing, plain, point, arc } kind = nothing;
  double distance = 0.0;
  fm_position at, centre;
};
moves none() { return {}; }
moves plain(double d) { return {moves::plain, d, {}, {}}; }
moves to_point(double x, double y, double z) { return {moves::point, 0.0, {x, y, z}, {}}; }
moves arc(const fm_position& far_node, const fm_position& centre) {
  return {moves::arc, 0.0, far_node, centre};
}

// 18 arc nodes for a quarter circle of radius 5 at tolerance 0.01.
constexpr int arc_nodes = 18;

// A lead point: both points at p.
void expect_point(const toolpath_seg& s, int i, const fm_position& p, int point_class) {
  const fm_position q = s.at(i)->position;
  EXPECT_NEAR(q.x, p.x, 1e-9) << "point " << i;
  EXPECT_NEAR(q.y, p.y, 1e-9) << "point " << i;
  EXPECT_NEAR(q.z, p.z, 1e-9) << "point " << i;
  EXPECT_EQ(s.at(i)->point_class(), point_class) << "point " << i;
  fm_position second;
  s.at(i)->get_position(second);
  EXPECT_EQ(fm_position::distance(second, q), 0.0) << "point " << i;
}

void expect_on_circle(const toolpath_seg& s, int i, const fm_position& centre) {
  EXPECT_NEAR(fm_position::distance(s.at(i)->position, centre), 5.0, 1e-9) << "node " << i;
}

// Lead-in before F: over its start at the clearance height (3), down (4), and with an arc F (0).
void expect_lead_in(const toolpath_seg& out, const moves& m, const fm_position& f) {
  switch (m.kind) {
    case moves::nothing:
      EXPECT_EQ(out.count(), 0);
      return;
    case moves::plain:
    case moves::point: {
      const fm_position p = m.kind == moves::plain ? fm_position(f.x, f.y, f.z + m.distance) : m.at;
      ASSERT_EQ(out.count(), 2);
      expect_point(out, 0, {p.x, p.y, clearance}, kez_class_over_start);
      expect_point(out, 1, p, kez_class_plunge);
      return;
    }
    case moves::arc:
      ASSERT_EQ(out.count(), 1 + (arc_nodes - 1) + 1);
      expect_point(out, 0, {m.at.x, m.at.y, clearance}, kez_class_over_start);
      expect_point(out, 1, m.at, kez_class_plunge);
      for (int i = 1; i <= arc_nodes - 1; ++i) {
        EXPECT_EQ(out.at(i)->point_class(), kez_class_plunge) << i;
        expect_on_circle(out, i, m.centre);
      }
      expect_point(out, arc_nodes, f, kez_class_cut);
      return;
  }
}

// Lead-out after L: away from it (5 along an arc, then 1) and up to the clearance height (2).
void expect_lead_out(const toolpath_seg& out, const moves& m, const fm_position& l) {
  switch (m.kind) {
    case moves::nothing:
      EXPECT_EQ(out.count(), 0);
      return;
    case moves::plain:
    case moves::point: {
      const fm_position p = m.kind == moves::plain ? fm_position(l.x, l.y, l.z + m.distance) : m.at;
      ASSERT_EQ(out.count(), 2);
      expect_point(out, 0, p, kez_class_retract);
      expect_point(out, 1, {p.x, p.y, clearance}, kez_class_clearance);
      return;
    }
    case moves::arc:
      ASSERT_EQ(out.count(), (arc_nodes - 1) + 2);
      expect_point(out, 0, l, kez_class_before_retract);
      for (int i = 0; i < arc_nodes; ++i) {
        if (i + 1 < arc_nodes) {
          EXPECT_EQ(out.at(i)->point_class(), kez_class_before_retract) << i;
        }
        expect_on_circle(out, i, m.centre);
      }
      expect_point(out, arc_nodes - 1, m.at, kez_class_retract);
      expect_point(out, arc_nodes, {m.at.x, m.at.y, clearance}, kez_class_clearance);
      return;
  }
}

enum which_cutters { both, ball_only, flat_only };

struct lead_case {
  const char* name;
  which_cutters cutters;
  int type;
  kez_lead_values values;
  int form, side;
  unsigned walls;
  int points;  // 5 along the cut from x 10 to 30, or 1 at x 10
  moves lead_in, lead_out;
  double start_after, end_after;  // the engage distances once both moves are made
};

const kez_circular_engage_values quarter_arcs{0, 90, 5, 90, 5, 0, 0};
const kez_vector_distance_values slanted{0, {1, 0, -1}, 5, {1, 0, 1}, 6, {}, 0, {}, 0};

// Centres and far nodes of the arcs: vertical ones behind F and past L, horizontal ones on the
// right (y < 0) or the left of the cut, at the plate's height.
const fm_position in_vertical_centre(10, 0, 10), in_vertical_top(5, 0, 10);
const fm_position out_vertical_centre(30, 0, 10), out_vertical_top(35, 0, 10);
const fm_position in_right_centre(10, -5, 5), in_right_start(5, -5, 5);
const fm_position in_left_centre(10, 5, 5), in_left_start(5, 5, 5);
const fm_position out_right_centre(30, -5, 5), out_right_end(35, -5, 5);
const fm_position out_left_centre(30, 5, 5), out_left_end(35, 5, 5);

const double d5 = 5 / r2, d6 = 6 / r2;

const lead_case lead_cases[] = {
    {"tool axis", both, 0, kez_tool_axis_values{}, 1, 0, no_walls, 5, plain(2), plain(2), 2, 2},
    {"tool axis tests nothing", both, 0, kez_tool_axis_values{}, 1, 0, behind_start | past_end, 5,
     plain(2), plain(2), 2, 2},
    {"engage point", both, 1, kez_point_point_values{{5, 5, 10}}, 1, 0, no_walls, 5,
     to_point(5, 5, 10), plain(2), 2, 2},
    {"engage point in the wall", both, 1, kez_point_point_values{{5, 5, 10}}, 1, 0, behind_start, 5,
     plain(2), plain(2), 2, 2},
    // The point test puts the reference point at P: the ball's centre 2 above the plate is too low.
    {"low engage point, ball", ball_only, 1, kez_point_point_values{{5, 5, 7}}, 1, 0, no_walls, 5,
     plain(2), plain(2), 2, 2},
    {"low engage point, flat", flat_only, 1, kez_point_point_values{{5, 5, 7}}, 1, 0, no_walls, 5,
     to_point(5, 5, 7), plain(2), 2, 2},
    {"vectors", both, 2, slanted, 1, 0, no_walls, 5, to_point(10 - d5, 0, 5 + d5),
     to_point(30 + d6, 0, 5 + d6), 5, 6},
    // The fallback of the lead-in gives the exit the engage distance too.
    {"vector into the start wall", both, 2, slanted, 1, 0, behind_start, 5, plain(5),
     to_point(30 + d5, 0, 5 + d5), 5, 5},
    {"vectors into both walls", both, 2, slanted, 1, 0, behind_start | past_end, 5, plain(5), plain(5),
     5, 5},
    {"vertical arcs", both, 3, quarter_arcs, 1, 0, no_walls, 5, arc(in_vertical_top, in_vertical_centre),
     arc(out_vertical_top, out_vertical_centre), 0, 0},
    // The vertical lead-out arc has no clearance test: it runs into the end wall.
    {"vertical arcs into both walls", both, 3, quarter_arcs, 1, 0, behind_start | past_end, 5,
     plain(5), arc(out_vertical_top, out_vertical_centre), 5, 5},
    {"horizontal arcs turn right", both, 3, quarter_arcs, 0, 0, no_walls, 5,
     arc(in_right_start, in_right_centre), arc(out_right_end, out_right_centre), 0, 0},
    {"horizontal lead-in on the left first", both, 3, quarter_arcs, 0, 1, no_walls, 5,
     arc(in_left_start, in_left_centre), arc(out_right_end, out_right_centre), 0, 0},
    {"horizontal arcs blocked on the right", both, 3, quarter_arcs, 0, 0, right_of_start | right_of_end,
     5, arc(in_left_start, in_left_centre), arc(out_left_end, out_left_centre), 0, 0},
    {"horizontal arcs blocked on both sides", both, 3, quarter_arcs, 0, 0, behind_start | past_end, 5,
     plain(5), plain(5), 5, 5},
    {"one point, tool axis", both, 0, kez_tool_axis_values{}, 1, 0, no_walls, 1, plain(2), plain(2), 2, 2},
    {"one point, engage point", both, 1, kez_point_point_values{{5, 5, 10}}, 1, 0, no_walls, 1,
     to_point(5, 5, 10), plain(2), 2, 2},
    {"one point, vectors", both, 2, slanted, 1, 0, no_walls, 1, to_point(10 - d5, 0, 5 + d5),
     to_point(10 + d6, 0, 5 + d6), 5, 6},
    {"one point, vertical arcs", both, 3, quarter_arcs, 1, 0, no_walls, 1, plain(5), plain(5), 5, 5},
    {"one point, horizontal arcs", both, 3, quarter_arcs, 0, 0, no_walls, 1, plain(5), plain(5), 5, 5},
    {"drill by distance", both, 4, kez_drill_angle_distance_values{0, 10, 3, 10, 3, 0, 0}, 1, 0,
     behind_start | past_end, 5, none(), none(), 3, 3},
    {"drill on an arc", both, 5, kez_drill_circular_engage_values{0, 90, 5, 90, 5, 0, 0}, 0, 0,
     behind_start | past_end, 5, none(), none(), 0, 0},
    {"ramp by distance", both, 6, kez_ramp_angle_distance_values{1, 10, 3, 10, 3, 10, 3, 5}, 1, 0,
     no_walls, 5, none(), none(), 3, 3},
    {"ramp on an arc", both, 7, kez_ramp_circular_engage_values{0, 90, 5, 90, 5, 0, 0, 5}, 0, 0,
     no_walls, 1, none(), none(), 0, 0},
};

bool runs_with(which_cutters w, cutter_kind kind) {
  return w == both || (w == ball_only) == (kind == ball_cutter);
}

TEST(LeadWithCutter, EachTypeOnAStraightCutOverThePlate) {
  const engine_parameters_guard parameters;  // the flat's factory turns cusp control off
  const std::vector<double> five{10, 15, 20, 25, 30}, one{10};
  for (const lead_case& c : lead_cases) {
    test_model model(plate_with(c.walls), 5.0);
    for (cutter_kind kind : {ball_cutter, flat_cutter}) {
      if (!runs_with(c.cutters, kind)) continue;
      SCOPED_TRACE(std::string(c.name) + (kind == ball_cutter ? " (ball)" : " (flat)"));
      std::unique_ptr<tool> cutter = make_cutter(kind);
      cut_segment cut(*cutter, model.grid(), c.points == 1 ? one : five);
      for (int i = 0; i < cut.segment.count(); ++i) {
        ASSERT_EQ(cut.base(i).z, plate_z);  // the cutter rests on the plate, clear of the walls
        ASSERT_EQ(cut.segment.at(i)->point_class(), kez_class_cut);
      }
      std::unique_ptr<kez_lead> lead(make_lead(c.type, c.values));
      ASSERT_NE(lead, nullptr);
      toolpath_seg in, out;
      lead->add_lead_in(&cut.segment, &in, cutter.get(), model.grid(), c.form, c.side);
      lead->add_lead_out(&cut.segment, &out, cutter.get(), model.grid(), c.form);
      expect_lead_in(in, c.lead_in, cut.first());
      expect_lead_out(out, c.lead_out, cut.last());
      // The plain moves, the point moves and the horizontal arcs make L the last point before a
      // retract; the vertical arc and the roughing types leave it a cutting point.
      const bool stays_cut = c.lead_out.kind == moves::nothing || (c.lead_out.kind == moves::arc && c.form == 1);
      EXPECT_EQ(cut.segment.at(cut.segment.count() - 1)->point_class(),
                stays_cut ? kez_class_cut : kez_class_before_retract);
      EXPECT_EQ(lead->start_engage_distance, c.start_after);
      EXPECT_EQ(lead->end_engage_distance, c.end_after);
      in.free_points();
      out.free_points();
    }
  }
}

}  // namespace

TEST(LeadWithCutter, LeadsJoinTheToolPositionNotTheContactPoint) {
  const engine_parameters_guard parameters;  // the flat's factory turns cusp control off
  // A ball with a stock allowance rests 0.5 above the plate while its contact points lie on it;
  // the leads arrive at and leave from the tool positions.
  struct stock_case {
    const char* name;
    int type;
    kez_lead_values values;
    int form;
    moves lead_in, lead_out;
  };
  const stock_case cases[] = {
      {"tool axis", 0, kez_tool_axis_values{}, 1, plain(2), plain(2)},
      {"vertical arcs", 3, quarter_arcs, 1, arc({5, 0, 10.5}, {10, 0, 10.5}),
       arc({35, 0, 10.5}, {30, 0, 10.5})},
      {"horizontal arcs", 3, quarter_arcs, 0, arc({5, -5, 5.5}, {10, -5, 5.5}),
       arc({35, -5, 5.5}, {30, -5, 5.5})},
  };
  test_model model(plate_with(no_walls), 5.0);
  for (const stock_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<tool> cutter = make_cutter(ball_cutter, 0.5);
    cut_segment cut(*cutter, model.grid(), {10, 15, 20, 25, 30});
    fm_position contact;
    cut.segment.at(0)->get_position(contact);
    ASSERT_EQ(cut.first().z, plate_z + 0.5);
    ASSERT_EQ(contact.z, plate_z);
    std::unique_ptr<kez_lead> lead(make_lead(c.type, c.values));
    toolpath_seg in, out;
    lead->add_lead_in(&cut.segment, &in, cutter.get(), model.grid(), c.form, 0);
    lead->add_lead_out(&cut.segment, &out, cutter.get(), model.grid(), c.form);
    expect_lead_in(in, c.lead_in, cut.first());
    expect_lead_out(out, c.lead_out, cut.last());
    in.free_points();
    out.free_points();
  }
}

TEST(LeadWithCutter, EndMovesAroundACutBetweenWalls) {
  const engine_parameters_guard parameters;  // the flat's factory turns cusp control off
  // A lifted point off the plate, then the cut: the head is trimmed, the vertical lead-in falls
  // back to the plain approach over the radius, and the lead-out arc (never tested) stays.
  test_model model(plate_with(behind_start | past_end), 5.0);
  for (cutter_kind kind : {ball_cutter, flat_cutter}) {
    SCOPED_TRACE(kind == ball_cutter ? "ball" : "flat");
    std::unique_ptr<tool> cutter = make_cutter(kind);
    auto* cut = new toolpath_seg;
    put_on_grid(*cutter, model.grid());
    for (double x : {-30.0, 10.0, 15.0, 20.0, 25.0, 30.0}) {
      drop_at(*cutter, model.grid(), x, 0);
      const int code = x < 0 ? 2 : 1;  // no contact off the plate: lifted
      if (kind == ball_cutter)
        static_cast<ball&>(*cutter).emit_location(cut, code, 0);
      else
        static_cast<flat&>(*cutter).emit_location(cut, code);
    }
    ASSERT_EQ(cut->at(0)->point_class(), kez_class_clearance);
    fm_toolpath toolpath;
    toolpath.add_segment(cut);
    std::unique_ptr<kez_lead> lead(make_lead(3, quarter_arcs));
    lead->start_point.set(0, 0, clearance);
    add_end_moves(&toolpath, lead.get(), cutter.get(), model.grid());
    ASSERT_EQ(toolpath.segment_count(), 3);
    const toolpath_seg& front = *toolpath.segment_at(0);
    ASSERT_EQ(front.count(), 3);
    expect_point(front, 0, {0, 0, clearance}, kez_class_clearance);
    toolpath_seg rest;  // the lead-in after the start point
    for (int i = 1; i < front.count(); ++i) rest.append(front.at(i));
    const fm_position f(10, 0, plate_z);
    expect_lead_in(rest, plain(5), f);
    rest.points->count = 0;  // the points stay the front segment's
    ASSERT_EQ(toolpath.segment_at(1)->count(), 5);
    EXPECT_EQ(fm_position::distance(toolpath.segment_at(1)->at(0)->position, f), 0.0);
    expect_lead_out(*toolpath.segment_at(2), arc(out_vertical_top, out_vertical_centre), {30, 0, plate_z});
    toolpath.free_segments();
  }
}
