// The roughing method and generation entries: the checks and their texts, the milling-style
// correction, the stock contour the run works on, bad inputs refused, and the road from
// triangles through the entries with the recording frame.
#include "engine/rough/rough_generation_entries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/cutter_entries.hpp"
#include "engine/rough/rough_method_entries.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"

namespace {

// Comparisons with this value are false, so a check written as "less than or equal to zero" would
// let it pass. The cases below need it refused for the scale and for the step over.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The values of a roughing operation, valid unless a case changes one.
struct rough_values {
  bool box = true;
  double min_rough_all = 0.5, step_over = 3, z_step_over = 2, clearance = 40, feed_distance = 2;
  double stroke_angle = 30, min_stepfor = 0.05, ftol = 0.01, scale = 1;
  // The entries take 0 and 1 as they are; 0 is counter-clockwise, the value an out-of-range style
  // is replaced with.
  std::int16_t milling_style = 0;
};

struct entry_result {
  int result;
  // Belongs to the test that made the call and is deleted there; null after a refusal.
  kez_rough_mthd_var* record;
  std::vector<std::string> lines;
  kez_box box;
};

// Makes one call of either method entry and keeps what it showed. The spiral entry has no stroke
// angle among its arguments, so a change to that value can matter to the zig-zag alone.
entry_result call(bool zigzag, const rough_values& v) {
  recording_frame frame;
  // The record starts as a non-null address that is never followed, so a null after a refusal must
  // have been written by the entry. The box is given by its largest corner first, then its
  // smallest.
  entry_result out{0, reinterpret_cast<kez_rough_mthd_var*>(&frame), {}, kez_box(fm_position(10, 20, 30), fm_position(-1, -2, -3))};
  kez_box* box = v.box ? &out.box : nullptr;
  out.result = zigzag ? kez_set_rough_zigzag_method_var(box, v.min_rough_all, v.step_over, v.z_step_over, v.clearance,
                                                        v.feed_distance, 1, 0, 0, 1, v.stroke_angle, 1, v.min_stepfor,
                                                        v.ftol, v.milling_style, v.scale, &out.record)
                      : kez_set_rough_spiral_method_var(box, v.min_rough_all, v.step_over, v.z_step_over, v.clearance,
                                                        v.feed_distance, 1, 0, 0, v.min_stepfor, v.ftol,
                                                        v.milling_style, 1, v.scale, &out.record);
  out.lines = frame.lines;
  return out;
}

TEST(RoughMethodEntries, EachCheckFailsAloneWithItsTextAndLeavesTheBoxUnscaled) {
  struct check_case {
    std::string name;
    // Changes a fresh set of valid values, so cases do not build on one another.
    void (*change)(rough_values&);
    std::string text;  // empty: accepted
    bool zigzag_only = false;
  };
  // The first case has two faults and expects the scale's text, which puts the scale before the
  // box; the last one puts the box before the rest. The step over is judged after scaling:
  // 0.0000005 is refused at scale 1, but at scale 10 it becomes 0.000005 and passes, so the
  // smallest step accepted lies between those two.
  const check_case cases[] = {
      {"scale 0 and no box: only the scale", [](rough_values& v) { v.scale = 0, v.box = false; }, "Incorrect scale factor"},
      {"scale not a number", [](rough_values& v) { v.scale = not_a_number; }, "Incorrect scale factor"},
      {"no box", [](rough_values& v) { v.box = false; }, "Bounding Box not correct"},
      {"negative allowance", [](rough_values& v) { v.min_rough_all = -0.001; },
       "Face thickness ( Roughing allowance ) less than 0.0"},
      {"no allowance is allowed", [](rough_values& v) { v.min_rough_all = 0; }, ""},
      {"step over 0", [](rough_values& v) { v.step_over = 0; }, "Step over less than or equal to zero"},
      {"step over 0.0000005 at scale 1", [](rough_values& v) { v.step_over = 0.0000005; },
       "Step over less than or equal to zero"},
      {"step over 0.0000005 at scale 10", [](rough_values& v) { v.step_over = 0.0000005, v.scale = 10; }, ""},
      {"step over not a number", [](rough_values& v) { v.step_over = not_a_number; },
       "Step over less than or equal to zero"},
      {"z step over 0", [](rough_values& v) { v.z_step_over = 0; }, "Z Step over less than or equal to zero"},
      {"negative stroke angle", [](rough_values& v) { v.stroke_angle = -1; }, "Stroke Angle negative", true},
      {"minimum step forward 0", [](rough_values& v) { v.min_stepfor = 0; }, "Incorrect minimum step forward"},
      {"everything wrong: the first check wins",
       [](rough_values& v) { v.box = false, v.min_rough_all = -1, v.step_over = 0, v.z_step_over = 0, v.min_stepfor = 0; },
       "Bounding Box not correct"},
  };
  for (bool zigzag : {false, true}) {
    for (const check_case& c : cases) {
      SCOPED_TRACE(std::string(zigzag ? "zig-zag: " : "spiral: ") + c.name);
      rough_values v;
      c.change(v);
      entry_result r = call(zigzag, v);
      // A zig-zag-only case is run through the spiral entry as well, where the same values have to
      // be accepted.
      const bool refused = !c.text.empty() && (zigzag || !c.zigzag_only);
      EXPECT_EQ(r.result, refused ? 0 : 1);
      if (refused) {
        EXPECT_EQ(r.record, nullptr);
        EXPECT_EQ(r.lines, std::vector<std::string>{c.text});
        // The scale that is not a number is the telling case here: multiplied by it, 10 would no
        // longer equal 10. The other refusals have scale 1 or no box, where scaling could not be
        // seen.
        EXPECT_EQ(r.box.max_x, 10);
        EXPECT_EQ(r.box.min_z, -3);
      } else {
        ASSERT_NE(r.record, nullptr);
        EXPECT_TRUE(r.lines.empty());
        // An accepted call scales the caller's own box in place: at scale 10 its 10 becomes 100.
        // Using the same box for a second call would scale it twice.
        EXPECT_EQ(r.box.max_x, 10 * v.scale);
        EXPECT_EQ(r.record->box, &r.box);
        EXPECT_EQ(r.record->step_over, v.step_over * v.scale);
        EXPECT_EQ(r.record->z_step_over, v.z_step_over * v.scale);
        delete r.record;
      }
    }
  }
}

TEST(RoughMethodEntries, AMillingStyleOutsideItsRangeBecomesCounterClockwiseWithItsOwnText) {
  struct style_case {
    bool zigzag;
    std::int16_t style;
    std::int16_t stored;
    std::vector<std::string> lines;
  };
  // A wrong style is corrected, not refused: the answer stays 1 and the record stores 0. The two
  // entries word the correction differently, so their texts are not interchangeable.
  const style_case cases[] = {
      {false, -1, 0, {"Wrong Direction - Setting to CCW"}},
      {false, 2, 0, {"Wrong Direction - Setting to CCW"}},
      {false, 1, 1, {}},
      {true, -1, 0, {"Wrong Direction - Setting milling style to CCW"}},
      {true, 5, 0, {"Wrong Direction - Setting milling style to CCW"}},
      {true, 0, 0, {}},
  };
  for (const style_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.zigzag) + " " + std::to_string(c.style));
    rough_values v;
    v.milling_style = c.style;
    entry_result r = call(c.zigzag, v);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.record->milling_style, c.stored);
    EXPECT_EQ(r.lines, c.lines);
    delete r.record;
  }
  // A refused entry shows only its check, not the correction.
  rough_values v;
  v.milling_style = 7;
  v.step_over = 0;
  // The correction comes after the checks, so a refused call never reaches it. It gives no record
  // either, which leaves nothing to delete here.
  EXPECT_EQ(call(true, v).lines, std::vector<std::string>{"Step over less than or equal to zero"});
}

