// The rest-machining run: its lines, what it answers without corners or with bad settings, the
// display switch it puts back, the skipped paths, the links between paths, and the face
// boundaries a freed engine builds again.
#include "engine/rough/rest_machining.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/pool_usage.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/engine_lifecycle.hpp"
#include "engine/rough/generation_entries.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/model_boundary_info.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "engine/rough/rest_path_joins.hpp"
#include "engine/rough/tests/support/rest_checks.hpp"
#include "engine/rough/tests/support/rest_run_support.hpp"
#include "engine/rough/tests/support/rest_solids.hpp"
#include "engine/rough/tests/support/rough_run_support.hpp"

namespace {

// A run of the generation entry on a solid, with the frame's lines kept.
struct run_result {
  // Neither 0 nor 1, the answers the tests compare with, so a result that run() never filled fails
  // them.
  int answer = -1;
  fm_toolpath* path = nullptr;
  std::vector<std::string> lines;
  std::vector<std::vector<fm_position>> drawn;
  int points() const {
    int n = 0;
    for (int i = 0; path != nullptr && i < path->segment_count(); ++i) n += path->segment_at(i)->count();
    return n;
  }
  // The result owns the toolpath: its segments are freed by their own call, then the toolpath
  // itself. run() fills the result through a reference, since a copy would share the pointer and
  // free it twice.
  ~run_result() {
    if (path == nullptr) return;
    path->free_segments();
    delete path;
  }
};

// The defaults make a run that succeeds on a solid with corners. As style comes first, {2} changes
// the style and keeps the other values.
struct run_settings {
  int style = 0;
  double previous = 10.0, rest = 4.0, step = 0.5;
  bool box = true, refuse_lead = false;
};

void run(const test_solid& solid, const run_settings& s, run_result& out) {
  recording_frame frame;
  set_rest_messages(frame.messages);
  frame.refuse_lead = s.refuse_lead;
  const test_model model(solid.faces, 5.0, 1.0);
  kez_box box = solid_box(solid);
  // The entry takes no cutter and no step as arguments. They reach it through engine parameters,
  // so they have to be set before the call.
  kez_set_param_by_id(kez_number_left_tool_dia, s.rest);
  kez_set_param_by_id(kez_number_tool_diameter, s.previous);
  kez_set_param_by_id(kez_number_left_mach_style, s.style);
  kez_set_param_by_id(kez_number_left_stp_over, s.step);
  out.answer = kez_gen_leftover_toolpath(model.grid(), s.box ? &box : nullptr, &out.path);
  out.lines = frame.lines;
  out.drawn = frame.polylines;
  // A polyline still being collected counts as drawn too; without this step a run whose last one
  // was never closed would seem to have drawn less.
  if (!frame.pending.empty()) out.drawn.push_back(frame.pending);
}

// Compares whole lines, so "corner" matches neither "searching corners" nor "path 1 of corner 1".
int count(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& l : lines) n += l == text ? 1 : 0;
  return n;
}

class RestMachiningRun : public ::testing::Test {
 protected:
  // run() and the tests write engine parameters that outlive them. The guard is built before the
  // test body and destroyed after it, to keep one test's settings from the next.
  engine_parameters_guard parameters_;
};

TEST_F(RestMachiningRun, ShowsItsSearchCornersPathsAndTiming) {
  const stepping_z_level_clock clock(1500);  // the run reads it at its start and its end
  run_result r;
  run(stepped_block_solid(), {}, r);
  ASSERT_EQ(r.answer, 1);
  ASSERT_GE(r.lines.size(), 3u);
  EXPECT_EQ(r.lines.front(), "searching corners");
  EXPECT_EQ(count(r.lines, "corner"), 2);
  EXPECT_EQ(count(r.lines, "path 1 of corner 1"), 1);
  // The band beside a step is 2.999 wide for these two cutters. At a step of 0.5 that gives 5
  // whole steps plus 1, so six passes and no seventh.
  EXPECT_EQ(count(r.lines, "path 6 of corner 2"), 1);
  EXPECT_EQ(count(r.lines, "path 7 of corner 2"), 0);
  // The clock moves on by 1500 milliseconds between the two readings: 1500 / 60000 = 0.025
  // minutes.
  EXPECT_EQ(r.lines.back(), "total 0.025 min");
}

