// Menu command 13: the chosen machinings saved as a project, read back section by section and
// record by record against the machinings and tools they came from; and what a failed write
// leaves behind.
#include "frame/project_export.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/tests/support/file_permissions.hpp"
#include "common/tests/support/scoped_variable.hpp"
#include "frame/frame_messages.hpp"
#include "frame/menu_dispatch.hpp"
#include "frame/project_file.hpp"
#include "frame/tests/frame_session.hpp"
#include "frame/tests/machining_database.hpp"
#include "frame/tests/project_reading.hpp"
#include "platform/host/testing/host_script.hpp"
#include "platform/win32/file_output.hpp"

namespace {

using frame_test::add_machining;
using frame_test::add_tool;
using frame_test::decode_tp;
using frame_test::file_bytes;
using frame_test::read_project;
using frame_test::toolpath_point;
using frame_test::TpDecoded;
using host::session;
using host::testing::log_has;
using host::testing::queue_answers;

// Expected texts are looked up by message number, so the checks follow the message table instead
// of repeating its wording.
std::string t(int number) { return frame_test::message_text(number); }

// A point's type governs the move that leaves it, not the one that reaches it: with approach at
// (0, 0, 5) the move on to (0, 0, 0) is decoded as type 2, and with feed at (0, 0, 0) the move on
// to (10, 0, 0) as type 1.
constexpr uint8_t feed = goto_feed, retract = goto_retract, approach = goto_approach, marker = goto_pass_marker;

// A machining of `op` with its clearance height and box (metres) and a toolpath in mm.
uint32_t machining(K_OPERATION* op, uint32_t tool, double clearance, K_POINT box_min, K_POINT box_max,
                   std::initializer_list<std::pair<uint8_t, K_POINT>> points_mm) {
  op->clearance_z = clearance;
  op->box_min = box_min;
  op->box_max = box_max;
  std::vector<K_GOTO> points;
  uint32_t p = 0;
  for (const auto& [type, at] : points_mm) {
    ++p;
    // Coordinates become metres, and each point carries the number, counted from 1, of the point
    // after it, with 0 on the last. Three points therefore get 2, 3 and 0. Since p is raised
    // before this line, it is already the number of the point being built.
    points.push_back(toolpath_point(at.x / 1000, at.y / 1000, at.z / 1000, type, p < points_mm.size() ? p + 1 : 0));
  }
  return add_machining(op, tool, points);
}

// Corner radius, frustum length and taper angle are the same for every kind, so a row shows which
// of them the export takes for that kind: the radius turns up only for the bull-end tool, the
// frustum length and the angle only for the taper mill.
K_TOOL tool(uint8_t kind, double diameter, double usable, double length) {
  K_TOOL t;
  t.kind = kind;
  t.diameter = diameter;
  t.usable_length = usable;
  t.length = length;
  t.corner_radius = 0.0015;
  t.frustum_length = 0.020;
  t.taper_angle = 0.1;
  return t;
}

double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The eleven fields of a [TOOLS] row: kind code, texts, tool number, long value, six lengths.
void expect_tool_row(const frame_test::ProjectKey& row, const std::string& key, int kind, const std::string& name,
                     const std::vector<double>& lengths) {
  SCOPED_TRACE(key);
  EXPECT_EQ(row.key, key);
  // The row is indexed up to values[10] below, so a wrong count has to end the helper here.
  ASSERT_EQ(row.values.size(), 11u);
  EXPECT_EQ(row.values[0], std::to_string(kind));
  EXPECT_EQ(row.values[1], name);
  EXPECT_EQ(row.values[2], "NA");
  EXPECT_EQ(row.values[3], "-1");
  EXPECT_EQ(row.values[4], "0");
  // The message counts fields from 1 while the index counts from 0: i = 0 reads values[5] and
  // reports field 6. The caller must pass six lengths, already in the unit of the file.
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(number(row.values[5 + i]), lengths[i], 1e-9) << "field " << 6 + i;
}

class ProjectExport : public frame_test::FrameSession {
 protected:
  ProjectExport() : FrameSession(nullptr) {}
  void SetUp() override {
    FrameSession::SetUp();
    // Cleared after the base set-up, so that a nonzero value after a save can only come from what
    // the test itself did.
    cad_cfg.modified = 0;
  }

