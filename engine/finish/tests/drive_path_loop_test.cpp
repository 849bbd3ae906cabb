/*
 * Sweeps a point cutter over flat plates with drive_path_loop and checks the strokes, the links
 * between them, the progress lines and what remains after an escape. The fixture's pattern()
 * builds the sweep, run() consumes it and returns a toolpath, strokes() picks out the long cutting
 * segments, and release() frees the result. Parameters, message texts and the clock are shared
 * state, so they are set before the loop starts. Two further tests call the message formatter and
 * the slope-dependent step over directly, without the loop.
 */
#include "engine/finish/drive_path_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/parallel_stroke.hpp"
#include "engine/finish/tests/drive_path_point_cutter.hpp"

namespace {

// Elements handed out by the pool of T: everything its blocks can hold, less the free ones. Two
// blocks of 100 with 150 free give 50. Equal values before and after a call show that it returned
// as many elements as it took.
template <class T>
int in_use() {
  named_pool& p = T::pool();
  return named_pool_block_count(p) * named_pool_elements_per_block(kez_pool_element_size<T>()) -
         named_pool_free_count(p);
}

std::int64_t fake_now = 0;
// Each reading moves the time on by 30000, so measured durations depend on the number of readings
// and not on the speed of the machine.
std::int64_t fake_clock() { return fake_now += 30000; }

// Clearance, gap and retract points do not count, so a segment's extent measured with this covers
// only the part in the material.
bool cutting(const kez_cutter_tip* c) {
  const int k = c->point_class();
  return k == kez_class_cut || k == kez_class_before_retract || k == 8 || k == 9;
}

// A plate at z 5 under the boundary 0..100 x 0..60, swept at angle 0 from the lower left corner.
class DrivePathLoop : public testing::Test {
 protected:
  engine_parameters_guard parameters;
  recording_frame frame;
  // The plate reaches 10 beyond the boundary on every side, so strokes that stay inside the
  // boundary have contact right up to their ends.
  test_model plate{plane_triangles(-10, -10, 110, 70, 5.0, 12, 8), 10.0};
  // The first corner is repeated at the end to close the loop.
  kez_wire* boundary = make_wire({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}});
  point_cutter cutter{30.0, 2.0};
  drive_path_method method{nullptr, 30.0, 2.0, 0};

  void SetUp() override {
    kez_param_set_double(&kez_params().start_x, 0.0);
    kez_param_set_double(&kez_params().start_y, 0.0);
    // With cusp control on, the step over would follow the slope and the line positions expected
    // below would shift; the one test that needs it turns it on itself.
    kez_param_set_int(&kez_params().cusp_control, 0);
    for (int slot : {3, 4, 5, 11}) frame.messages.set(slot, "");
  }
  void TearDown() override {
    // The clock hook is not part of the fixture and would stay set for the next test. It is
    // cleared here because TearDown also runs when an ASSERT has ended the test body early.
    set_drive_path_clock(nullptr);
    delete boundary;
  }

  // The step over is 5 in every pattern made here. The caller owns the result; run() takes it
  // over.
  parallel_stroke* pattern(int transition, int zig_zag, int limited = 0, double angle = 0.0,
                           double tolerance = 0.01) {
    kez_transf t;
    kez_transf::set_identity(&t);
    auto* p = new parallel_stroke(boundary, t, 5.0, angle, tolerance, 0.05, transition, zig_zag,
                                  limited, 1);
    p->set_direction(0);
    p->toggle_direction();
    return p;
  }

  // Deletes the pattern whether or not a toolpath comes back, so a pattern serves one run. A
  // toolpath that does come back belongs to the test, which passes it to release().
  fm_toolpath* run(parallel_stroke* p) {
    fm_toolpath* tp = drive_path_loop(0, 0, 0, plate.grid(), &cutter, p, method);
    delete p;
    return tp;
  }

  // The stroke segments' cutting points, one list per stroke (a segment with a cutting point at
  // both ends and all of them at one y).
  static std::vector<std::vector<fm_position>> strokes(fm_toolpath* tp) {
    std::vector<std::vector<fm_position>> out;
    for (int i = 0; i < tp->segment_count(); ++i) {
      toolpath_seg* s = tp->segment_at(i);
      std::vector<fm_position> cut;
      for (int j = 0; j < s->count(); ++j)
        if (cutting(s->at(j))) cut.push_back(s->at(j)->position);
      // One point gives neither a direction nor a length.
      if (cut.size() < 2) continue;
      // Drops links that move from one line to the next, such as those along the boundary's sides.
      if (std::fabs(cut.front().y - cut.back().y) > 1e-9) continue;
      // The strokes on the plate are 100 long, so a limit of 50 separates them from short pieces.
      // Strokes running along y are never returned, since the test above keeps only constant y.
      if (std::fabs(cut.back().x - cut.front().x) < 50) continue;
      out.push_back(cut);
    }
    return out;
  }