TEST_F(RestMachiningRun, APieceWithoutConcaveCornersGivesNothingButItsLines) {
  const stepping_z_level_clock clock(600);
  run_result r;
  run(cube_solid(), {}, r);
  EXPECT_EQ(r.answer, 0);
  EXPECT_EQ(r.path, nullptr);
  // The whole list is compared: with no corner found the run still reaches its timing line, 600 /
  // 60000 = 0.010 minutes, but shows no corner or path line.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"searching corners", "total 0.010 min"}));
}

TEST_F(RestMachiningRun, EveryStyleButAlongTheCornerMakesOnePathACorner) {
  for (int style : {1, 2, 3}) {
    SCOPED_TRACE(style);
    run_result r;
    run(pocket_island_solid(), {style}, r);
    ASSERT_EQ(r.answer, 1);
    EXPECT_EQ(count(r.lines, "corner"), 4);
    for (int p = 1; p <= 4; ++p) {
      EXPECT_EQ(count(r.lines, "path 1 of corner " + std::to_string(p)), 1);
      // Corners and paths are numbered from 1 in the texts, so a missing path 2 shows that path 1
      // was the corner's last.
      EXPECT_EQ(count(r.lines, "path 2 of corner " + std::to_string(p)), 0);
    }
  }
}

TEST_F(RestMachiningRun, ThePathsAreDrawnOnlyWhileTheDisplayIsOnAndItsValueComesBack) {
  struct display_case {
    int value;
    bool drawn;
  };
  // The value 5 counts as on and has to come back as 5. A run that restored a plain 1 would pass
  // the first two cases and fail this one.
  for (const display_case c : {display_case{1, true}, display_case{0, false}, display_case{5, true}}) {
    SCOPED_TRACE(c.value);
    kez_param_set_int(&kez_params().external_tp_display, c.value);
    run_result r;
    run(stepped_block_solid(), {2}, r);
    ASSERT_EQ(r.answer, 1);
    EXPECT_EQ(!r.drawn.empty(), c.drawn);
    EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), c.value);
  }
}

TEST_F(RestMachiningRun, RefusedSettingsAnswerNothingAndGiveEveryRecordBack) {
  struct refusal_case {
    std::string name;
    run_settings settings;
    test_solid solid;
    std::string last_line;  // "-" for no line at all
  };
  // A setting departs from the working defaults in one value, so the refusal can be traced to it.
  // The last one also takes style 1, because style 0 makes its paths along the corner and would
  // not reach the step across.
  run_settings no_box, no_lead, no_previous, no_rest, no_step, no_step_across;
  no_box.box = false;
  no_lead.refuse_lead = true;
  no_previous.previous = 0.0;
  no_rest.rest = 0.0;
  no_step.step = 0.0;
  no_step_across.step = 0.0;
  no_step_across.style = 1;
  test_solid one_face;
  // The triangles are those of the stepped block, merged into one face. The shape keeps its
  // concave corners, but there is no second face for a boundary to lie between.
  one_face.faces = {all_triangles(stepped_block_solid().faces)};
  const refusal_case cases[] = {
      {"the method record refused (no box)", no_box, stepped_block_solid(), "-"},
      {"the frame gives no lead", no_lead, stepped_block_solid(), "-"},
      {"a previous cutter of diameter 0", no_previous, stepped_block_solid(), "-"},
      {"a rest cutter of diameter 0", no_rest, stepped_block_solid(), "Cannot set cutter"},
      // Corners found, but a step of 0 makes no path: the toolpath without a point is freed.
      {"a step of 0 along", no_step, stepped_block_solid(), "total 0.000 min"},
      {"a step of 0 across", no_step_across, stepped_block_solid(), "total 0.000 min"},
      // One face: no face boundaries; a line without text.
      {"a one-face model", {}, one_face, ""},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A clock that stands still makes the timing line "total 0.000 min" for the cases that get
    // that far.
    const stepping_z_level_clock clock(0);
    kez_param_set_int(&kez_params().external_tp_display, 1);
    const auto before = pools_in_use<kez_lead, method_var, tool, fm_toolpath, toolpath_seg, cutter_location, kez_wire>();
    {
      // The result and everything run() built are destroyed at the end of this block, before the
      // pools are counted again; a toolpath still held would look like a leak.
      run_result r;
      run(c.solid, c.settings, r);
      EXPECT_EQ(r.answer, 0);
      EXPECT_EQ(r.path, nullptr);
      if (c.last_line == "-") {
        EXPECT_TRUE(r.lines.empty());
      } else {
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(), c.last_line);
      }
    }
    // The extra parentheses keep the commas of the template arguments from being read as
    // separators of macro arguments.
    EXPECT_EQ((pools_in_use<kez_lead, method_var, tool, fm_toolpath, toolpath_seg, cutter_location, kez_wire>()), before);
    EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), 1);
    // Face boundaries live in a list shared between runs, so a refused run that left some there
    // would hand them to the next model.
    EXPECT_EQ(model_boundary_list()->count, 0);
  }
}

