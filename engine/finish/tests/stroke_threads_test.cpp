// Strokes cut on worker threads: the toolpath of every thread count is the one-thread toolpath,
// point for point, for the four cutters and the four drive patterns, on a terrain of 16 200
// triangles; an escape stops the workers and keeps nothing; a stroke cut by a fresh copy of a
// cutter is the stroke the cutter itself cuts after other work.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/test_meshes.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/cutter_factory.hpp"
#include "engine/finish/cutter_factory_bull_taper.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/parallel_stroke.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/radial_stroke.hpp"
#include "engine/finish/spiral_stroke.hpp"
#include "engine/finish/stroke_workers.hpp"
#include "engine/finish/tool.hpp"

namespace {

constexpr double clearance = 30.0;

enum class shape { ball, flat, bull, taper };
enum class pattern_kind { parallel, spiral, radial, curve };

const char* name_of(shape s) {
  switch (s) {
    case shape::ball: return "ball";
    case shape::flat: return "flat";
    case shape::bull: return "bull";
    case shape::taper: return "taper";
  }
  return "";
}

const char* name_of(pattern_kind p) {
  switch (p) {
    case pattern_kind::parallel: return "parallel";
    case pattern_kind::spiral: return "spiral";
    case pattern_kind::radial: return "radial";
    case pattern_kind::curve: return "curve";
  }
  return "";
}

tool* make_cutter(shape s, double scallop = 0.0) {
  tool* t = nullptr;
  switch (s) {
    case shape::ball: t = make_ball_tool(6, 50, clearance, 2, 0, scallop, 1); break;
    case shape::flat: t = make_flat_tool(6, 50, clearance, 2, 0, scallop, 1); break;
    case shape::bull: t = make_bull_tool(6, 50, 1, clearance, 2, 0, 1); break;
    case shape::taper: t = make_taper_tool(6, 50, 4, 15, clearance, 2, 0, 1); break;
  }
  if (t != nullptr) t->min_z = -50;
  return t;
}

kez_transf identity() {
  kez_transf t;
  kez_transf::set_identity(&t);
  return t;
}

// The patterns over the square 8..52 of the 60 mm terrain; each owns what it is given except the
// boundary and curve of the caller.
driver* make_pattern(pattern_kind p, kez_wire* boundary, kez_wire* curve, double step) {
  const double tol = 0.05, min_step = 0.05;
  switch (p) {
    case pattern_kind::parallel: {
      auto* d = new parallel_stroke(boundary, identity(), step, 0.0, tol, min_step, 1, 1, 0, 1);
      d->set_direction(0);
      d->toggle_direction();
      return d;
    }
    case pattern_kind::spiral: {
      auto* ring = new kez_profile();
      fill_wire(*ring, square_points(8, 8, 44));
      return new spiral_stroke(ring, identity(), step, 0.0, tol, min_step, 1, 1, 1);
    }
    case pattern_kind::radial: {
      const fm_position centre(30, 30, 0);
      return new radial_stroke(boundary, 9.0, tol, min_step, &centre, 0.0, 360.0, 1, 1, 1, 1);
    }
    case pattern_kind::curve:
      return make_arb_driver(curve, step, min_step, tol, 1, 0, 0, 0);
  }
  return nullptr;
}

// One point of a toolpath as the comparison sees it.
struct point_seen {
  int segment;
  double x, y, z;
  int point_class;
  bool operator==(const point_seen&) const = default;
};

std::vector<point_seen> points_of(const fm_toolpath& tp) {
  std::vector<point_seen> out;
  for (int i = 0; i < tp.segment_count(); ++i) {
    const toolpath_seg* s = tp.segment_at(i);
    for (int k = 0; k < s->count(); ++k) {
      const kez_cutter_tip* c = s->at(k);
      out.push_back({i, c->position.x, c->position.y, c->position.z, c->point_class()});
    }
  }
  return out;
}

// Where two toolpaths first part, for the failure message.
std::string first_difference(const std::vector<point_seen>& a, const std::vector<point_seen>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (!(a[i] == b[i])) {
      char text[200];
      std::snprintf(text, sizeof text, "point %zu: segment %d (%.9g %.9g %.9g) against segment %d (%.9g %.9g %.9g)",
                    i, a[i].segment, a[i].x, a[i].y, a[i].z, b[i].segment, b[i].x, b[i].y, b[i].z);
      return text;
    }
  return "point counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

template <class T>
int in_use() {
  named_pool& p = T::pool();
  return named_pool_block_count(p) * named_pool_elements_per_block(kez_pool_element_size<T>()) -
         named_pool_free_count(p);
}

std::vector<int> thread_counts() {
  set_stroke_thread_count(0);
  const int cores = stroke_thread_count();
  std::vector<int> counts{2, 3};
  if (cores > 3) counts.push_back(cores);
  return counts;
}

class StrokeThreads : public testing::Test {
 protected:
  engine_parameters_guard parameters;
  recording_frame frame;
  kez_wire* boundary = make_wire(square_points(8, 8, 44));
  // A curve over the mesa and into the canyon, with a vertex where it turns.
  kez_wire* curve = make_wire({{6, 10}, {54, 22}, {12, 40}, {50, 52}});

  void SetUp() override {
    kez_param_set_double(&kez_params().start_x, 8.0);
    kez_param_set_double(&kez_params().start_y, 8.0);
    kez_param_set_int(&kez_params().external_tp_display, 0);
  }
  void TearDown() override {
    set_stroke_thread_count(0);
    delete boundary;
    delete curve;
  }

  static const test_model& terrain() {
    static const test_model model(terrain_triangles(90, 60), 2.0);
    return model;
  }

  // The toolpath of one run with the thread count; empty when there is none.
  std::vector<point_seen> run(fm_grid* grid, shape s, pattern_kind p, int threads, double step,
                              double scallop = 0.0) {
    set_stroke_thread_count(threads);
    tool* cutter = make_cutter(s, scallop);
    driver* pattern = make_pattern(p, boundary, curve, step);
    const drive_path_method method{nullptr, clearance, 2.0, 0};
    fm_toolpath* tp = drive_path_loop(8, 8, clearance, grid, cutter, pattern, method);
    std::vector<point_seen> seen;
    if (tp != nullptr) {
      seen = points_of(*tp);
      tp->free_segments();
      delete tp;
    }
    delete pattern;
    delete cutter;
    return seen;
  }

  void expect_same_for_every_thread_count(fm_grid* grid, shape s, pattern_kind p, double step,
                                          double scallop = 0.0, std::size_t least_points = 100) {
    const std::vector<point_seen> one = run(grid, s, p, 1, step, scallop);
    ASSERT_GT(one.size(), least_points) << name_of(s) << " " << name_of(p);
    for (const int threads : thread_counts()) {
      const std::vector<point_seen> many = run(grid, s, p, threads, step, scallop);
      EXPECT_TRUE(many == one) << name_of(s) << " " << name_of(p) << " on " << threads
                               << " threads: " << first_difference(one, many);
    }
  }
};

TEST(StrokeThreadCount, TheSettingThenTheEnvironmentThenTheCores) {
  set_stroke_thread_count(0);
  const char* kept = std::getenv("CARVEX_THREADS");
  const std::string before = kept != nullptr ? kept : "";
  struct { const char* environment; int expected; } cases[] = {
      {"3", 3}, {"1", 1}, {"0", 0}, {"-2", 0}, {"2x", 0}, {"", 0}, {"99999", 0}};
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const int cores = CPU_COUNT(&set);
  for (const auto& c : cases) {
    setenv("CARVEX_THREADS", c.environment, 1);
    EXPECT_EQ(stroke_thread_count(), c.expected != 0 ? c.expected : cores) << c.environment;
  }
  set_stroke_thread_count(5);
  EXPECT_EQ(stroke_thread_count(), 5);
  set_stroke_thread_count(0);
  if (kept != nullptr) setenv("CARVEX_THREADS", before.c_str(), 1);
  else unsetenv("CARVEX_THREADS");
}

class StrokeThreadsByCutter : public StrokeThreads, public testing::WithParamInterface<shape> {};

TEST_P(StrokeThreadsByCutter, EveryPatternGivesTheOneThreadToolpathOnATerrain) {
  ASSERT_GE(terrain().facet_count(), 15000);
  for (const pattern_kind p : {pattern_kind::parallel, pattern_kind::spiral, pattern_kind::radial,
                               pattern_kind::curve})
    expect_same_for_every_thread_count(terrain().grid(), GetParam(), p, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Cutters, StrokeThreadsByCutter,
                         testing::Values(shape::ball, shape::flat, shape::bull, shape::taper),
                         [](const testing::TestParamInfo<shape>& info) { return std::string(name_of(info.param)); });

// The smaller fixtures: the example's stepped block (the patterns run past its edges, where
// the cutter finds nothing) and a dome on a plate.
TEST_F(StrokeThreads, TheFixtureMeshesGiveTheOneThreadToolpath) {
  const test_model block(stepped_block_triangles(), 5.0);
  const test_model dome(hemisphere_on_plate_triangles(30, 30, 18, 12, 24, 12), 4.0);
  for (const test_model* model : {&block, &dome})
    for (const shape s : {shape::ball, shape::flat, shape::bull, shape::taper})
      for (const pattern_kind p : {pattern_kind::parallel, pattern_kind::spiral,
                                   pattern_kind::radial, pattern_kind::curve})
        expect_same_for_every_thread_count(model->grid(), s, p, 4.0, 0.0, 10);
}

// With a scallop height the step over follows the slopes of each stroke, so the plan made ahead
// is often wrong and is made again; the toolpath stays the one-thread one.
TEST_F(StrokeThreads, CuspControlThatChangesTheStepOverGivesTheOneThreadToolpath) {
  kez_param_set_int(&kez_params().cusp_control, 1);
  delete boundary;
  boundary = make_wire(square_points(8, 8, 30));
  const std::vector<point_seen> fixed = run(terrain().grid(), shape::ball, pattern_kind::parallel, 1, 3.0);
  const std::vector<point_seen> steered =
      run(terrain().grid(), shape::ball, pattern_kind::parallel, 1, 3.0, 0.05);
  ASSERT_FALSE(steered == fixed);  // the scallop does steer the strokes here
  expect_same_for_every_thread_count(terrain().grid(), shape::ball, pattern_kind::parallel, 3.0, 0.05);
}

// A grid with marked faces: the face probe runs on the workers too, and strokes it finds
// nothing for are skipped as on one thread.
TEST_F(StrokeThreads, AMarkedFaceIsProbedAndSkippedAsOnOneThread) {
  const std::vector<test_triangle> all = terrain_triangles(60, 60);
  std::vector<test_triangle> low, high;
  for (const test_triangle& t : all) (t.a.y < 30.0 ? low : high).push_back(t);
  test_model faces({low, high}, 2.0);
  faces.grid()->face_marks = 1;
  faces.grid()->face_at(0)->avoid = 1;
  for (const pattern_kind p : {pattern_kind::parallel, pattern_kind::spiral})
    expect_same_for_every_thread_count(faces.grid(), shape::ball, p, 3.0);
}

TEST_F(StrokeThreads, AnEscapeStopsTheWorkersAndKeepsNothing) {
  fm_grid* grid = terrain().grid();  // the model's own records are made before the counts
  const int locations = in_use<cutter_location>();
  const int segments = in_use<toolpath_seg>();
  const int tools = in_use<::ball>();
  const int patterns = in_use<parallel_stroke>();
  const int nodes = in_use<MCX_Lin_Node>();
  frame.escape_script = {0, 0, 0, 1};
  EXPECT_TRUE(run(grid, shape::ball, pattern_kind::parallel, 4, 1.0).empty());
  EXPECT_EQ(frame.escape_polls, 4);
  EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), 1);
  EXPECT_EQ(in_use<cutter_location>(), locations);
  EXPECT_EQ(in_use<toolpath_seg>(), segments);
  EXPECT_EQ(in_use<::ball>(), tools);
  EXPECT_EQ(in_use<parallel_stroke>(), patterns);
  EXPECT_EQ(in_use<MCX_Lin_Node>(), nodes);
}

// The state a cutter carries from its last position (height change, step angle, contact facet,
// kept region) does not reach the next stroke: a fresh copy cuts the stroke the used cutter cuts.
TEST_F(StrokeThreads, AFreshCutterCutsTheStrokeTheUsedCutterCuts) {
  kez_wire* first = make_wire({{10, 50}, {50, 10}});
  // The second starts off the terrain, where the cutter touches nothing, and runs onto it.
  kez_wire* second = make_wire({{-8, 12}, {50, 30}});
  for (const shape s : {shape::ball, shape::flat, shape::bull, shape::taper}) {
    tool* used = make_cutter(s);
    used->grid_origin_x = terrain().grid()->origin.x;
    used->grid_origin_y = terrain().grid()->origin.y;
    used->cell_size = terrain().grid()->cell_size;
    tool* fresh = used->worker_copy();
    ASSERT_NE(fresh, nullptr) << name_of(s);
    std::vector<point_seen> strokes[2];
    for (int k = 0; k < 2; ++k) {
      tool* cutter = k == 0 ? used : fresh;
      for (kez_wire* curve_walked : k == 0 ? std::vector<kez_wire*>{first, second} : std::vector<kez_wire*>{second}) {
        driver* walker = make_arb_driver(curve_walked, 1.0, 0.05, 0.05, 0, 0, 0, 0);
        walker->next_stroke();
        set_step_from_scallop(*cutter, *walker);
        toolpath_seg segment;
        cutter->forget_contact();  // as the loop starts every stroke
        drive_stroke(cutter, terrain().grid(), walker, nullptr, &segment);
        strokes[k].clear();
        for (int i = 0; i < segment.count(); ++i) {
          const kez_cutter_tip* c = segment.at(i);
          strokes[k].push_back({0, c->position.x, c->position.y, c->position.z, c->point_class()});
        }
        segment.free_points();
        delete walker;
      }
    }
    ASSERT_GT(strokes[0].size(), 20u) << name_of(s);
    EXPECT_TRUE(strokes[0] == strokes[1]) << name_of(s) << ": " << first_difference(strokes[0], strokes[1]);
    delete used;
    delete fresh;
  }
  delete first;
  delete second;
}

}  // namespace
