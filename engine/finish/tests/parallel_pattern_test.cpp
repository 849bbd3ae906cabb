/*
 * Runs parallel_stroke over small boundaries and compares its lines with ones worked out by hand.
 * Each successful next_stroke() leaves the ends of a line in saved and pending, and 0 marks the
 * end of the pattern; lines_of() collects them that way. The start point parameters are set before
 * the pattern is built, since start_corner is already fixed when the constructor returns. The last
 * test goes further and lets drive_stroke cut one line on a flat model.
 */
#include "engine/finish/parallel_stroke.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/tests/drive_path_point_cutter.hpp"
#include "engine/finish/tests/pattern_walk.hpp"

namespace {

using std::numbers::pi;

kez_transf identity() {
  kez_transf t;
  kez_transf::set_identity(&t);
  return t;
}

// As the builder makes it: direction flag 0, then toggled.
parallel_stroke* pattern(kez_wire* boundary, double step, double angle, int transition = 1,
                         int zig_zag = 1, int limited = 0) {
  auto* p = new parallel_stroke(boundary, identity(), step, angle, 0.01, 0.05, transition, zig_zag,
                                limited, 1);
  p->set_direction(0);
  p->toggle_direction();
  return p;
}

struct line {
  xy_point start, end;
};

// Uses the pattern up. The limit of 1000 ends the loop for a pattern that never answers 0, so such
// a failure shows as a wrong result and not as a hang.
std::vector<line> lines_of(parallel_stroke& p) {
  std::vector<line> out;
  while (p.next_stroke() != 0 && out.size() < 1000) out.push_back({p.saved, p.pending});
  return out;
}

TEST(ParallelPattern, NearestBoxCornerPrefersTheFirstOfEquallyNearCorners) {
  const fm_position c1(0, 0, 0), c2(10, 0, 0), c3(10, 10, 0), c4(0, 10, 0);
  // (5, 5) is equally far from all four corners and yields 1; (10, 5) ties corners 2 and 3 and
  // yields 2.
  struct row {
    fm_position point;
    int corner;
  } rows[] = {{{1, 1, 0}, 1}, {{9, 1, 0}, 2}, {{9, 9, 0}, 3}, {{1, 9, 0}, 4},
              {{5, 5, 0}, 1}, {{10, 5, 0}, 2}, {{1e6, 1e6, 0}, 1}};
  for (const row& r : rows) {
    fm_position corner;
    // 0 is no corner number, so an index left unset fails the comparison.
    int index = 0;
    nearest_box_corner(r.point, c1, c2, c3, c4, corner, index);
    EXPECT_EQ(index, r.corner) << r.point.x << " " << r.point.y;
  }
}

TEST(ParallelPattern, ASquareAtAngleZeroIsSweptFromTheLowerLeftCornerAndEndsHalfwayToTheCorner) {
  const scoped_start_point start_point(0, 0);
  kez_wire* square = make_wire(square_points(0, 0, 20));
  parallel_stroke* p = pattern(square, 2.0, 0.0);
  EXPECT_EQ(p->start_corner, 1);
  EXPECT_EQ(stroke_valid, 0);
  const std::vector<line> lines = lines_of(*p);
  ASSERT_EQ(lines.size(), 11u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(lines[i].start.y, 0.04 + 2.0 * i, 1e-9);
    EXPECT_NEAR(lines[i].start.x, 0.0, 1e-9);
    EXPECT_NEAR(lines[i].end.x, 20.0, 1e-9);
  }
  // The tenth line lies at 18.04 and a full step would reach 20.04, past the top side at 20. The
  // last line is put halfway between 18.04 and 20, at 19.02.
  EXPECT_NEAR(lines[10].start.y, 0.5 * (18.04 + 20.0), 1e-9);  // the last line
  EXPECT_EQ(p->next_stroke(), 0);
  delete p;
  delete square;
}

// Lines at every angle and from every start corner cover the box: their direction is the angle
// taken into [0, 180), neighbouring lines lie one step over apart, the first and the last within
// one step over of the box's extreme corners, and each line runs across the whole square.
TEST(ParallelPattern, EveryAngleFromEveryCornerCoversTheBox) {
  const double angles[] = {0, 30, 45, 89.5, 90, 120, 135, 179.5, 181, 200, 270, 300, 360};
  const double starts[4][2] = {{-1, -1}, {21, -1}, {21, 21}, {-1, 21}};
  const double step = 1.5;
  for (double angle : angles) {
    // Opposite directions give parallel lines, so 200 is compared as 20 and 360 as 0.
    double reduced = std::fmod(angle, 180.0);
    const kez_vector d(std::cos(reduced * pi / 180), std::sin(reduced * pi / 180), 0);
    // n is d turned a quarter to the left. Points of one line share the same projection on n, so
    // its start alone gives the line's offset.
    const kez_vector n(-d.y, d.x, 0);
    for (const auto& start : starts) {
      const scoped_start_point start_point(start[0], start[1]);
      kez_wire* square = make_wire(square_points(0, 0, 20));
      parallel_stroke* p = pattern(square, step, angle);
      const std::vector<line> lines = lines_of(*p);
      SCOPED_TRACE(testing::Message() << "angle " << angle << " start " << start[0] << ","
                                      << start[1]);
      // Also keeps sorted.front() and sorted.back() below from reading an empty vector. The square
      // is at least 20 across in every direction, so 10 lines is a loose floor for a step of 1.5.
      ASSERT_GE(lines.size(), 10u);
      std::vector<double> offsets;
      for (const line& l : lines) {
        const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
        const double length = std::hypot(dx, dy);
        // A line of zero length would pass the direction check below, 0 against 0.
        ASSERT_GT(length, 1e-9);
        EXPECT_NEAR(std::fabs(dx * d.x + dy * d.y), length, 1e-6);  // along the angle
        offsets.push_back(l.start.x * n.x + l.start.y * n.y);
        // both ends on the square's sides
        for (const xy_point& e : {l.start, l.end}) {
          const bool on_side = std::fabs(e.x) < 1e-6 || std::fabs(e.x - 20) < 1e-6 ||
                               std::fabs(e.y) < 1e-6 || std::fabs(e.y - 20) < 1e-6;
          EXPECT_TRUE(on_side) << e.x << " " << e.y;
        }
      }
      // The lines may come from low to high or from high to low, depending on the start corner.
      // Gaps are bounded only from above, because the last one may be shorter than a step.
      std::vector<double> sorted = offsets;
      std::sort(sorted.begin(), sorted.end());
      for (size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(sorted[i] - sorted[i - 1], step + 1e-6);
      // The box's extent along n: at 45 degrees it runs from -14.14 at (20, 0) to 14.14 at (0,
      // 20).
      double lo = 1e9, hi = -1e9;
      for (const fm_position c : {fm_position(0, 0, 0), fm_position(20, 0, 0),
                                  fm_position(20, 20, 0), fm_position(0, 20, 0)}) {
        lo = std::min(lo, c.x * n.x + c.y * n.y);
        hi = std::max(hi, c.x * n.x + c.y * n.y);
      }
      EXPECT_LE(sorted.front() - lo, step + 1e-6);
      EXPECT_LE(hi - sorted.back(), step + 1e-6);
      delete p;
      delete square;
    }
  }
}

TEST(ParallelPattern, ALineThatOnlyTouchesABoundaryNodeDoesNotCrossThere) {
  const scoped_start_point start_point(0, 0);
  // A notch whose lowest node (10, 4) lies between two higher neighbours.
  kez_wire* notch = make_wire({{0, 0}, {20, 0}, {20, 10}, {10, 4}, {0, 10}, {0, 0}});
  parallel_stroke* p = pattern(notch, 2.0, 0.0);
  p->origin.y = 2.0;  // the next line runs through (10, 4)
  ASSERT_EQ(p->next_stroke(), 1);
  // Counted as a crossing, the touch would cut the line at x = 10; the stroke must span 0 to 20 in
  // one stretch.
  EXPECT_NEAR(p->saved.x, 0.0, 1e-9);
  EXPECT_NEAR(p->pending.x, 20.0, 1e-9);
  EXPECT_NEAR(p->saved.y, 4.0, 1e-9);
  EXPECT_EQ(p->remaining, 0);
  delete p;
  delete notch;
}

TEST(ParallelPattern, ABoundaryNoLineMeetsEndsThePattern) {
  const scoped_start_point start_point(0, 0);
  kez_wire* point = make_wire({{5, 5}, {5, 5}});
  ASSERT_EQ(point->is_closed(), 1);
  parallel_stroke* p = pattern(point, 2.0, 0.0);
  EXPECT_EQ(p->next_stroke(), 0);
  EXPECT_EQ(stroke_valid, 0);
  delete p;
  delete point;
}

TEST(ParallelPattern, ProbeCurveRunsTowardsTheNextStroke) {
  const scoped_start_point start_point(0, 0);
  kez_wire* square = make_wire(square_points(0, 0, 20));
  parallel_stroke* p = pattern(square, 2.0, 0.0);
  // At angle 0 from the lower left corner the lines progress towards +y, so 2.5 from (3, 4) ends
  // at (3, 6.5). The wire returned is the caller's to delete.
  kez_wire* probe = p->probe_curve(fm_position(3, 4, 1), 2.5);
  const std::vector<xyz> points = wire_points(*probe);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[1].x, 3.0, 1e-12);
  EXPECT_NEAR(points[1].y, 6.5, 1e-12);
  delete probe;
  delete p;
  delete square;
}

// A U-shaped boundary is crossed four times by the lines through its arms: one stroke with two
// stretches joined by two lifted points at the clearance height.
TEST(ParallelPattern, ALineCrossingTheBoundaryFourTimesJumpsOverTheOutsideStretch) {
  recording_frame frame;
  const scoped_start_point start_point(0, 0);
  test_model plate(plane_triangles(-5, -5, 35, 25, 3.0, 8, 6), 5.0);
  // The arms cover x from 0 to 10 and from 20 to 30 above y = 10, so a line at y = 15 leaves the
  // boundary at 10 and enters it again at 20.
  kez_wire* u = make_wire({{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20},
                           {0, 20}, {0, 0}});
  parallel_stroke* p = pattern(u, 2.0, 0.0);
  point_cutter cutter(40.0);
  cutter.grid_origin_x = plate.grid()->origin.x;
  cutter.grid_origin_y = plate.grid()->origin.y;
  cutter.cell_size = plate.grid()->cell_size;
  set_step_from_scallop(cutter, *p);
  p->origin.y = 13.0;  // the next line runs at y = 15
  ASSERT_EQ(p->next_stroke(), 1);
  toolpath_seg s;
  drive_stroke(&cutter, plate.grid(), p, nullptr, &s);
  std::vector<int> lifted;
  for (int i = 0; i < s.count(); ++i) {
    const kez_cutter_tip* c = s.at(i);
    EXPECT_NEAR(c->position.y, 15.0, 1e-9);
    if (c->point_class() == kez_class_clearance) {
      lifted.push_back(i);
      EXPECT_EQ(c->position.z, 40.0);
    } else {
      EXPECT_EQ(c->position.z, 3.0);
      EXPECT_TRUE(c->position.x <= 10 + 1e-9 || c->position.x >= 20 - 1e-9) << c->position.x;
    }
  }
  ASSERT_EQ(lifted.size(), 2u);
  // Adjacent indices mean that no point is cut between leaving one arm and entering the other.
  EXPECT_EQ(lifted[1], lifted[0] + 1);
  EXPECT_NEAR(s.at(lifted[0])->position.x, 10.0, 1e-9);
  EXPECT_NEAR(s.at(lifted[1])->position.x, 20.0, 1e-9);
  EXPECT_NEAR(s.at(0)->position.x, 0.0, 1e-9);
  EXPECT_NEAR(s.at(s.count() - 1)->position.x, 30.0, 1e-9);
  s.free_points();
  delete p;
  delete u;
}

}  // namespace