  static void release(fm_toolpath* tp) {
    // The segments go first, while the toolpath that lists them still exists.
    tp->free_segments();
    delete tp;
  }
};

TEST_F(DrivePathLoop, AFlatPlateIsCutAtItsHeightInStrokesOneStepOverApartInsideTheBoundary) {
  fm_toolpath* tp = run(pattern(1, 1));
  ASSERT_NE(tp, nullptr);
  const auto lines = strokes(tp);
  ASSERT_EQ(lines.size(), 13u);  // y = 0.1, 5.1, ..., 55.1, and the last line halfway up
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const fm_position& p : lines[i]) {
      EXPECT_EQ(p.z, 5.0);
      EXPECT_GE(p.x, -1e-9);
      EXPECT_LE(p.x, 100 + 1e-9);
      EXPECT_NEAR(p.y, lines[i].front().y, 1e-9);
    }
    // Smallest and largest are used because every second stroke starts at x = 100 and ends at 0.
    EXPECT_NEAR(std::min(lines[i].front().x, lines[i].back().x), 0.0, 1e-9);
    EXPECT_NEAR(std::max(lines[i].front().x, lines[i].back().x), 100.0, 1e-9);
    // The thirteenth line is left out: it lies at (55.1 + 60) / 2 = 57.55, only 2.45 above its
    // neighbour.
    if (i > 0 && i < 12) {
      EXPECT_NEAR(lines[i].front().y - lines[i - 1].front().y, 5.0, 1e-9);
    }
    // zig-zag: every second stroke runs back
    const bool forward = lines[i].back().x > lines[i].front().x;
    EXPECT_EQ(forward, i % 2 == 0) << i;
  }
  EXPECT_NEAR(lines[0].front().y, 0.1, 1e-9);
  EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), 1);
  release(tp);
}

TEST_F(DrivePathLoop, OneWayStrokesAllRunTheSameWayAndAreLinkedAtTheClearanceHeight) {
  fm_toolpath* tp = run(pattern(1, 0));
  ASSERT_NE(tp, nullptr);
  const auto lines = strokes(tp);
  ASSERT_EQ(lines.size(), 13u);
  for (const auto& l : lines) EXPECT_GT(l.back().x, l.front().x);
  int clearance_points = 0;
  for (int i = 0; i < tp->segment_count(); ++i) {
    toolpath_seg* s = tp->segment_at(i);
    for (int j = 0; j < s->count(); ++j)
      if (s->at(j)->point_class() == kez_class_clearance ||
          s->at(j)->point_class() == kez_class_over_start) {
        ++clearance_points;
        EXPECT_EQ(s->at(j)->position.z, 30.0);
      }
  }
  // Thirteen strokes have twelve gaps between them, with two points at clearance height in each.
  // The count also shows that no such points are added before the first stroke or after the last.
  EXPECT_EQ(clearance_points, 2 * 12);
  release(tp);
}

