/*
 * Drives spiral_stroke over closed boundaries and checks the rings it makes by repeated inward
 * offsets. Each successful next_stroke puts one ring in profile and its start in current; a return
 * of 0 means that no ring is left. When an offset splits, the rings are grouped in chains, and
 * chain_end, next_chain_start and chain_start describe the jump from one chain to the next. The
 * start point is set before a spiral is built, since it decides where the rings begin. The last
 * test runs the whole cutting loop with a ball over a flat plate and compares heights with a brute
 * force answer.
 */
#include "engine/finish/spiral_stroke.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/profile.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"
#include "engine/finish/tests/pattern_walk.hpp"
#include "engine/finish/tests/probe_tool.hpp"

namespace {

// The wire is handed over to the spiral_stroke that receives it, which is why no test here deletes
// a boundary.
kez_wire* spiral_boundary(const std::vector<xyz>& points) {
  auto* w = new kez_profile();
  fill_wire(*w, points);
  return w;
}

spiral_stroke* make_spiral(kez_wire* boundary, double step_over, std::int16_t spiral_in) {
  kez_transf identity;
  return new spiral_stroke(boundary, identity, step_over, 0.0, 0.1, 0.01, transition_walker,
                           spiral_in, 1);
}

struct ring_seen {
  double width;          // XY box width
  double mean_radius;    // mean node distance from the box centre
  double area;           // signed
  xyz first;             // start node
  // chain_end is nonzero on a ring from which the path jumps to another chain, and chain_start on
  // the ring where it lands. With a single chain both stay 0, even on the last ring.
  int chain_end, chain_start;
  xyz next_chain_start;
};

// Takes a snapshot of each ring before the next call moves profile on. The mean divides by the
// node count, so a ring must have at least one node.
std::vector<ring_seen> take_all_rings(spiral_stroke& s) {
  std::vector<ring_seen> out;
  for (int guard = 0; guard < 1000 && s.next_stroke() != 0; ++guard) {
    kez_wire& ring = *s.profile;
    const kez_box b = ring.box_xy();
    const double cx = (b.min_x + b.max_x) / 2, cy = (b.min_y + b.max_y) / 2;
    double sum = 0;
    int n = 0;
    for (const kez_coords* c = ring.head; c != nullptr; c = c->next, ++n)
      sum += std::hypot(c->x - cx, c->y - cy);
    out.push_back({b.max_x - b.min_x, sum / n, signed_area_xy(ring),
                   {ring.head->x, ring.head->y, ring.head->z}, s.chain_end, s.chain_start,
                   {s.next_chain_start.x, s.next_chain_start.y, s.next_chain_start.z}});
  }
  return out;
}

}  // namespace

TEST(SpiralRings, SquareRingsAreOneStepOverApartInBothDirections) {
  recording_frame frame;
  scoped_start_point start(0, 0);
  for (std::int16_t in : {1, 0}) {
    SCOPED_TRACE(in);
    spiral_stroke* s = make_spiral(spiral_boundary(square_points(0, 0, 40)), 5.0, in);
    EXPECT_EQ(s->chain_count, 1);
    const std::vector<ring_seen> rings = take_all_rings(*s);
    ASSERT_EQ(rings.size(), 4u);  // offsets 0, 5, 10 and 15; the 20 offset vanishes
    for (int k = 0; k < 4; ++k) {
      // Inward, ring 0 is the boundary itself, 40 wide. Outward, the order is reversed: ring 0 has
      // offset 3 and is 40 - 30 = 10 wide.
      const int offset = in == 1 ? k : 3 - k;
      EXPECT_NEAR(rings[k].width, 40.0 - 10.0 * offset, 1e-6) << k;
      EXPECT_GT(rings[k].area, 0.0) << "every ring counter-clockwise";
      EXPECT_EQ(rings[k].chain_end, 0);
      EXPECT_EQ(rings[k].chain_start, 0);
    }
    // Asking again after the end must keep giving 0 and not start over.
    EXPECT_EQ(s->next_stroke(), 0);
    delete s;
  }
  ASSERT_FALSE(frame.lines.empty());
  EXPECT_EQ(frame.lines.front(), "Generating Offsets");
}

TEST(SpiralRings, CircleRingsShrinkByTheStepOver) {
  recording_frame frame;
  scoped_start_point start(0, 0);
  spiral_stroke* s = make_spiral(spiral_boundary(circle_points(50, 50, 20, 90)), 3.0, 1);
  const std::vector<ring_seen> rings = take_all_rings(*s);
  // Radius 20 by steps of 3 gives offsets 0 to 18, seven rings, the last of radius about 2. Six
  // are accepted too, so the smallest may be dropped.
  ASSERT_GE(rings.size(), 6u);
  ASSERT_LE(rings.size(), 7u);
  for (size_t k = 1; k < rings.size(); ++k)
    EXPECT_NEAR(rings[k - 1].mean_radius - rings[k].mean_radius, 3.0, 0.05) << k;
  delete s;
}

