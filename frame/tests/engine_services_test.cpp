/*
 * Checks the services the frame gives the engine: debug text and points, the escape poll, boundary
 * hooks, the lead and the message texts. The fixture resets the host session and installs the
 * services; a test then calls a service and reads its effect from the session, the returned value
 * or the message table. Status echo, pending points and loaded messages outlive a test body, so
 * the fixture sets or releases them around it.
 */
#include "frame/engine_services.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/kez_lead.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/toolpath.hpp"
#include "frame/common/new_msg.hpp"
#include "frame/engine_link.hpp"
#include "frame/tests/carvex_session.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

namespace {

using host::session;

class EngineServices : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_session();
    install_engine_services();
    set_status_echo(1);
    reset_debug_points();
  }
  void TearDown() override {
    install_frame_services(nullptr);
    // Releases what the message test loads into slot 0; a load over messages still held fails.
    msg_free(0);
  }
};

TEST_F(EngineServices, DebugLineReachesDebugOutputAndStatusLine) {
  debug_line("Pass 1");
  EXPECT_EQ(session().debug_output, "\nPass 1");
  EXPECT_EQ(session().status[1], u"Pass 1");
  // Every call puts a line break before its text, so null adds just the break.
  debug_line(nullptr);
  EXPECT_EQ(session().debug_output, "\nPass 1\n");
  set_status_echo(0);
  // With the echo off the text still reaches the debug output, but not the status line.
  debug_line("quiet");
  EXPECT_EQ(session().status[1], u"");
  EXPECT_EQ(session().debug_output, "\nPass 1\n\nquiet");
  set_status_echo(1);
  // The status line keeps 255 of the 300 characters.
  debug_line(std::string(300, 'x').c_str());
  EXPECT_EQ(session().status[1].size(), 255u);
}

TEST_F(EngineServices, PointsAreDrawnWhenTheNextCollectionStarts) {
  auto* a = new toolpath_seg();
  auto* b = new toolpath_seg();
  for (int k = 0; k < 5; ++k) a->append(new kez_cutter_tip(fm_position(k * 1000.0, 0, 0)));
  for (int k = 0; k < 3; ++k) b->append(new kez_cutter_tip(fm_position(0, k * 1000.0, 7)));
  draw_debug_points(a, 0, 5, 0);
  EXPECT_TRUE(session().temporary_list.empty());  // nothing was pending
  // A start index of 0 opens a new collection: the five points of `a` are drawn as one polyline,
  // and the three of `b` wait in their place.
  draw_debug_points(b, 0, 3, 0);
  ASSERT_EQ(session().temporary_list.polylines.size(), 1u);
  const auto& drawn = session().temporary_list.polylines[0];
  ASSERT_EQ(drawn.points.size(), 5u);
  EXPECT_DOUBLE_EQ(drawn.points[4].x, 4.0);  // metres
  EXPECT_EQ(drawn.colour, 14);
  ASSERT_EQ(pending_debug_points().positions(), 3u);
  EXPECT_DOUBLE_EQ(pending_debug_points().get(3)->z, 0.007);
  // A start above 0 adds to the waiting collection: 3 points plus those at indices 1 and 2 make 5.
  draw_debug_points(b, 1, 99, 0);  // an end beyond the list stops at its last point
  EXPECT_EQ(pending_debug_points().positions(), 5u);
  // The reset drops the five waiting points undrawn; otherwise the next start at 0 would draw them
  // as a second polyline.
  reset_debug_points();
  draw_debug_points(a, 0, 0, 0);
  EXPECT_EQ(session().temporary_list.polylines.size(), 1u);
  a->free_points();
  b->free_points();
  delete a;
  delete b;
  kez_free_all_pools();
}

TEST_F(EngineServices, EscapeAndBoundaryHooks) {
  // The list names the polls that answer with an escape, here the second.
  session().escape_polls = {2};
  EXPECT_EQ(check_user_escape(), 0);
  EXPECT_NE(check_user_escape(), 0);
  int count = -1;
  double p[3];
  // Without hooks both queries return 0.
  set_boundary_hooks(nullptr, nullptr);
  EXPECT_EQ(get_boundary_point_count(&count), 0);
  EXPECT_EQ(get_boundary_point(0, p), 0);
  set_boundary_hooks([](int* n) -> int16_t { return *n = 5, 1; },
                     [](int i, double q[3]) -> int16_t { return q[0] = i * 10.0, 1; });
  EXPECT_EQ(get_boundary_point_count(&count), 1);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(get_boundary_point(3, p), 1);
  EXPECT_DOUBLE_EQ(p[0], 30.0);
  set_boundary_hooks(nullptr, nullptr);
}

TEST_F(EngineServices, TheEngineGetsTheFramesLeadFromTheLeadParameters) {
  engine_parameters_guard parameters;
  kez_engine_parameters& p = kez_params();
  kez_param_set_int(&p.lead_type, 3);
  kez_param_set_double(&p.engage_arc_radius, 2.5);
  kez_lead* lead = kez_frame().set_lead_conditions_engine();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->type, KEZ_CIRCULAR_ENGAGE);
  EXPECT_DOUBLE_EQ(lead->start_engage_radius, 2.5);
  delete lead;
  // The fallback is silent: the debug output is still empty at the end.
  kez_param_set_int(&p.lead_type, 7);  // not a type the frame offers: the tool-axis lead
  lead = kez_frame().set_lead_conditions_engine();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->type, KEZ_TOOL_AXIS);
  delete lead;
  EXPECT_EQ(session().debug_output, "");
}

TEST_F(EngineServices, EngineMessagesComeFromTheMessageFile) {
  carvex_test::CarvexHome home;
  carvex_test::write_file(home.dir + "/MESSAGES/Carvex.mes",
                          "157, \"Pass %d\"\n162, \"Level %s\"\n163, \"Level %d of %d\"\n240, \"Corner %d\"\n"
                          "149, \"Time %.2f min\"\n");
  ASSERT_EQ(msg_load(0, host::from_utf8(home.dir + "/MESSAGES").c_str(), u"Carvex.mes"), 1);
  // The table takes its texts from the loaded messages, so it is built after the load.
  build_engine_messages();
  const engine_message_table& table = frame_engine_messages();
  EXPECT_STREQ(table.text(11), "Pass %d");
  EXPECT_STREQ(table.text(2), "Pass %d");
  EXPECT_STREQ(table.text(0), "");
  EXPECT_STREQ(table.text(15), "");
  EXPECT_EQ(table.text(22), nullptr);
  EXPECT_STREQ(kez_format_engine_message(11, {3}), "Pass 3");
  EXPECT_STREQ(kez_format_engine_message(17, {2, 5}), "Level 2 of 5");
  EXPECT_STREQ(kez_format_engine_message(3, {1.5}), "Time 1.50 min");
  // Texts whose conversions do not fit their slot are shown as they stand.
  EXPECT_STREQ(kez_format_engine_message(16, {4}), "Level %s 4");
  // One conversion cannot take two values, so both are appended after the unformatted text.
  EXPECT_STREQ(kez_format_engine_message(19, {1, 2}), "Corner %d 1 2");
}

}  // namespace