// Each link mode between zig-zag strokes on the plate: the links' points by mode.
TEST_F(DrivePathLoop, EachLinkModeGivesItsOwnLinks) {
  // A points value of -1 means the number is not checked, as links along the boundary may have any
  // number of points. The heights are the plate's 5, then 7, which is 5 plus the feed distance 2,
  // and the clearance height 30.
  struct row {
    int transition;
    int points;       // per link, before the retract and approach moves
    double z;         // of every link point
  } rows[] = {{1, -1, 5.0}, {2, 2, 5.0}, {3, 2, 7.0}, {0, 2, 30.0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.transition);
    fm_toolpath* tp = run(pattern(r.transition, 1));
    ASSERT_NE(tp, nullptr);
    // Strokes and links alternate, 13 + 12 = 25 segments, with strokes at even and links at odd
    // indices. The last index, 24, is a stroke, so i - 1 and i + 1 exist for every link.
    ASSERT_EQ(tp->segment_count(), 2 * 13 - 1);
    for (int i = 1; i < tp->segment_count(); i += 2) {
      toolpath_seg* link = tp->segment_at(i);
      toolpath_seg* before = tp->segment_at(i - 1);
      toolpath_seg* after = tp->segment_at(i + 1);
      int n = 0;
      for (int j = 0; j < link->count(); ++j) {
        const kez_cutter_tip* c = link->at(j);
        if (c->point_class() == kez_class_retract) continue;  // put in over the links at clearance
        ++n;
        EXPECT_NEAR(c->position.z, r.z, 1e-9);
        if (r.transition == 1) {  // along the boundary's sides
          EXPECT_TRUE(std::fabs(c->position.x) < 1e-6 || std::fabs(c->position.x - 100) < 1e-6);
          EXPECT_EQ(c->point_class(), kez_class_cut);
        }
      }
      if (r.points > 0) {
        EXPECT_EQ(n, r.points);
      }
      // the link joins the stroke before to the stroke after
      const fm_position& b = before->at(before->count() - 1)->position;
      const fm_position& f = after->at(0)->position;
      EXPECT_NEAR(link->at(0)->position.x, b.x, 1e-6);
      EXPECT_NEAR(link->at(link->count() - 1)->position.x, f.x, 1e-6);
    }
    release(tp);
  }
}

TEST_F(DrivePathLoop, EscapeAtTheThirdStrokeGivesNoToolpathAndKeepsNothing) {
  // The counts are taken after the fixture has built its plate and cutter, so whatever those hold
  // is part of the baseline.
  const int locations = in_use<cutter_location>();
  const int segments = in_use<toolpath_seg>();
  const int toolpaths = in_use<fm_toolpath>();
  const int nodes = in_use<MCX_Lin_Node>();
  const int lists = in_use<MCX_Lin_List>();
  // The third poll answers yes, after two strokes have been made. Exactly three polls means one
  // for each stroke and none after the answer.
  frame.escape_script = {0, 0, 1};
  // Starts at 0 so that the 1 expected afterwards must have been written by the run, even though
  // it ended early.
  kez_param_set_int(&kez_params().external_tp_display, 0);
  fm_toolpath* tp = run(pattern(1, 1));
  EXPECT_EQ(tp, nullptr);
  EXPECT_EQ(frame.escape_polls, 3);
  EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), 1);
  EXPECT_EQ(in_use<cutter_location>(), locations);
  EXPECT_EQ(in_use<toolpath_seg>(), segments);
  EXPECT_EQ(in_use<fm_toolpath>(), toolpaths);
  EXPECT_EQ(in_use<MCX_Lin_Node>(), nodes);
  EXPECT_EQ(in_use<MCX_Lin_List>(), lists);
}

TEST_F(DrivePathLoop, ProgressAndTimingLinesUseOnlyMatchingMessageTexts) {
  frame.messages.set(11, "Pass %3d");
  // As a printf format %n would write through a pointer argument, so this text has to come out
  // unchanged, as the fourteenth line checks.
  frame.messages.set(3, "%n%s");          // never a format
  frame.messages.set(4, "Cut %.1lf min");
  frame.messages.set(5, "100%% in %g");
  fake_now = 0;
  set_drive_path_clock(fake_clock);
  fm_toolpath* tp = run(pattern(1, 1));
  ASSERT_NE(tp, nullptr);
  // One progress line for each stroke, then the texts of slots 3, 4 and 5 in that order.
  ASSERT_EQ(frame.lines.size(), 13u + 3u);
  EXPECT_EQ(frame.lines[0], "Pass   1");
  EXPECT_EQ(frame.lines[12], "Pass  13");
  EXPECT_EQ(frame.lines[13], "%n%s");
  EXPECT_EQ(frame.lines[14], "Cut 6.5 min");  // 13 strokes of 30 s
  EXPECT_EQ(frame.lines[15], "100% in 6.5");
  release(tp);
}

// With a forward step of 0 the cutter would stay at the same place for ever. The loop therefore
// has to give up before its first position, which shows as no cut_at call and no progress line.
TEST_F(DrivePathLoop, APatternThatCannotAdvanceGivesNoToolpath) {
  fm_toolpath* tp = run(pattern(1, 1, 0, 0.0, 0.0));  // tolerance 0: forward step 0
  EXPECT_EQ(tp, nullptr);
  EXPECT_EQ(cutter.positions, 0);
  EXPECT_TRUE(frame.lines.empty());
}