  // The hand-made fixture: two machinings with two tools, and the first tool again.
  void add_fixture() {
    // The order of adding matters: the tests tick machinings by row number, and the numbers 1, 2
    // and 3 stand for first, second and third. The ball-end tool serves the first and third, which
    // lets a test tell one row per tool from one row per machining.
    ball = add_tool(tool(tool_ball, 0.010, 0.030, 0.050));
    taper = add_tool(tool(tool_taper, 0.008, 0.024, 0.040));
    first = machining(new K_PPLANEOP, ball, 0.050, {0, 0, 0}, {0.040, 0.030, 0.020},
                      {{approach, {0, 0, 5}}, {feed, {0, 0, 0}}, {retract, {10, 0, 0}}, {feed, {10, 0, 20}}});
    second = machining(new K_SPIRALOP, taper, 0.045, {0, 0, 0}, {0.040, 0.030, 0.010},
                       {{marker, {0, 0, 0}}, {feed, {30, 40, 1}}, {retract, {31, 40, 1}}});
    third = machining(new K_CONSTANTZOP, ball, 0.030, {0, 0, 0}, {0.040, 0.030, 0.010}, {{feed, {5, 5, 5}}});
  }
  // Command 13 with `rows` ticked and the project saved to `path`.
  static void save(const std::string& rows, const std::string& path) {
    // The answers must be queued before the command runs: first the selection dialog, then the
    // file dialog. Steps left over afterwards mean that the command ended before asking for
    // everything.
    queue_answers("dialog \"Select machinings\"\nselect " + rows + "\nok\nfile " + path + "\n");
    dispatch_menu_command(13);
    EXPECT_TRUE(session().steps.empty()) << "the command did not ask for the machinings and the file";
  }
  // Searches the whole session log, so a box from an earlier save still counts until the log is
  // cleared.
  static bool box_shown() { return log_has("box 386 \"" + t(msg_box_title) + "\": " + t(msg_save_failed)); }

