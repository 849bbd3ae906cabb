// The browser's rows of every tool kind and every operation kind, read against the values
// stored in the host records.
#include "frame/parameter_listing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/frame_messages.hpp"
#include "frame/tests/frame_session.hpp"

namespace {

using Rows = std::vector<std::pair<int, std::u16string>>;

// Reduces each row to its label number and shown text, so a whole listing compares with a literal
// table in one EXPECT_EQ and a failure prints both sides.
Rows rows_of(const Listing& listing) {
  Rows rows;
  for (const ListingRow& row : listing) rows.emplace_back(row.label, row.value);
  return rows;
}

std::u16string m(int number) { return frame_msg(number); }

// Takes its first list by value and appends to that copy, so callers can nest calls and reuse head
// or rough_levels for the next case.
Rows joined(Rows first, const Rows& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Lengths are stored in metres, the feed in metres and the taper angle in radians. The values
// differ from each other, so a row that reads the wrong field shows up.
K_TOOL sample_tool(uint8_t kind) {
  K_TOOL tool;
  tool.kind = kind;
  tool.diameter = 0.010;
  tool.usable_length = 0.025;
  tool.length = 0.060;
  tool.feed = 1.2f;  // not a float exactly: shown as typed
  tool.spindle_speed = 12000;
  tool.safety_distance = 0.002f;
  tool.m_function = 8;
  tool.settings[0] = 3;
  tool.settings[1] = 12;
  tool.corner_radius = 0.0015;
  tool.frustum_length = 0.020;
  tool.taper_angle = 0.1;
  return tool;
}

class ParameterListing : public frame_test::FrameSession {
 protected:
  ParameterListing() : FrameSession(nullptr) {}
};

// Expected rows are built in three parts: the class row, the kind's name with its shape rows, then
// the sizes shared by the four kinds. Only the middle part varies.
TEST_F(ParameterListing, ToolRowsOfEveryKindShowTheStoredValuesUnderTheirLabels) {
  const Rows head = {{168, m(212)}};
  // Stored metres appear as millimetres with five decimals: 0.025 gives 25.00000. The feed needs
  // care, because 1.2f is really 1.20000005 and multiplying that by 1000 would print 1200.00005.
  // The M-function and the two settings are whole numbers and get no decimals.
  const Rows sizes = {{8, u"10.00000"}, {9, u"25.00000"}, {12, u"60.00000"}, {79, u"1200.00000"}, {80, u"12000.00000"},
                      {103, u"8"},      {51, u"2.00000"}, {105, u"3"},       {106, u"12"}};
  struct Case {
    uint8_t kind;
    Rows shape;  // the kind's name and the rows of its shape
  } cases[] = {
      {tool_ball, {{213, m(3)}}},
      {tool_flat, {{213, m(4)}}},
      {tool_taper, {{213, m(5)}, {16, u"20.00000"}, {17, u"5.72958"}}},
      {tool_bull, {{213, m(6)}, {21, u"1.50000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EXPECT_EQ(rows_of(tool_listing(sample_tool(c.kind))), joined(joined(head, c.shape), sizes));
    // The summary takes its second half from the kind's name, which is the first row of the shape.
    EXPECT_EQ(tool_summary(sample_tool(c.kind)), m(212) + u" - " + c.shape.front().second);
  }
}

TEST_F(ParameterListing, ToolRowsFollowTheUnitAndTheClassAndKindBytes) {
  K_TOOL tool = sample_tool(tool_ball);
  // In inches 0.010 m is 0.010 / 0.0254 = 0.39370. A ball adds no shape rows, so the diameter is
  // row 2 and the usable length row 3.
  cad_cfg.unit = unit_inch;
  Rows rows = rows_of(tool_listing(tool));
  EXPECT_EQ(rows[2], (std::pair<int, std::u16string>{8, u"0.39370"}));
  EXPECT_EQ(rows[3], (std::pair<int, std::u16string>{9, u"0.98425"}));
  cad_cfg.unit = 0;
  tool.tool_class = 1;
  tool.kind = 14;  // no kind the frame knows: no name, no shape rows
  rows = rows_of(tool_listing(tool));
  // Both rows stay in the listing with an empty text, so the positions of the rows after them do
  // not depend on the name being known.
  EXPECT_EQ(rows[0], (std::pair<int, std::u16string>{168, u""}));
  EXPECT_EQ(rows[1], (std::pair<int, std::u16string>{213, u""}));
  EXPECT_EQ(rows[2].first, 8);
  // The summary still starts with message 212 although the class row is now empty, and it ends
  // after the separator because the kind has no name.
  EXPECT_EQ(tool_summary(tool), m(212) + u" - ");
}

// The common block, with every value of its three choices.
TEST_F(ParameterListing, CommonRowsNameTheChoicesByTheirMessages) {
  K_PPLANEOP op;
  op.id = 7;
  op.clearance_z = 0.050;
  op.tolerance = 0.00001;
  op.angle_error = 0.5;
  op.safety_distance = 0.003;
  op.stock_thickness = 0.0002;
  // These ten rows come first for the operation. The angle error is stored in radians, so 0.5
  // reads 28.64789 degrees. Rows 5, 8 and 9 are the choices that the loops below vary.
  const Rows expected = {{219, m(38)}, {220, u"7"},      {26, u"50.00000"}, {29, u"0.01000"}, {83, u"28.64789"},
                         {28, m(110)}, {61, u"3.00000"}, {33, u"0.20000"},  {66, m(107)},     {221, m(113)}};
  op.transition = 1;
  const Rows all = rows_of(operation_listing(op));
  EXPECT_EQ(Rows(all.begin(), all.begin() + 10), expected);

  // Pairs of stored value and message number, where message 0 stands for an empty text. The value
  // 3 has no name here although 4 has one, so the names cannot be looked up by a plain range
  // check.
  const std::pair<int, int> transitions[] = {{0, 35}, {1, 110}, {2, 111}, {4, 116}, {3, 0}};
  for (auto [value, message] : transitions) {
    op.transition = int16_t(value);
    EXPECT_EQ(rows_of(operation_listing(op))[5].second, message ? m(message) : u"") << value;
  }
  const std::pair<int, int> modes[] = {{0, 107}, {1, 108}, {2, 109}, {3, 0}};
  for (auto [value, message] : modes) {
    op.boundary_c = int16_t(value);
    EXPECT_EQ(rows_of(operation_listing(op))[8].second, message ? m(message) : u"") << value;
  }
  // Several stored values share a name: 0, 4 and 5 give message 113, 1 and 2 give 114, 6 and 7
  // give 237. The first value past the range, 8, gives an empty text.
  const std::pair<int, int> leads[] = {{0, 113}, {1, 114}, {2, 114}, {3, 115}, {4, 113},
                                       {5, 113}, {6, 237}, {7, 237}, {8, 0}};
  for (auto [value, message] : leads) {
    op.lead_kind = int16_t(value);
    EXPECT_EQ(rows_of(operation_listing(op))[9].second, message ? m(message) : u"") << value;
  }
}

// The rows each kind adds after the common block.
Rows kind_rows(const K_OPERATION& op) {
  const Rows all = rows_of(operation_listing(op));
  // The size check keeps begin() + 10 inside the vector. A kind with nothing of its own gives an
  // empty list.
  return all.size() > 10 ? Rows(all.begin() + 10, all.end()) : Rows{};
}

TEST_F(ParameterListing, EveryOperationKindAddsItsOwnRows) {
  K_PPLANEOP planes;
  // Angles are set in radians and expected in degrees: this one is 45, the radial step below is 1
  // and its end angle 360.
  planes.stroke_angle = 0.7853981633974483;
  planes.min_z = -0.001;
  planes.step_over = 0.002;
  planes.limit_stroke = 1;
  planes.zig_zag = 0;
  K_CONSTANTZOP waterline;
  waterline.step_over = 0.0005;
  waterline.min_z = 0.001;
  waterline.max_z = 0.02;
  waterline.climb = 0;
  waterline.triangles_flipped = 1;
  K_RADIALOP radial;
  radial.angle_step = 0.0174532925199433;
  radial.start_angle = 0;
  radial.end_angle = 6.283185307179586;
  radial.min_z = 0.004;
  radial.step_over = 0.001;
  radial.zig_zag = 1;
  radial.direction = 0;
  K_SPIRALOP spiral;
  spiral.min_z = 0.003;
  spiral.step_over = 0.0015;
  spiral.spiral_in = 1;
  K_3DROUGHOP zig_zag_rough;
  zig_zag_rough.step_over = 0.002;
  zig_zag_rough.xy_step_over = 0.005;
  zig_zag_rough.min_z = 0.001;
  zig_zag_rough.max_z = 0.03;
  zig_zag_rough.stroke_angle = 0.5235987755982988;
  zig_zag_rough.rough_pattern = 1;
  // The flag runs opposite to zig_zag: one_way 1 shows message 20, the same text that zig_zag 0
  // gives for the parallel planes.
  zig_zag_rough.one_way = 1;
  zig_zag_rough.profile_cut = 0;
  zig_zag_rough.triangles_flipped = 1;
  // The copy keeps the step and z values, so both patterns must show the same rough_levels. It
  // also keeps stroke_angle, one_way and profile_cut, which must add no rows once rough_pattern is
  // 0.
  K_3DROUGHOP spiral_rough = zig_zag_rough;
  spiral_rough.rough_pattern = 0;
  spiral_rough.mach_dir = 0;
  spiral_rough.milling_style = 1;
  spiral_rough.island_offset = 1;
  spiral_rough.triangles_flipped = 0;
  K_SINGLESURFOP surface;
  surface.limit_stroke = 0;
  surface.zig_zag = 1;
  surface.step_over = 0.0025;
  K_SINGLEDRIVEOP drive;
  K_REMACHININGOP rest;
  // Both roughing patterns start with the z step, the xy step and the z range.
  const Rows rough_levels = {{2, u"2.00000"}, {30, u"5.00000"}, {71, u"1.00000"}, {72, u"30.00000"}};

  struct Case {
    // Points at the local operations above, which outlive the table. The base pointer makes the
    // listing find the kind from the object itself.
    const K_OPERATION* op;
    int name;
    Rows rows;
  } cases[] = {
      {&planes, 38, {{31, u"45.00000"}, {71, u"-1.00000"}, {30, u"2.00000"}, {48, m(224)}, {226, m(20)}}},
      {&waterline, 52, {{30, u"0.50000"}, {71, u"1.00000"}, {72, u"20.00000"}, {227, m(121)}, {142, m(224)}}},
      {&radial,
       68,
       {{67, u"1.00000"},
        {69, u"0.00000"},
        {70, u"360.00000"},
        {71, u"4.00000"},
        {30, u"1.00000"},
        {226, m(34)},
        {227, m(128)}}},
      {&spiral, 89, {{71, u"3.00000"}, {30, u"1.50000"}, {227, m(127)}}},
      {&zig_zag_rough,
       218,
       joined(rough_levels,
              {{31, u"30.00000"}, {228, m(34)}, {226, m(20)}, {138, m(225)}, {142, m(224)}})},
      {&spiral_rough,
       217,
       joined(rough_levels,
              {{228, m(137)}, {227, m(128)}, {227, m(120)}, {142, m(225)}, {145, m(224)}})},
      {&drive, 27, {}},
      {&surface, 207, {{48, m(225)}, {226, m(34)}, {30, u"2.50000"}}},
      {&rest, 230, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op->kind_code());
    EXPECT_EQ(operation_name_message(*c.op), c.name);
    // The name is checked by both ways to it: the message number asked for directly, and the text
    // in the first row of the listing.
    EXPECT_EQ(rows_of(operation_listing(*c.op)).front(), (std::pair<int, std::u16string>{219, m(c.name)}));
    EXPECT_EQ(kind_rows(*c.op), c.rows);
  }
}

}  // namespace
