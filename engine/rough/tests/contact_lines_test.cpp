// The contact lines of a corner: where the previous ball changes faces across the element, the
// contacts turned into positions of the rest ball's axis, their fallbacks and cleaning.
#include "engine/rough/contact_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/corner_search.hpp"
#include "engine/rough/model_boundary_info.hpp"
#include "engine/rough/sharp_change.hpp"
#include "engine/rough/tests/support/element_points.hpp"
#include "engine/rough/tests/support/rest_run_support.hpp"
#include "engine/rough/tests/support/rest_solids.hpp"

namespace {

struct lines {
  MCX_Lin_List one, two;
  ~lines() {
    free_contact_line(&one);
    free_contact_line(&two);
  }
  std::vector<fm_position> of(MCX_Lin_List& l) const {
    std::vector<fm_position> out;
    for (int i = 0; i < l.count; ++i) out.push_back(*static_cast<fm_position*>(lin_item_at(&l, i)));
    return out;
  }
};

TEST(ContactLines, ADropRestsTheCutterOnTheModelOrLeavesThePoint) {
  engine_parameters_guard parameters;
  rest_setup run(stepped_block_solid());
  fm_position p(10, 20, 99), contact(1, 2, 3);
  ASSERT_EQ(drop_tool_at(p, contact, run.rest, run.grid()), 1);
  EXPECT_NEAR(p.z, 10.0, 1e-9);  // the tip on the first step
  EXPECT_NEAR(contact.x, 10.0, 1e-9);
  EXPECT_NEAR(contact.z, 10.0, 1e-9);
  fm_position off(200, 20, 99), kept(1, 2, 3);
  EXPECT_EQ(drop_tool_at(off, kept, run.rest, run.grid()), 0);
  EXPECT_EQ(off.z, 99.0);
  EXPECT_EQ(kept.x, 1.0);
}

TEST(ContactLines, AtAWallTheRestBallsAxisComesToTouchTheWallAndTheFloor) {
  engine_parameters_guard parameters;
  const rest_corners c(stepped_block_solid());
  sharp_change_element* foot = c.along_x(20.0);
  ASSERT_NE(foot, nullptr);
  fm_position c1, c2;
  face_change change;
  const int middle = 0;
  const fm_position pencil = foot->find_tool_contacts(middle, c.run.previous, c.run.rest, c1, c2, c.run.grid(), &change);
  EXPECT_TRUE(change.reached_face);
  EXPECT_EQ(change.halvings, 20);
  // Line 1: the rest ball touching the wall, just clear of resting on its edge; with 5 % more it
  // stood 0.1 mm off the wall and left a fin as tall as the previous ball's fillet.
  EXPECT_GT(20.0 - c1.x, 2.0);
  EXPECT_LT(20.0 - c1.x, 2.0 + 0.002);
  const double tip = exact_tip_drop(c.mesh, gouge_cutter::ball(4.0), c1.x, c1.y);
  EXPECT_NEAR(tip, 10.0, 1e-9);  // on the floor, not on the wall's top
  // Line 2: where the previous ball touched the floor, under its axis.
  EXPECT_NEAR(20.0 - c2.x, 5.0, 1e-4);
  // The pencil point as the previous ball probing alone found it: its own change point.
  EXPECT_GT(20.0 - pencil.x, 5.0);
  EXPECT_LT(20.0 - pencil.x, 5.0 + 0.002);

  fm_position r1, r2;
  const fm_position rest_pencil = foot->find_tool_contacts(middle, c.run.rest, nullptr, r1, r2, c.run.grid(), &change);
  EXPECT_GT(20.0 - rest_pencil.x, 2.0);
  EXPECT_LT(20.0 - rest_pencil.x, 2.0 + 0.002);  // touching the wall within the tolerance
}

TEST(ContactLines, TheBisectionStopsOnceBothEndsAgree) {
  engine_parameters_guard parameters;
  rest_setup run(stepped_block_solid());
  // A segment without a plan direction: nothing to move across, the ends agree at once.
  element_of_points upright({{10, 20, 10}, {10, 20, 12}}, 7);
  fm_position c1, c2;
  face_change change;
  upright.element->find_tool_contacts(0, run.previous, run.rest, c1, c2, run.grid(), &change);
  EXPECT_EQ(change.halvings, 1);
  // Across open floor the change is never found: all 20 halvings.
  element_of_points floor({{5, 10, 10}, {5, 30, 10}}, 7);
  floor.element->find_tool_contacts(0, run.previous, run.rest, c1, c2, run.grid(), &change);
  EXPECT_EQ(change.halvings, 20);
  EXPECT_TRUE(change.reached_face);
}

TEST(ContactLines, LinesOfAStepsCornerBoundTheRestMaterial) {
  engine_parameters_guard parameters;
  const rest_corners c(stepped_block_solid());
  sharp_change_element* foot = c.along_x(20.0);
  ASSERT_NE(foot, nullptr);
  lines l;
  const double width = foot->contact_lines(&l.one, &l.two, c.run.previous, c.run.rest, c.run.grid());
  EXPECT_EQ(l.one.count, foot->point_count());
  EXPECT_EQ(l.two.count, foot->point_count());
  EXPECT_GT(foot->point_count(), 2);  // densified: 40 > 4R
  for (const fm_position& p : l.of(l.one)) EXPECT_NEAR(p.x, 20.0 - 2.0 - 0.001, 1e-4);
  for (const fm_position& p : l.of(l.two)) EXPECT_NEAR(p.x, 15.0, 1e-4);
  EXPECT_NEAR(width, 5.0 - 2.0 - 0.001, 1e-4);
}

TEST(ContactLines, FallbacksKeepTheSideAndTheWidthOfTheContactsThatFit) {
  engine_parameters_guard parameters;
  // Along the pocket's wall at x 50 the previous ball rests on the perpendicular walls' tops near
  // either end, so its contacts there do not fit. The fallbacks must stay in the pocket on the
  // floor, where the contacts between them lie: an unsigned carried width put line 1 inside the
  // wall, and the stored widths of the probe put it 1.977 off the wall, under the rest ball's
  // reach of the wall's edge.
  const rest_corners c(pocket_island_solid());
  sharp_change_element* wall = c.along_x(50.0);
  ASSERT_NE(wall, nullptr);
  lines l;
  wall->contact_lines(&l.one, &l.two, c.run.previous, c.run.rest, c.run.grid());
  ASSERT_GT(l.one.count, 2);
  for (const fm_position& p : l.of(l.one)) {
    EXPECT_GT(50.0 - p.x, 2.0) << p.y;
    EXPECT_LT(50.0 - p.x, 2.0 + 0.002) << p.y;
  }
  for (const fm_position& p : l.of(l.two)) EXPECT_NEAR(50.0 - p.x, 5.0, 0.01) << p.y;
}

TEST(ContactLines, AnElementWithoutPointsHasNoWidth) {
  engine_parameters_guard parameters;
  rest_setup run(stepped_block_solid());
  element_of_points none({});
  lines l;
  EXPECT_EQ(none.element->contact_lines(&l.one, &l.two, run.previous, run.rest, run.grid()), -1.0);
  EXPECT_EQ(l.one.count, 0);
}

TEST(ContactLines, CleaningMovesPointsWhereTheLineRunsBack) {
  struct clean_case {
    std::string name;
    std::vector<fm_position> line, cleaned;
  };
  const clean_case cases[] = {
      {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      // A single spike (the line turns back there alone) takes the point after it.
      {"a spike", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.5, 3, 0}, {3, 0, 0}, {4, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
      // A knot of three points that run back: the first and last of them go to their feet on
      // the good segments on either side, the one between to the first foot.
      {"a knot", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3.5, 0, 0}, {2.9, -0.7, 0}, {2.9, 0.7, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.9, 0, 0}, {2.9, 0, 0}, {3.65, 0.45, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}}},
      {"too short to clean", {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}},
  };
  for (const clean_case& c : cases) {
    SCOPED_TRACE(c.name);
    MCX_Lin_List line;
    for (const fm_position& p : c.line) lin_append(&line, new fm_position(p));
    clean_contact_line(&line);
    ASSERT_EQ(line.count, static_cast<int>(c.cleaned.size()));
    for (int i = 0; i < line.count; ++i) {
      const fm_position& p = *static_cast<fm_position*>(lin_item_at(&line, i));
      EXPECT_NEAR(p.x, c.cleaned[i].x, 1e-9) << i;
      EXPECT_NEAR(p.y, c.cleaned[i].y, 1e-9) << i;
    }
    free_contact_line(&line);
  }
}

}  // namespace
