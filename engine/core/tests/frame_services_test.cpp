/*
 * Checks how the engine talks to its host through a replaceable frame: debug lines, point drawing,
 * escape polls, lead settings and message texts. The free functions forward to the frame installed
 * at that moment, and a quiet one answers when there is none. A recording_frame installs itself
 * when constructed, keeps what it is given, and brings the previous frame back when destroyed, so
 * its scope decides where calls go.
 */
#include "engine/core/frame_services.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/message_buffer.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/toolpath.hpp"

namespace {

TEST(FrameServices, QuietServiceAnswersWhenNoFrameIsInstalled) {
  // The call returns the frame that was installed before, so null here also shows that no earlier
  // test left one behind.
  ASSERT_EQ(install_frame_services(nullptr), nullptr);
  debug_line("nobody listens");
  draw_debug_points(nullptr, 0, 0, 1.0);
  EXPECT_EQ(check_user_escape(), 0);
  // Without a frame there are no texts, and the answer is an empty string, not null, so callers
  // can print it directly.
  EXPECT_STREQ(kez_format_engine_message(11, {3}), "");
}

TEST(FrameServices, TheLeadComesFromTheLeadParametersUnlessTheFrameRefusesIt) {
  engine_parameters_guard parameters;
  kez_engine_parameters& p = kez_params();
  kez_param_set_int(&p.lead_type, 1);
  kez_param_set_double(&p.engage_x, 4.0);
  kez_param_set_double(&p.scale_factor, 2.0);
  // The caller owns the returned lead and has to delete it.
  kez_lead* quiet = kez_frame().set_lead_conditions_engine();
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(quiet->type, KEZ_POINT_POINT);
  EXPECT_DOUBLE_EQ(quiet->engage_point.x, 8.0);  // times the scale
  delete quiet;

  recording_frame frame;
  kez_lead* recorded = kez_frame().set_lead_conditions_engine();
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->type, KEZ_POINT_POINT);
  delete recorded;
  frame.refuse_lead = true;
  EXPECT_EQ(kez_frame().set_lead_conditions_engine(), nullptr);
  // The refused request counts too.
  EXPECT_EQ(frame.lead_requests, 2);
}

TEST(FrameServices, DebugLinesAreRecordedInOrderAndEchoed) {
  recording_frame frame;
  debug_line("Generating Offsets");
  debug_line(nullptr);
  frame.echo = false;
  debug_line("quiet");
  // A null text is recorded as an empty line.
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"Generating Offsets", "", "quiet"}));
  // Each line goes out as a newline followed by its text. Turning echo off does not stop this; it
  // stops the status line, which is why there are two writes and not three.
  EXPECT_EQ(frame.debug_output, "\nGenerating Offsets\n\nquiet");
  EXPECT_EQ(frame.status_line_1_writes, 2);
  EXPECT_EQ(frame.status_line_1, u"");

  frame.echo = true;
  const std::string long_line(300, 'x');
  debug_line(long_line.c_str());
  // The status line keeps the first 255 characters, while the record has all 300.
  EXPECT_EQ(frame.status_line_1.size(), 255u);
  EXPECT_EQ(frame.lines.back().size(), 300u);
}

TEST(FrameServices, PointsAreCollectedInMetresAndFlushedWhenFirstIsZero) {
  recording_frame frame;
  toolpath_seg* a = new toolpath_seg();
  toolpath_seg* b = new toolpath_seg();
  for (int k = 0; k < 5; ++k) a->append(new kez_cutter_tip(fm_position(k * 1000.0, 0, 0)));
  for (int k = 0; k < 3; ++k)
    b->append(new cutter_location(fm_position(0, k * 1000.0, 0), fm_position(9, 9, 9)));

  draw_debug_points(a, 0, 2, 1.0);  // nothing pending: nothing drawn
  EXPECT_TRUE(frame.polylines.empty());
  // The end index is exclusive: the first call collected points 0 and 1, and this one adds 2, 3
  // and 4.
  draw_debug_points(a, 2, 5, 1.0);  // extends the collection
  ASSERT_EQ(frame.pending.size(), 5u);
  EXPECT_DOUBLE_EQ(frame.pending[4].x, 4.0);
  // A start index of 0 begins a new run, so the five pending points are drawn as one polyline and
  // the collection restarts with b.
  draw_debug_points(b, 0, 3, 1.0);
  ASSERT_EQ(frame.polylines.size(), 1u);
  EXPECT_EQ(frame.polylines[0].size(), 5u);
  ASSERT_EQ(frame.pending.size(), 3u);
  EXPECT_DOUBLE_EQ(frame.pending[2].y, 2.0);  // the base point, not the second point
  EXPECT_DOUBLE_EQ(frame.pending[2].z, 0.0);

  // The points are released through the segment, so this must come before the segment is deleted.
  a->free_points();
  b->free_points();
  delete a;
  delete b;
}

