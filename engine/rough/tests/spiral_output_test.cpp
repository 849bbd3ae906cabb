// The spiral roughing toolpath over a stack's levels: the exact moves of one region, regions
// joined at depth or by a lift, drill points that a region's entry uses or not, the pass numbers
// across levels, the ramp approach, the walk along a bridge contour, and no toolpath without a
// region, the start belonging to the first region output.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/tests/support/clearing_fixture.hpp"
#include "engine/rough/tests/support/region_walk.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

std::vector<xyz> rectangle(double x0, double y0, double x1, double y1, double z) {
  return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}};
}

// Each segment as "pass: (x y z class)...".
std::vector<std::string> segments_text(const fm_toolpath& toolpath) {
  std::vector<std::string> out;
  for (int i = 0; i < toolpath.segment_count(); ++i) {
    const toolpath_seg* s = toolpath.segment_at(i);
    std::string text = std::to_string(s->pass_number) + ":";
    for (int k = 0; k < s->count(); ++k) {
      const kez_cutter_tip* t = s->at(k);
      char buffer[80];
      std::snprintf(buffer, sizeof buffer, " (%g %g %g %d)", t->position.x, t->position.y, t->position.z, t->point_class());
      text += buffer;
    }
    out.push_back(text);
  }
  return out;
}

class SpiralOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    rough_->start_x = -5;
    rough_->start_y = -5;
    rough_->start_z = 60;
  }
  void TearDown() override {
    if (toolpath_ != nullptr) {
      toolpath_->free_segments();
      delete toolpath_;
    }
  }
  // A level at z whose tree holds the pocket 0..40 (the corridor's obstacle), with regions of one
  // contour each (and the child regions given).
  kez_stack_level* level(int n, double z, const std::vector<kez_spiral_toolpath_region*>& regions) {
    auto* list = new MCX_Lin_List();
    lin_append(list, make_profile(rectangle(0, 0, 40, 40, z)));
    auto* tree = new kez_profile_tree();
    build_profile_tree(tree, list);
    lin_destroy(list);
    tree->top_from_slice = 1;
    stack_.add_level(n, z, tree);
    kez_stack_level* made = stack_.level_at(stack_.level_count);
    made->regions = new MCX_Lin_List();
    for (kez_spiral_toolpath_region* r : regions) lin_append(made->regions, r);
    return made;
  }
  static kez_spiral_toolpath_region* region(const std::vector<std::vector<xyz>>& contours) {
    auto* r = new kez_spiral_toolpath_region();
    for (const std::vector<xyz>& c : contours) r->add_contour(make_profile(c));
    return r;
  }
  void drill(double x, double y, double z) {
    if (stack_.final_drill_points == nullptr) stack_.final_drill_points = new MCX_Lin_List();
    lin_append(stack_.final_drill_points, new fm_position(x, y, z));
  }
  std::vector<std::string> assemble() {
    stack_.assemble_spiral_toolpath(rough_.get(), cutter_.get(), &toolpath_);
    return toolpath_ != nullptr ? segments_text(*toolpath_) : std::vector<std::string>{};
  }
  engine_parameters_guard parameters_;
  clearing_scope scope_;
  std::unique_ptr<kez_rough_mthd_var> rough_{clearing_record()};  // step 3, z step 2, clearance 50, feed 2
  std::unique_ptr<tool> cutter_{region_test_cutter(6.0)};
  kez_stack stack_;
  fm_toolpath* toolpath_ = nullptr;
};

TEST_F(SpiralOutput, OneRegionOnOneLevelStartsComesDownCutsItsRingsAndLifts) {
  level(1, 10, {region({rectangle(3, 3, 37, 37, 10), rectangle(6, 6, 34, 34, 10)})});
  EXPECT_EQ(assemble(), (std::vector<std::string>{
                            "1: (-5 -5 60 3) (3 3 50 3) (3 3 12 4)",
                            "1: (3 3 10 0) (37 3 10 0) (37 37 10 0) (3 37 10 0) (3 3 10 0)",
                            "1: (6 6 10 0) (34 6 10 0) (34 34 10 0) (6 34 10 0) (6 6 10 5)",
                            "1: (6 6 12 1) (6 6 50 2)",
                        }));
}

