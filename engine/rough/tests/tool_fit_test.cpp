// Whether the cutter can enter a level's pockets, tested against the model, the dropping of the
// pockets it cannot enter, and the touch test that ties new outer levels to the level above.
#include "engine/rough/tool_fit.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/infinite_plane.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/cutter_factory_bull_taper.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_combine.hpp"
#include "engine/rough/model_slicing.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/tests/support/region_walk.hpp"
#include "engine/rough/tests/support/section_checks.hpp"

namespace {

kez_profile* at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

kez_profile* rectangle(double x0, double y0, double x1, double y1, double z, int side) {
  kez_profile* p = make_profile({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}});
  p->side = side;
  return p;
}

std::unique_ptr<tool> cutter_on(const test_model& model, double diameter) {
  std::unique_ptr<tool> cutter(region_test_cutter(diameter, model.grid()));
  return cutter;
}

// The cutters of the fit table: the region tests' flat, or a ball or bull-nose (corner 1) grown
// by an allowance, whose contact radius is larger than half its diameter.
enum class fit_cutter { flat, ball, bull_nose };

std::unique_ptr<tool> cutter_on(const test_model& model, fit_cutter shape, double diameter, double allowance) {
  if (shape == fit_cutter::flat) return cutter_on(model, diameter);
  std::unique_ptr<tool> cutter(shape == fit_cutter::ball
                                   ? make_ball_tool(diameter, 50.0, 100.0, 2.0, allowance, 0.0, 1.0)
                                   : make_bull_tool(diameter, 50.0, 1.0, 100.0, 2.0, allowance, 1.0));
  cutter->grid_origin_x = model.grid()->origin.x;
  cutter->grid_origin_y = model.grid()->origin.y;
  cutter->cell_size = model.grid()->cell_size;
  return cutter;
}

// The closed sections of the model at z (they belong to the lists).
void slice_at(const test_model& model, double z, section_lists& lists) {
  slice_model_at_z(model.grid(), infinite_plane(kez_unit_vector(0, 0, 1), fm_position(0, 0, z)), lists.closed,
                   lists.open);
}

TEST(ToolFit, TheCutterFitsWhereItStandsClearOfTheModel) {
  struct fit_case {
    std::string name;
    test_solid (*solid)();
    double z, diameter;
    int side;          // of the section to test
    bool fits;
    fit_cutter shape = fit_cutter::flat;
    double allowance = 0.0;
  };
  // The pocket around the island leaves 7 between island and wall: a 6 mm cutter grown by 0.2
  // stands there only off the wall by its grown radius. The hole is 14.78 across its flats: a
  // 12 mm ball grown by 1.5 does not fit in it, though half its diameter would.
  const fit_case cases[] = {
      {"hole wider than the cutter: at its centre", through_hole_solid, 10, 14, 1, true},
      {"hole narrower than the cutter", through_hole_solid, 10, 15, 1, false},
      {"pocket whose centre is its island: beside a wall", pocket_island_solid, 11, 4, 1, true},
      {"pocket too narrow beside every wall", pocket_island_solid, 11, 14, 1, false},
      {"pocket at its floor", pocket_island_solid, 8, 4, 1, true},
      {"ball grown by an allowance, beside a wall", pocket_island_solid, 11, 6, 1, true, fit_cutter::ball, 0.2},
      {"bull-nose grown by an allowance, beside a wall", pocket_island_solid, 11, 6, 1, true, fit_cutter::bull_nose,
       0.2},
      {"ball grown wider than the hole by its allowance", through_hole_solid, 5, 12, 1, false, fit_cutter::ball, 1.5},
  };
  for (const fit_case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_model model(c.solid().faces, 5.0, 1.0);
    std::unique_ptr<tool> cutter = cutter_on(model, c.shape, c.diameter, c.allowance);
    section_lists lists;
    slice_at(model, c.z, lists);
    auto* pockets = new MCX_Lin_List();
    for (int i = 0; i < lists.closed->count; ++i)
      if (lists.closed_at(i)->side == c.side) lin_append(pockets, lists.closed_at(i));
    ASSERT_EQ(pockets->count, 1);
    EXPECT_EQ(mark_tool_fit(pockets, cutter.get(), model.grid()), c.fits ? 0 : 1);
    EXPECT_EQ(profile_fits_cutter(*at(pockets, 0)), c.fits);
    lin_destroy(pockets);
  }
}

