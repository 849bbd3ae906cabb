/*
 * Exercises the machining store, the toolpath and the search in the display list on small data
 * made by hand. two_passes builds a toolpath of six linked points, and store_machining puts it in
 * the database as tool, operation and machining, handing back ids for the tests to look up, copy
 * and delete. Other tests draw toolpaths whose links are good, cyclic or out of range, and look
 * for drawn points near a position. The session is reset before each test, since counts such as
 * the one machining in the list depend on it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/display_list.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

namespace {

using host::session;

K_GOTO point(double x, double y, uint8_t type, uint32_t link) {
  K_GOTO g{x, y, 0, 0, 0};
  g.set_type(type);
  g.set_link(link);
  return g;
}

// A toolpath of two passes: marker, two points, marker, two points.
void two_passes(K_TOOLPATH& path) {
  // Positions count from 1 and the links name them; link 0 ends the path. A failed ASSERT leaves
  // only this helper, not the test that called it.
  ASSERT_EQ(path.New(8), 1);
  path.AppendGoto(point(4, 0, goto_pass_marker, 2));  // 1: marker, next marker at 4
  path.AppendGoto(point(0, 0, goto_feed, 3));         // 2
  path.AppendGoto(point(0.01, 0, goto_retract, 4));   // 3
  path.AppendGoto(point(0, 1, goto_pass_marker, 5));  // 4: marker
  path.AppendGoto(point(0.01, 0.01, goto_feed, 6));   // 5
  path.AppendGoto(point(0, 0.01, goto_feed, 0));      // 6
}

// Stores from the tool upwards, because each later element needs an id from before: the operation
// holds the tool's id and the machining is appended under the operation's id. The toolpath goes in
// with the operation, yet is read back by the machining's id. A failed EXPECT does not stop the
// helper.
uint32_t store_machining(const K_TOOLPATH& path, uint32_t* operation_id = nullptr) {
  K_MACH_ELEM tool(new K_TOOL{});
  uint32_t tool_id = 0, op_id = 0, machining_id = 0;
  EXPECT_EQ(DB_append_mach_element(nullptr, &tool, 0, &tool_id), 1);
  auto* op = new K_PPLANEOP;
  op->tool_id = tool_id;
  op->stroke_angle = 0.5;
  K_MACH_ELEM operation(op);
  EXPECT_EQ(DB_append_mach_element(&path, &operation, 0, &op_id), 1);
  K_MACH_ELEM machining(new K_MACHINING{});
  EXPECT_EQ(DB_append_mach_element(nullptr, &machining, op_id, &machining_id), 1);
  if (operation_id) *operation_id = op_id;
  return machining_id;
}

class Database : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_session(); }
};

TEST_F(Database, StoresDeepCopiesAndFindsTheirParts) {
  K_TOOLPATH path;
  two_passes(path);
  uint32_t op_id = 0;
  const uint32_t id = store_machining(path, &op_id);
  path.points->get(2)->x = 99;  // the database holds its own copy

  uint32_t found_op = 0, tool_id = 0;
  ASSERT_EQ(DB_get_machining_operation(id, &found_op), 1);
  EXPECT_EQ(found_op, op_id);
  K_MACH_ELEM element;
  ASSERT_EQ(DB_attribute_get_mach_element(found_op, nullptr, &element), 1);
  ASSERT_NE(element.operation(), nullptr);
  // Kind 100 goes with K_PPLANEOP, which the cast in the next check relies on.
  EXPECT_EQ(element.operation()->kind_code(), 100);
  EXPECT_DOUBLE_EQ(static_cast<K_PPLANEOP*>(element.operation())->stroke_angle, 0.5);
  ASSERT_EQ(DB_get_operation_tool(found_op, &tool_id), 1);
  K_MACH_ELEM tool;
  ASSERT_EQ(DB_attribute_get_mach_element(tool_id, nullptr, &tool), 1);
  ASSERT_NE(tool.tool(), nullptr);
  uint32_t same = 0;
  // Only the tool's data is passed, no id; the search must lead back to the one stored.
  ASSERT_EQ(DB_get_equivalent_tool(tool.tool(), &same), 1);
  EXPECT_EQ(same, tool_id);

  K_TOOLPATH copy;
  ASSERT_EQ(DB_get_toolpath(id, &copy), 1);
  EXPECT_DOUBLE_EQ(copy.points->get(2)->x, 0);
  EXPECT_EQ(DB_get_toolpath(op_id, &copy), 0);  // an operation is no machining

  List<uint32_t> machinings(20);
  ASSERT_EQ(DB_attribute_get_machining_list(&machinings), 1);
  EXPECT_EQ(machinings.positions(), 1u);
  ASSERT_EQ(DB_attribute_delete_mach_element(id), 1);
  EXPECT_EQ(DB_get_machining_operation(id, &found_op), 0);
  EXPECT_EQ(DB_attribute_get_mach_element(op_id, nullptr, &element), 0);  // its last machining went
}

TEST_F(Database, InjectedFailuresHitOneCall) {
  K_TOOLPATH path;
  two_passes(path);
  const uint32_t id = store_machining(path);
  // The 2 picks the second call from here: the first works, the second gives 0 and the third works
  // again.
  host::fail_call("DB_get_toolpath", 2);
  K_TOOLPATH copy;
  EXPECT_EQ(DB_get_toolpath(id, &copy), 1);
  EXPECT_EQ(DB_get_toolpath(id, &copy), 0);
  EXPECT_EQ(DB_get_toolpath(id, &copy), 1);
}

TEST_F(Database, DrawingFollowsLinksAndSkipsMarkers) {
  K_TOOLPATH path;
  two_passes(path);
  ASSERT_EQ(path.DrawInCl(7, 0), 1);
  // A reference, so the checks after the redraw see the list's new content.
  auto& lines = session().machining_list.polylines;
  // feed 2->3, retract 3->5, feed 5->6: three runs of alternating colour.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points.size(), 2u);
  EXPECT_EQ(lines[2].element, 7u);
  ASSERT_EQ(path.DrawInCl(7, 0), 1);  // redrawing replaces the old drawing
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_TRUE(session().temporary_list.empty());

  // Pass 2 begins at its marker, position 4, and no marker follows, so level_end is 0; its points
  // 5 and 6 make one line. Pass 1 runs from marker 1 to marker 4.
  ASSERT_EQ(path.DrawNthLevel(7, 2), 1);
  EXPECT_EQ(path.level_first, 4u);
  EXPECT_EQ(path.level_end, 0u);
  ASSERT_EQ(session().temporary_list.polylines.size(), 1u);
  ASSERT_EQ(path.DrawNthLevel(7, 1), 1);
  EXPECT_EQ(path.level_first, 1u);
  EXPECT_EQ(path.level_end, 4u);
  EXPECT_EQ(path.DrawNthLevel(7, 3), 0);

  List<uint32_t> back(10);
  ASSERT_EQ(path.BuildBackLinkList(&back), 1);
  // Entry n holds the position whose link leads to n: nothing leads to 1, and marker 4 leads to 5.
  EXPECT_EQ(*back.get(1), 0u);
  EXPECT_EQ(*back.get(5), 4u);
  EXPECT_NE(host::svg_picture().find("<polyline"), std::string::npos);
}

TEST_F(Database, CyclicLinksAreBrokenNotEndless) {
  K_TOOLPATH path;
  ASSERT_EQ(path.New(4), 1);
  path.AppendGoto(point(0, 0, goto_feed, 2));
  path.AppendGoto(point(1, 0, goto_feed, 3));
  path.AppendGoto(point(1, 1, goto_feed, 1));  // back to the start
  // Following the links would go 1, 2, 3, 1 without end, so each walk has to notice the loop and
  // report 0.
  EXPECT_EQ(path.DrawInCl(1, 1), 0);
  EXPECT_EQ(path.DrawNthLevel(1, 1), 0);
  List<uint32_t> back(4);
  EXPECT_EQ(path.BuildBackLinkList(&back), 0);
  path.points->get(3)->set_link(9);  // names no point
  EXPECT_EQ(path.DrawInCl(1, 1), 0);
}

TEST_F(Database, AppendRefusesPositionsALinkCannotName) {
  K_TOOLPATH path;
  ASSERT_EQ(path.New(2), 1);
  const uint32_t real_len = path.points->len;
  path.points->len = goto_max_position + 1;  // as if the list were full up to the last position
  EXPECT_EQ(path.AppendGoto(point(0, 0, goto_feed, 0)), 0);
  path.points->len = goto_max_position;
  // The true length has to be back before the append that is meant to succeed, as the pretended
  // one is refused.
  path.points->len = real_len;
  EXPECT_EQ(path.AppendGoto(point(0, 0, goto_feed, 0)), 1);
}

TEST_F(Database, PointsAreFoundWithinTheAperture) {
  KLST* list = cad_cfg.temporary_list;
  const K_POINT a{0.01, 0.01, 0}, b{0.02, 0.01, 0};
  cl_draw_point(list, &a, 1, 1001, 7);
  cl_draw_point(list, &b, 1, 1002, 9);
  cl_draw_mark(list, &b, 8, 1, 1003);  // a mark alone is no point to find
  K_POINT at{}, found{};
  uint32_t id = 0;
  cad_cfg.unit = 0;
  cl_screen_to_world_point(19, 10, &at);  // 1 mm from b
  // Within 2 mm lies only b, at 1 mm; a is 9 mm away and needs the aperture of 20 mm used further
  // down. The ids found are the last arguments of cl_draw_point, 9 and 7.
  EXPECT_EQ(cl_search(list, &at, 0.002, &found, &id), 1);
  EXPECT_DOUBLE_EQ(found.x, 0.02);
  EXPECT_EQ(id, 9u);
  EXPECT_EQ(cl_search(list, &at, 0.0005, &found, &id), 0);
  // Deletes by the parent 1002: the point b goes, while the mark of 1003 at the same place stays
  // and is still not found.
  cl_delete_parent_element(list, 1002);
  EXPECT_EQ(cl_search(list, &at, 0.002, &found, &id), 0);
  EXPECT_EQ(cl_search(list, &at, 0.02, &found, &id), 1);
  EXPECT_DOUBLE_EQ(found.x, 0.01);
  EXPECT_EQ(id, 7u);
  EXPECT_EQ(list->marks.size(), 1u);
}

TEST_F(Database, GotoIs32BytesWithTypeAndLink) {
  K_GOTO g{};
  g.set_type(0x40);
  g.set_link(0xABCDEF);
  EXPECT_EQ(g.word, 0x40ABCDEFu);
  // Bit 24 of this number would spill into the type's byte; it is dropped, leaving link 1 and type
  // 0x40.
  g.set_link(0x1000001);  // only 24 bits
  EXPECT_EQ(g.link(), 1u);
  EXPECT_EQ(g.type(), 0x40);
}

}  // namespace