TEST_F(SpiralOutput, RegionsCloseTogetherAreJoinedAtDepthOthersByALift) {
  // The second region starts 1 from where the first ends: no retract. The third lies beyond the
  // island of the level (its corridor is crossed): a lift, the first region's end in class 5.
  kez_stack_level* l = level(1, 10, {region({rectangle(3, 3, 13, 13, 10)}), region({rectangle(4, 3, 12, 9, 10)}),
                                      region({rectangle(30, 3, 36, 9, 10)})});
  kez_profile* island = make_profile(rectangle(20, 0, 24, 40, 10));
  lin_append(l->tree->profiles, island);
  l->tree->first_at_level(1)->add_child(island);
  EXPECT_EQ(assemble(), (std::vector<std::string>{
                            "1: (-5 -5 60 3) (3 3 50 3) (3 3 12 4)",
                            "1: (3 3 10 0) (13 3 10 0) (13 13 10 0) (3 13 10 0) (3 3 10 0)",
                            "1: (4 3 10 0) (12 3 10 0) (12 9 10 0) (4 9 10 0) (4 3 10 5)",
                            "1: (4 3 12 1) (4 3 50 2) (30 3 50 3) (30 3 12 4)",
                            "1: (30 3 10 0) (36 3 10 0) (36 9 10 0) (30 9 10 0) (30 3 10 5)",
                            "1: (30 3 12 1) (30 3 50 2)",
                        }));
}