TEST(FrameServices, EscapeAnswersFromTheScriptAndCountsPolls) {
  recording_frame frame;
  frame.escape_script = {0, 1};
  EXPECT_EQ(check_user_escape(), 0);
  EXPECT_EQ(check_user_escape(), 1);
  // Once the script is used up the answer is 0, so a long computation is not cancelled by chance.
  EXPECT_EQ(check_user_escape(), 0);
  EXPECT_EQ(frame.escape_polls, 3);
}

TEST(FrameServices, InstallingAFrameRestoresThePreviousOne) {
  recording_frame outer;
  {
    recording_frame inner;
    debug_line("inner");
    EXPECT_EQ(&kez_frame(), &inner);
  }
  EXPECT_EQ(&kez_frame(), &outer);
  EXPECT_TRUE(outer.lines.empty());
}

TEST(EngineMessages, SlotsFormatOnlyWithTheirOwnSignature) {
  recording_frame frame;
  struct slot_case {
    int slot;
    const char* text;
    std::initializer_list<format_arg> args;
    const char* expected;
  };
  // A slot has a fixed signature: a double for 3 and 4, one integer for 11, two for 17, none for
  // 0, 18 and 20. When text and values both fit it, the text is formatted. Otherwise the text is
  // left as it is and the values are appended, as in "Pass %s 4", since a mismatched printf
  // conversion is undefined behaviour.
  const slot_case cases[] = {
      {3, "Preparation %lf min", {0.0}, "Preparation 0.000000 min"},
      {4, "Cutting %.2f min", {1.25}, "Cutting 1.25 min"},
      {11, "Pass %d", {4}, "Pass 4"},
      {17, "Level %d contour %d", {2, 5}, "Level 2 contour 5"},
      {11, "Pass %s", {4}, "Pass %s 4"},                 // does not fit its signature
      {0, "Open boundary %d", {}, "Open boundary %d"},   // takes no conversions
      {18, "Centre %s outside", {}, "Centre %s outside"},
      {3, "Minutes %d", {2.0}, "Minutes %d 2"},
      {11, "Pass %d", {4.5}, "Pass %d 4.5"},             // a caller's value of another kind
      {20, "", {}, ""},
  };
  for (const auto& c : cases) {
    frame.messages.set(c.slot, c.text);
    EXPECT_STREQ(kez_format_engine_message(c.slot, c.args), c.expected) << c.slot << ": " << c.text;
  }
  // A null text is kept as null but formats as an empty string. Slot numbers out of range give
  // null as well.
  frame.messages.set(22, nullptr);
  EXPECT_EQ(frame.messages.text(22), nullptr);
  EXPECT_STREQ(kez_format_engine_message(22), "");
  EXPECT_EQ(frame.messages.text(30), nullptr);
  EXPECT_EQ(frame.messages.text(-1), nullptr);
}

TEST(EngineMessages, TextsAreCutTo127CharactersAndFormattedIntoTheBuffer) {
  recording_frame frame;
  const std::string long_text = std::string(200, 'a') + "%d";
  frame.messages.set(11, long_text.c_str());
  // The cut removes the conversion at the end too, so this text no longer has a place for a value.
  EXPECT_EQ(std::strlen(frame.messages.text(11)), 127u);
  frame.messages.set(3, "%lf");
  const char* line = kez_format_engine_message(3, {1e300});
  // The result points into the shared buffer, so the next message formatted there overwrites it.
  EXPECT_EQ(line, kez_message_buffer);
  // 1e300 prints as 301 digits, a point and six decimals, 308 characters in all. The buffer of 255
  // keeps 254 of them and the terminator.
  EXPECT_EQ(std::strlen(line), 254u);
  frame.messages.clear();
  // Clearing leaves empty texts, not null ones.
  EXPECT_STREQ(frame.messages.text(3), "");
}

}  // namespace