// The collinear points go first (in 3D), then every point takes the first one's height.
TEST(RoughGenerationEntries, TheRunWorksOnTheStockContourWithoutCollinearPointsFlattenedToItsFirstPoint) {
  // The point (10, 0, 7) lies on the straight line between its neighbours and goes. In plan (10,
  // 10, 4) does too, but the line from (20, 10, 1) to (0, 10, 2) passes it at height 1.5, so it
  // stays. Flattening first would put it on that line and lose it: the order of the two steps
  // decides the result.
  std::unique_ptr<kez_wire> stock(
      make_wire({{0, 0, 7}, {10, 0, 7}, {20, 0, 7}, {20, 10, 1}, {10, 10, 4}, {0, 10, 2}, {0, 0, 7}}));
  std::unique_ptr<kez_profile> copy(planar_stock_copy(*stock));
  EXPECT_EQ(loop_difference(wire_points(*copy), {{0, 0, 7}, {20, 0, 7}, {20, 10, 7}, {10, 10, 7}, {0, 10, 7}, {0, 0, 7}}),
            "");
  EXPECT_EQ(stock->count, 7);  // the caller's contour as it was
}

// The inputs of a generation call on the cube: a spiral record, a rough flat cutter from the
// cutter entry, the stock rectangle around the cube.
struct generation_inputs {
  // First among the members, so the frame is there before the entries are called in the
  // constructor and goes after everything else.
  recording_frame frame;
  test_model model{cube_solid().faces, 5.0, 1.0};
  // A member and not a local of the constructor, because the record keeps a pointer to the
  // caller's box and reads it later.
  kez_box box{fm_position(12, 12, 10), fm_position(-2, -2, 0)};
  kez_rough_mthd_var* record = nullptr;
  tool* cutter = nullptr;
  std::unique_ptr<kez_wire> stock{make_wire({{-5, -5}, {25, -5}, {25, 25}, {-5, 25}, {-5, -5}})};

