/*
 * Checks how the wire drive marks corners, turns its push and walks a contour. Most tests use a
 * cutter that accepts and records each offered position, so corner rolls can be compared with
 * exact lists of turns; others push a real ball against a triangle model and measure the resulting
 * tips. A run keeps a fixed order: make_w_drive, start with the cutter, copy wire->current into
 * the cutter, then drive_wire, which calls back the cutter's wire_contact. The profile belongs to
 * the test and is deleted after the drive built on it.
 */
#include "engine/finish/wire_drive.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/profile.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/tests/wire_ball.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"
#include "engine/finish/tests/probe_tool.hpp"
#include "engine/finish/wire_drive_contact.hpp"

namespace {

using std::numbers::pi;
constexpr double degree = pi / 180.0;

// Accepts every wire-drive position as the cutters' push protocol does after a contact, and
// records where it was put and how it was pushed.
class accepting_cutter : public probe_tool {
 public:
  // The 3.0 is a radius: the push test further down relies on the resulting diameter of 6.
  accepting_cutter() : probe_tool(3.0) {}
  struct seen {
    double x, y, push_angle;  // degrees, (-180, 180]
  };
  std::vector<seen> positions;
  // Records the position before committing it, so each entry holds the place and push exactly as
  // the drive offered them. Nothing is written to the toolpath segment, which is why the tests
  // read positions instead.
  int wire_contact(w_drive* wire, fm_grid*, int, toolpath_seg*) override {
    positions.push_back({x, y, std::atan2(push.y, push.x) / degree});
    wire->commit();
    // A forward step of 4 gives an advance length of 3 and a squared step of 16.
    wire->advance_length = 0.75 * wire->forward_step;
    wire->squared_step = wire->forward_step * wire->forward_step;
    wire->count_roll_step();
    // Taken afresh after each contact, so the next roll step starts from the full signed increment
    // of the wire's side.
    wire->roll_increment = wire->side_increment();
    return 0;
  }
};

// The caller owns the profile. A closed contour must repeat its first point at the end of the
// list; side 1 pushes right of travel, side 0 left.
kez_profile* contour(const std::vector<xyz>& points, int side) {
  auto* p = new kez_profile();
  fill_wire(*p, points);
  p->side = side;
  return p;
}

// The push turns made while the cutter stood at (x, y), in degrees.
std::vector<double> turns_at(const std::vector<accepting_cutter::seen>& seen, double x, double y) {
  std::vector<double> turns;
  // Starts at 1 because a turn needs a predecessor. That predecessor may stand elsewhere, so
  // arriving at (x, y) with an unchanged push would add a turn of 0.
  for (size_t i = 1; i < seen.size(); ++i) {
    if (std::hypot(seen[i].x - x, seen[i].y - y) > 1e-9) continue;
    // The angles jump at 180 degrees, so the difference is wrapped: from 178 to -170 it is -348,
    // which becomes a turn of 12.
    double t = seen[i].push_angle - seen[i - 1].push_angle;
    while (t > 180) t -= 360;
    while (t <= -180) t += 360;
    // Rounded to a millionth of a degree so that whole lists can be compared with ==.
    turns.push_back(std::round(t * 1e6) / 1e6);
  }
  return turns;
}

// The expected turns of a roll: full steps of 8 degrees, then the remainder. 90 gives eleven steps
// of 8 and one of 2; 180 gives twenty-two of 8 and one of 4. The small margin keeps an exact last
// 8 from leaving a further step of nearly 0.
std::vector<double> roll_of(double degrees, double sign) {
  std::vector<double> turns;
  double left = degrees;
  while (left > 8 + 1e-9) {
    turns.push_back(8 * sign);
    left -= 8;
  }
  turns.push_back(std::round(left * sign * 1e6) / 1e6);
  return turns;
}

struct driven {
  std::vector<accepting_cutter::seen> positions;
  int result;
};

// Runs one whole drive with the recording cutter. If start answers 0 the result is 0 with no
// positions. The drive is deleted on both paths, the contour stays with the caller.
driven drive(kez_profile* c, double step = 4.0) {
  w_drive* wire = make_w_drive(c, 1.0, 0.01, step, transition_walker, 0);
  accepting_cutter cutter;
  driven out{{}, 0};
  if (wire->start(&cutter) == 0) {
    delete wire;
    return out;
  }
  cutter.x = wire->current.x;
  cutter.y = wire->current.y;
  toolpath_seg segment;
  // The grid can be null here because the recording cutter answers without looking at one.
  out.result = drive_wire(&cutter, nullptr, wire, 0, &segment);
  out.positions = cutter.positions;
  delete wire;
  return out;
}

}  // namespace