TEST_F(SpiralOutput, ADrillPointOnTheContourBecomesItsStartOneAboveItIsNeverUsed) {
  struct row {
    std::string name;
    fm_position drill;
    std::vector<std::string> entry;
  } rows[] = {
      {"on the contour: plunged at, cut from there to the contour's start", {20, 3, 10},
       {"1: (-5 -5 60 3) (20 3 50 3) (20 3 12 4) (20 3 10 0) (37 3 10 0) (37 37 10 0) (3 37 10 0) (3 3 10 0)",
        "1: (3 3 10 0) (20 3 10 0) (37 3 10 0) (37 37 10 0) (3 37 10 0) (3 3 10 5)"}},
      {"a level below serves this one too", {20, 3, 4},
       {"1: (-5 -5 60 3) (20 3 50 3) (20 3 12 4) (20 3 10 0) (37 3 10 0) (37 37 10 0) (3 37 10 0) (3 3 10 0)",
        "1: (3 3 10 0) (20 3 10 0) (37 3 10 0) (37 37 10 0) (3 37 10 0) (3 3 10 5)"}},
      {"above the contour's level: never used", {20, 3, 10.00001},
       {"1: (-5 -5 60 3) (3 3 50 3) (3 3 12 4)", "1: (3 3 10 0) (37 3 10 0) (37 37 10 0) (3 37 10 0) (3 3 10 5)"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    TearDown();
    toolpath_ = nullptr;
    stack_.destroy();
    level(1, 10, {region({rectangle(3, 3, 37, 37, 10)})});
    drill(r.drill.x, r.drill.y, r.drill.z);
    std::vector<std::string> got = assemble();
    ASSERT_EQ(got.size(), 3u);
    got.pop_back();
    EXPECT_EQ(got, r.entry);
  }
}

TEST_F(SpiralOutput, TheFirstRegionOfALowerLevelLiftsWithTheNumberOfTheLevelAbove) {
  level(1, 10, {region({rectangle(3, 3, 37, 37, 10)})});
  level(2, 8, {region({rectangle(3, 3, 37, 37, 8)})});
  EXPECT_EQ(assemble(), (std::vector<std::string>{
                            "1: (-5 -5 60 3) (3 3 50 3) (3 3 12 4)",
                            "1: (3 3 10 0) (37 3 10 0) (37 37 10 0) (3 37 10 0) (3 3 10 5)",
                            "1: (3 3 12 1) (3 3 50 2) (3 3 50 3) (3 3 10 4)",
                            "2: (3 3 8 0) (37 3 8 0) (37 37 8 0) (3 37 8 0) (3 3 8 5)",
                            "2: (3 3 10 1) (3 3 50 2)",
                        }));
}

TEST_F(SpiralOutput, ARampStartsItsApproachAZStepAndTheFeedDistanceAboveTheLevel) {
  kez_param_set_int(&kez_params().rough_entry_type, 1);
  kez_param_set_double(&kez_params().ramp_angle, 5);
  level(1, 10, {region({rectangle(3, 3, 37, 37, 10)})});
  level(2, 7, {region({rectangle(3, 3, 37, 37, 7)})});
  const std::vector<std::string> got = assemble();
  ASSERT_EQ(got.size(), 5u);
  // The first level ramps down the record's z step (2), the second the 3 to the level above. The
  // ramp of 2 at 5 degrees runs 22.86: it starts 22.86 before the contour's end, at (3, 25.86).
  EXPECT_EQ(got[0], "1: (-5 -5 60 3) (3 25.8601 50 3) (3 25.8601 14 4) (3 25.8601 12 4)");
  // The lower level ramps 3 at 5 degrees, 34.29: its approach lies above (3.29, 37).
  EXPECT_EQ(got[2], "1: (3 3 12 1) (3 3 50 2) (3.29016 37 50 3) (3.29016 37 12 4) (3.29016 37 10 4)");
  EXPECT_EQ(got[3].substr(0, 2), "2:");
  EXPECT_EQ(rough_->current_z_step, 3.0);
}

// A region whose only contour is its bridge contour, entered by a ramp: the ramp comes down onto
// the bridge, and the walk along it to the child region is its only cut.
TEST_F(SpiralOutput, ARampOntoABridgeContourIsFollowedByTheWalkAlongIt) {
  kez_param_set_int(&kez_params().rough_entry_type, 1);
  kez_param_set_double(&kez_params().ramp_angle, 45);
  for (int style : {0, 1}) {
    SCOPED_TRACE("milling style " + std::to_string(style));
    TearDown();
    toolpath_ = nullptr;
    stack_.destroy();
    rough_->milling_style = static_cast<std::int16_t>(style);
    kez_spiral_toolpath_region* parent = region({rectangle(3, 3, 37, 37, 10)});
    kez_spiral_toolpath_region* child = region({rectangle(6, 10, 20, 20, 10)});
    child->bridge = fm_position(3, 15, 10);
    parent->contour_at(0)->insert_point(child->bridge);
    parent->add_child_region(child);
    parent->add_key_point(new kez_key_point(3, 15, 10));
    level(1, 10, {parent});
    const std::vector<std::string> got = assemble();
    ASSERT_EQ(got.size(), 6u);
    // The descent ends on the bridge contour's start (3, 3) at the level.
    EXPECT_NE(got[1].find(" (3 3 10 0)"), std::string::npos);
    EXPECT_EQ(got[1].find(" 0)"), got[1].rfind(" 0)"));  // no lap of cutting before the walk
    const std::string to_key = style == 0 ? "1: (3 3 10 0) (37 3 10 0) (37 37 10 0) (3 37 10 0) (3 15 10 0)"
                                          : "1: (3 3 10 0) (3 15 10 0)";
    EXPECT_EQ(got[2], to_key);
    EXPECT_EQ(got[3].substr(0, 16), "1: (6 10 10 0) (");
    // The ramp's start, 2 before the bridge's end, stays a node of it.
    const std::string rest = style == 0 ? "1: (3 15 10 0) (3 5 10 0) (3 3 10 5)"
                                        : "1: (3 15 10 0) (3 37 10 0) (37 37 10 0) (37 3 10 0) (5 3 10 0) (3 3 10 5)";
    EXPECT_EQ(got[4].substr(0, rest.size()), rest);
  }
}

TEST_F(SpiralOutput, NoRegionOnAnyLevelIsNoToolpath) {
  level(1, 10, {});
  level(2, 8, {});
  toolpath_ = reinterpret_cast<fm_toolpath*>(this);
  stack_.assemble_spiral_toolpath(rough_.get(), cutter_.get(), &toolpath_);
  EXPECT_EQ(toolpath_, nullptr);
}

// The first level has no region: the start move and the missing lift belong to the first region
// output (as written it lifted from (0, 0, 0)); the numbers stay those of the levels.
TEST_F(SpiralOutput, TheStartBelongsToTheFirstRegionOutputWhereverItLies) {
  level(1, 10, {});
  level(2, 8, {region({rectangle(3, 3, 37, 37, 8)})});
  EXPECT_EQ(assemble(), (std::vector<std::string>{
                            "1: (-5 -5 60 3) (3 3 50 3) (3 3 10 4)",
                            "2: (3 3 8 0) (37 3 8 0) (37 37 8 0) (3 37 8 0) (3 3 8 5)",
                            "1: (3 3 10 1) (3 3 50 2)",
                        }));
}

}  // namespace