TEST_F(DrivePathLoop, LimitedStrokesRunFromTheFirstToTheLastContact) {
  // The plate covers x from 20 to 80 under a boundary from 0 to 100, so 20 at each end of a full
  // stroke would be without contact. run() uses the fixture's plate, so a test with its own model
  // calls the loop directly.
  test_model narrow(plane_triangles(20, -10, 80, 70, 5.0, 6, 8), 10.0);
  kez_transf t;
  kez_transf::set_identity(&t);
  auto* p = new parallel_stroke(boundary, t, 5.0, 0.0, 0.01, 0.05, 0, 0, 1, 1);
  p->set_direction(0);
  p->toggle_direction();
  fm_toolpath* tp = drive_path_loop(0, 0, 0, narrow.grid(), &cutter, p, method);
  delete p;
  ASSERT_NE(tp, nullptr);
  int strokes_seen = 0;
  for (int i = 0; i < tp->segment_count(); ++i) {
    toolpath_seg* s = tp->segment_at(i);
    // The limits start the wrong way round, so a segment without cutting points keeps hi below lo
    // and is skipped as a link.
    double lo = 1e9, hi = -1e9;
    for (int j = 0; j < s->count(); ++j) {
      const kez_cutter_tip* c = s->at(j);
      // The point cutter records a gap where it finds no facet after a cut and keeps its height.
      // One here would mean that a stroke ran on past its last contact.
      EXPECT_NE(c->point_class(), kez_class_gap);
      if (!cutting(c)) continue;
      lo = std::min(lo, c->position.x);
      hi = std::max(hi, c->position.x);
    }
    if (hi < lo) continue;
    ++strokes_seen;
    EXPECT_GE(lo, 20 - 1e-9);
    EXPECT_LE(hi, 80 + 1e-9);
    // Contact is found by stepping, so an end may lie a little inside the plate's edge, up to 0.5
    // here, but not outside it.
    EXPECT_LT(lo, 20.5);
    EXPECT_GT(hi, 79.5);
  }
  EXPECT_EQ(strokes_seen, 13);
  release(tp);
}

// Limited zig-zag strokes are linked straight from the end of one to the start of the next.
TEST_F(DrivePathLoop, LimitedZigZagStrokesAreLinkedStraight) {
  test_model narrow(plane_triangles(20, -10, 80, 70, 5.0, 6, 8), 10.0);
  kez_transf t;
  kez_transf::set_identity(&t);
  auto* p = new parallel_stroke(boundary, t, 5.0, 0.0, 0.01, 0.05, 1, 1, 1, 1);
  p->set_direction(0);
  p->toggle_direction();
  fm_toolpath* tp = drive_path_loop(0, 0, 0, narrow.grid(), &cutter, p, method);
  delete p;
  ASSERT_NE(tp, nullptr);
  ASSERT_EQ(tp->segment_count(), 2 * 13 - 1);
  for (int i = 1; i < tp->segment_count(); i += 2) {
    toolpath_seg* before = tp->segment_at(i - 1);
    toolpath_seg* link = tp->segment_at(i);
    toolpath_seg* after = tp->segment_at(i + 1);
    ASSERT_GE(link->count(), 2);
    const fm_position& b = before->at(before->count() - 1)->position;
    const fm_position& f = after->at(0)->position;
    EXPECT_NEAR(std::fabs(b.x - f.x), 0.0, 1e-6);  // zig-zag: the next stroke starts above
    for (int j = 0; j < link->count(); ++j) {
      const fm_position& q = link->at(j)->position;
      // With the same transition but no limits the links follow the boundary at x = 0 or 100. Here
      // they stay at the x where the stroke ended, near 20 or 80, and climb to the next line
      // without leaving the plate.
      EXPECT_NEAR(q.x, b.x, 1e-6);
      EXPECT_GE(q.y, b.y - 1e-9);
      EXPECT_LE(q.y, f.y + 1e-9);
      EXPECT_EQ(q.z, 5.0);
    }
  }
  release(tp);
}