TEST_F(RestMachiningRun, OnlyMachiningModeSevenRuns) {
  kez_param_set_int(&kez_params().mach_mode, 3);
  const test_model model(stepped_block_solid().faces, 5.0, 1.0);
  kez_box box = solid_box(stepped_block_solid());
  // An address that is compared but never followed. Unlike a null start value, it shows whether
  // the entry wrote to out at all.
  auto* untouched = reinterpret_cast<fm_toolpath*>(&box);
  fm_toolpath* out = untouched;
  EXPECT_EQ(kez_gen_leftover_toolpath(model.grid(), &box, &out), 0);
  EXPECT_EQ(out, untouched);
  EXPECT_EQ(kez_gen_leftover_toolpath(model.grid(), &box, nullptr), 0);
}

TEST_F(RestMachiningRun, APreviousCutterThatCannotBeMadeLeavesOutAlone) {
  rest_setup setup(stepped_block_solid());
  auto* untouched = reinterpret_cast<fm_toolpath*>(&setup);
  fm_toolpath* out = untouched;
  // The zero is the previous cutter's diameter; the step of 0.5 and style 0 after it are good
  // values, so the refusal comes from the cutter.
  EXPECT_EQ(machine_rest_corners(setup.grid(), setup.rest, setup.method, 0.0, 0.5, 0, &out), 0);
  EXPECT_EQ(out, untouched);
}

TEST_F(RestMachiningRun, AnEngineFreeBetweenTwoRunsMakesTheNextOneBuildItsOwnBoundaries) {
  // A run stopped half-way on one model leaves its face boundaries; the frame frees the engine.
  {
    const test_model first(stepped_block_solid().faces, 5.0, 1.0);
    ASSERT_EQ(build_model_boundary_info(first.grid()), 1);
  }
  // The first model is already destroyed here, so boundaries kept past this call would describe a
  // grid that is gone. The stepped block has 2 corners and the plate with a block has 4, so the
  // count below tells which boundaries the run used.
  kez_free_engine_data();
  kez_init_engine_data();
  run_result r;
  run(plate_block_solid(8.0), {2}, r);
  ASSERT_EQ(r.answer, 1);
  EXPECT_EQ(count(r.lines, "corner"), 4);  // the block's, not the steps'
}

TEST_F(RestMachiningRun, APathWithoutADriverOrWithoutLocationsIsLeftOut) {
  rest_setup setup(stepped_block_solid());
  EXPECT_EQ(drive_rest_path(nullptr, setup.rest, setup.grid(), setup.method, 0, 1), nullptr);
  // Without a segment the walker gives no stroke, and the cutter would be left at the origin.
  auto* point = new kez_wire();
  // Counted before the refusals of the wire with no point and with one point, to show that neither
  // leaves a half-made segment behind. The second point, added later, gives the wire its first
  // stroke.
  const int segments = pool_in_use<toolpath_seg>();
  EXPECT_EQ(drive_rest_path(point, setup.rest, setup.grid(), setup.method, 0, 1), nullptr);
  point->append_point(fm_position(10, 20, 10));
  EXPECT_EQ(drive_rest_path(point, setup.rest, setup.grid(), setup.method, 0, 1), nullptr);
  EXPECT_EQ(pool_in_use<toolpath_seg>(), segments);
  point->append_point(fm_position(11, 20, 10));
  toolpath_seg* cut = drive_rest_path(point, setup.rest, setup.grid(), setup.method, 0, 1);
  ASSERT_NE(cut, nullptr);
  EXPECT_DOUBLE_EQ(cut->at(0)->position.x, 10.0);
  cut->free_points();
  delete cut;
  delete point;
  // Nothing joined: no lead-out either.
  auto* path = new fm_toolpath();
  rest_joiner join{path, setup.method->lead, setup.rest, setup.grid()};
  join.finish();
  EXPECT_EQ(path->segment_count(), 0);
  delete path;
}