  explicit generation_inputs(bool zigzag, double scale = 1) {
    // The texts have to be in place before a generation call, whose lines are compared with them.
    set_rough_messages(frame.messages);
    const int made = zigzag ? kez_set_rough_zigzag_method_var(&box, 0.2, 1.5, 2.5, 20, 1, 0, 0, 0, 1, 0, 1, 0.05, 0.01, 0,
                                                              scale, &record)
                            : kez_set_rough_spiral_method_var(&box, 0.2, 1.5, 2.5, 20, 1, 0, 0, 0, 0.05, 0.01, 0, 0,
                                                              scale, &record);
    EXPECT_EQ(made, 1);
    // The cutter entry takes the record just made, so the method entry has to come first.
    EXPECT_EQ(kez_set_rough_flat_cutter(3, 30, record, &cutter), 1);
  }
  ~generation_inputs() {
    delete cutter;
    delete record;
  }
};

TEST(RoughGenerationEntries, RefuseMissingInputsWithNoToolpathAndTouchNothing) {
  generation_inputs in(false);
  drill_list drills({{1, 1, 1}});
  // A contour that exists but has no node, which a check for null alone would let through.
  std::unique_ptr<kez_wire> empty(new kez_wire());
  struct refusal {
    std::string name;
    const kez_wire* stock;
    fm_grid* grid;
    tool* cutter;
    kez_rough_mthd_var* record;
    MCX_Lin_List* drills;
  };
  const refusal cases[] = {
      {"no stock contour", nullptr, in.model.grid(), in.cutter, in.record, drills.list()},
      {"an empty stock contour", empty.get(), in.model.grid(), in.cutter, in.record, drills.list()},
      {"no grid", in.stock.get(), nullptr, in.cutter, in.record, drills.list()},
      {"no cutter", in.stock.get(), in.model.grid(), nullptr, in.record, drills.list()},
      {"no record", in.stock.get(), in.model.grid(), in.cutter, nullptr, drills.list()},
      {"no drill list", in.stock.get(), in.model.grid(), in.cutter, in.record, nullptr},
  };
  // Counted once the inputs exist, so that just what the refused calls make and fail to free would
  // show.
  const auto before = pools_in_use<kez_profile, kez_coords, MCX_Lin_List, fm_position>();
  for (const refusal& c : cases) {
    // Both entries have the same signature, so one loop can call them through a pointer.
    for (auto* entry : {kez_gen_rough_spiral_toolpath, kez_gen_rough_zigzag_toolpath}) {
      SCOPED_TRACE(c.name);
      // Not null at the start: the null expected below shows that a refusal clears the caller's
      // pointer and does not merely leave it.
      auto* out = reinterpret_cast<fm_toolpath*>(&in);
      EXPECT_EQ(entry(c.stock, 0, 10, c.grid, c.cutter, nullptr, c.record, c.drills, &out), 0);
      EXPECT_EQ(out, nullptr);
    }
  }
  EXPECT_TRUE(in.frame.lines.empty());
  // The generation entries change the caller's drill points in place when they run; an unchanged
  // height shows that the refusal came before that.
  EXPECT_EQ(drills.points()[0].z, 1);
  EXPECT_EQ((pools_in_use<kez_profile, kez_coords, MCX_Lin_List, fm_position>()), before);
  // Without a place for the toolpath the call is refused as well, although its other inputs are
  // good.
  EXPECT_EQ(kez_gen_rough_spiral_toolpath(in.stock.get(), 0, 10, in.model.grid(), in.cutter, nullptr, in.record,
                                          drills.list(), nullptr),
            0);
}

