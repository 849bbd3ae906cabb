// The refinement of straight moves against the gouge check: two locations dropped on either side
// of a roof's ridge or a wall's top, whose straight move cuts into the model, for each cutter;
// after the refinement no move cuts deeper than the tolerance. Moves that cannot stray are left.
#include "engine/finish/chord_refinement.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/flat_cutter.hpp"
#include "engine/finish/taper_cutter.hpp"
#include "engine/finish/tests/ball_cutter_test_helpers.hpp"

namespace {

const double taper_angle = std::atan(0.5) * 180 / std::numbers::pi;  // tip radius 1 at L 4

struct cutter_case {
  const char* name;
  std::unique_ptr<tool> (*make)();
  gouge_cutter shape;
};

const cutter_case cutters[] = {
    {"ball", [] { return std::unique_ptr<tool>(new ball(6, 50, 3, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1)); },
     gouge_cutter::ball(6)},
    {"flat", [] { return std::unique_ptr<tool>(new flat(6, 50, 3, 0, 0, 0, 0, 0, 1, 30, 2, 0.01, 1)); },
     gouge_cutter::flat(6)},
    {"bull-nose",
     [] { return std::unique_ptr<tool>(new fillet(6, 1, 2, 50, 3, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1)); },
     gouge_cutter::bull_nose(6, 1)},
    {"taper",
     [] { return std::unique_ptr<tool>(new taper(1, 6, 50, 4, 0.5, 3, 0, 0, 0, 0, 0, 1, 30, 2, 1)); },
     gouge_cutter::taper(6, 4, taper_angle)},
};


struct move_case {
  const char* name;
  std::vector<test_triangle> (*model)();
  fm_position from, to;  // XY of the two locations
};

const move_case moves[] = {
    // Both ends rest on the slopes, beyond the radius from the ridge.
    {"over the roof's ridge", roof_triangles, {10, 6.43, 0}, {10, 13.37, 0}},
    {"down from the wall's top", stepped_block_triangles, {21.53, 15, 0}, {24.41, 15, 0}},
    {"up onto the wall's top", stepped_block_triangles, {24.23, 15, 0}, {22.61, 15, 0}},
};

// A cutting location where the cutter rests at (x, y), as the cutters emit it.
cutter_location* dropped_location(tool& cutter, fm_grid* grid, double x, double y) {
  cutter.x = x, cutter.y = y;
  EXPECT_NE(cutter.drop_here(grid), 0);
  const fm_position base(x, y, cutter.contact_height - cutter.tip_offset() + cutter.stock_thickness);
  auto* location = new cutter_location(base, cutter.contact_point, cutter.contact_facet->face);
  location->set_point_class(kez_class_cut);
  return location;
}

struct owned_segment {
  toolpath_seg* segment = new toolpath_seg();
  ~owned_segment() {
    segment->free_points();
    delete segment;
  }
};

std::vector<fm_position> positions_of(const toolpath_seg& s) {
  std::vector<fm_position> out;
  for (int i = 0; i < s.count(); ++i) out.push_back(s.at(i)->position);
  return out;
}

TEST(ChordRefinement, MovesOverARidgeOrAWallTopKeepTheTolerance) {
  const scoped_reference_height reference(40);
  for (const move_case& m : moves) {
    const std::vector<test_triangle> triangles = m.model();
    test_model model(triangles, 2.0, 5.0);
    const gouge_mesh mesh(triangles);
    for (const cutter_case& c : cutters) {
      std::unique_ptr<tool> cutter = c.make();
      put_on_grid(*cutter, model.grid());
      owned_segment s;
      s.segment->append(dropped_location(*cutter, model.grid(), m.from.x, m.from.y));
      s.segment->append(dropped_location(*cutter, model.grid(), m.to.x, m.to.y));
      const gouge_report before = check_gouges(mesh, c.shape, positions_of(*s.segment));
      EXPECT_FALSE(before.clean()) << m.name << ", " << c.name << ": the move should cut in";
      const double x = cutter->x, y = cutter->y, height = cutter->contact_height;
      refine_chords(*cutter, model.grid(), s.segment, chord_limits_for(0.01, 0.01));
      // The probes leave the cutter where the stroke left it (a jump or link starts there).
      EXPECT_EQ(cutter->x, x) << m.name << ", " << c.name;
      EXPECT_EQ(cutter->y, y) << m.name << ", " << c.name;
      EXPECT_EQ(cutter->contact_height, height) << m.name << ", " << c.name;
      const gouge_report after = check_gouges(mesh, c.shape, positions_of(*s.segment));
      EXPECT_TRUE(after.clean()) << m.name << ", " << c.name << ": " << after.describe();
      EXPECT_LT(s.segment->count(), 80) << m.name << ", " << c.name;
      for (int i = 1; i < s.segment->count(); ++i)
        EXPECT_EQ(s.segment->at(i)->point_class(), kez_class_cut) << m.name << ", " << c.name;
    }
  }
}

// At a wall's top the drop surface jumps: the move becomes straight up at the lower side and
// across at the top, not a slanted cut through the edge.
TEST(ChordRefinement, AWallTopIsClimbedStraightUp) {
  const scoped_reference_height reference(40);
  const std::vector<test_triangle> triangles = stepped_block_triangles();
  test_model model(triangles, 2.0, 5.0);
  std::unique_ptr<tool> cutter = cutters[1].make();  // the flat
  put_on_grid(*cutter, model.grid());
  owned_segment s;
  s.segment->append(dropped_location(*cutter, model.grid(), 24.23, 15));
  s.segment->append(dropped_location(*cutter, model.grid(), 22.61, 15));
  refine_chords(*cutter, model.grid(), s.segment, chord_limits_for(0.01, 0.01));
  const std::vector<fm_position> path = positions_of(*s.segment);
  int vertical = 0;
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    const fm_position &a = path[k], &b = path[k + 1];
    if (std::hypot(b.x - a.x, b.y - a.y) < 1e-12 && b.z - a.z > 9) {
      ++vertical;
      // Where the disc, 3 wide, just clears the wall at x = 20.
      EXPECT_GT(a.x, 23.0);
      EXPECT_LT(a.x, 23.0 + 0.01);
    }
  }
  EXPECT_EQ(vertical, 1);
}