TEST(WireDriveCorners, TurnsOfMoreThan45DegreesAreMarkedExceptAtTheFirstNode) {
  kez_profile* square = contour(square_points(0, 0, 40), 1);
  square->head->next->next->kind = kez_node_arc_start;  // (40, 40)
  w_drive* wire = make_w_drive(square, 1.0, 0.01, 4.0, 1, 0);
  // The two plain 90 degree corners become 4, the one that already carried an arc mark becomes 5.
  // The vertex at (0, 0) also turns by 90 degrees but keeps 0 at both ends of the list.
  EXPECT_EQ(wire_kinds(*square), (std::vector<int>{0, 4, 5, 4, 0}));
  EXPECT_EQ(wire->side(), 1);
  EXPECT_DOUBLE_EQ(wire->roll_increment, wire_roll_step);
  delete wire;
  delete square;

  // The bends at (10, 0) and (20, 10) are exactly 45 degrees and stay unmarked; at (20, 20) the
  // direction goes from 90 to 225 degrees, a turn of 135, which is marked.
  kez_profile* gentle = contour({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {20, 20, 0}, {0, 0, 0}}, 0);
  w_drive* other = make_w_drive(gentle, 1.0, 0.01, 4.0, 1, 0);
  EXPECT_EQ(wire_kinds(*gentle), (std::vector<int>{0, 0, 0, 4, 0}));
  EXPECT_DOUBLE_EQ(other->roll_increment, -wire_roll_step);
  delete other;
  delete gentle;

  kez_profile* two = contour({{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, 1);
  // The marks are written to the profile while the drive is being made and outlast it, so the
  // drive can be deleted without being run.
  delete make_w_drive(two, 1.0, 0.01, 4.0, 1, 0);
  EXPECT_EQ(wire_kinds(*two), (std::vector<int>{0, 0, 0})) << "fewer than three segments";
  delete two;
}

TEST(WireDriveRoll, AtEachSquareCornerThePushRollsNinetyDegreesInEightDegreeSteps) {
  kez_profile* square = contour(square_points(0, 0, 40), 1);
  const driven d = drive(square);
  ASSERT_EQ(d.result, 1);
  ASSERT_FALSE(d.positions.empty());
  EXPECT_NEAR(d.positions.front().push_angle, -90, 1e-9) << "right of travel along +x";
  for (const xyz& corner : std::vector<xyz>{{40, 0, 0}, {40, 40, 0}, {0, 40, 0}})
    EXPECT_EQ(turns_at(d.positions, corner.x, corner.y), roll_of(90, 1)) << corner.x << corner.y;
  // The closing roll at the last vertex, towards the first segment's push.
  const std::vector<double> closing = turns_at(d.positions, 0, 0);
  // The walk also starts at (0, 0), but record 0 has no predecessor and counts as no turn, so only
  // the closing roll is in this list.
  EXPECT_EQ(closing, roll_of(90, 1));
  EXPECT_NEAR(d.positions.back().push_angle, -90, 1e-9);
  delete square;
}

TEST(WireDriveRoll, SideZeroPushesLeftAndRollsTheOtherWay) {
  // Clockwise as walked after the base turns it round: the corners turn right.
  kez_profile* c = contour({{0, 0, 0}, {40, 0, 0}, {40, -40, 0}, {80, -40, 0}, {80, 20, 0},
                            {0, 20, 0}, {0, 0, 0}},
                           0);
  const driven d = drive(c);
  ASSERT_FALSE(d.positions.empty());
  EXPECT_NEAR(d.positions.front().push_angle, 90, 1e-9) << "left of travel along +x";
  // The left push is at 90 degrees along +x and at 0 along -y, so the roll runs downwards: eleven
  // steps of -8, then one of -2.
  EXPECT_EQ(turns_at(d.positions, 40, 0), roll_of(90, -1));  // a right turn
  delete c;
}

TEST(WireDriveRoll, AGentleTurnJumpsToTheNewNormalAndAHairpinStillEnds) {
  kez_profile* gentle = contour({{0, 0, 0}, {20, 0, 0}, {40, 20, 0}, {40, 60, 0}, {0, 0, 0}}, 1);
  const driven g = drive(gentle);
  const std::vector<double> at_bend = turns_at(g.positions, 20, 0);
  // A bend of exactly 45 degrees gets no corner mark, so the push goes from -90 to -45 in a single
  // turn.
  ASSERT_EQ(at_bend.size(), 1u);
  EXPECT_NEAR(at_bend[0], 45, 1e-6);
  delete gentle;

  // A turn back on itself: the push faces the target exactly, the roll angle is 180 degrees.
  kez_profile* hairpin = contour({{0, 0, 0}, {40, 0, 0}, {0, 0, 0}, {0, 10, 0}, {0, 0, 0}}, 1);
  w_drive* wire = make_w_drive(hairpin, 1.0, 0.01, 4.0, 1, 0);
  // Set after make_w_drive, which writes corner marks itself, so this kind is the one the walk
  // meets.
  hairpin->head->next->kind = kez_node_corner_a;
  accepting_cutter cutter;
  ASSERT_EQ(wire->start(&cutter), 1);
  toolpath_seg segment;
  drive_wire(&cutter, nullptr, wire, 0, &segment);
  // Both ways round are equally long for a half turn; the positive sign expected here is that of
  // side 1.
  EXPECT_EQ(turns_at(cutter.positions, 40, 0), roll_of(180, 1));
  EXPECT_LT(cutter.positions.size(), 200u);
  delete wire;
  delete hairpin;
}

TEST(WireDriveWalk, SegmentsWithoutPlanLengthAreSkippedAndNoStepDrivesNothing) {
  kez_profile* stepped = contour({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {40, 0, 2}, {40, 0, 3},
                                  {40, 0, 4}, {40, 40, 4}, {0, 40, 4}, {0, 0, 4}},
                                 1);
  const driven d = drive(stepped);
  ASSERT_EQ(d.result, 1);
  ASSERT_FALSE(d.positions.empty());
  EXPECT_NEAR(d.positions.front().push_angle, -90, 1e-9);
  // A perimeter of 160 in advances of 3 makes about 54 positions, and four corner rolls of 12 add
  // about 48, so 200 leaves room for a walk that ends properly.
  EXPECT_LT(d.positions.size(), 200u);
  delete stepped;

  kez_profile* flat = contour({{0, 0, 0}, {0, 0, 5}}, 1);
  EXPECT_EQ(drive(flat).positions.size(), 0u) << "no first segment with a plan length";
  delete flat;

  kez_profile* square = contour(square_points(0, 0, 40), 1);
  // With both step lengths 0 the start still succeeds; it is drive_wire that answers 0, before
  // offering the cutter a position.
  w_drive* wire = make_w_drive(square, 1.0, 0.0, 0.0, 1, 0);
  accepting_cutter cutter;
  ASSERT_EQ(wire->start(&cutter), 1);
  toolpath_seg segment;
  EXPECT_EQ(drive_wire(&cutter, nullptr, wire, 0, &segment), 0);
  EXPECT_TRUE(cutter.positions.empty());
  delete wire;
  delete square;
}

TEST(WireDriveProbe, TheProbeCrossesTheContourSquare) {
  kez_profile* square = contour(square_points(0, 0, 40), 1);
  w_drive* wire = make_w_drive(square, 1.0, 0.01, 4.0, 1, 0);
  kez_wire* probe = wire->probe_curve(fm_position(40, 20, 0), 3.0);
  ASSERT_NE(probe, nullptr);
  // The node nearest (40, 20) is (40, 0) or (40, 40); its neighbours span a diagonal there, so
  // only the length and the midpoint are fixed.
  ASSERT_EQ(probe->count, 2);
  // The 3.0 handed to probe_curve is the reach to each side of the point, hence 6 from end to end.
  EXPECT_NEAR(fm_position::distance(probe->head->point(), probe->tail->point()), 6.0, 1e-9);
  EXPECT_NEAR((probe->head->x + probe->tail->x) / 2, 40, 1e-9);
  EXPECT_NEAR((probe->head->y + probe->tail->y) / 2, 20, 1e-9);
  delete probe;
  kez_profile* line = contour({{0, 0, 0}, {20, 0, 0}, {40, 0, 0}}, 1);
  w_drive* straight = make_w_drive(line, 1.0, 0.01, 4.0, 1, 0);
  probe = straight->probe_curve(fm_position(20, 0, 0), 2.0);
  ASSERT_NE(probe, nullptr);
  // The order counts too: for travel along +x the probe begins on the left at y 2 and ends on the
  // right at y -2.
  EXPECT_EQ(point_list_text(wire_points(*probe)), point_list_text({{20, 2, 0}, {20, -2, 0}}));
  delete probe;
  delete straight;
  delete line;
  delete wire;
  delete square;
}

namespace {

// Distance in plan from p to the square [lo, hi]^2.
double distance_to_square(double x, double y, double lo, double hi) {
  // Each axis gives the overshoot past the nearer side, or 0 between the sides: (-3, -4) against
  // [0, 20] gives 3 and 4, a distance of 5. Points inside the square give 0.
  const double dx = std::max({lo - x, 0.0, x - hi});
  const double dy = std::max({lo - y, 0.0, y - hi});
  return std::hypot(dx, dy);
}

}  // namespace

TEST(WireDriveBall, AroundABoxOnAPlateTheBallTouchesTheWallAndRollsRoundTheCorners) {
  std::vector<test_triangle> triangles = plane_triangles(-20, -20, 40, 40, 0.0, 6, 6);
  const std::vector<test_triangle> box = box_triangles({0, 0, 0}, {20, 20, 10});
  triangles.insert(triangles.end(), box.begin(), box.end());
  test_model model(triangles, 5.0);
  // A contour 5 around the box, its corners rounded by arcs of radius 5 in 6 pieces.
  std::vector<xyz> points;
  // Corner centres and start angles go counter-clockwise, so side 0, left of travel, faces the
  // box. The first arc runs from (20, -5) to (25, 0) in pieces of 15 degrees; the straight sides
  // are the gaps between one arc's end and the next one's start.
  const double cx[4] = {20, 20, 0, 0}, cy[4] = {0, 20, 20, 0};
  const double start_angle[4] = {-90, 0, 90, 180};
  std::vector<int> kinds;
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k <= 6; ++k) {
      const double a = (start_angle[c] + 15.0 * k) * degree;
      points.push_back({cx[c] + 5 * std::cos(a), cy[c] + 5 * std::sin(a), 5});
      kinds.push_back(k == 0 ? kez_node_arc_start : k == 6 ? kez_node_arc_end : kez_node_arc_inner);
    }
  }
  points.push_back(points.front());
  kinds.push_back(kez_node_arc_start);
  kez_profile* c = contour(points, 0);
  int i = 0;
  // Relies on one node per point, 29 in all. The kinds must be in place before make_w_drive, which
  // takes existing arc marks into account when it marks corners.
  for (kez_coords* n = c->head; n != nullptr; n = n->next) n->kind = static_cast<std::uint8_t>(kinds[i++]);

  wire_ball cutter(6.0);
  put_on_grid(cutter, model.grid());
  cutter.z = 5.0;
  w_drive* wire = make_w_drive(c, 1.0, 0.01, 1.0, transition_walker, 0);
  ASSERT_EQ(wire->start(&cutter), 1);
  cutter.x = wire->current.x;
  cutter.y = wire->current.y;
  toolpath_seg segment;
  ASSERT_EQ(drive_wire(&cutter, model.grid(), wire, 0, &segment), 1);
  ASSERT_GT(segment.count(), 60);
  int on_corners = 0;
  for (int k = 0; k < segment.count(); ++k) {
    const kez_cutter_tip* p = segment.at(k);
    EXPECT_EQ(p->point_class(), kez_class_cut);
    // The ball's centre is held at z 5, so its tip is 3 lower, clear of the plate at 0, and only
    // the box can stop the push.
    EXPECT_NEAR(p->position.z, 2.0, 1e-6);
    // The contour runs 5 from the box and the ball's radius is 3, so each position has been pushed
    // 2 inwards until the ball touches.
    EXPECT_NEAR(distance_to_square(p->position.x, p->position.y, 0, 20), 3.0, 1e-3)
        << p->position.x << " " << p->position.y;
    const bool beside = (p->position.x >= 0 && p->position.x <= 20) ||
                        (p->position.y >= 0 && p->position.y <= 20);
    // A tip beside neither pair of sides has a vertical box edge as its nearest point, so it was
    // placed while rolling round a corner.
    if (!beside) ++on_corners;
  }
  EXPECT_GT(on_corners, 8) << "the ball rolls round every corner";
  segment.free_points();
  delete wire;
  delete c;
}