  // Database ids, zero until add_fixture has run.
  uint32_t ball = 0, taper = 0, first = 0, second = 0, third = 0;
};

// Follows one successful save from the prompts to the bytes of both files. Three machinings with
// two tools give two tool rows, one toolpath file and three tool changes in it.
TEST_F(ProjectExport, TheProjectNamesItsToolsAndToolpathFileAndTheFileHoldsTheMoves) {
  add_fixture();
  const std::string path = folder / "job.prj";
  save("1 2 3", path);
  EXPECT_FALSE(box_shown());
  EXPECT_EQ(session().status_history[0].front(), frame_msg(msg_project_select_machinings));
  // Both status lines must be empty again and the wait cursor count back at zero, and writing a
  // project must not mark the drawing as modified.
  EXPECT_TRUE(session().status[0].empty() && session().status[1].empty());
  EXPECT_EQ(session().wait_cursor, 0);
  EXPECT_EQ(cad_cfg.modified, 0);

  std::vector<std::string> other;
  const auto sections = read_project(path, &other);
  EXPECT_TRUE(other.empty());
  ASSERT_EQ(sections.size(), 5u);
  const char* titles[] = {"[TOOLS]", "[NCFILES]", "[TPFILES]", "[MACHCFG]", "[ISOCFG]"};
  for (size_t s = 0; s < 5; ++s) EXPECT_EQ(sections[s].title, titles[s]);
  ASSERT_EQ(sections[0].keys.size(), 2u);  // the ball-end tool of the third machining is the first's
  expect_tool_row(sections[0].keys[0], "TOOL1", 2, "BALL-END", {10, 30, 50, 0, 0, 0});
  expect_tool_row(sections[0].keys[1], "TOOL2", 4, "TAPER-MILL", {8, 24, 20, 0, 8, 5.729577951308232});
  // Sections without rows still get their header, so the file has the same five sections whatever
  // was chosen.
  EXPECT_TRUE(sections[1].keys.empty() && sections[3].keys.empty() && sections[4].keys.empty());
  ASSERT_EQ(sections[2].keys.size(), 1u);
  EXPECT_EQ(sections[2].keys[0].key, "FILE1");
  EXPECT_EQ(sections[2].keys[0].values, std::vector<std::string>{folder / "job.tp"});
  // Each header after an empty line, CR LF throughout.
  const std::string text = file_bytes(path);
  // Eleven characters: the empty line's CR LF, the seven of [TOOLS] and its own CR LF.
  EXPECT_EQ(text.substr(0, 11), "\r\n[TOOLS]\r\n");
  EXPECT_NE(text.find("\r\n\r\n[NCFILES]\r\n\r\n[TPFILES]\r\nFILE1="), std::string::npos);
  const std::string tail = "\r\n\r\n[MACHCFG]\r\n\r\n[ISOCFG]\r\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  // A type 10 record opens each machining and carries the tool's place in [TOOLS] counted from 0,
  // hence 0, 1, 0. Between machinings the path rises at the last point, crosses to the next start
  // and comes down: from (10, 0, 20) it goes to (10, 0, 50), (30, 40, 50) and (30, 40, 1). The
  // height is that of the machining being left, 50 and then 45, which here is also the higher of
  // the two. The pass marker at the origin yields no move.
  const std::vector<TpDecoded> expected = {
      {20, 255, 0, 0, 0},  {20, 255, 40, 30, 20},  // the first machining's box
      {10, 0, -1, -1, -1}, {2, 255, 0, 0, 5},     {2, 255, 0, 0, 0},    {1, 255, 10, 0, 0},  {2, 255, 10, 0, 20},
      {10, 1, -1, -1, -1}, {2, 255, 10, 0, 50},   {2, 255, 30, 40, 50}, {1, 255, 30, 40, 1}, {1, 255, 31, 40, 1},
      {10, 0, -1, -1, -1}, {2, 255, 31, 40, 45},  {2, 255, 5, 5, 45},   {1, 255, 5, 5, 5}};
  EXPECT_EQ(decode_tp(file_bytes(folder / "job.tp")), expected);
}

TEST_F(ProjectExport, EveryToolKindHasItsRowInTheUsersUnit) {
  // Sizes are chosen to come out round in inches: 0.0254 m gives 1. The shared values do not: the
  // corner radius of 0.0015 m gives 0.05905..., and the frustum length of 0.020 m gives 0.7874...,
  // which the taper mill's row holds in place of the tool's full length. The angle of 0.1 radian
  // becomes 5.7295... degrees whatever the unit.
  const uint32_t ids[] = {
      add_tool(tool(tool_flat, 0.0254, 0.0508, 0.127)), add_tool(tool(tool_ball, 0.0127, 0.0254, 0.0762)),
      add_tool(tool(tool_bull, 0.0254, 0.0508, 0.1016)), add_tool(tool(tool_taper, 0.00635, 0.0254, 0.0508))};
  for (uint32_t id : ids) machining(new K_PPLANEOP, id, 0.05, {0, 0, 0}, {0.0254, 0.0254, 0.0254}, {{feed, {0, 0, 0}}});
  cad_cfg.unit = unit_inch;
  save("1 2 3 4", folder / "inch.prj");
  const auto sections = read_project(folder / "inch.prj");
  ASSERT_FALSE(sections.empty());
  ASSERT_EQ(sections[0].keys.size(), 4u);
  expect_tool_row(sections[0].keys[0], "TOOL1", 1, "FLAT-END", {1, 2, 5, 0, 0, 0});
  expect_tool_row(sections[0].keys[1], "TOOL2", 2, "BALL-END", {0.5, 1, 3, 0, 0, 0});
  expect_tool_row(sections[0].keys[2], "TOOL3", 3, "BULL-END", {1, 2, 4, 0.0590551181102362, 0, 0});
  expect_tool_row(sections[0].keys[3], "TOOL4", 4, "TAPER-MILL",
                  {0.25, 1, 0.78740157480315, 0, 0.25, 5.729577951308232});
  const std::vector<TpDecoded> records = decode_tp(file_bytes(folder / "inch.tp"));
  ASSERT_GE(records.size(), 2u);
  // The second record is the box's upper corner, 0.0254 m, so the toolpath file follows the user's
  // unit just as the project does.
  EXPECT_NEAR(records[1].x, 1, 1e-12);
}

// With a single machining chosen only TOOL1 is rewritten; foreign lines and sections keep their
// place, and the four sections the file lacked are added after them, making six.
TEST_F(ProjectExport, SavingAgainUpdatesTheFileInPlace) {
  add_fixture();
  const std::string path = folder.file("old.prj",
                                       "; written by hand\r\n[TOOLS]\r\nTOOL1=9\r\nTOOL2=9\r\nTOOL3=9\r\n\r\n"
                                       "[OTHER]\r\nKEY=kept\r\n");
  save("2", path);
  std::vector<std::string> other;
  const auto sections = read_project(path, &other);
  EXPECT_EQ(other, std::vector<std::string>{"; written by hand"});
  ASSERT_EQ(sections.size(), 6u);
  ASSERT_EQ(sections[0].keys.size(), 3u);  // the surplus tool keys stay
  expect_tool_row(sections[0].keys[0], "TOOL1", 4, "TAPER-MILL", {8, 24, 20, 0, 8, 5.729577951308232});
  EXPECT_EQ(sections[0].keys[1].values, std::vector<std::string>{"9"});
  EXPECT_EQ(sections[1].title, "[OTHER]");
  EXPECT_EQ(sections[1].keys[0].values, std::vector<std::string>{"kept"});
  EXPECT_EQ(sections[2].title, "[NCFILES]");
}

TEST_F(ProjectExport, TheToolpathFileIsNamedAfterTheProject) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {{u"/d/job.prj", u"/d/job.tp"},
                                                               {u"/d/a.b/proj", u"/d/a.b/proj.tp"},
                                                               {u"C:\\a.b\\proj", u"C:\\a.b\\proj.tp"},
                                                               {u"/d/x.y.z", u"/d/x.y.tp"},
                                                               {u"job", u"job.tp"},
                                                               {u".prj", u".tp"},
                                                               {u"/d/a.b/", u"/d/a.b/.tp"},
                                                               {u"", u""}};
  // Only a dot after the last separator, slash or backslash, starts an extension, so the one in
  // the folder a.b is left alone. The last such dot counts, even as the first character of the
  // name; without one, .tp is appended. An empty name stays empty.
  for (auto [project, tp] : cases) EXPECT_EQ(toolpath_file_name(project), tp) << host::to_utf8(project);
}