// A tree over the through-hole block at z 10: an outer island around everything; as pockets the
// hole (with a small island in it) and an open rectangle beside the block.
struct filter_tree {
  kez_profile* outer = rectangle(-20, -20, 80, 50, 10, 0);
  kez_profile* beside = rectangle(45, 0, 75, 30, 10, 1);
  kez_profile* in_hole = rectangle(19, 14, 21, 16, 10, 0);
  kez_profile* hole = nullptr;
  kez_profile_tree* tree = new kez_profile_tree();
  section_lists lists;

  explicit filter_tree(const test_model& model) {
    slice_at(model, 10, lists);
    for (int i = 0; i < lists.closed->count; ++i)
      if (lists.closed_at(i)->side == 1) hole = new kez_profile(*lists.closed_at(i));
    hole->side = 1;
    auto* list = new MCX_Lin_List();
    for (kez_profile* p : {outer, beside, hole, in_hole}) lin_append(list, p);
    build_profile_tree(tree, list);
    lin_destroy(list);
  }
  ~filter_tree() { delete tree; }
};

TEST(ToolFit, OnAFailingPocketLevelUnfitPocketsGoWithWhatTheyHoldAndFitOnesLoseTheirFlag) {
  const test_model model(through_hole_solid().faces, 5.0, 1.0);
  {
    filter_tree t(model);
    ASSERT_EQ(t.tree->level_count, 3);
    std::unique_ptr<tool> cutter = cutter_on(model, 20);
    EXPECT_EQ(filter_unfit_pockets(t.tree, 1, cutter.get(), model.grid()), 1);
    EXPECT_TRUE(profile_excluded(*t.hole));
    EXPECT_TRUE(profile_excluded(*t.in_hole));
    EXPECT_FALSE(profile_excluded(*t.beside));
    EXPECT_FALSE(profile_fits_cutter(*t.beside));
    EXPECT_FALSE(profile_excluded(*t.outer));
  }
  {
    filter_tree t(model);
    std::unique_ptr<tool> cutter = cutter_on(model, 4);
    EXPECT_EQ(filter_unfit_pockets(t.tree, 1, cutter.get(), model.grid()), 0);
    EXPECT_TRUE(profile_fits_cutter(*t.beside));
    EXPECT_TRUE(profile_fits_cutter(*t.hole));
    EXPECT_FALSE(profile_fits_cutter(*t.outer));  // an island level is not tested
    EXPECT_FALSE(profile_excluded(*t.hole));
  }
  {
    // Without islands on top the pockets are levels 1 and 3.
    filter_tree t(model);
    std::unique_ptr<tool> cutter = cutter_on(model, 4);
    EXPECT_EQ(filter_unfit_pockets(t.tree, 0, cutter.get(), model.grid()), 0);
    EXPECT_TRUE(profile_fits_cutter(*t.outer));
    EXPECT_TRUE(profile_fits_cutter(*t.in_hole));
    EXPECT_FALSE(profile_fits_cutter(*t.hole));
  }
}

TEST(ToolFit, ListsTouchWhenAFirstNodeLiesInOrOnTheOtherOrTheWiresCross) {
  struct touch_case {
    std::string name;
    std::vector<double> first, second;  // rectangles x0 y0 x1 y1
    int touch;
  };
  const touch_case cases[] = {
      {"first node inside", {2, 2, 4, 4}, {0, 0, 10, 10}, 1},
      {"first node on the other", {10, 2, 14, 4}, {0, 0, 10, 10}, 1},
      {"crossing without a node inside", {-2, 4, 12, 6}, {0, 0, 10, 10}, 1},
      {"the other inside the first", {0, 0, 10, 10}, {2, 2, 4, 4}, 0},
      {"apart, boxes overlapping only in x", {0, 20, 10, 30}, {0, 0, 10, 10}, 0},
      {"apart", {20, 20, 30, 30}, {0, 0, 10, 10}, 0},
  };
  for (const touch_case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a = new MCX_Lin_List();
    auto* b = new MCX_Lin_List();
    lin_append(a, rectangle(50, 50, 60, 60, 0, 0));  // a pair that never touches comes first
    lin_append(a, rectangle(c.first[0], c.first[1], c.first[2], c.first[3], 0, 0));
    lin_append(b, rectangle(c.second[0], c.second[1], c.second[2], c.second[3], 0, 0));
    EXPECT_EQ(profile_lists_touch(a, b), c.touch);
    for (MCX_Lin_List* l : {a, b}) {
      while (l->count) delete static_cast<kez_profile*>(lin_pop(l));
      lin_destroy(l);
    }
  }
}

}  // namespace