// The ball's moves within the chord whose sagitta on its radius is the deviation need no drop;
// moves from or to a location that is not a cut are not touched.
TEST(ChordRefinement, LeavesMovesThatCannotStray) {
  const scoped_reference_height reference(40);
  const std::vector<test_triangle> triangles = roof_triangles();
  test_model model(triangles, 2.0, 5.0);
  std::unique_ptr<tool> ball_cutter = cutters[0].make();
  put_on_grid(*ball_cutter, model.grid());
  owned_segment short_moves;
  for (double y = 9.4; y <= 10.6 + 1e-9; y += 0.3)
    short_moves.segment->append(dropped_location(*ball_cutter, model.grid(), 10, y));
  refine_chords(*ball_cutter, model.grid(), short_moves.segment, chord_limits_for(0.01, 0.01));
  EXPECT_EQ(short_moves.segment->count(), 5);

  std::unique_ptr<tool> flat_cutter = cutters[1].make();
  put_on_grid(*flat_cutter, model.grid());
  owned_segment gap;
  gap.segment->append(dropped_location(*flat_cutter, model.grid(), 10, 6.43));
  gap.segment->append(dropped_location(*flat_cutter, model.grid(), 10, 13.37));
  gap.segment->at(1)->set_point_class(kez_class_gap);
  refine_chords(*flat_cutter, model.grid(), gap.segment, chord_limits_for(0.01, 0.01));
  EXPECT_EQ(gap.segment->count(), 2);
}

}  // namespace
