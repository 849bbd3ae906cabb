// The machinable region of z levels on the test solids: each level's tree, the pockets the cutter
// cannot enter, the stock on top, a flipped model, the sources that tie a level to the one above,
// and the region against the truth of the triangles at every level.
#include "engine/rough/level_region.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/infinite_plane.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/model_slicing.hpp"
#include "engine/rough/tests/support/region_checks.hpp"
#include "engine/rough/tests/support/region_walk.hpp"
#include "engine/rough/tests/support/section_checks.hpp"

namespace {

// Cuts the test solids at chosen heights and checks the region tree that comes back, together with
// the flags the run keeps beside it. The table tests go through region_walk, which is asked for
// one height after another from the top down, and compare the tree as text, as loops or against
// the triangles. The later tests call level_region directly, where the caller hands in a stock
// contour at the level's z, the run and the region of the level above. There the caller also
// deletes the regions and releases the run's full region, and pool counts show that nothing stays
// behind.
kez_profile* at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

// Five points make the four corners a closed loop, since the last repeats the first. Tests that
// call level_region themselves copy this contour for each level and set the copy's z, because a
// level that succeeds keeps the contour it was given.
std::unique_ptr<kez_profile> stock_box(double x0, double y0, double x1, double y1) {
  return std::unique_ptr<kez_profile>(make_profile({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}));
}

// When tree is "none" the test expects a null tree and goes on to the next level, so the flags in
// such a row are not compared. The values there, as in the cube's row at z -2, state nothing the
// test proves.
struct expected_level {
  double z;
  std::string tree;  // tree_text; "none" for no region
  // The first is read from the tree, the other two from the walk's run after the same level, so
  // they show the state the run is in once that level is done.
  int top_from_slice, island_at_top, parity;
};

// The solid is kept as a function, so the table itself builds no geometry; a solid is made when
// its case runs. stock_reach comes last with a default, so only the row that needs a reach has to
// give one.
struct region_case {
  std::string name;
  std::function<test_solid()> solid;
  double x0, y0, x1, y1;  // the stock
  double diameter;
  std::vector<expected_level> levels;  // from the top down
  double stock_reach = 0.0;
};

// In the tree texts the bars separate tree levels, with the outermost first: S for the stock, 0
// for an island side, 1 for a pocket side. The same solid is often run with two cutters: at z 11
// the pocket with island gives "S | 0 | 1 | 0" for diameter 4, but "S | 0" for diameter 14, where
// the pocket and the island inside it both drop out.
const region_case region_cases[] = {
    {"cube",
     cube_solid, -5, -5, 25, 25, 4,
     {{25, "none", 0, 0, 0}, {15, "S | 0", 0, 1, 1}, {5, "S | 0", 0, 1, 1}, {0, "S | 0", 0, 1, 1}, {-2, "none", 0, 1, 1}}},
    {"through hole, cutter in the hole",
     through_hole_solid, -5, -5, 45, 35, 4,
     {{10, "S | 0 | 1", 0, 1, 1}, {5, "S | 0 | 1", 0, 1, 1}}},
    {"through hole, hole narrower than the cutter",
     through_hole_solid, -5, -5, 45, 35, 20,
     {{10, "S | 0", 0, 1, 1}, {5, "S | 0", 0, 1, 1}}},
    {"pocket with island, cutter fits",
     pocket_island_solid, -5, -5, 65, 45, 4,
     {{17, "S | 0 | 1", 0, 1, 1}, {11, "S | 0 | 1 | 0", 0, 1, 1}, {8, "S | 0 | 1 | 0", 0, 1, 1},
      {5, "S | 0", 0, 1, 1}}},
    {"pocket with island, pocket narrower than the cutter with its island",
     pocket_island_solid, -5, -5, 65, 45, 14,
     {{17, "S | 0 | 1", 0, 1, 1}, {11, "S | 0", 0, 1, 1}, {5, "S | 0", 0, 1, 1}}},
    {"hemisphere on a plate",
     [] { return hemisphere_plate_solid(); }, -35, -35, 35, 35, 4,
     {{26, "none", 0, 0, 0}, {24, "S | 0", 0, 1, 1}, {12, "S | 0", 0, 1, 1}, {3, "S | 0", 0, 1, 1}}},
    {"stepped block",
     stepped_block_solid, -5, -5, 65, 45, 4,
     {{25, "S | 0", 0, 1, 1}, {15, "S | 0", 0, 1, 1}, {5, "S | 0", 0, 1, 1}}},
    {"T-shaped block: the slab overhangs the post",
     t_block_solid, -5, -5, 55, 45, 4,
     {{16, "S | 0", 0, 1, 1}, {6, "S | 0", 0, 1, 1}}},
    {"tower in a moat: two outer levels appear below the tower's foot",
     tower_moat_solid, -5, -5, 65, 65, 4,
     {{15, "S | 0", 0, 1, 1}, {8, "S | 0 | 1 | 0", 0, 1, 1}, {3, "S | 0", 0, 1, 1}}},
    {"cavity: the stock inside the block around the hole",
     through_hole_solid, 10, 5, 30, 25, 4,
     {{10, "1", 1, 0, 1}, {5, "1", 1, 0, 1}}},
    {"cavity narrower than the cutter: nothing to cut, but the model is reached",
     through_hole_solid, 10, 5, 30, 25, 20,
     {{10, "", 1, 0, 1}, {5, "none", 0, 0, 1}}},
    {"a section that only touches the stock",
     cube_solid, 20, -5, 40, 25, 4,
     {{10, "S | 0", 0, 1, 1}}},
    {"a section outside the stock",
     cube_solid, 30, 30, 40, 40, 4,
     {{10, "none", 0, 0, 0}}},
    {"sections crossing the stock with every node outside it; below, a section around it",
     stepped_block_solid, 5, 5, 55, 35, 4,
     {{25, "S | 0", 0, 1, 1}, {15, "S | 0", 0, 1, 1}, {5, "none", 0, 1, 1}}},
    {"sections beside the stock, within its reach; below, a section around it beyond the reach",
     stepped_block_solid, 22, 5, 38, 35, 4,
     {{25, "S | 0", 0, 1, 1}, {15, "S | 0", 0, 1, 1}, {5, "none", 0, 1, 1}}, 3.0},
    {"a section beside the stock, without a reach",
     stepped_block_solid, 22, 5, 38, 35, 4,
     {{25, "none", 0, 0, 0}}},
    {"a post too thin to keep its section",
     [] { return test_solid{{box_triangles({10, 10, 0}, {10.05, 10.05, 20})}, {}}; }, 0, 0, 20, 20, 4,
     {{10, "none", 0, 0, 0}}},
};

TEST(LevelRegion, TreesOfEachLevelOnTheTestSolids) {
  for (const region_case& c : region_cases) {
    SCOPED_TRACE(c.name);
    const test_model model(c.solid().faces, 5.0, 1.0);
    std::unique_ptr<tool> cutter(region_test_cutter(c.diameter, model.grid()));
    // The stock box is a temporary that dies at the end of this statement, so the walk may use it
    // only while it is being constructed and must not keep a reference to it.
    region_walk walk(model.grid(), cutter.get(), *stock_box(c.x0, c.y0, c.x1, c.y1),
                     level_region_settings{0, 0, c.stock_reach});
    for (const expected_level& e : c.levels) {
      SCOPED_TRACE("z " + std::to_string(e.z));
      const kez_profile_tree* tree = walk.level(e.z);
      // A missing region can also mean that the stock lies wholly in the material. These rows are
      // the other kind, so the flag for that has to stay 0.
      if (e.tree == "none") {
        EXPECT_EQ(tree, nullptr);
        EXPECT_EQ(walk.run().stock_in_material, 0);
        continue;
      }
      // An assertion rather than an expectation, because the lines below read through the pointer.
      // A failure here ends the whole test, including the cases that would follow.
      ASSERT_NE(tree, nullptr);
      EXPECT_EQ(tree_text(tree), e.tree);
      EXPECT_EQ(tree->top_from_slice, e.top_from_slice);
      EXPECT_EQ(walk.run().island_at_top, e.island_at_top);
      EXPECT_EQ(walk.run().parity, e.parity);
    }
  }
}

// Instead of expected trees, this test compares each region with the solid's own triangles, so a
// new solid needs only a stock box and a height range. It runs down through the heights with one
// walk per case and skips those without a region.
TEST(LevelRegion, TheRegionOfEveryLevelIsWhatTheCutterReachesFromAbove) {
  struct grid_case {
    std::string name;
    std::function<test_solid()> solid;
    double x0, y0, x1, y1, top, bottom;
    level_region_settings settings{};
    // Levels run from top, included, to bottom, excluded. The cube goes 24, 23, ... 0, which is 25
    // levels; the notched rim with step 0.5 goes 6, 5.5, ... -0.5, which is 14. Steps of 1 and 0.5
    // are exact in binary, so z meets whole-number heights without rounding error.
    double step = 1.0;
  };
  const grid_case cases[] = {
      {"cube", cube_solid, -5, -5, 25, 25, 24, -1},
      {"through hole", through_hole_solid, -5, -5, 45, 35, 18, -1},
      {"pocket with island", pocket_island_solid, -5, -5, 65, 45, 23, -1},
      {"hemisphere on a plate", [] { return hemisphere_plate_solid(); }, -35, -35, 35, 35, 27, -1},
      {"stepped block", stepped_block_solid, -5, -5, 65, 45, 33, -1},
      {"T-shaped block", t_block_solid, -5, -5, 55, 45, 23, -1},
      {"tower in a moat", tower_moat_solid, -5, -5, 65, 65, 28, -1},
      {"cavity", through_hole_solid, 10, 5, 30, 25, 18, -1},
      {"stepped block, the stock across its walls", stepped_block_solid, 5, 5, 55, 35, 33, -1},
      {"pocket with island wound inward", [] { return inside_out(pocket_island_solid()); }, -5, -5, 65, 45, 23, -1,
       {1, 1}},
      {"tower in a moat wound inward", [] { return inside_out(tower_moat_solid()); }, -5, -5, 65, 65, 28, -1, {1, 1}},
      {"a rim vertex on a level: two islands touching there", notched_rim_solid, -5, -5, 25, 15, 6, -1, {}, 0.5},
  };
  for (const grid_case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_solid solid = c.solid();
    const std::vector<test_triangle> triangles = all_triangles(solid.faces);
    const test_model model(solid.faces, 5.0, 1.0);
    std::unique_ptr<tool> cutter(region_test_cutter(2, model.grid()));
    std::unique_ptr<kez_profile> stock = stock_box(c.x0, c.y0, c.x1, c.y1);
    region_walk walk(model.grid(), cutter.get(), *stock, c.settings);
    // Counts the levels that were really compared. Levels without a region are skipped, so without
    // this count a case whose levels all came back null would pass with nothing checked.
    int regions = 0;
    // Steps that meet the solids' faces exactly and between them.
    for (double z = c.top; z > c.bottom; z -= c.step) {
      const kez_profile_tree* tree = walk.level(z);
      if (tree == nullptr) continue;
      ++regions;
      // The model is sliced here once more at the same z, apart from the walk, so the check gets
      // section loops that did not pass through the region code.
      section_lists section;
      slice_model_at_z(model.grid(), infinite_plane(kez_unit_vector(0, 0, 1), fm_position(0, 0, z)), section.closed,
                       section.open);
      EXPECT_EQ(region_grid_faults(tree, triangles, walk.stock(), z, c.top, section.closed, 41), "");
    }
    EXPECT_GT(regions, 5);
  }
}

// A test solid wound inward, with its record saying so, gives the regions of the solid wound
// outward: the same trees, sides and flags, the same loops.
TEST(LevelRegion, AFlippedModelWithItsSettingsGivesTheRegionsOfTheModelWoundOutward) {
  struct flip_case {
    std::string name;
    std::function<test_solid()> solid;
    double x0, y0, x1, y1;
    std::vector<double> levels;
  };
  const flip_case cases[] = {
      {"cube", cube_solid, -5, -5, 25, 25, {18, 12, 6, 0}},
      {"pocket with island", pocket_island_solid, -5, -5, 65, 45, {17, 11, 5}},
      {"tower in a moat", tower_moat_solid, -5, -5, 65, 65, {20, 15, 8, 3}},
  };
  for (const flip_case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_model outward(c.solid().faces, 5.0, 1.0);
    const test_model inward(inside_out(c.solid()).faces, 5.0, 1.0);
    // One cutter and one stock serve both models, so a difference between the two walks can come
    // only from the winding and the settings.
    std::unique_ptr<tool> cutter(region_test_cutter(4, outward.grid()));
    std::unique_ptr<kez_profile> stock = stock_box(c.x0, c.y0, c.x1, c.y1);
    // Each model has its own walk and thus its own run. Both are taken through the same heights in
    // step, so at each comparison they have the same levels behind them.
    region_walk out(outward.grid(), cutter.get(), *stock);
    region_walk in(inward.grid(), cutter.get(), *stock, level_region_settings{1, 1});
    for (double z : c.levels) {
      SCOPED_TRACE("z " + std::to_string(z));
      const kez_profile_tree* a = out.level(z);
      const kez_profile_tree* b = in.level(z);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(tree_text(b), tree_text(a));
      EXPECT_EQ(b->top_from_slice, a->top_from_slice);
      EXPECT_EQ(in.run().island_at_top, out.run().island_at_top);
      EXPECT_EQ(in.run().parity, out.run().parity);
      // Tree levels count from 1 while the profiles in a level's list count from 0. The inner loop
      // stops at the shorter of the two lists to stay within both, so a difference in their
      // lengths is not reported here.
      for (int j = 1; j <= a->level_count; ++j)
        for (int i = 0; i < a->level_list(j)->count && i < b->level_list(j)->count; ++i)
          EXPECT_EQ(loop_difference(wire_points(*at(b->level_list(j), i)), wire_points(*at(a->level_list(j), i))), "")
              << "level " << j << " profile " << i;
    }
  }
}

// At a later level the profiles that descend from a pocket above point at that pocket in the
// region above, or at nothing: never into the full region above, which the level frees.
TEST(LevelRegion, SourcesPointIntoTheRegionAboveOrNowhere) {
  const test_model model(pocket_island_solid().faces, 5.0, 1.0);
  std::unique_ptr<tool> cutter(region_test_cutter(4, model.grid()));
  std::unique_ptr<kez_profile> stock = stock_box(-5, -5, 65, 45);
  // A tree that has nothing to do with the run: its one square starts at (100, 100), far outside
  // the stock that ends at (65, 45). Handed in as the region above, it must give no profile a
  // source.
  kez_profile_tree* elsewhere = new kez_profile_tree();
  {
    auto* list = new MCX_Lin_List();
    lin_append(list, make_profile(square_points(100, 100, 5)));
    build_profile_tree(elsewhere, list);
    // Frees the list alone; the square lives on in the tree. The same pattern, a list that only
    // carries profiles into build_profile_tree, holds wherever these tests build a tree.
    lin_destroy(list);
  }
  enum class above { region, elsewhere, none };
  for (above given : {above::region, above::elsewhere, above::none}) {
    SCOPED_TRACE(static_cast<int>(given));
    // A new run for each pass, so the full region left by the level at 17 belongs to this pass and
    // is released at its end.
    level_region_run run;
    kez_profile_tree* top = nullptr;
    auto* section = new kez_profile(*stock);
    section->set_z(17);
    // The flag after the cutter is 1 for the first level of a run and 0 for later ones. The level
    // at 17 is computed in all three passes, even where its region is not handed on, because the
    // level at 11 needs the run it leaves.
    ASSERT_EQ(level_region(17, section, model.grid(), {}, cutter.get(), 1, run, nullptr, &top), 1);
    kez_profile_tree* previous = given == above::region ? top : given == above::elsewhere ? elsewhere : nullptr;
    kez_profile_tree* below = nullptr;
    section = new kez_profile(*stock);
    section->set_z(11);
    ASSERT_EQ(level_region(11, section, model.grid(), {}, cutter.get(), 0, run, previous, &below), 1);
    ASSERT_EQ(tree_text(below), "S | 0 | 1 | 0");
    // Third field of "S | 0 | 1 | 0", hence tree level 3: the pocket, whose island first shows at
    // this lower height.
    kez_profile* pocket = at(below->level_list(3), 0);
    if (given == above::region) {
      ASSERT_NE(pocket->source, nullptr);
      // Being equal to the pocket is not enough: the source has to be one of the profiles that top
      // itself holds, as the full region may hold a loop of the same shape.
      EXPECT_EQ(lin_find(top->profiles, pocket->source, nullptr), 1);
      EXPECT_EQ(pocket->source->side, 1);
      EXPECT_EQ(pocket->source->same_as(*pocket), 1);
    } else {
      EXPECT_EQ(pocket->source, nullptr);
    }
    // Covers the remaining profiles too. In the passes with an unrelated tree or none, the right
    // side of the condition is false, so every source must be null.
    for (int i = 0; i < below->profiles->count; ++i) {
      const kez_profile* s = at(below->profiles, i)->source;
      EXPECT_TRUE(s == nullptr || (given == above::region && lin_find(top->profiles, s, nullptr)));
    }
    // Deleted only now because the checks above follow sources from below into top. Deleting the
    // regions does not release the full region, which needs its own call.
    delete below;
    delete top;
    release_full_region(run);
  }
  // Shared by all three passes, so it is freed after the loop and not with the regions of a pass.
  delete elsewhere;
}

TEST(LevelRegion, AStockWhollyInTheMaterialHasNoRegionAndSaysSo) {
  struct case_ {
    std::string name;
    double x0, y0, x1, y1;
    // All three stocks give a null region at z 10, and this flag alone tells them apart: 1 for the
    // box in solid material, 0 for the box in the hole and for the one beside the block.
    int in_material;
  };
  const case_ cases[] = {
      {"inside the block beside the hole", 1, 1, 5, 5, 1},
      {"inside the hole", 17, 12, 23, 18, 0},
      {"beside the block", 50, 0, 60, 10, 0},
  };
  const test_model model(through_hole_solid().faces, 5.0, 1.0);
  std::unique_ptr<tool> cutter(region_test_cutter(2, model.grid()));
  for (const case_& c : cases) {
    SCOPED_TRACE(c.name);
    region_walk walk(model.grid(), cutter.get(), *stock_box(c.x0, c.y0, c.x1, c.y1));
    EXPECT_EQ(walk.level(10), nullptr);
    EXPECT_EQ(walk.run().stock_in_material, c.in_material);
  }
}

TEST(LevelRegion, ARegionOwnsItsProfilesAndTheStockWhileTheRunOwnsTheFullRegion) {
  const test_model model(pocket_island_solid().faces, 5.0, 1.0);
  std::unique_ptr<tool> cutter(region_test_cutter(4, model.grid()));
  std::unique_ptr<kez_profile> stock = stock_box(-5, -5, 65, 45);
  // Taken after the model, cutter and stock exist, since these outlive the comparison at the end
  // and so count equally on both sides.
  const auto before = pools_in_use<kez_profile, kez_coords, MCX_Lin_List, MCX_Lin_Node, kez_profile_tree, kez_box>();
  {
    level_region_run run;
    kez_profile_tree* above = nullptr;
    for (double z : {19.0, 11.0, 5.0}) {
      auto* section = new kez_profile(*stock);
      section->set_z(z);
      kez_profile_tree* region = nullptr;
      // above is null only at 19, so the first-level flag is 1 there and 0 at 11 and 5. The region
      // above is an input of this call and can be deleted only once the new region exists.
      ASSERT_EQ(level_region(z, section, model.grid(), {}, cutter.get(), above == nullptr, run, above, &region), 1);
      delete above;
      above = region;
    }
    // Below the model: no region, and the stock copy stays the caller's.
    auto* section = new kez_profile(*stock);
    section->set_z(-3);
    // Starts as a non-null address that is never read through, so the null found afterwards proves
    // that the call itself cleared the result.
    kez_profile_tree* region = reinterpret_cast<kez_profile_tree*>(&run);
    EXPECT_EQ(level_region(-3, section, model.grid(), {}, cutter.get(), 0, run, above, &region), 0);
    EXPECT_EQ(region, nullptr);
    // The call returned 0 and did not take the contour, so it is deleted here. After a return of
    // 1, deleting it would free it twice, as the region then owns it.
    delete section;
    delete above;
    release_full_region(run);
  }
  // The extra parentheses keep the macro from splitting its argument at the commas of the template
  // list.
  EXPECT_EQ((pools_in_use<kez_profile, kez_coords, MCX_Lin_List, MCX_Lin_Node, kez_profile_tree, kez_box>()), before);
}

}  // namespace