// With face marks, a stroke whose every contact lies on a face marked to be avoided is skipped
// and does not count in the progress lines.
TEST_F(DrivePathLoop, StrokesOnlyOverAMarkedFaceAreSkipped) {
  // Two faces meet at y = 30. The six lines from 0.1 to 25.1 lie wholly on face 0, which leaves 13
  // - 6 = 7 strokes.
  test_model faces({plane_triangles(-10, -10, 110, 30, 5.0, 12, 4),
                    plane_triangles(-10, 30, 110, 70, 5.0, 12, 4)},
                   10.0);
  faces.grid()->face_marks = 1;
  faces.grid()->face_at(0)->avoid = 1;
  frame.messages.set(11, "%d");
  fm_toolpath* tp = drive_path_loop(0, 0, 0, faces.grid(), &cutter, pattern(0, 0), method);
  ASSERT_NE(tp, nullptr);
  const auto lines = strokes(tp);
  ASSERT_EQ(lines.size(), 7u);  // y = 30.1 ... 55.1 and the last line at 57.55
  for (const auto& l : lines)
    for (const fm_position& p : l) EXPECT_GT(p.y, 30.0);
  ASSERT_GE(frame.lines.size(), 3u);
  // Slots 3, 4 and 5 are blank but still give a line each, so the last progress line is the fourth
  // from the end. It reads 7 and not 13 because skipped strokes are not counted.
  EXPECT_EQ(frame.lines[frame.lines.size() - 4], "7");
  release(tp);
}

// A stroke stopped by a marked face loses its last point and the points within the trim
// distance before it.
TEST_F(DrivePathLoop, AStrokeStoppedAtAMarkedFaceIsTrimmedBack) {
  test_model faces({plane_triangles(-10, -10, 110, 30, 5.0, 12, 4),
                    plane_triangles(-10, 30, 110, 70, 5.0, 12, 4)},
                   10.0);
  faces.grid()->face_marks = 1;
  faces.grid()->face_at(1)->avoid = 1;
  // The marked face starts at y = 30 and the trim distance is 2, so the strokes end below 28. The
  // lower limit of 27.5 allows for the spacing of the points.
  cutter.check_clearance = 2.0;
  fm_toolpath* tp = drive_path_loop(0, 0, 0, faces.grid(), &cutter, pattern(0, 0, 0, 90.0), method);
  ASSERT_NE(tp, nullptr);
  int strokes_seen = 0;
  // At 90 degrees the strokes run along y, which strokes() would discard, so the segments are read
  // directly.
  for (int i = 0; i < tp->segment_count(); ++i) {
    toolpath_seg* s = tp->segment_at(i);
    double top = -1e9;
    int n = 0;
    for (int j = 0; j < s->count(); ++j)
      if (cutting(s->at(j))) top = std::max(top, s->at(j)->position.y), ++n;
    if (n < 2) continue;  // thinned: a straight stroke keeps its two ends
    ++strokes_seen;
    EXPECT_LT(top, 28.0 + 1e-9);
    EXPECT_GT(top, 27.5);
  }
  EXPECT_GE(strokes_seen, 20);
  release(tp);
}

TEST_F(DrivePathLoop, CuspControlNarrowsTheStepOverForTheFollowingStrokes) {
  kez_param_set_int(&kez_params().cusp_control, 1);
  // The cutter answers slope_step * (1 + angle), which on a flat plate is 2 * (1 + 0) = 2.
  cutter.slope_step = 2.0;  // 2 on a flat plate, below the step over of 5
  fm_toolpath* tp = run(pattern(1, 1));
  ASSERT_NE(tp, nullptr);
  const auto lines = strokes(tp);
  ASSERT_GE(lines.size(), 20u);
  // The first gap is already 2, so the slope is evaluated after the first stroke and not only from
  // the second on.
  EXPECT_NEAR(lines[1].front().y - lines[0].front().y, 2.0, 1e-9);
  EXPECT_NEAR(lines[2].front().y - lines[1].front().y, 2.0, 1e-9);
  EXPECT_GT(cutter.slope_calls, 0);
  release(tp);
}

TEST_F(DrivePathLoop, AScaledCutterGivesAnUnscaledToolpath) {
  cutter.scale = 2.0;
  fm_toolpath* tp = run(pattern(1, 1));
  ASSERT_NE(tp, nullptr);
  const auto lines = strokes(tp);
  ASSERT_FALSE(lines.empty());
  // The cutter rests at 5 on the plate, and the finished toolpath holds 5 / 2.
  EXPECT_EQ(lines[0].front().z, 2.5);
  release(tp);
}

