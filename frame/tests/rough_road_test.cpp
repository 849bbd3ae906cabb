// The whole road of the 3D roughing operation on the example plate with a pocket and an island
// (pocket_road.hpp): the piece picked and faceted, the operation defined in its dialogs, roughed
// by the engine, converted and stored. The stored toolpath is
// checked against what the engine returned, its levels against the z step and limits, its
// clearing against the stock contour and every move against the piece's triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "frame/operation_commands.hpp"
#include "frame/tests/pocket_road.hpp"
#include "frame/tool_shape_cutters.hpp"

namespace {

using host::testing::queue_answers;

using pocket_road::floor_z;
using stored_machinings::machining_count;
using stored_machinings::no_errors;
using stored_machinings::rectangle;
using stored_machinings::stored;
using pocket_road::island_z;
using pocket_road::top_z;

class RoughRoad : public pocket_road::PocketRoad {};

struct RoughCase {
  const char* name;
  const char* tool;      // the tool dialog's answers
  const char* answers;   // the roughing dialogs' answers; "%B" stands for the boundary curve
  gouge_cutter cutter;
  double z_step;         // millimetres
  bool bounded;          // the stock contour is the boundary 5..55 x 4..36
  double strokes = -1;   // zig-zag: the strokes' angle in degrees
};

const char* const flat_6 = "dialog \"Tool\"\nradio \"Flat\"\nset \"Diameter\" 6\nok\n";
const char* const bull_8 = "dialog \"Tool\"\nradio \"Bull nose\"\nset \"Diameter\" 8\nset \"Corner radius\" 1\nok\n";

const RoughCase rough_cases[] = {
    {"spiral, plunge", flat_6, "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 3\nok\n",
     gouge_cutter::flat(6), 3, false},
    {"spiral, ramp", flat_6,
     "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 3\npress \"Advanced...\"\n"
     "dialog \"3D roughing\"\nradio \"Ramp\"\nset \"Ramp angle (degrees)\" 10\nok\nok\n",
     gouge_cutter::flat(6), 3, false},
    {"spiral, bull nose in a boundary", bull_8,
     "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 4\nset \"Step over\" 3\n"
     "check \"Use a boundary\" on\nok\npick curve %B\n",
     gouge_cutter::bull_nose(8, 1), 4, true},
    {"zig-zag, plunge", flat_6, "dialog \"3D roughing\"\nradio \"Zig-zag\"\nset \"Z step\" 3\nok\n",
     gouge_cutter::flat(6), 3, false, 0},
    {"zig-zag at 30 degrees, ramp", flat_6,
     "dialog \"3D roughing\"\nradio \"Zig-zag\"\nset \"Z step\" 3\nset \"Stroke angle (degrees)\" 30\n"
     "press \"Advanced...\"\ndialog \"3D roughing\"\nradio \"Ramp\"\nset \"Ramp angle (degrees)\" 10\nok\nok\n",
     gouge_cutter::flat(6), 3, false, 30},
    {"zig-zag, bull nose in a boundary", bull_8,
     "dialog \"3D roughing\"\nradio \"Zig-zag\"\nset \"Z step\" 4\nset \"Step over\" 3\n"
     "check \"Use a boundary\" on\nok\npick curve %B\n",
     gouge_cutter::bull_nose(8, 1), 4, true, 0},
};

void PrintTo(const RoughCase& c, std::ostream* out) { *out << c.name; }

class RoughKinds : public RoughRoad, public ::testing::WithParamInterface<RoughCase> {};

TEST_P(RoughKinds, LevelsStepDownInsideTheStockAndNoMoveCutsThePiece) {
  const RoughCase& c = GetParam();
  std::string answers = c.answers;
  const size_t at = answers.find("%B");
  if (at != std::string::npos) answers.replace(at, 2, std::to_string(rectangle(5, 4, 55, 36)));
  queue_answers(std::string(c.tool) + answers + "dialog \"3D roughing\"\ncancel\n");
  while (define_operation(7) == 1) {
  }
  ASSERT_TRUE(no_errors()) << c.name;
  K_TOOLPATH path;
  K_MACH_ELEM operation, tool;
  ASSERT_NO_FATAL_FAILURE(stored(path, operation, tool));
  const K_OPERATION& op = *operation.operation();
  ASSERT_EQ(engine_road::recorded().size(), 1u);
  engine_road::Promise promise;
  promise.tool_feed = tool.tool()->feed;
  promise.rate_1 = cam_config.feed_rate_1;
  promise.rate_2 = cam_config.feed_rate_2;
  promise.clearance_z = op.clearance_z;
  engine_road::expect_stored_as_engine(path, engine_road::recorded()[0], promise);

  // Every cutting move lies on a level of the z step below the highest level, and each level
  // down to the pocket's floor is cleared; nothing cuts below the floor.
  const double stock = op.stock_thickness * 1000;
  const double lo_x = c.bounded ? 5 : op.box_min.x * 1000 - stock, hi_x = c.bounded ? 55 : op.box_max.x * 1000 + stock;
  const double lo_y = c.bounded ? 4 : op.box_min.y * 1000 - stock, hi_y = c.bounded ? 36 : op.box_max.y * 1000 + stock;
  std::set<long> levels;
  std::vector<fm_position> moves;
  for (uint32_t p = 1; p <= path.points->positions(); ++p) {
    const K_GOTO& g = *path.points->get(p);
    if (g.type() == 0x40) continue;
    moves.emplace_back(g.x * 1000, g.y * 1000, g.z * 1000);
    if (g.type() != 0x01) continue;
    const double z = g.z * 1000, steps = (top_z - z) / c.z_step;
    EXPECT_NEAR(steps, std::round(steps), 1e-6) << "point " << p << " at z " << z;
    levels.insert(std::lround(steps));
    EXPECT_GE(z, floor_z - 1e-6) << p;
    EXPECT_GE(g.x * 1000, lo_x - 1e-6) << p;
    EXPECT_LE(g.x * 1000, hi_x + 1e-6) << p;
    EXPECT_GE(g.y * 1000, lo_y - 1e-6) << p;
    EXPECT_LE(g.y * 1000, hi_y + 1e-6) << p;
  }
  if (c.strokes >= 0) {  // the long cutting moves within a level run most often along the strokes
    std::map<long, int> directions;  // whole degrees, 0 to 179
    for (size_t i = 1; i < moves.size(); ++i) {
      const double dx = moves[i].x - moves[i - 1].x, dy = moves[i].y - moves[i - 1].y;
      if (moves[i].z != moves[i - 1].z || std::hypot(dx, dy) < 5) continue;
      ++directions[std::lround(std::fmod(std::atan2(dy, dx) * 180 / M_PI + 360, 180)) % 180];
    }
    const auto most = std::max_element(directions.begin(), directions.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(most, directions.end());
    EXPECT_EQ(most->first, std::lround(c.strokes)) << most->second << " moves";
  }
  std::set<long> expected;
  for (long k = 0; top_z - k * c.z_step >= floor_z - 1e-9; ++k) expected.insert(k);
  EXPECT_EQ(levels, expected) << c.name;

  // No move, rapid or cutting, takes the cutter grown by the allowance into the piece.
  gouge_options options;
  options.tolerance = cam_config.machining_tolerance * 1000;
  options.allowance = stock;
  options.growth = allowance_growth::sideways;
  const gouge_report report = check_gouges(gouge_mesh(triangles), c.cutter, moves, options);
  EXPECT_TRUE(report.clean()) << c.name << ": " << report.describe();
  RecordProperty("moves", report.describe());  // the figures, in the XML output
}

INSTANTIATE_TEST_SUITE_P(PocketWithIsland, RoughKinds, ::testing::ValuesIn(rough_cases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// The island stands out of the levels below its top: those levels clear around it, never over it.
TEST_F(RoughRoad, LevelsBelowTheIslandTopGoAroundIt) {
  queue_answers(std::string(flat_6) + "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 3\nok\n");
  ASSERT_EQ(define_operation(7), 1);
  K_TOOLPATH path;
  K_MACH_ELEM operation, tool;
  ASSERT_NO_FATAL_FAILURE(stored(path, operation, tool));
  int around = 0;
  for (uint32_t p = 1; p <= path.points->positions(); ++p) {
    const K_GOTO& g = *path.points->get(p);
    if (g.type() != 0x01 || g.z * 1000 >= island_z) continue;
    const double x = g.x * 1000, y = g.y * 1000;
    // The cutter's centre keeps its radius and the allowance off the island.
    const double dx = std::max({25 - x, x - 35, 0.0}), dy = std::max({16 - y, y - 24, 0.0});
    EXPECT_GE(std::hypot(dx, dy), 3.1 - 0.011) << "point " << p << " at " << x << " " << y;
    around += std::hypot(dx, dy) < 3.2;
  }
  EXPECT_GT(around, 0);  // and some of them run along it
}

// A z range picked with two points, the lower one first: the levels run from the higher down to
// the lower, a z step apart, and nothing is cut outside them.
TEST_F(RoughRoad, PickedZRangeBoundsTheLevels) {
  queue_answers(std::string(flat_6) +
                "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 3\n"
                "check \"Pick the Z range\" on\nok\npick point 30 4 11\npick point 30 4 17\n");
  ASSERT_EQ(define_operation(7), 1);
  ASSERT_TRUE(no_errors());
  K_TOOLPATH path;
  K_MACH_ELEM operation, tool;
  ASSERT_NO_FATAL_FAILURE(stored(path, operation, tool));
  const auto& h = dynamic_cast<const K_3DROUGHOP&>(*operation.operation());
  EXPECT_DOUBLE_EQ(h.min_z, 0.011);
  EXPECT_DOUBLE_EQ(h.max_z, 0.017);
  EXPECT_EQ(h.pick_z_range, 1);
  std::set<long> levels;
  for (uint32_t p = 1; p <= path.points->positions(); ++p) {
    const K_GOTO& g = *path.points->get(p);
    if (g.type() == 0x01) levels.insert(std::lround(g.z * 1000));
  }
  EXPECT_EQ(levels, (std::set<long>{11, 14, 17}));
}

// An escape during the roughing: "no toolpath", and nothing stored.
TEST_F(RoughRoad, EscapeLeavesNoMachining) {
  queue_answers(std::string(flat_6) + "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 3\nok\n");
  host::session().escape_polls = {2};
  host::session().escape_count = 0;
  ASSERT_EQ(define_operation(7), 1);
  EXPECT_TRUE(logged("box 2 \"Computation error\": No toolpath was produced."));
  EXPECT_EQ(machining_count(), 0u);
  EXPECT_TRUE(host::session().aggregates.empty());
}

// Each refusal shows its message and stores nothing: a roughing record the engine refuses (with
// its own text on the status line), no cutter, no stock contour.
TEST_F(RoughRoad, FailureMessagesOnTheirRoads) {
  const std::string spiral = "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 3\n";
  struct Case {
    const char* road;
    std::string answers;
    int refusal;  // 1 cutter, 2 stock contour, 0 none
    const char* message;
    const char* status;
  } cases[] = {
      {"xy step 0", spiral + "set \"Step over\" 0\nok\n", 0, "The machining method could not be set up.",
       "Step over less than or equal to zero"},
      {"z step 0", "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 0\nok\n", 0,
       "The machining method could not be set up.", "Z Step over less than or equal to zero"},
      {"cutter", spiral + "ok\n", 1, "The cutter or the boundary could not be set up.", nullptr},
      {"stock contour", spiral + "ok\n", 2, "The cutter or the boundary could not be set up.", nullptr},
  };
  for (const Case& c : cases) {
    host::session().log.clear();
    const CutterEntries cutters = cutter_entries();
    if (c.refusal == 1) cutter_entries().rough_flat = nullptr;
    if (c.refusal == 2) operation_context().profile_from_points = [](double, kez_wire**) { return 0; };
    queue_answers(std::string(flat_6) + c.answers);
    EXPECT_EQ(define_operation(7), 1) << c.road;
    cutter_entries() = cutters;
    reset_operation_context();
    install_engine_services();
    EXPECT_TRUE(logged(std::string("box 2 \"Computation error\": ") + c.message)) << c.road;
    if (c.status) {
      EXPECT_TRUE(logged(c.status)) << c.road;
    }
    EXPECT_EQ(machining_count(), 0u) << c.road;
    release_current_tool();
  }
}

// The engine's plunge points become one group of host points, each where the toolpath comes down.
TEST_F(RoughRoad, PlungePointsBecomeOneGroupOfThePath) {
  queue_answers(std::string(flat_6) + "dialog \"3D roughing\"\nradio \"Spiral roughing\"\nset \"Z step\" 3\nok\n");
  ASSERT_EQ(define_operation(7), 1);
  K_TOOLPATH path;
  K_MACH_ELEM operation, tool;
  ASSERT_NO_FATAL_FAILURE(stored(path, operation, tool));
  ASSERT_EQ(host::session().aggregates.size(), 1u);
  const host::Aggregate& group = host::session().aggregates.begin()->second;
  EXPECT_EQ(group.kind, 11);
  EXPECT_EQ(group.parent, 0u);
  ASSERT_FALSE(group.points.empty());
  for (const K_POINT& drill : group.points) {
    bool under_the_path = false;
    for (uint32_t p = 1; p <= path.points->positions(); ++p) {
      const K_GOTO& g = *path.points->get(p);
      under_the_path |= g.type() != 0x40 && std::fabs(g.x - drill.x) < 1e-9 && std::fabs(g.y - drill.y) < 1e-9;
    }
    EXPECT_TRUE(under_the_path) << drill.x * 1000 << " " << drill.y * 1000;
  }
}

}  // namespace