TEST(WireDrivePush, ArcNodesPushTowardsTheCentreUnlessTheArcHasNone) {
  kez_profile* square = contour(square_points(0, 0, 40), 1);
  w_drive* wire = make_w_drive(square, 1.0, 0.01, 4.0, 1, 0);
  accepting_cutter cutter;  // diameter 6: the arc radius is 25/48 x 6 = 3.125
  kez_coords a(fm_position(0, 0, 0)), b(fm_position(2, 0, 0)), far(fm_position(10, 0, 0));
  a.kind = kez_node_arc_start;
  const kez_vector towards = wire->push_at(cutter, a, b, 1, 0, false);
  EXPECT_NEAR(towards.x, 0, 1e-9);
  EXPECT_NEAR(towards.y, -1, 1e-9) << "the centre lies right of the chord for side 1";
  // The centre lies at about (1, -2.96), so from (0.5, -0.5) the way to it is (0.5, -2.46), which
  // has a unit x of about 0.2.
  const kez_vector along = wire->push_at(cutter, a, b, 0.5, -0.5, false);
  EXPECT_GT(along.x, 0.1) << "from a point off the chord the push points at the centre";
  struct row {
    const kez_coords* end;
    double x, y;
    std::uint8_t kind;
    bool arc_corners;
  };
  // A chord longer than the arc's diameter; a point on the centre; a corner mark outside advance.
  const double centre_y = -std::sqrt(3.125 * 3.125 - 1.0);
  // In each row the expected push is the chord's right-hand normal, (0, -1) for a chord along +x.
  // The first chord is 10 long against an arc diameter of 6.25, so no such arc can span it.
  for (const row& r : {row{&far, 5, 0, kez_node_arc_start, false},
                       row{&b, 1, centre_y, kez_node_arc_start, false},
                       row{&b, 1, 0, kez_node_corner_b, false}}) {
    a.kind = r.kind;
    const kez_vector n = wire->push_at(cutter, a, *r.end, r.x, r.y, r.arc_corners);
    EXPECT_NEAR(n.x, 0, 1e-9);
    EXPECT_NEAR(n.y, -1, 1e-9);
    EXPECT_NEAR(n.z, 0, 1e-9);
  }
  delete wire;
  delete square;
}

