/*
 * Builds small closed boundaries, hands them with a centre and an angle range to the radial
 * drivers, and checks the strokes that come out. next_stroke moves a driver to its next ray and
 * returns 0 when the sweep is over; after a nonzero return, saved holds the stroke's start and
 * pending its end, and link_walker may then be asked for the path from the previous stroke. The
 * tests own the wires and delete them themselves. In most tests that happens while the stroke
 * object is still in scope, so its destructor must not touch the boundary.
 */
#include "engine/finish/radial_stroke.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/tests/pattern_walk.hpp"
#include "engine/finish/tests/probe_tool.hpp"

namespace {

using std::numbers::pi;

struct stroke_seen {
  double start_x, start_y, end_x, end_y;
};

// Drains the driver and copies both ends at once, because the next call to next_stroke replaces
// saved and pending. The cap of 1000 ends the loop if a driver never returns 0, so a broken sweep
// fails on the stroke count instead of hanging.
std::vector<stroke_seen> take_strokes(driver& d) {
  std::vector<stroke_seen> out;
  for (int guard = 0; guard < 1000 && d.next_stroke() != 0; ++guard)
    out.push_back({d.saved.x, d.saved.y, d.pending.x, d.pending.y});
  return out;
}

// Uses the end point, so the stroke must run away from the centre. atan2 gives -180 to 180
// degrees, which means a row expecting 270 would have to be written as -90.
double angle_of(const stroke_seen& s, double cx, double cy) {
  return std::atan2(s.end_y - cy, s.end_x - cx) * 180.0 / pi;
}

}  // namespace

TEST(RadialStrokeCount, FollowsTheAnglesAndNeverDividesByAZeroStep) {
  struct row {
    double e, f, a;
    int count;
    double step;
    int direction;
  };
  // The count depends on the direction of the sweep. From 0 to 90 by 30 both ends count, giving 4,
  // but 0 to 360 gives 12 because the last ray would repeat the first, while 360 to 0 gives 13. A
  // range shorter than the step gives 0 going up and 1 going down. Zero and tiny steps give a
  // count of 0 and come back unchanged in step, as does the step for equal angles.
  const row rows[] = {
      {0, 90, 30, 4, 30, 1},      {90, 0, 30, 4, -30, 0},   {0, 360, 30, 12, 30, 1},
      {0, 20, 30, 0, 30, 1},      {20, 0, 30, 1, -30, 0},   {360, 0, 30, 13, -30, 0},
      {0, 360, 400, 0, 400, 1},   {0, 90, 0, 0, 0, 1},      {0, 90, 1e-7, 0, 1e-7, 1},
      {90, 0, -5e-7, 0, -5e-7, 1}, {10, 10, 5, 0, 5, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.e << " " << r.f << " " << r.a);
    const radial_sweep s = radial_stroke_count(r.e, r.f, r.a);
    EXPECT_EQ(s.count, r.count);
    EXPECT_DOUBLE_EQ(s.step, r.step);
    EXPECT_EQ(s.direction_flag, r.direction);
  }
}

TEST(RadialStroke, StrokesLieAtTheStepAnglesFromTheCentreToTheBoundary) {
  struct row {
    double e, f;
    int outward;
    std::vector<double> angles;
  };
  const row rows[] = {{0, 90, 1, {0, 30, 60, 90}}, {90, 0, 1, {90, 60, 30, 0}},
                      {0, 90, 0, {0, 30, 60, 90}}};
  for (const row& r : rows) {
    kez_wire* circle = make_wire(circle_points(0, 0, 50, 360));
    const fm_position centre(0, 0, 7);
    radial_stroke s(circle, 30, 0.1, 0.01, &centre, r.e, r.f, 1, 0, transition_walker, r.outward);
    // The constructor was given transition_walker, so this shows that it replaces the requested
    // transition when strokes run one way.
    EXPECT_EQ(s.transition, transition_clearance) << "one way links at the clearance height";
    const std::vector<stroke_seen> strokes = take_strokes(s);
    ASSERT_EQ(strokes.size(), r.angles.size());
    for (size_t k = 0; k < strokes.size(); ++k) {
      stroke_seen far = strokes[k];
      // An inward stroke starts on the boundary and ends at the centre. Swapping its ends lets the
      // checks below serve both senses.
      if (r.outward == 0) far = {far.end_x, far.end_y, far.start_x, far.start_y};
      EXPECT_NEAR(far.start_x, 0, 1e-9);
      EXPECT_NEAR(far.start_y, 0, 1e-9);
      EXPECT_NEAR(std::hypot(far.end_x, far.end_y), 50, 1e-3);
      EXPECT_NEAR(angle_of(far, 0, 0), r.angles[k], 1e-6);
    }
    delete circle;
  }
}

