/*
 * Exercises the ToolShape interface for ball, flat, taper and bull tools: step and scallop
 * conversions, outlines, dialog records, the status line, engine cutter calls and configured
 * defaults. Shapes come from make_tool_shape, mostly through shape(), and go back through the
 * deleter of their unique_ptr. Shapes hold lengths in metres, while the step table, status text
 * and engine calls use other units, so most expected numbers also check a conversion. Several
 * tests write the global cam_config or cad_cfg, and the cutter test swaps the global engine
 * entries and puts them back.
 */
#include "frame/tool_shape.hpp"

#include <cmath>
#include <memory>
#include <numbers>

#include "frame/tests/piece_test_support.hpp"
#include "frame/tool_shape_cutters.hpp"

namespace {

using host::session;

struct ShapeDeleter {
  void operator()(ToolShape* s) const { release_tool_shape(s); }
};
using Shape = std::unique_ptr<ToolShape, ShapeDeleter>;

// The result of make_tool_shape is used without a null check, so kind must be one it knows. The 30
// mm usable length and 50 mm total length return below as the engine's cutter length and the top
// of the outline.
Shape shape(uint8_t kind, double diameter, double corner = 0) {
  Shape s(make_tool_shape(kind));
  s->tool.diameter = diameter;
  s->tool.corner_radius = corner;
  s->tool.usable_length = 0.030;
  s->tool.length = 0.050;
  return s;
}

class ToolShapes : public piece_test::PieceSession {};

TEST_F(ToolShapes, MadeByKind) {
  for (uint8_t kind : {tool_ball, tool_flat, tool_taper, tool_bull}) {
    Shape s(make_tool_shape(kind));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tool.kind, kind);
    EXPECT_EQ(s->tool.tool_class, 2);
  }
  EXPECT_EQ(make_tool_shape(0), nullptr);
  EXPECT_EQ(make_tool_shape(14), nullptr);
}