// The integer 7 is formatted when real is 0 and 1.25 when it is 1. A second conversion or a *
// width would make printf read an argument that is not passed, and a wrong kind would misread the
// one that is, so such texts come back unchanged. A text with only %% still counts as a format,
// and its %% becomes a single %.
TEST(DrivePathMessage, AnEntryIsAFormatOnlyWithOneConversionOfItsKind) {
  recording_frame frame;
  struct row {
    const char* text;
    int real;
    const char* expected;
  } rows[] = {
      {"Stroke %d", 0, "Stroke 7"},     {"Stroke %i of", 0, "Stroke 7 of"},
      {"%-4d|", 0, "7   |"},          {"%d %d", 0, "%d %d"},
      {"%s", 0, "%s"},                  {"%n", 0, "%n"},
      {"%f", 0, "%f"},                  {"50%% %d", 0, "50% 7"},
      {"50%% done", 0, "50% done"},     {"%.2f min", 1, "1.25 min"},
      {"%le", 1, "1.250000e+00"},       {"%g%g", 1, "%g%g"},
      {"%*d", 0, "%*d"},                {"%d", 1, "%d"},
      {"%u", 0, "7"},                   {"%1000d", 0, "%1000d"},  // widths of 3 digits at most
      {"", 0, ""},
  };
  for (const row& r : rows) {
    frame.messages.set(11, r.text);
    EXPECT_STREQ(drive_path_message(11, 7, 1.25, r.real), r.expected) << r.text;
  }
}

}  // namespace

namespace {

// A pattern of the wire-drive type whose probes run across a 45 degree ramp.
class ramp_pattern : public driver {
 public:
  explicit ramp_pattern(double probe_length)
      : driver(nullptr, 0.01, 5.0, 0.05, 0, 0, driver_wire_drive, 0), length(probe_length) {}
  // The probe runs level from the point towards larger x, the direction in which the ramp climbs,
  // and the angle argument is ignored. The class keeps no pointer to the wire, so it passes to the
  // caller.
  kez_wire* probe_curve(const fm_position& point, double) override {
    kez_wire* w = new kez_wire();
    w->add_segment(point, fm_position(point.x + length, point.y, point.z));
    return w;
  }
  double length;
};

// Cusp control of a wire drive reads the probe's middle points; a probe of two points uses its
// last two, one of a single point gives no slope.
TEST(CuspControl, AWireDriveProbeOfTwoPointsUsesItsLastTwo) {
  recording_frame frame;
  // z = x over 0..20
  std::vector<test_triangle> ramp = {{{0, -10, 0}, {20, -10, 20}, {20, 10, 20}},
                                     {{0, -10, 0}, {20, 10, 20}, {0, 10, 0}}};
  test_model model(ramp, 5.0, 5.0);
  point_cutter cutter(40.0, 2.0, 0.5);
  // No loop runs here to place the cutter on the grid, so origin and cell size are copied by hand.
  // They must match the grid it drops on, or it would look for facets in the wrong cells.
  cutter.grid_origin_x = model.grid()->origin.x;
  cutter.grid_origin_y = model.grid()->origin.y;
  cutter.cell_size = model.grid()->cell_size;
  // At 45 degrees the cutter then answers 1 + 0.7854 = 1.7854. Multiplied by tan 45 degrees = 1,
  // that is the step expected from the two-point probe.
  cutter.slope_step = 1.0;
  toolpath_seg stroke;
  // The points satisfy z = x, so the stroke lies on the ramp.
  for (double x : {5.0, 10.0}) {
    auto* c = new cutter_location(fm_position(x, 0, x), fm_position(x, 0, x), 0);
    stroke.append(c);
  }
  struct row {
    double probe_length;
    double expected;  // the step over given back
  } rows[] = {
      {0.1, std::tan(std::atan(1.0)) * (1.0 + std::atan(1.0))},  // a short probe: two points
      {1e-9, 5.0},  // one point: slope 0, step 0, the default step over
  };
  for (const row& r : rows) {
    // A fresh pattern for each row keeps the step chosen for one probe length from carrying over
    // to the next.
    ramp_pattern pattern(r.probe_length);
    set_step_from_scallop(cutter, pattern);
    EXPECT_NEAR(slope_adaptive_step(&stroke, &cutter, model.grid(), &pattern), r.expected, 1e-6)
        << r.probe_length;
    EXPECT_EQ(kez_param_get_int(kez_params().external_tp_display), 1);
  }
  // The segment itself is a local object, but its points were made with new and have to be freed
  // explicitly.
  stroke.free_points();
}

}  // namespace