TEST(RadialStroke, WalksTheStrokeToItsFarEnd) {
  kez_wire* square = make_wire(square_points(-20, -20, 40));
  const fm_position centre(0, 0, 0);
  // The sweep from 0 down to -1 is a way to get exactly one stroke: a falling range shorter than
  // its step still counts its first ray, whereas 0 up to 1 would give none.
  radial_stroke s(square, 90, 0.1, 0.01, &centre, 0, -1, 1, 0, 0, 1);
  ASSERT_EQ(s.next_stroke(), 1);
  probe_tool cutter(1.0);
  const std::vector<walked_point> walk = walk_stroke(s, cutter, 6.0);
  ASSERT_EQ(walk.size(), 5u);  // 0, 6, 12, 18 and the end at 20
  EXPECT_NEAR(walk[3].x, 18, 1e-9);
  EXPECT_NEAR(walk[4].x, 20, 1e-9);
  EXPECT_NEAR(walk[4].y, 0, 1e-9);
  EXPECT_EQ(s.next_stroke(), 0);
  delete square;
}

TEST(RadialStroke, OnAConcaveBoundaryTheStrokeRunsToTheFarthestCrossing) {
  // A notch from the top edge down to y -5 between x 15 and 25.
  kez_wire* notch = make_wire({{-10, -20, 0}, {40, -20, 0}, {40, 20, 0}, {25, 20, 0},
                               {25, -5, 0},   {15, -5, 0},  {15, 20, 0}, {-10, 20, 0},
                               {-10, -20, 0}});
  const fm_position centre(0, 0, 0);
  // The ray along y 0 passes above the notch floor at y -5, so it crosses the boundary at x 15, 25
  // and 40. Stopping at the first crossing would give 15.
  radial_stroke past(notch, 90, 0.1, 0.01, &centre, 0, -1, 1, 0, 0, 1);
  ASSERT_EQ(past.next_stroke(), 1);
  EXPECT_NEAR(past.pending.x, 40, 1e-9) << "across the notch's gap";
  // From y -10 the ray at 90 degrees goes up through x 20, inside the notch's width. It leaves the
  // material at y -5 and then stays in the open gap.
  const fm_position below(20, -10, 0);
  radial_stroke up(notch, 90, 0.1, 0.01, &below, 90, 89, 1, 0, 0, 1);
  ASSERT_EQ(up.next_stroke(), 1);
  EXPECT_NEAR(up.pending.y, -5, 1e-9) << "the notch's floor is the only crossing";
  delete notch;
}

TEST(RadialStroke, RaysThatMeetNothingAreSkippedAndTheSweepGoesOn) {
  // The centre on the left side: the rays between 90 and 270 degrees leave the square at once.
  kez_wire* square = make_wire(square_points(0, 0, 40));
  const fm_position centre(0, 20, 0);
  // The rays are at 90, 135, 180, 225 and 270 degrees. The first and last run along the left side
  // to (0, 40) and (0, 0); the three between them point out of the square.
  radial_stroke s(square, 45, 0.1, 0.01, &centre, 90, 270, 1, 0, 0, 1);
  EXPECT_EQ(s.stroke_count, 5);
  const std::vector<stroke_seen> strokes = take_strokes(s);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_NEAR(strokes[0].end_y, 40, 1e-9);
  EXPECT_NEAR(strokes[1].end_y, 0, 1e-9);
  // stroke_count is what remains of the sweep, and skipped rays use it up too: it falls from 5 to
  // 0 although two strokes were returned.
  EXPECT_EQ(s.stroke_count, 0);
  delete square;

  // A zero step gives no stroke at all.
  kez_wire* other = make_wire(square_points(0, 0, 40));
  const fm_position inside(20, 20, 0);
  radial_stroke none(other, 0.0, 0.1, 0.01, &inside, 0, 90, 1, 0, 0, 1);
  EXPECT_EQ(none.next_stroke(), 0);
  delete other;
}