TEST(SpiralRings, EveryRingStartsNearestTheStartPointAndClockwiseIsTurned) {
  recording_frame frame;
  // The point lies outside the square, nearest to its corner (40, 0). The offsets move that corner
  // diagonally, so ring 2 must start at (30, 10).
  scoped_start_point start(100, -5);
  spiral_stroke* s = make_spiral(spiral_boundary(square_points(0, 0, 40, 0, true)), 5.0, 1);
  const std::vector<ring_seen> rings = take_all_rings(*s);
  ASSERT_EQ(rings.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_GT(rings[k].area, 0.0);
    EXPECT_NEAR(rings[k].first.x, 40.0 - 5.0 * k, 1e-6) << "lower right corner of ring " << k;
    EXPECT_NEAR(rings[k].first.y, 5.0 * k, 1e-6);
  }
  delete s;
}

// Two squares joined by a narrow neck: the first offset splits in two.
TEST(SpiralChains, ASplitOpensASecondChainWhoseJumpEndsWhereItsFirstRingStarts) {
  recording_frame frame;
  scoped_start_point start(0, 0);
  // The neck is 10 wide, and an offset of 6 from both sides needs 12, so it closes at the first
  // step. Each hump is a square of 40: offsets 6, 12 and 18 leave widths of 28, 16 and 4, and 24
  // leaves nothing. That is three rings per hump, with the boundary added to the first chain.
  const std::vector<xyz> dumbbell = {{0, 0, 0},    {40, 0, 0},   {40, 15, 0}, {60, 15, 0},
                                     {60, 0, 0},   {100, 0, 0},  {100, 40, 0}, {60, 40, 0},
                                     {60, 25, 0},  {40, 25, 0},  {40, 40, 0}, {0, 40, 0},
                                     {0, 0, 0}};
  for (std::int16_t in : {1, 0}) {
    SCOPED_TRACE(in);
    spiral_stroke* s = make_spiral(spiral_boundary(dumbbell), 6.0, in);
    ASSERT_EQ(s->chain_count, 2);
    EXPECT_EQ(s->chain_at(0)->count, 4);  // the boundary and three rings of one hump
    EXPECT_EQ(s->chain_at(1)->count, 3);
    int jumps = 0, starts = 0;
    xyz jump_end{};
    for (int guard = 0; guard < 100 && s->next_stroke() != 0; ++guard) {
      // The landing is checked before chain_end is read, because a ring that both begins and ends
      // a chain would otherwise overwrite jump_end before it was compared.
      if (s->chain_start != 0) {
        ++starts;
        ASSERT_EQ(jumps, 1) << "the jump comes before the chain it leads to";
        EXPECT_NEAR(s->profile->head->x, jump_end.x, 1e-9);
        EXPECT_NEAR(s->profile->head->y, jump_end.y, 1e-9);
        // The driver's position must move to the ring's start along with the profile, or cutting
        // would begin away from where the jump ended.
        EXPECT_NEAR(s->current.x, jump_end.x, 1e-9);
        EXPECT_NEAR(s->current.y, jump_end.y, 1e-9);
      }
      if (s->chain_end != 0) {
        ++jumps;
        jump_end = {s->next_chain_start.x, s->next_chain_start.y, 0};
      }
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(starts, 1);
    delete s;
  }
}

TEST(SpiralRings, WithoutABoundaryThereIsNoRing) {
  recording_frame frame;
  for (std::int16_t in : {1, 0}) {
    // A null boundary is accepted by the constructor, and the first request already reports the
    // end.
    spiral_stroke* s = make_spiral(nullptr, 5.0, in);
    EXPECT_EQ(s->next_stroke(), 0);
    delete s;
  }
}

TEST(SpiralWalk, RingVerticesAreProposedAndVerticalSegmentsSkipped) {
  recording_frame frame;
  scoped_start_point start(0, 0);
  // A step up at (40, 0): a segment with no plan length.
  const std::vector<xyz> stepped = {{0, 0, 0},  {40, 0, 0},  {40, 0, 2}, {40, 40, 2},
                                    {0, 40, 2}, {0, 0, 2},   {0, 0, 0}};
  // A step over of 50 is more than the square's half width of 20, so the boundary is the only
  // ring.
  spiral_stroke* s = make_spiral(spiral_boundary(stepped), 50.0, 1);
  probe_tool cutter(1.0);
  ASSERT_EQ(s->next_stroke(), 1);
  const std::vector<walked_point> walk = walk_stroke(*s, cutter, 10.0);
  std::vector<std::string> seen;
  // Rounding to whole numbers keeps tiny errors out of the text comparison. Height is left out, so
  // the two levels at (40, 0) look alike.
  for (const walked_point& p : walk) seen.push_back(std::to_string(int(std::lround(p.x))) + "," +
                                                    std::to_string(int(std::lround(p.y))));
  // Each corner appears twice, as the end of one side and the start of the next. (40, 0) also
  // appears twice, like the plain corner (40, 40), which shows that the vertical segment there
  // added no point.
  const std::vector<std::string> expected = {
      "0,0",   "10,0",  "20,0",  "30,0",  "40,0",  "40,0",  "40,10", "40,20", "40,30",
      "40,40", "40,40", "30,40", "20,40", "10,40", "0,40",  "0,40",  "0,30",  "0,20",
      "0,10",  "0,0",   "0,0"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(s->next_stroke(), 0);
  delete s;
}

TEST(SpiralLinks, TheFirstRequestAndEmptyLinksGiveNoneLaterOnesRunToTheRing) {
  recording_frame frame;
  scoped_start_point start(0, 0);
  spiral_stroke* s = make_spiral(spiral_boundary(square_points(0, 0, 40)), 5.0, 1);
  ASSERT_EQ(s->next_stroke(), 1);
  EXPECT_EQ(s->link_walker(), nullptr);
  // The second request finds the driver already at the ring's start, (0, 0), so there is nothing
  // to link.
  EXPECT_EQ(s->link_walker(), nullptr) << "a link of no length";
  // The link starts from the position held before next_stroke, so current has to be set first. The
  // next ring starts at (5, 5), giving a link from (0, 0) to there.
  s->current = {0.0, 0.0};
  ASSERT_EQ(s->next_stroke(), 1);
  driver* w = s->link_walker();
  ASSERT_NE(w, nullptr);
  // The walker belongs to the stroke and is handed out again for links, so the test releases its
  // profile but does not delete it.
  EXPECT_EQ(w, s->walker);
  ASSERT_NE(w->profile, nullptr);
  EXPECT_EQ(point_list_text(wire_points(*w->profile)), point_list_text({{0, 0, 0}, {5, 5, 0}}));
  w->release_profile();
  delete s;
}

TEST(SpiralOnPlate, BallRingsOverAPlateNeverGouge) {
  recording_frame frame;
  scoped_start_point start(0, 0);
  const std::vector<test_triangle> plate = plane_triangles(-10, -10, 60, 60, 5.0, 7, 7);
  test_model model(plate, 10.0);
  tool* cutter = make_ball_tool(6.0, 50, 30, 2, 0, 0.05, 1);
  ASSERT_NE(cutter, nullptr);
  put_on_grid(*cutter, model.grid());
  scoped_reference_height reference(99999.0);
  for (const std::vector<xyz>& outline :
       {square_points(0, 0, 40), circle_points(20, 20, 20, 72)}) {
    spiral_stroke* s = make_spiral(spiral_boundary(outline), 4.0, 1);
    set_step_from_scallop(*cutter, *s);
    int rings = 0, points = 0;
    while (s->next_stroke() != 0) {
      ++rings;
      toolpath_seg segment;
      // The cutter has to stand on the ring's start before the first cut, and the step values are
      // set anew for each ring.
      cutter->x = s->current.x;
      cutter->y = s->current.y;
      s->advance_length = 0.75 * s->forward_step;
      s->squared_step = s->forward_step * s->forward_step;
      int go_on = 1, wall_stop = 0;
      for (int guard = 0; guard < 100000; ++guard) {
        go_on = 0;
        // Cutting comes before advancing, so the ring's first point is cut, and so is the last one
        // before advance returns 0. The guard only stops a walk that never ends.
        cutter->cut_at(s, model.grid(), nullptr, &segment, 1, go_on, wall_stop);
        if (s->advance(cutter, &segment) == 0) break;
      }
      for (int i = 0; i < segment.count(); ++i) {
        const fm_position p = segment.at(i)->position;
        // The brute force drop gives the height of the ball's centre, while the toolpath holds its
        // tip, one radius lower. The comparison works both ways: a cut too deep fails, and so does
        // one left too high.
        const double centre = brute::ball_drop(plate, p.x, p.y, cutter->radius);
        EXPECT_NEAR(p.z + cutter->radius, centre, 1e-6) << p.x << " " << p.y;
        ++points;
      }
      // The points are freed by hand for each ring, before segment goes out of scope.
      segment.free_points();
    }
    // A step over of 4 within a half width of 20 leaves room for offsets 0, 4, 8, 12 and 16.
    EXPECT_GE(rings, 5);
    EXPECT_GT(points, 100);
    delete s;
  }
  delete cutter;
}
