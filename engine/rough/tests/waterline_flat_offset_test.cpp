// A flat end mill's waterline passes are the level's sections offset by its radius, the offset's
// arcs round the corners turned into chords. A chord lies inside its arc: round a block corner
// that turns by about 19.5 degrees the arc became two chords whose middle stood 0.011 inside the
// radius, and where the offsets of two blocks a little less than the diameter apart meet, the
// crossing of their chords stood inside both. Either way the cutter's side reached into a wall.
// And a hole that one island's offset encloses was cut whole, though another island's offset
// covered part of it. Every move is held to the model, and the passes stay at the offset.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/mesh_builders.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tests/support/parallel_finish_run.hpp"
#include "engine/rough/tests/support/waterline_checks.hpp"
#include "engine/rough/tests/support/waterline_run.hpp"

namespace {

constexpr double block_top = 8.0;

// The upright prism on a counter-clockwise loop at z 0, up to the block top.
test_faces prism(const std::vector<fm_position>& loop) {
  test_faces faces = loop_walls(loop, block_top, true);
  std::vector<fm_position> top = loop;
  for (fm_position& p : top) p.z = block_top;
  faces.push_back(polygon_triangles(loop, kez_vector(0, 0, -1)));
  faces.push_back(polygon_triangles(top, kez_vector(0, 0, 1)));
  return faces;
}

// A block 20 by 12 whose corner at (20, 0) is bevelled: the outline turns there by `turn` degrees,
// then up the side.
test_faces bevelled_block(double turn) {
  const double a = turn * std::numbers::pi / 180;
  const fm_position b(20, 0, 0), c(20 + 5 * std::cos(a), 5 * std::sin(a), 0);
  return prism({fm_position(0, 0, 0), b, c, fm_position(c.x, 12, 0), fm_position(0, 12, 0)});
}

// Two blocks 10 by 10 side by side, `gap` apart in x.
test_faces block_pair(double gap) {
  test_faces faces = prism({fm_position(0, 0, 0), fm_position(10, 0, 0), fm_position(10, 10, 0), fm_position(0, 10, 0)});
  const double x = 10 + gap;
  const test_faces other =
      prism({fm_position(x, 0, 0), fm_position(x + 10, 0, 0), fm_position(x + 10, 10, 0), fm_position(x, 10, 0)});
  faces.insert(faces.end(), other.begin(), other.end());
  return faces;
}

// A square ring 30 wide round a hollow 14 wide, cut through by a slot 3 wide, with a post standing
// in the hollow from (x, y), `side` wide. The ring's offset closes the slot and encloses a hole,
// whose pass was the hole's outline: with a post 1 wide 2 off the hollow's wall it ran straight
// through the post; round a post 3 wide in the middle, whose offset covers all of the hole but
// its corners, 0.5 into it, and round one 4 wide, whose offset covers the whole hole, 1 into it.
test_faces slotted_ring_with_post(double x, double y, double side) {
  test_faces faces = prism({fm_position(0, 0, 0), fm_position(30, 0, 0), fm_position(30, 30, 0),
                            fm_position(16.5, 30, 0), fm_position(16.5, 22, 0), fm_position(22, 22, 0),
                            fm_position(22, 8, 0), fm_position(8, 8, 0), fm_position(8, 22, 0),
                            fm_position(13.5, 22, 0), fm_position(13.5, 30, 0), fm_position(0, 30, 0)});
  const test_faces post =
      prism({fm_position(x, y, 0), fm_position(x + side, y, 0), fm_position(x + side, y + side, 0),
             fm_position(x, y + side, 0)});
  faces.insert(faces.end(), post.begin(), post.end());
  return faces;
}

struct flat_offset_case {
  const char* name;
  test_faces faces;
  double stock;
  int loops;  // per level (the offsets of blocks that meet are one loop)
};

}  // namespace

TEST(WaterlineFlatOffset, PassesRoundCornersAndWhereOffsetsMeetHoldToTheModel) {
  const flat_offset_case cases[] = {
      {"corner turning 19.5 degrees", bevelled_block(19.5), 0.0, 1},
      {"corner turning 19 degrees", bevelled_block(19.0), 0.0, 1},
      {"blocks 5.99 apart", block_pair(5.99), 0.0, 1},
      {"blocks 5.9 apart", block_pair(5.9), 0.0, 1},
      {"blocks 6.58 apart, allowance 0.3", block_pair(6.58), 0.3, 1},
      {"blocks 6.5 apart", block_pair(6.5), 0.0, 2},
      {"a post beside the hole a ring's offset encloses", slotted_ring_with_post(10, 14, 1), 0.0, 2},
      {"a post whose offset leaves the hole's corners", slotted_ring_with_post(13.5, 13.5, 3), 0.0, 5},
      {"a post whose offset covers the hole", slotted_ring_with_post(13, 13, 4), 0.0, 1},
  };
  for (const flat_offset_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<test_triangle> triangles = all_triangles(c.faces);
    const kez_box box = box_of(triangles);
    const test_model model(c.faces, 2.0, 1.0);
    waterline_settings s;
    s.cutter = finish_cutter::flat;
    s.stock = c.stock;
    s.level_step = 2.5;
    s.z_given = true;
    s.max_z = 6.0;
    s.min_z = 1.0;
    const waterline_result run = run_waterline_road(model.grid(), box, s);
    ASSERT_EQ(run.entry_result, 1) << run.error;
    ASSERT_NE(run.toolpath, nullptr);
    const gouge_report moves = check_waterline_moves(gouge_mesh(triangles), s, *run.toolpath);
    EXPECT_TRUE(moves.clean()) << moves.describe();
    const std::vector<waterline_pass> passes = waterline_passes(*run.toolpath);
    EXPECT_EQ(passes.size(), 3u * c.loops);  // levels 6, 3.5 and 1
    EXPECT_EQ(flat_pass_faults(triangles, s.diameter / 2 + s.stock, s.stock, s.tolerance, passes), "");
    release_toolpath(run.toolpath);
  }
}