TEST(WireDriveBall, WithoutContactThePositionIsACutWhereItStandsAndNoMinimumStepStillEnds) {
  const std::vector<test_triangle> plate = plane_triangles(-20, -20, 60, 60, 0.0, 4, 4);
  std::vector<test_triangle> triangles = plate;
  const std::vector<test_triangle> box = box_triangles({0, 0, 0}, {20, 20, 10});
  triangles.insert(triangles.end(), box.begin(), box.end());
  for (const bool with_box : {false, true}) {
    SCOPED_TRACE(with_box);
    test_model model(with_box ? triangles : plate, 5.0);
    wire_ball cutter(6.0);
    put_on_grid(cutter, model.grid());
    cutter.z = 5.0;
    // A square 5 beside the box, pushed towards it (side 0), with no minimum forward step.
    kez_profile* c = contour(square_points(-5, -5, 30, 5), 0);
    w_drive* wire = make_w_drive(c, 1.0, 0.0, 1.0, transition_walker, 0);
    ASSERT_EQ(wire->start(&cutter), 1);
    cutter.x = wire->current.x;
    cutter.y = wire->current.y;
    toolpath_seg segment;
    ASSERT_EQ(drive_wire(&cutter, model.grid(), wire, 0, &segment), 1);
    // The contour is 120 long and the step 1. The upper limit catches a walk that creeps on in
    // tiny advances, which a minimum step of 0 would permit.
    ASSERT_GT(segment.count(), 100);
    ASSERT_LT(segment.count(), 5000);
    // The square is centred on (10, 10) with a half side of 15, so on its outline the larger of
    // the two axis distances is 15: (25, 3) gives 15 and 7. With the box present the ball is
    // pushed off this outline, so the check is left out.
    if (!with_box) {
      for (int k = 0; k < segment.count(); ++k) {
        const kez_cutter_tip* p = segment.at(k);
        EXPECT_EQ(p->point_class(), kez_class_cut);
        EXPECT_NEAR(p->position.z, 2.0, 1e-9);
        // On the contour itself: nothing was touched, nothing pushed.
        EXPECT_NEAR(std::max(std::fabs(p->position.x - 10), std::fabs(p->position.y - 10)), 15.0,
                    1e-6);
      }
    }
    segment.free_points();
    delete wire;
    delete c;
  }
}
