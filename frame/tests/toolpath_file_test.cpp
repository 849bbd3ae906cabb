// The toolpath file read back record by record from its bytes: layout, the carry rule of the
// move types, pass markers, tool changes and the connecting moves between machinings.
#include "frame/toolpath_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tests/support/scoped_variable.hpp"
#include "common/tests/support/scratch_folder.hpp"
#include "frame/tests/machining_database.hpp"
#include "frame/tests/tp_records.hpp"
#include "platform/host/host_session.hpp"
#include "platform/win32/file_output.hpp"

namespace {

using frame_test::toolpath_point;

using Decoded = frame_test::TpDecoded;
std::vector<Decoded> decode(const std::string& bytes) { return frame_test::decode_tp(bytes); }
std::string read(const std::string& path) { return frame_test::file_bytes(path); }

// A toolpath of `points` (each linked as given).
struct Path {
  // One slot more than there are points, because positions count from 1 and a link of 0 means no
  // successor. The point at index i of the vector is the one that links call i + 1.
  explicit Path(const std::vector<K_GOTO>& points) {
    path.New(uint32_t(points.size() + 1));
    for (const K_GOTO& g : points) path.AppendGoto(g);
  }
  K_TOOLPATH path;
};

// Points in millimetres, linked in order, the last with no successor.
std::vector<K_GOTO> chain(std::initializer_list<std::pair<uint8_t, K_POINT>> points) {
  std::vector<K_GOTO> out;
  uint32_t p = 0;
  for (const auto& [type, at] : points) {
    ++p;
    // With three points the links come out as 2, 3 and 0. The division turns the millimetres of
    // the test tables into the metres that the toolpath stores.
    out.push_back(toolpath_point(at.x / 1000, at.y / 1000, at.z / 1000, type, p < points.size() ? p + 1 : 0));
  }
  return out;
}

constexpr uint8_t feed = goto_feed, retract = goto_retract, clearance = goto_clearance, approach = goto_approach,
                  lead_in = goto_lead_in, lift_off = goto_lift_off, marker = goto_pass_marker;
constexpr int F = tp_feed_point, R = tp_rapid_point, T = tp_tool_change;

class ToolpathFile : public ::testing::Test {
 protected:
  // Unit 0 makes the file come out in millimetres, so a stored 0.001 reads back as 1. A test of
  // another unit sets it in its own body, after this has run.
  void SetUp() override {
    host::reset_session();
    cad_cfg.unit = 0;
  }
  // The moves of `paths` (with their tools and clearance heights in mm) as written to the file.
  std::vector<Decoded> moves_of(const std::vector<const Path*>& paths, const std::vector<uint32_t>& tools,
                                const std::vector<double>& clearances_mm) {
    std::vector<const K_TOOLPATH*> toolpaths;
    for (const Path* p : paths) toolpaths.push_back(p ? &p->path : nullptr);
    std::vector<double> clearances;
    for (double c : clearances_mm) clearances.push_back(c / 1000);
    TpFile file(1000, 1);
    add_machining_moves(file, toolpaths, tools, clearances);
    // A fatal assertion needs a function returning void, so a failed write is only recorded here
    // and the read that follows still runs.
    EXPECT_EQ(file.write(folder / "moves.tp"), 1);
    return decode(read(folder / "moves.tp"));
  }
  ScratchFolder folder;
};

// Each record takes 32 bytes. The stock box is one add but two records of type 20, its lower and
// its upper corner, and count() leaves it out: five adds succeed, the count is 4 and the file
// holds 4 + 2 = 6 records.
TEST_F(ToolpathFile, EveryRecordTypeHasItsLayout) {
  TpFile file(1000, 1);
  ASSERT_TRUE(file.valid());
  EXPECT_EQ(file.add(TpRecord::feed_point({1.5, -2, 3}), 1), 1);
  EXPECT_EQ(file.add(TpRecord::stock_box({0, 1, 2}, {10, 11, 12}), 1), 1);  // goes first all the same
  EXPECT_EQ(file.add(TpRecord::rapid_point({4, 5, 6.25}), 1), 1);
  EXPECT_EQ(file.add(TpRecord::tool_change(3), 1), 1);
  EXPECT_EQ(file.add(TpRecord::tool_change(258), 1), 1);  // the file holds one byte of it
  TpRecord odd = TpRecord::feed_point({0, 0, 0});
  // An unknown type is refused with 0 and leaves no trace in the count or in the file.
  odd.type = 3;
  EXPECT_EQ(file.add(odd, 1), 0);
  EXPECT_EQ(file.count(), 4u);
  ASSERT_EQ(file.write(folder / "a.tp"), 1);
  const std::string bytes = read(folder / "a.tp");
  ASSERT_EQ(bytes.size(), 6u * 32);
  // The second byte of the fifth record is the tool number. Tool 258 in the record after it keeps
  // only its low byte, 258 - 256 = 2.
  EXPECT_EQ(uint8_t(bytes[32 * 4 + 1]), 3);
  EXPECT_EQ(decode(bytes), (std::vector<Decoded>{{20, 255, 0, 1, 2},
                                                 {20, 255, 10, 11, 12},
                                                 {F, 255, 1.5, -2, 3},
                                                 {R, 255, 4, 5, 6.25},
                                                 {T, 3, -1, -1, -1},
                                                 {T, 2, -1, -1, -1}}));
}

// A point's own type says how the tool leaves it, so each record takes feed or rapid from the
// point before, and the first point from itself. In "one pass" the feed point at (0, 0, 0) is
// reached by a rapid because an approach point precedes it. Markers are skipped without breaking
// the carry: the point at x = 2 after the marker is a feed because of the feed point at x = 1. A
// point of type 0 writes neither itself nor the point after it.
TEST_F(ToolpathFile, EachPointIsWrittenWithTheMoveTypeOfThePointBeforeIt) {
  struct Case {
    const char* what;
    std::vector<K_GOTO> points;
    std::vector<Decoded> records;
  } cases[] = {
      {"one pass",
       chain({{clearance, {0, 0, 50}},
              {approach, {0, 0, 5}},
              {feed, {0, 0, 0}},
              {lead_in, {1, 0, 0}},
              {lift_off, {2, 0, 0}},
              {retract, {2, 0, 1}},
              {feed, {2, 0, 50}}}),
       {{T, 0, -1, -1, -1},
        {R, 255, 0, 0, 50},
        {R, 255, 0, 0, 5},
        {R, 255, 0, 0, 0},
        {F, 255, 1, 0, 0},
        {F, 255, 2, 0, 0},
        {F, 255, 2, 0, 1},
        {R, 255, 2, 0, 50}}},
      {"starts with a marker",
       chain({{marker, {9, 9, 9}}, {feed, {1, 0, 0}}, {retract, {2, 0, 0}}}),
       {{T, 0, -1, -1, -1}, {F, 255, 1, 0, 0}, {F, 255, 2, 0, 0}}},
      {"a marker between passes",
       chain({{approach, {0, 0, 0}}, {feed, {1, 0, 0}}, {marker, {9, 9, 9}}, {feed, {2, 0, 0}}, {feed, {3, 0, 0}}}),
       {{T, 0, -1, -1, -1}, {R, 255, 0, 0, 0}, {R, 255, 1, 0, 0}, {F, 255, 2, 0, 0}, {F, 255, 3, 0, 0}}},
      {"one point", chain({{retract, {4, 5, 6}}}), {{T, 0, -1, -1, -1}, {R, 255, 4, 5, 6}}},
      {"a point of no move class",
       chain({{0, {1, 1, 1}}, {feed, {2, 2, 2}}, {feed, {3, 3, 3}}}),
       {{T, 0, -1, -1, -1}, {F, 255, 3, 3, 3}}},
      {"no points", {}, {{T, 0, -1, -1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Path path(c.points);
    // The tool id 7 is written as ordinal 0, the first tool in use. The clearance height of 50
    // adds no record, since no second machining has to be reached.
    EXPECT_EQ(moves_of({&path}, {7}, {50}), c.records);
  }
}

// The points reached before the bad link are still written, each of them once, and the write
// succeeds. The circle of markers has to be caught separately from the circle of points, because
// skipping markers produces no record that could be counted.
TEST_F(ToolpathFile, LinksThatLeadNowhereOrInACircleEndTheWalk) {
  struct Case {
    const char* what;
    std::vector<K_GOTO> points;
    std::vector<Decoded> records;
  } cases[] = {
      {"a circle of links",
       {toolpath_point(0.001, 0, 0, feed, 2), toolpath_point(0.002, 0, 0, feed, 3),
        toolpath_point(0.003, 0, 0, feed, 1)},
       {{T, 0, -1, -1, -1}, {F, 255, 1, 0, 0}, {F, 255, 2, 0, 0}, {F, 255, 3, 0, 0}}},
      {"a circle of markers",
       {toolpath_point(0, 0, 0, marker, 2), toolpath_point(0, 0, 0, marker, 1)},
       {{T, 0, -1, -1, -1}}},
      {"a marker that names no point",
       {toolpath_point(0.001, 0, 0, feed, 2), toolpath_point(0, 0, 0, marker, 9)},
       {{T, 0, -1, -1, -1}, {F, 255, 1, 0, 0}}},
      {"a link past the list", {toolpath_point(0.001, 0, 0, feed, 5)}, {{T, 0, -1, -1, -1}, {F, 255, 1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Path path(c.points);
    EXPECT_EQ(moves_of({&path}, {7}, {50}), c.records);
  }
}

// The hand-made fixture: two machinings with two tools, then the first tool again.
TEST_F(ToolpathFile, MachiningsAreJoinedByRapidsAtThePreviousClearanceHeight) {
  Path first(chain({{approach, {0, 0, 5}}, {feed, {0, 0, 0}}, {retract, {10, 0, 0}}, {feed, {10, 0, 20}}}));
  Path second(chain({{marker, {0, 0, 0}},
                     {clearance, {30, 40, 60}},
                     {feed, {30, 40, 1}},
                     {retract, {31, 40, 1}},
                     {feed, {31, 40, 60}}}));
  Path third(chain({{feed, {5, 5, 5}}}));
  // Tool 11 comes back as ordinal 0 in the third machining, which gets a tool change again because
  // the tool before it was 22. The last clearance height is not used, as nothing follows it. The
  // carry starts afresh with each machining: the second begins with a rapid by its own clearance
  // type, although the first ends on a feed point.
  const std::vector<Decoded> records = moves_of({&first, &second, &third}, {11, 22, 11}, {50, 45, 0});
  const std::vector<Decoded> expected = {
      {T, 0, -1, -1, -1},
      {R, 255, 0, 0, 5},
      {R, 255, 0, 0, 0},
      {F, 255, 10, 0, 0},
      {R, 255, 10, 0, 20},
      // up to the first machining's clearance height (50), across to the second's start
      {T, 1, -1, -1, -1},
      {R, 255, 10, 0, 50},
      {R, 255, 30, 40, 50},
      {R, 255, 30, 40, 60},
      {R, 255, 30, 40, 1},
      {F, 255, 31, 40, 1},
      {R, 255, 31, 40, 60},
      // the second ended at 60, above its clearance height 45: straight across
      {T, 0, -1, -1, -1},
      {R, 255, 5, 5, 60},
      {F, 255, 5, 5, 5}};
  EXPECT_EQ(records, expected);
}

// The empty machining still brings the tool change, but leaves no end point, so its clearance
// height of 50 appears nowhere. The join to the third starts from (1, 2, 3) and rises to 10, the
// height of the second.
TEST_F(ToolpathFile, OneToolForTwoMachiningsChangesOnceAndNothingConnectsFromNoPoint) {
  Path empty({});
  Path second(chain({{feed, {1, 2, 3}}}));
  Path third(chain({{retract, {4, 5, 6}}}));
  EXPECT_EQ(moves_of({&empty, &second, &third}, {11, 11, 11}, {50, 10, 0}),
            (std::vector<Decoded>{
                {T, 0, -1, -1, -1}, {F, 255, 1, 2, 3}, {R, 255, 1, 2, 10}, {R, 255, 4, 5, 10}, {R, 255, 4, 5, 6}}));
}

// The tables stay in millimetres: 25.4 becomes 1 inch, -12.7 becomes -0.5 and the clearance height
// 76.2 becomes 3. The way through metres may round, hence the comparison within 1e-12.
TEST_F(ToolpathFile, CoordinatesAreInTheUsersUnit) {
  cad_cfg.unit = unit_inch;
  Path path(chain({{feed, {25.4, 50.8, -12.7}}}));
  Path next(chain({{feed, {0, 0, 0}}}));
  const std::vector<Decoded> records = moves_of({&path, &next}, {1, 2}, {76.2, 0});
  const std::vector<Decoded> expected = {{T, 0, -1, -1, -1}, {F, 255, 1, 2, -0.5}, {T, 1, -1, -1, -1},
                                         {R, 255, 1, 2, 3},  {R, 255, 0, 0, 3},    {F, 255, 0, 0, 0}};
  // Stops here on a wrong count, since the loop indexes `expected` by the length of `records`.
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].type, expected[i].type);
    EXPECT_EQ(records[i].tool, expected[i].tool);
    EXPECT_NEAR(records[i].x, expected[i].x, 1e-12);
    EXPECT_NEAR(records[i].y, expected[i].y, 1e-12);
    EXPECT_NEAR(records[i].z, expected[i].z, 1e-12);
  }
}

// The second argument is an index into the list, not a tool id. Ids 5, 9, 7 and 3 first appear in
// that order and get 0, 1, 2 and 3; the 5 at index 3 gets 0 again.
TEST_F(ToolpathFile, ToolOrdinalsCountDistinctToolsInOrderOfFirstUse) {
  const std::vector<uint32_t> ids = {5, 5, 9, 5, 7, 9, 3};
  const int expected[] = {0, 0, 1, 0, 2, 1, 3};
  for (size_t j = 0; j < ids.size(); ++j) EXPECT_EQ(tool_ordinal(ids, j), expected[j]) << j;
}

TEST_F(ToolpathFile, AWriteThatFailsLeavesTheEarlierFile) {
  const std::string path = folder.file("kept.tp", "earlier");
  TpFile file(1000, 1);
  file.add(TpRecord::feed_point({1, 2, 3}), 1);
  file.add(TpRecord::feed_point({4, 5, 6}), 1);
  {
    // Two records need 64 bytes, so 40 is enough for the first and runs out within the second. The
    // block ends the shortage before the later writes.
    ScopedVariable disk(platform::disk_space_variable, "40");
    EXPECT_EQ(file.write(path), 0);
  }
  EXPECT_EQ(read(path), "earlier");
  EXPECT_EQ(file.write(folder / "no/such/folder/a.tp"), 0);
  // The same TpFile is written again: a failed write keeps its records, and both of them arrive, 2
  // * 32 = 64 bytes.
  EXPECT_EQ(file.write(path), 1);
  EXPECT_EQ(read(path).size(), 64u);
}

}  // namespace