// The caller owns the segment until it hands it to a joiner. Both locations get class 3, which
// lets a test see when a link changes one.
toolpath_seg* two_points(const fm_position& a, const fm_position& b) {
  auto* s = new toolpath_seg();
  s->append(new cutter_location(a, a, 3));
  s->append(new cutter_location(b, b, 3));
  return s;
}

TEST_F(RestMachiningRun, LinksRunAtTheHigherOfTheirEndsAndStraightAcrossAtOneHeight) {
  struct link_case {
    std::string name;
    double end_z, start_z;
    std::vector<int> classes;
    int end_class;
  };
  const link_case cases[] = {
      {"one height: straight across", 10, 10, {0, 0}, 0},
      {"up to the next start", 10, 12, {2, 3}, 1},
      {"down to the next start", 12, 10, {2, 3}, 1},
  };
  for (const link_case& c : cases) {
    SCOPED_TRACE(c.name);
    toolpath_seg* previous = two_points({0, 0, c.end_z}, {5, 0, c.end_z});
    toolpath_seg* next = two_points({5, 1, c.start_z}, {0, 1, c.start_z});
    toolpath_seg* link = rest_link_move(nullptr, previous, next, 2);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->count(), 2);
    // Going up from 10 to 12, the height is 12 and both link points lie there: the cutter rises
    // above the end of the previous cut first, then crosses from y 0 to y 1. Going down from 12 to
    // 10 it crosses at 12 as well, and the descent is left to after the link.
    const double h = std::max(c.end_z, c.start_z);
    EXPECT_EQ(link->at(0)->point_class(), c.classes[0]);
    EXPECT_EQ(link->at(1)->point_class(), c.classes[1]);
    EXPECT_DOUBLE_EQ(link->at(0)->position.y, 0.0);
    EXPECT_DOUBLE_EQ(link->at(1)->position.y, 1.0);
    EXPECT_DOUBLE_EQ(link->at(0)->position.z, std::min(h, c.classes[0] == 0 ? c.end_z : h));
    EXPECT_DOUBLE_EQ(link->at(1)->position.z, h);
    // Making the link also rewrites the last location of the previous cut: built with class 3, it
    // ends as 0 before a level link and as 1 before a raised one.
    EXPECT_EQ(previous->at(1)->point_class(), c.end_class);
    // The link is a new segment that neither neighbour takes over, so the three are freed one by
    // one.
    for (toolpath_seg* s : {previous, next, link}) {
      s->free_points();
      delete s;
    }
  }
  toolpath_seg* one = two_points({0, 0, 0}, {1, 0, 0});
  auto* empty = new toolpath_seg();
  EXPECT_EQ(rest_link_move(nullptr, one, nullptr, 2), nullptr);
  EXPECT_EQ(rest_link_move(nullptr, nullptr, one, 2), nullptr);
  EXPECT_EQ(rest_link_move(nullptr, one, empty, 2), nullptr);
  one->free_points();
  delete one;
  delete empty;
}

TEST_F(RestMachiningRun, TheJoinedToolpathBeginsWithALeadInAndEndsWithOneLeadOut) {
  rest_setup setup(stepped_block_solid());
  auto* path = new fm_toolpath();
  rest_joiner first{path, setup.method->lead, setup.rest, setup.grid()};
  first.append(two_points({5, 5, 10}, {5, 30, 10}));
  first.append(two_points({6, 30, 10}, {6, 5, 10}));
  rest_joiner second{path, setup.method->lead, setup.rest, setup.grid()};
  second.append(two_points({25, 5, 20}, {25, 30, 20}));
  second.finish();
  std::string fault;
  // The first two cuts, 1 apart, are joined by a link. The lead-out after them is there although
  // first.finish() is never called, so a new joiner on the same path can follow an unfinished one.
  // finish() then closes the last cut.
  EXPECT_EQ(toolpath_structure(*path, fault), "I C L C O I C O");
  EXPECT_EQ(fault, "");
  // The appended segments belong to the toolpath by now and are freed through it.
  path->free_segments();
  delete path;
}

}  // namespace