TEST_F(ProjectExport, NothingIsWrittenOnCancelOrAnUnreadableMachining) {
  add_fixture();
  const std::string chosen = "dialog \"Select machinings\"\nok\nfile " + (folder / "x.prj") + "\n";
  struct Case {
    // The call numbered `call` of `failing_call` is made to fail; a null name injects nothing.
    // With three rows ticked the sum 9 + 6 + 1 picks the first read of a tool, when the writing
    // has begun, hence the box.
    const char* what;
    std::string answers;
    const char* failing_call;
    int call;
    bool box;  // a failure inside the writing of the project is shown
  } cases[] = {
      {"selection cancelled", "dialog \"Select machinings\"\ncancel\n", nullptr, 0, false},
      {"file dialog cancelled", "dialog \"Select machinings\"\nok\nfile\n", nullptr, 0, false},
      {"unreadable toolpath", chosen, "DB_get_toolpath", 2, false},
      // The selection reads three elements per row, the export two per machining, then the tools.
      {"unreadable tool", chosen, "DB_attribute_get_mach_element", 9 + 6 + 1, true},
  };
  // The loop does not clear the log and box_shown searches all of it, so the case that shows a box
  // has to come last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    queue_answers(c.answers);
    if (c.failing_call) host::fail_call(c.failing_call, c.call);
    EXPECT_EQ(save_project(), 0);
    EXPECT_EQ(box_shown(), c.box);
    EXPECT_TRUE(session().steps.empty());
    EXPECT_FALSE(std::ifstream(folder / "x.prj").good());
    EXPECT_FALSE(std::ifstream(folder / "x.tp").good());
    EXPECT_EQ(session().wait_cursor, 0);
  }
}