// From triangles through the method, cutter and generation entries, with the frame's lines. Spiral
// roughing clears its levels (one progress line per contour, on top of the lines here); zig-zag
// clearing is not built yet and answers no toolpath.
TEST(RoughGenerationEntries, RunTheLevelsFromTrianglesWithTheFramesLines) {
  struct road_case {
    std::string name;
    bool zigzag, generate;
    std::vector<std::string> tail;  // after the level lines
  };
  // The texts are compared exactly, and the two styles differ: the spiral's "Ordering Toolpath "
  // ends in a space, while the zig-zag's does not and is followed by a scaling line. With
  // toolpaths off no such line appears.
  const road_case cases[] = {
      {"spiral, toolpaths off", false, false, {}},
      {"zig-zag, toolpaths off", true, false, {}},
      {"spiral, toolpaths on", false, true,
       {"Computing Final Drill Points", "Ordering Toolpath ", "Updating Final Drill Points"}},
      {"zig-zag, toolpaths on", true, true,
       {"Computing Final Drill Points", "Ordering Toolpath", "Scaling Toolpath", "Updating Final Drill Points"}},
  };
  for (const road_case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_parameters_guard guard;
    kez_param_set_int(&kez_params().generate_toolpath, c.generate ? 1 : 0);
    // Given in the caller's unit. At scale 2 the record has to end with 8, which the last check of
    // the loop reads.
    kez_param_set_double(&kez_params().start_x, 4);
    // One clock step is 6000 / 60000 = 0.1 minutes. It falls into the run, so the run and the
    // total show 0.100 and the setup 0.000.
    const stepping_z_level_clock clock(6000);
    // Scale 2: the cube of 20 in engine units is 10 in the caller's; z from 12 down to 0 in
    // steps of 2.5 gives 24, 19, 14, 9, 4 and 0 in engine units.
    generation_inputs in(c.zigzag, 2);
    // These coordinates are in engine units, twice the caller's.
    drill_list drills({{2, 4, 6}});
    flat_land_list flats({});
    auto* out = reinterpret_cast<fm_toolpath*>(&in);
    const auto entry = c.zigzag ? kez_gen_rough_zigzag_toolpath : kez_gen_rough_spiral_toolpath;
    // With toolpaths on, both styles answer 1 and give a toolpath. With them off the levels are
    // still run and shown, but the answer is 0 and out is set to null.
    const bool clears = c.generate;
    EXPECT_EQ(entry(in.stock.get(), 0, 12, in.model.grid(), in.cutter, flats.list(), in.record, drills.list(), &out),
              clears ? 1 : 0);
    EXPECT_EQ(out != nullptr, clears);
    if (out != nullptr) {
      out->free_segments();
      delete out;
    }
    // A step of 5 engine units below 4 would give -1, under the bottom, so the sixth and last
    // level is placed at 0.
    std::vector<std::string> lines = {"level 1", "level 2", "level 3", "level 4", "level 5", "level 6"};
    lines.insert(lines.end(), c.tail.begin(), c.tail.end());
    for (const char* t : {"setup 0.000", "run 0.100", "total 0.100"}) lines.push_back(t);
    // The number of contour lines depends on how many rings the levels hold, so they are taken out
    // before the comparison.
    EXPECT_EQ(without_contour_lines(in.frame.lines), lines);
    // Only the spiral rings show their progress.
    EXPECT_EQ(contour_line_count(in.frame.lines) > 0, clears && !c.zigzag);
    // The caller's point comes back in its unit. Every first contour of the stock around the
    // cube runs on the stock contour and is entered from outside: no plunge point is added.
    ASSERT_EQ(drills.points().size(), 1u);
    // Divided by the scale: 2 / 2 = 1 here and 6 / 2 = 3 for the height. This holds with toolpaths
    // off too.
    EXPECT_EQ(drills.points()[0].x, 1);
    EXPECT_EQ(drills.points()[0].z, 3);
    EXPECT_EQ(in.record->start_x, 8);
  }
}

}  // namespace