TEST_F(ToolShapes, StepAndScallopConvert) {
  struct Case {
    const char* what;
    uint8_t kind;
    double corner, step, scallop;  // millimetres
  };
  // Ball of radius 5 with step 2: the cusp lies 1 from each centre, so its height is 5 - sqrt(25 -
  // 1), about 0.101. Bull of diameter 10 and corner 1.5: the flat is 7 wide, a step of 8 leaves
  // 0.5 on each side, giving 1.5 - sqrt(2.25 - 0.25), about 0.086.
  const double ball_scallop = 5 - std::sqrt(24.0), bull_scallop = 1.5 - std::sqrt(2.0);
  const Case cases[] = {
      {"ball, 2 mm step", tool_ball, 0, 2, ball_scallop},
      {"ball, full diameter", tool_ball, 0, 10, 5},
      {"bull, 8 mm step", tool_bull, 1.5, 8, bull_scallop},
      {"bull, flat part only", tool_bull, 1.5, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shape s = shape(c.kind, 0.010, c.corner / 1000);
    EXPECT_NEAR(s->scallop_from_step(c.step / 1000), c.scallop / 1000, 1e-12);
    // step_from_scallop takes its argument by reference and may correct it, so it gets a copy; the
    // last check shows that a value in range comes back unchanged.
    double scallop = c.scallop / 1000;
    EXPECT_NEAR(s->step_from_scallop(scallop), c.step / 1000, 1e-9);
    EXPECT_NEAR(scallop, c.scallop / 1000, 1e-15);
  }
}

TEST_F(ToolShapes, ConversionsAtTheirLimits) {
  Shape ball = shape(tool_ball, 0.010), bull = shape(tool_bull, 0.010, 0.0015);
  EXPECT_DOUBLE_EQ(ball->scallop_from_step(0.012), 0.005);  // wider than the tool: the radius
  double h = 0.007;
  EXPECT_DOUBLE_EQ(ball->step_from_scallop(h), 0.005);  // clamped: the radius, not the diameter
  EXPECT_DOUBLE_EQ(h, 0.005);
  // For the bull the limit is the corner radius: 2 mm is cut to 1.5 mm, both in h and in the
  // returned step.
  h = 0.002;
  EXPECT_DOUBLE_EQ(bull->step_from_scallop(h), 0.0015);
  EXPECT_DOUBLE_EQ(h, 0.0015);
  EXPECT_DOUBLE_EQ(bull->scallop_from_step(0.020), 0.0015);
  // A negative scallop leaves none; a negative or zero step leaves none.
  for (ToolShape* s : {ball.get(), bull.get()}) {
    // Set again on each pass, because the call overwrites h with 0.
    h = -0.001;
    const double step = s->step_from_scallop(h);
    EXPECT_FALSE(std::isnan(step));
    EXPECT_DOUBLE_EQ(h, 0.0);
    EXPECT_DOUBLE_EQ(s->scallop_from_step(-0.030), 0.0);
    EXPECT_DOUBLE_EQ(s->scallop_from_step(0.0), 0.0);
  }
  h = -0.001;
  EXPECT_DOUBLE_EQ(ball->step_from_scallop(h), 0.0);
  // A 1 mm step is well inside the 7 mm flat: b = (1 - 7) / 2 = -3 mm against a corner of 1.5 mm,
  // where the arc formula would take the root of 2.25 - 9.
  EXPECT_DOUBLE_EQ(bull->scallop_from_step(0.001), 0.0);  // b < -r
  // Flat and taper tools answer 0 both ways and leave h as it was, where the ball and bull clamp
  // it.
  for (uint8_t kind : {tool_flat, tool_taper}) {
    Shape s = shape(kind, 0.010);
    h = 0.001;
    EXPECT_EQ(s->scallop_from_step(0.002), 0.0);
    EXPECT_EQ(s->step_from_scallop(h), 0.0);
    EXPECT_EQ(h, 0.001);
  }
}

TEST_F(ToolShapes, OutlinesOfEachKind) {
  struct Case {
    uint8_t kind;
    uint32_t points, circles;
  };
  const Case cases[] = {{tool_ball, 7, 4}, {tool_flat, 5, 4}, {tool_taper, 5, 4}, {tool_bull, 7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    Shape s = shape(c.kind, 0.010, 0.0015);
    s->tool.frustum_length = 0.010;
    s->tool.taper_angle = 0.1;
    std::unique_ptr<ToolOutline> outline(s->profile_points());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->profile.positions(), c.points);
    ASSERT_NE(outline->circles, nullptr);
    EXPECT_EQ(outline->circles->positions(), c.circles);
    // Positions in the outline lists count from 1: the first point is the tip at the origin, the
    // last the top at the tool's full length.
    const K_POINT tip = *outline->profile.get(1);
    EXPECT_EQ(tip.x, 0.0);
    EXPECT_EQ(tip.z, 0.0);
    const K_POINT top = *outline->profile.get(c.points);
    EXPECT_DOUBLE_EQ(top.z, 0.050);
    EXPECT_DOUBLE_EQ(top.x, c.kind == tool_taper ? 0.005 : 0.004);
    for (uint32_t p = 1; p <= c.circles; ++p) EXPECT_EQ(outline->circles->get(p)->normal.z, 1.0);
  }
  Shape ball = shape(tool_ball, 0.010);
  std::unique_ptr<ToolOutline> outline(ball->profile_points());
  // "third" is the point one third along the quarter arc, at position 2: 30 degrees on a 5 mm
  // radius gives x 2.5 mm and z about 0.67 mm. Position 4 ends the arc at 90 degrees, where x and
  // z both equal the radius.
  const K_POINT third = *outline->profile.get(2), end = *outline->profile.get(4);
  EXPECT_NEAR(third.x, 0.005 * std::sin(std::numbers::pi / 6), 1e-15);
  EXPECT_NEAR(third.z, 0.005 - 0.005 * std::cos(std::numbers::pi / 6), 1e-15);
  EXPECT_NEAR(end.x, 0.005, 1e-15);
  EXPECT_NEAR(end.z, 0.005, 1e-15);
  EXPECT_NEAR(outline->circles->get(1)->radius, 0.005, 1e-15);
  Shape taper = shape(tool_taper, 0.010);
  taper->tool.frustum_length = 0.010;
  taper->tool.taper_angle = std::numbers::pi / 6;
  std::unique_ptr<ToolOutline> cone(taper->profile_points());
  // The frustum length runs along the sloping flank, not the axis: 10 mm at 30 degrees widens the
  // radius by 5 mm to 10 mm and rises about 8.66 mm.
  EXPECT_NEAR(cone->profile.get(3)->x, 0.005 + 0.010 * 0.5, 1e-15);
  EXPECT_NEAR(cone->profile.get(3)->z, 0.010 * std::cos(std::numbers::pi / 6), 1e-15);
  EXPECT_DOUBLE_EQ(cone->profile.get(4)->x, 0.005);  // back to the radius at the flank's height
}

TEST_F(ToolShapes, ZeroSizesGiveFiniteOutlines) {
  for (uint8_t kind : {tool_ball, tool_flat, tool_taper, tool_bull}) {
    Shape s = shape(kind, 0.0, 0.0);
    std::unique_ptr<ToolOutline> outline(s->profile_points());
    ASSERT_NE(outline, nullptr);
    for (uint32_t p = 1; p < outline->profile.len; ++p) {
      const K_POINT* q = outline->profile.get(p);
      EXPECT_TRUE(std::isfinite(q->x) && std::isfinite(q->z));
    }
  }
  // Compared exactly: with 0 as second argument, the point one third along must stay at its start,
  // with no rounding residue or NaN.
  const K_POINT start = quarter_arc_point(0.004, 0.0, 1.0 / 3);
  EXPECT_EQ(start.x, 0.004);
  EXPECT_EQ(start.z, 0.0);
}

TEST_F(ToolShapes, DialogRecordsCarryTheSettings) {
  // These values differ from those of the bull below, so the record shows which fields come from
  // the tool and which are filled from the configuration.
  cam_config.taper_frustum_length = 0.012;
  cam_config.taper_angle = 0.2;
  cam_config.bull_corner_radius = 0.001;
  Shape bull = shape(tool_bull, 0.010, 0.002);
  bull->tool.feed = 1.5f;
  bull->tool.settings[0] = 3;
  bull->tool.m_function = 8;
  ToolRecord r{};
  bull->to_dialog(r);
  EXPECT_DOUBLE_EQ(r.corner_radius, 0.002);
  EXPECT_DOUBLE_EQ(r.frustum_length, 0.012);  // the taper defaults
  EXPECT_DOUBLE_EQ(r.feed_rate, 1.5);
  EXPECT_DOUBLE_EQ(r.setting_1, 3);
  EXPECT_DOUBLE_EQ(r.m_function, 8);
  Shape ball = shape(tool_ball, 0.010);
  // The same record is reused: its corner must change from the bull's 2 mm to the configured 1 mm,
  // since the ball has no corner of its own to give.
  ball->to_dialog(r);
  EXPECT_DOUBLE_EQ(r.corner_radius, 0.001);
  EXPECT_DOUBLE_EQ(r.taper_angle, 0.2);

  // Record fields are doubles but the tool's settings are integers, so fractions are cut toward
  // zero. The M function is held in 8 bits: 300 becomes 300 - 256 = 44.
  r.setting_1 = 12.9;
  r.setting_2 = -3.7;
  r.m_function = 300;
  r.spindle_speed = 12000.25;
  r.taper_angle = 0.3;
  r.frustum_length = 0.02;
  Shape taper(make_tool_shape(tool_taper));
  taper->from_dialog(r);
  EXPECT_EQ(taper->tool.settings[0], 12);
  EXPECT_EQ(taper->tool.settings[1], -3);
  EXPECT_EQ(taper->tool.m_function, uint8_t(300));
  EXPECT_EQ(taper->tool.spindle_speed, 12000.25f);
  EXPECT_DOUBLE_EQ(taper->tool.taper_angle, 0.3);
  EXPECT_DOUBLE_EQ(taper->tool.frustum_length, 0.02);
  // Converting NaN or an out-of-range double straight to an integer is undefined in C++. NaN must
  // give 0; for 1e300 the test only requires that the call returns.
  r.setting_1 = std::nan("");
  r.setting_2 = 1e300;
  ball->from_dialog(r);
  EXPECT_EQ(ball->tool.settings[0], 0);
  // The record still carries the 1 mm corner written by to_dialog, so a zero here means the field
  // was not copied.
  EXPECT_EQ(ball->tool.corner_radius, 0.0);  // the ball takes no shape fields
}

TEST_F(ToolShapes, StatusLineNamesKindAndDiameter) {
  Shape bull = shape(tool_bull, 0.0125, 0.001);
  bull->show_status();
  EXPECT_EQ(session().status[0], u"Bull nose mill diameter 12.5");
  // The number follows the user's unit: 0.0254 m is shown as 1, with no trailing decimals.
  cad_cfg.unit = unit_inch;
  Shape flat = shape(tool_flat, 0.0254);
  flat->show_status();
  EXPECT_EQ(session().status[0], u"Flat end mill diameter 1");
}

// Fake engine entries that record their arguments in statics, since plain function pointers carry
// no state. taper succeeds and hands out the counter's address, which only serves as a non-null
// result and must not be dereferenced; rough_bull refuses with 0 and leaves the output alone.
struct CutterCall {
  static inline int calls = 0;
  static inline double values[4];
  static int taper(double d, double l, double f, double a, method_var*, tool** out) {
    ++calls;
    values[0] = d, values[1] = l, values[2] = f, values[3] = a;
    *out = reinterpret_cast<tool*>(&calls);
    return 1;
  }
  static int rough_bull(double d, double l, double r, kez_rough_mthd_var*, tool**) {
    ++calls;
    values[0] = d, values[1] = l, values[2] = r;
    return 0;
  }
};

TEST_F(ToolShapes, CuttersAreAskedOfTheEngineInMillimetresAndDegrees) {
  Shape taper = shape(tool_taper, 0.010);
  taper->tool.frustum_length = 0.004;
  taper->tool.taper_angle = std::numbers::pi / 18;
  tool* made = nullptr;
  EXPECT_EQ(taper->make_finish_cutter(nullptr, &made), 0);  // no engine entries: refused
  EXPECT_EQ(made, nullptr);
  // The entries are global, so they are saved and restored at the end. Keep to EXPECT in between:
  // a failing ASSERT would return early and leave the fakes installed.
  const CutterEntries saved = cutter_entries();
  cutter_entries().taper = CutterCall::taper;
  cutter_entries().rough_bull = CutterCall::rough_bull;
  EXPECT_EQ(taper->make_finish_cutter(nullptr, &made), 1);
  EXPECT_NE(made, nullptr);
  EXPECT_DOUBLE_EQ(CutterCall::values[0], 10.0);
  // The length passed is the usable 30 mm, not the total 50 mm.
  EXPECT_DOUBLE_EQ(CutterCall::values[1], 30.0);
  EXPECT_DOUBLE_EQ(CutterCall::values[2], 4.0);
  EXPECT_NEAR(CutterCall::values[3], 10.0, 1e-12);
  Shape bull = shape(tool_bull, 0.010, 0.0015);
  EXPECT_EQ(bull->make_rough_cutter(nullptr, &made), 0);  // the engine's refusal is returned
  EXPECT_DOUBLE_EQ(CutterCall::values[2], 1.5);
  // One taper and one bull call; the refusal before the entries were set reached neither fake.
  EXPECT_EQ(CutterCall::calls, 2);
  EXPECT_EQ(bull->make_finish_cutter(nullptr, &made), 0);
  cutter_entries() = saved;
}

TEST_F(ToolShapes, DefaultsFromTheConfiguration) {
  cam_config.ball_diameter = 0.006;
  cam_config.tool_feed_rate = 2.0;
  cam_config.tool_m_function = 6;
  cam_config.bull_corner_radius = 0.0005;
  Shape bull(make_tool_shape(tool_bull));
  // A leftover value, to show that set_defaults clears settings as well as filling in configured
  // fields.
  bull->tool.settings[1] = 9;
  // With 1 the diameter is taken from the configuration, and the bull too uses ball_diameter; with
  // 0, as for the flat tool below, the 20 mm already set is kept.
  bull->set_defaults(1);
  EXPECT_DOUBLE_EQ(bull->tool.diameter, 0.006);
  EXPECT_EQ(bull->tool.feed, 2.0f);
  EXPECT_EQ(bull->tool.m_function, 6);
  EXPECT_EQ(bull->tool.settings[1], 0);
  EXPECT_DOUBLE_EQ(bull->tool.corner_radius, 0.0005);
  Shape flat = shape(tool_flat, 0.020);
  flat->set_defaults(0);
  EXPECT_DOUBLE_EQ(flat->tool.diameter, 0.020);
}

}  // namespace