TEST_F(ProjectExport, AFailedWriteIsShownAndLeavesTheEarlierProject) {
  add_fixture();
  const std::string locked = folder / "locked";
  mkdir(locked.c_str(), 0700);
  save("1", locked + "/job.prj");
  // A project file larger than its toolpath file, so that a disk with room for the toolpath file
  // can be too small for the project file.
  ASSERT_TRUE(platform::append_to_file(locked + "/job.prj", "[OTHER]\r\nKEY=" + std::string(1500, 'x') + "\r\n"));
  // Read after the padding was appended, so the comparison covers the foreign section too.
  const std::string earlier_prj = file_bytes(locked + "/job.prj"), earlier_tp = file_bytes(locked + "/job.tp");
  ASSERT_FALSE(earlier_prj.empty() || earlier_tp.empty());
  struct Case {
    const char* what;
    const char* space;  // the stand-in's disk
    bool read_only;
  } cases[] = {
      {"read-only folder", nullptr, true}, {"full disk", "0", false}, {"disk full in the project file", "1000", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session().log.clear();
    // Mode 0500 lets the folder be read and entered but no file be created in it.
    chmod(locked.c_str(), c.read_only ? 0500 : 0700);
    {
      FilePermissionsChecked checked;
      ScopedVariable disk(platform::disk_space_variable, c.space ? c.space : "");
      // The earlier files hold machining 1 alone. Choosing 1 and 2 makes a newly written toolpath
      // file differ from the old one, which the last case relies on.
      queue_answers("dialog \"Select machinings\"\nselect 1 2\nok\nfile " + locked + "/job.prj\n");
      EXPECT_EQ(save_project(), 0);
    }
    // Write permission returns only after the inner block has ended its two guards, and before the
    // next case needs the folder.
    chmod(locked.c_str(), 0700);
    EXPECT_TRUE(box_shown());
    EXPECT_EQ(file_bytes(locked + "/job.prj"), earlier_prj);
    // A toolpath file written before the project file failed stays.
    if (std::string(c.what) != "disk full in the project file")
      EXPECT_EQ(file_bytes(locked + "/job.tp"), earlier_tp);
    else
      EXPECT_NE(file_bytes(locked + "/job.tp"), earlier_tp);
    EXPECT_EQ(session().wait_cursor, 0);
  }
}

TEST_F(ProjectExport, SectionsReadTheirRowsBack) {
  add_fixture();
  save("1 2", folder / "back.prj");
  const std::u16string path = host::from_utf8(folder / "back.prj");
  ProjectFile project(path.c_str());
  // read answers 1 for a file it could read, even when the section has no rows, as for [NCFILES],
  // and 0 when the file is missing.
  ASSERT_EQ(project.tools.read(path.c_str()), 1);
  ASSERT_EQ(project.tp_files.read(path.c_str()), 1);
  EXPECT_EQ(project.nc_files.read(path.c_str()), 1);
  EXPECT_EQ(project.machine_config.read(u"/no/such/file"), 0);
  ASSERT_EQ(project.tools.rows().positions(), 2u);
  // Rows count from 1, so this is the second tool. Its lengths come back as written, 8 for
  // millimetres, and are not turned back into metres.
  const ProjectToolRow& taper_row = *project.tools.rows().get(2);
  EXPECT_EQ(taper_row.kind_code, 4);
  EXPECT_EQ(std::u16string(taper_row.kind_name), u"TAPER-MILL");
  EXPECT_EQ(taper_row.tool_number, -1);
  EXPECT_DOUBLE_EQ(taper_row.tip_diameter, 8);
  ASSERT_EQ(project.tp_files.rows().positions(), 1u);
  EXPECT_EQ(host::to_utf8(project.tp_files.rows().get(1)->name), folder / "back.tp");
  EXPECT_EQ(project.nc_files.rows().positions(), 0u);
}

TEST_F(ProjectExport, APathTooLongOrANameThatCannotBeWrittenIsRefused) {
  add_fixture();
  // The job is built by hand and passed straight to write_project, so the refusals below come from
  // the writing itself and not from the dialogs.
  ProjectJob job(1);
  job.tool_ids[0] = ball;
  WideTextBuffer path;
  path.assign(host::from_utf8(folder.path + "/" + std::string(600, 'p')).c_str());
  EXPECT_EQ(write_project(path, job), 0);
  path.assign(u"");
  EXPECT_EQ(write_project(path, job), 0);
  // A name that the parameter file cannot hold is a failure, not a project without its file.
  path.assign(host::from_utf8(folder / "quote\"d.prj").c_str());
  EXPECT_EQ(write_project(path, job), 0);
}

}  // namespace