TEST(RadialStroke, ZigZagLinksAlternateNoneAndAWalkAlongTheBoundary) {
  kez_wire* square = make_wire(square_points(0, 0, 40));
  const fm_position centre(20, 20, 0);
  radial_stroke s(square, 60, 0.1, 0.01, &centre, 0, 60, 1, 1, transition_walker, 1);
  ASSERT_EQ(s.next_stroke(), 1);
  EXPECT_EQ(s.link_walker(), nullptr);
  ASSERT_EQ(s.next_stroke(), 1);
  driver* w = s.link_walker();
  ASSERT_NE(w, nullptr);
  // The 60 degree ray leaves through the top side, 20 above the centre, at x = 20 + 20 / 1.732,
  // about 31.55. The link from the first stroke's end at (40, 20) must therefore go round the
  // corner (40, 40) and not cut across it.
  const double x = 20 + 20 / std::tan(pi / 3);
  EXPECT_EQ(point_list_text(wire_points(*w->profile)),
            point_list_text({{40, 20, 0}, {40, 40, 0}, {x, 40, 0}}));
  w->release_profile();
  EXPECT_EQ(s.next_stroke(), 0);
  delete square;
}

TEST(RadialStroke2, StrokesRunBetweenTheTwoBoundariesAndLinksAlternateSides) {
  // The outer square is made clockwise on purpose. The first block's constructor turns this same
  // wire round, so the later blocks receive it already counter-clockwise.
  kez_wire* outer = make_wire(square_points(0, 0, 40, 0, true));
  kez_wire* inner = make_wire(square_points(15, 15, 10));
  const fm_position centre(20, 20, 0);
  {
    radial_stroke2 s(outer, inner, 90, 0.1, 0.01, &centre, 0, 90, 1, 0, 0, 1);
    EXPECT_GT(signed_area_xy(*outer), 0) << "turned counter-clockwise in place";
    const std::vector<stroke_seen> strokes = take_strokes(s);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_NEAR(strokes[0].start_x, 25, 1e-9);
    EXPECT_NEAR(strokes[0].end_x, 40, 1e-9);
    EXPECT_NEAR(strokes[1].start_y, 25, 1e-9);
    EXPECT_NEAR(strokes[1].end_y, 40, 1e-9);
  }
  {
    // With the outward flag at 0 the stroke starts on the outer boundary at x 40 and ends on the
    // inner one at x 25.
    radial_stroke2 in(outer, inner, 90, 0.1, 0.01, &centre, 0, -1, 1, 0, 0, 0);
    ASSERT_EQ(in.next_stroke(), 1);
    EXPECT_NEAR(in.saved.x, 40, 1e-9);
    EXPECT_NEAR(in.pending.x, 25, 1e-9);
    EXPECT_EQ(in.profile, outer);
  }
  {
    // The rays at 0, 45 and 90 degrees are cut out, in and out. The first link joins outer ends,
    // (40, 20) to (40, 40), and the second inner ends, (25, 25) to (20, 25). With a single
    // boundary the inner ends meet at the centre, but here that link needs a walk as well.
    radial_stroke2 z(outer, inner, 45, 0.1, 0.01, &centre, 0, 90, 1, 1, transition_walker, 1);
    ASSERT_EQ(z.next_stroke(), 1);
    EXPECT_EQ(z.link_walker(), nullptr);
    ASSERT_EQ(z.next_stroke(), 1);
    driver* w = z.link_walker();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(point_list_text(wire_points(*w->profile)),
              point_list_text({{40, 20, 0}, {40, 40, 0}}));  // outer ends
    w->release_profile();
    ASSERT_EQ(z.next_stroke(), 1);
    w = z.link_walker();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(point_list_text(wire_points(*w->profile)),
              point_list_text({{25, 25, 0}, {20, 25, 0}}));  // inner ends
    w->release_profile();
  }
  {
    // Touching boundaries: the ray along +x meets both at x 40 and gives no stroke.
    kez_wire* touching = make_wire({{15, 15, 0}, {40, 15, 0}, {40, 25, 0}, {15, 25, 0},
                                    {15, 15, 0}});
    radial_stroke2 t(outer, touching, 90, 0.1, 0.01, &centre, 0, 90, 1, 0, 0, 1);
    const std::vector<stroke_seen> strokes = take_strokes(t);
    // The empty ray at 0 degrees does not end the sweep; the ray at 90 degrees still runs from the
    // inner top side at y 25.
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_NEAR(strokes[0].start_y, 25, 1e-9);
    delete touching;
  }
  delete outer;
  delete inner;
}
