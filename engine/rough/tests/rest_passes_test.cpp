// The paths of a corner: passes along it between its contact lines, one zig-zag across it, and
// the pencil path.
#include "engine/rough/rest_passes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/wire.hpp"
#include "engine/rough/contact_lines.hpp"
#include "engine/rough/corner_search.hpp"
#include "engine/rough/model_boundary_info.hpp"
#include "engine/rough/sharp_change.hpp"
#include "engine/rough/tests/support/element_points.hpp"
#include "engine/rough/tests/support/rest_run_support.hpp"

namespace {

struct line_pair {
  MCX_Lin_List one, two;
  line_pair(const std::vector<fm_position>& a, const std::vector<fm_position>& b) {
    for (const fm_position& p : a) lin_append(&one, new fm_position(p));
    for (const fm_position& p : b) lin_append(&two, new fm_position(p));
  }
  ~line_pair() {
    free_contact_line(&one);
    free_contact_line(&two);
  }
};

struct path_list {
  MCX_Lin_List paths;
  ~path_list() {
    for (int i = 0; i < paths.count; ++i) delete static_cast<kez_wire*>(lin_item_at(&paths, i));
    lin_clear(&paths);
  }
  kez_wire* at(int i) { return static_cast<kez_wire*>(lin_item_at(&paths, i)); }
  std::vector<fm_position> points(int i) {
    std::vector<fm_position> out;
    kez_wire* w = at(i);
    for (kez_coords* n = w->first_node(); n != nullptr; n = w->next_node()) out.push_back(n->point());
    return out;
  }
};

TEST(RestPasses, PassesGoFromBothSidesTowardsTheMiddleAlternatingInDirection) {
  // Line 1 along y 0, line 2 along y 3.2, from x 0 to x 10.
  struct pass_case {
    std::string name;
    double width, step;
    std::vector<double> ys;        // of the passes in list order
    std::vector<bool> reversed;
  };
  const pass_case cases[] = {
      {"width 3.2, step 1: four passes", 3.2, 1.0, {0, 3.2, 3.2 / 3, 6.4 / 3}, {true, false, true, false}},
      {"width 3, step 1: also four, at shares of the lines' distance", 3.0, 1.0, {0, 3.2, 3.2 / 3, 6.4 / 3},
       {true, false, true, false}},
      {"width 2, step 1", 2.0, 1.0, {0, 3.2, 1.6}, {true, false, true}},
      {"narrower than a step: one pass on line 1", 0.4, 1.0, {0}, {true}},
  };
  for (const pass_case& c : cases) {
    SCOPED_TRACE(c.name);
    line_pair lines({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, {{0, 3.2, 0}, {5, 3.2, 0}, {10, 3.2, 0}});
    path_list p;
    passes_between_lines(&lines.one, &lines.two, c.step, c.width, &p.paths);
    ASSERT_EQ(p.paths.count, static_cast<int>(c.ys.size()));
    for (int k = 0; k < p.paths.count; ++k) {
      const std::vector<fm_position> pts = p.points(k);
      ASSERT_EQ(pts.size(), 3u);
      for (const fm_position& q : pts) EXPECT_NEAR(q.y, c.ys[k], 1e-9) << k;
      EXPECT_EQ(pts.front().x > pts.back().x, c.reversed[k]) << k;
    }
  }
}

TEST(RestPasses, ClosedPassesKeepTheirDirectionAndBadStepsOrWidthsGiveNone) {
  line_pair square({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}},
                   {{-2, -2, 0}, {12, -2, 0}, {12, 12, 0}, {-2, 12, 0}, {-2, -2, 0}});
  path_list closed;
  passes_between_lines(&square.one, &square.two, 1.0, 2.8, &closed.paths);
  ASSERT_EQ(closed.paths.count, 3);
  for (int k = 0; k < 3; ++k) {
    const std::vector<fm_position> pts = closed.points(k);
    EXPECT_GT(pts[1].x, pts[0].x) << k;  // as the lines run
  }
  struct refusal_case {
    std::string name;
    double step, width;
  };
  const refusal_case refusals[] = {{"step 0", 0.0, 3.0}, {"step 1e-6", 1e-6, 3.0}, {"negative step", -1, 3.0},
                                   {"no width (an element without points)", 0.5, -1.0}};
  for (const refusal_case& c : refusals) {
    SCOPED_TRACE(c.name);
    line_pair lines({{0, 0, 0}, {10, 0, 0}}, {{0, 3, 0}, {10, 3, 0}});
    path_list along, across;
    passes_between_lines(&lines.one, &lines.two, c.step, c.width, &along.paths);
    EXPECT_EQ(along.paths.count, 0);
    zigzag_between_lines(&lines.one, &lines.two, c.step, &across.paths);
    EXPECT_EQ(across.paths.count, c.width < 0 ? 1 : 0);  // the zig-zag reads no width
  }
}

TEST(RestPasses, TheZigZagLegsCrossTheBandAStepApart) {
  struct zigzag_case {
    std::string name;
    std::vector<fm_position> one, two;
    double step;
    std::vector<fm_position> path;
  };
  const zigzag_case cases[] = {
      {"two lines of one segment", {{0, 0, 0}, {3, 0, 0}}, {{0, 2, 0}, {3, 2, 0}}, 1.0,
       {{0, 2, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {2, 2, 0}, {2, 0, 0}, {3, 0, 0}, {3, 2, 0}}},
      // What is left of one pair of segments is carried to the next: legs stay a step apart.
      {"lengths carried over", {{0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}}, {{0, 2, 0}, {1.5, 2, 0}, {3, 2, 0}}, 1.0,
       {{0, 2, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {2, 2, 0}, {2, 0, 0}, {3, 0, 0}, {3, 2, 0}}},
      // Line 2 twice as long: its legs' ends step by the step, line 1's by half of it.
      {"lines of two lengths", {{0, 0, 0}, {2, 0, 0}}, {{0, 2, 0}, {4, 2, 0}}, 2.0,
       {{0, 2, 0}, {0, 0, 0}, {1, 0, 0}, {2, 2, 0}, {4, 2, 0}, {2, 0, 0}}},
  };
  for (const zigzag_case& c : cases) {
    SCOPED_TRACE(c.name);
    line_pair lines(c.one, c.two);
    path_list p;
    zigzag_between_lines(&lines.one, &lines.two, c.step, &p.paths);
    ASSERT_EQ(p.paths.count, 1);
    const std::vector<fm_position> pts = p.points(0);
    ASSERT_EQ(pts.size(), c.path.size());
    for (std::size_t k = 0; k < pts.size(); ++k) {
      EXPECT_NEAR(pts[k].x, c.path[k].x, 1e-6) << k;
      EXPECT_NEAR(pts[k].y, c.path[k].y, 1e-6) << k;
    }
  }
  line_pair empty({}, {});
  path_list none;
  zigzag_between_lines(&empty.one, &empty.two, 1.0, &none.paths);
  EXPECT_EQ(none.paths.count, 0);
}

// The centre of the rest ball dropped at (x, y), by brute force.
fm_position dropped_centre(const gouge_mesh& mesh, const fm_position& p) {
  return fm_position(p.x, p.y, exact_tip_drop(mesh, gouge_cutter::ball(4.0), p.x, p.y) + 2.0);
}

TEST(RestPasses, BesideAWallThePassesKeepThePlanStep) {
  engine_parameters_guard parameters;
  rest_corners s(stepped_block_solid());
  path_list p;
  s.corners.passes_along_corner(0, s.run.previous, s.run.rest, s.run.grid(), 0.5, &p.paths);
  // The band from the rest ball touching the wall to the previous ball's floor contact, 2.999
  // wide: whole-part(2.999 / 0.5) + 1 = 6 passes, 0.5998 apart.
  ASSERT_EQ(p.paths.count, 6);
  std::vector<double> xs;
  for (int k = 0; k < p.paths.count; ++k) xs.push_back(p.points(k)[0].x);
  std::sort(xs.begin(), xs.end());
  for (std::size_t k = 0; k + 1 < xs.size(); ++k) EXPECT_NEAR(xs[k + 1] - xs[k], 2.999 / 5, 1e-4);
  EXPECT_NEAR(xs.back(), 20.0 - 2.001, 1e-4);
}

TEST(RestPasses, BesideASteepFaceThePassesKeepTheStepAlongTheCuttersWay) {
  engine_parameters_guard parameters;
  // At the hemisphere's foot the band begins on the dome, whose foot stands 82 degrees steep: a
  // plan step there is seven steps on the dome. Consecutive passes, dropped, lie at most about
  // a step apart at every point.
  rest_corners s(hemisphere_plate_solid());
  ASSERT_EQ(s.corners.element_count(), 1);
  path_list p;
  const double step = 0.5;
  s.corners.passes_along_corner(0, s.run.previous, s.run.rest, s.run.grid(), step, &p.paths);
  ASSERT_GT(p.paths.count, 6);
  const int points = static_cast<int>(p.points(0).size());
  for (int j = 0; j < points; j += 7) {
    std::vector<std::pair<double, fm_position>> across;  // by distance from the dome's axis
    for (int k = 0; k < p.paths.count; ++k) {
      const std::vector<fm_position> pts = p.points(k);
      // Closed passes all run the same way: point j of each lies on one line across the band.
      across.emplace_back(std::hypot(pts[j].x, pts[j].y), dropped_centre(s.mesh, pts[j]));
    }
    std::sort(across.begin(), across.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k + 1 < across.size(); ++k)
      EXPECT_LT(fm_position::distance(across[k].second, across[k + 1].second), 1.15 * step) << j << " " << k;
  }
}

TEST(RestPasses, APencilPathFollowsItsCornerAndEndsWhereTheCornerMeetsAThirdFace) {
  engine_parameters_guard parameters;
  rest_corners pocket(pocket_island_solid());
  bool checked = false;
  for (int i = 0; i < pocket.corners.element_count(); ++i) {
    if (std::fabs(pocket.corners.element(i)->position(0).x - 50.0) > 1e-9) continue;
    path_list p;
    pocket.corners.pencil_pass(i, pocket.run.rest, pocket.run.grid(), &p.paths);
    ASSERT_EQ(p.paths.count, 1);
    const std::vector<fm_position> pts = p.points(0);
    double low = 1e9, high = -1e9;
    for (const fm_position& q : pts) {
      EXPECT_NEAR(50.0 - q.x, 2.001, 1e-4);
      low = std::min(low, q.y), high = std::max(high, q.y);
    }
    // The pocket runs from y 8 to 32: the rest ball fits the corner from 2 inside either end.
    EXPECT_GT(low, 10.0 - 1e-6);
    EXPECT_LT(low, 10.1);
    EXPECT_LT(high, 30.0 + 1e-6);
    EXPECT_GT(high, 29.9);
    checked = true;
  }
  EXPECT_TRUE(checked);

  // Round the hemisphere's foot the pencil path gets more points than the element has corners.
  rest_corners dome(hemisphere_plate_solid());
  path_list d;
  const int corners = dome.corners.element(0)->point_count();
  dome.corners.pencil_pass(0, dome.run.rest, dome.run.grid(), &d.paths);
  ASSERT_EQ(d.paths.count, 1);
  EXPECT_GT(d.at(0)->count, corners);
}

TEST(RestPasses, NoPencilPathWhereTheRestCutterNeverComesOntoTheFace) {
  engine_parameters_guard parameters;
  rest_setup run(stepped_block_solid());
  // An element of the first step's face (7) drawn on the top step: the cutter never lands on 7.
  element_of_points off({{50, 10, 30}, {50, 30, 30}}, 7);
  sharp_change_boundary corners;
  corners.add(off.take());
  path_list p;
  corners.pencil_pass(0, run.rest, run.grid(), &p.paths);
  EXPECT_EQ(p.paths.count, 0);
}

}  // namespace
