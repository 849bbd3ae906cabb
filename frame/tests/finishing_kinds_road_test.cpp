// The whole road of the spiral, radial, drive-curve and single-surface operations on the
// kernel's solids: the piece picked and faceted, the operation defined in its dialogs, computed by
// the engine, converted and stored. The stored toolpath is checked against what the engine
// returned and against the piece's triangles (its points and every move between them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/engine_services.hpp"
#include "frame/operation_commands.hpp"
#include "frame/piece_model.hpp"
#include "frame/piece_pick.hpp"
#include "frame/tests/engine_road.hpp"
#include "frame/tests/engine_road_session.hpp"
#include "frame/tests/operation_test_support.hpp"
#include "frame/tests/stored_machinings.hpp"
#include "frame/tool_dialog.hpp"
#include "frame/tool_shape_cutters.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

using host::testing::queue_answers;
using stored_machinings::machining_count;
using stored_machinings::no_errors;
using stored_machinings::rectangle;
using stored_machinings::stored;

enum class Piece { block, sphere };

// The face of `solid` whose every point lies at height z (metres); 0 when there is none.
uint32_t face_at_height(uint32_t solid, double z) {
  uint32_t face = 0;
  for (int n = 1; kernel_solid_face(solid, n, &face) == 0; ++n) {
    uint32_t surface = 0, curve = 0;
    double box[4], p[3], q[3];
    if (kernel_face_surface(face, &surface) || kernel_face_parameter_box(face, box)) continue;
    if (kernel_make_iso_curve(surface, kernel_iso_along_first, (box[2] + box[3]) / 2, &curve)) continue;
    kernel_curve_point(curve, box[0], p);
    kernel_curve_point(curve, box[1], q);
    if (std::fabs(p[2] - z) < 1e-12 && std::fabs(q[2] - z) < 1e-12) return face;
  }
  return 0;
}

class FinishingRoad : public engine_road::EngineRoadSession {
 protected:
  void SetUp() override {
    EngineRoadSession::SetUp();
    cam_config.curve_tolerance = 0.00001;
    engine_road::record_drive_paths();
  }

  // Makes the piece and picks it; its triangles for the checks.
  void pick(Piece which) {
    if (which == Piece::block) {
      std::string error;
      solid = kernel_read_stl(std::string(CARVEX_SOURCE_DIR) + "/examples/block.stl", 0.001, &error);
      ASSERT_NE(solid, 0u) << error;
    } else {
      const double centre[3] = {0.02, 0.02, 0.01};
      solid = kernel_make_sphere_on_plate(centre, 0.01);
    }
    queue_answers("pick solid " + std::to_string(solid) + "\npick none\ndialog \"Piece parameters\"\nok\n");
    ASSERT_EQ(pick_piece(), 1);
    triangles = engine_road::solid_triangles(solid, cam_config.machining_tolerance, cam_config.max_angle_error);
    ASSERT_FALSE(triangles.empty());
  }
  static uint32_t line(double x0, double y0, double x1, double y1) {
    List<K_POINT> points(2);
    points.append(K_POINT{x0 * 0.001, y0 * 0.001, 0.03});
    points.append(K_POINT{x1 * 0.001, y1 * 0.001, 0.03});
    return DB_add_curve(&points, false);
  }

  uint32_t solid = 0;
  std::vector<test_triangle> triangles;
};

struct KindCase {
  const char* name;
  unsigned command;
  // The answers after the tool dialog; "%B" stands for the piece's boundary curve, "%L" for its
  // drive line, "%F" for its top face's "SOLID FACE".
  const char* answers;
  bool bounded;         // the cutting stays inside the boundary curve
  bool one_conversion;  // the stored path is the conversion of one engine result
};

const KindCase kind_cases[] = {
    {"spiral", 4, "dialog \"Spiral\"\nradio \"Use the step\"\nset \"Step over\" 3\nok\n", false, true},
    {"spiral in a boundary", 4,
     "dialog \"Spiral\"\nradio \"Use the step\"\nset \"Step over\" 3\ncheck \"Use a boundary\" on\nok\npick curve %B\n",
     true, true},
    {"radial", 5, "dialog \"Radial\"\nset \"Angle step (degrees)\" 15\nok\npick point %C\n", false, true},
    {"radial in an outer boundary", 5,
     "dialog \"Radial\"\nset \"Angle step (degrees)\" 15\ncheck \"Use an outer boundary\" on\nok\npick curve %B\n"
     "pick point %C\n",
     true, true},
    {"drive curve", 8, "dialog \"Single drive curve\"\nok\npick curve %L\n", false, true},
    {"single surface, zig-zag", 9, "pick face %F\ndialog \"Single surface\"\nset \"Curve step (0 to 1)\" 0.25\nok\n",
     false, true},
    {"single surface, one way", 9,
     "pick face %F\ndialog \"Single surface\"\nset \"Curve step (0 to 1)\" 0.25\nradio \"One way\"\nok\n", false, false},
    {"constant Z", 6, "dialog \"Constant Z\"\nset \"Z step\" 2\nok\n", false, true},
};

// Constant Z inside a boundary on the dome, whose passes the boundary holds whole.
const KindCase bounded_constant_z[] = {
    {"constant Z in a boundary", 6,
     "dialog \"Constant Z\"\nset \"Z step\" 2\ncheck \"Use a boundary\" on\nok\npick curve %B\n", true, true},
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(Piece p, std::ostream* out) { *out << (p == Piece::block ? "block" : "sphere"); }

std::string with_picks(std::string answers, const std::map<std::string, std::string>& picks) {
  for (const auto& [key, value] : picks)
    for (size_t at = answers.find(key); at != std::string::npos; at = answers.find(key)) answers.replace(at, 2, value);
  return answers;
}

// Every stored point that is not a link lies on an engine location, in the engine's order.
void expect_points_from_engine(const K_TOOLPATH& path, const std::vector<engine_road::Recorded>& results) {
  std::vector<engine_road::Location> engine;
  for (const auto& result : results)
    for (const auto& segment : result) engine.insert(engine.end(), segment.points.begin(), segment.points.end());
  size_t next = 0;
  int from_engine = 0;
  for (uint32_t p = 1; p <= path.points->positions(); ++p) {
    const K_GOTO& g = *path.points->get(p);
    size_t at = next;
    while (at < engine.size() && (engine[at].x * 0.001 != g.x || engine[at].y * 0.001 != g.y ||
                                  engine[at].z * 0.001 != g.z))
      ++at;
    if (at < engine.size()) {
      next = at + 1;
      ++from_engine;
      continue;
    }
    // A link: over the clearance plane, or straight above or below a neighbour.
    const K_GOTO* before = path.points->get(p - 1);
    const K_GOTO* after = path.points->get(p + 1);
    const bool above = (before && before->x == g.x && before->y == g.y) || (after && after->x == g.x && after->y == g.y);
    EXPECT_TRUE(above) << "point " << p << " is neither an engine location nor a link";
  }
  EXPECT_GT(from_engine, 10);
}

class FinishingKinds : public FinishingRoad, public ::testing::WithParamInterface<std::tuple<Piece, KindCase>> {};

TEST_P(FinishingKinds, StoredToolpathIsTheEnginesAndStaysOnThePiece) {
  const auto [which, kind] = GetParam();
  pick(which);
  const bool block = which == Piece::block;
  // The block's step is 20 mm high over x 0..20; the sphere's dome rises to 20 mm at (20, 20).
  const uint32_t boundary = block ? rectangle(5, 5, 35, 25) : rectangle(8, 8, 32, 32);
  const uint32_t drive = block ? line(2, 15, 38, 15) : line(2, 20, 38, 21);
  const uint32_t top = block ? face_at_height(solid, 0.02) : 0;
  uint32_t dome = 0;
  if (!block) kernel_solid_face(solid, 7, &dome);
  ASSERT_TRUE(top || dome);
  int face_number = 0;
  for (uint32_t f = 0; kernel_solid_face(solid, ++face_number, &f) == 0 && f != (block ? top : dome);) {
  }
  const std::string answers = with_picks(
      kind.answers, {{"%B", std::to_string(boundary)},
                     {"%L", std::to_string(drive)},
                     {"%C", block ? "20 15 0" : "20 20 0"},
                     {"%F", std::to_string(solid) + " " + std::to_string(face_number)}});
  queue_answers("dialog \"Tool\"\nok\n" + answers);
  ASSERT_EQ(define_operation(kind.command), 1) << kind.name;
  EXPECT_TRUE(no_errors()) << kind.name;
  K_TOOLPATH path;
  K_MACH_ELEM operation, tool;
  ASSERT_NO_FATAL_FAILURE(stored(path, operation, tool));
  ASSERT_NE(operation.operation(), nullptr);
  ASSERT_NE(tool.tool(), nullptr);
  ASSERT_FALSE(engine_road::recorded().empty());

  engine_road::Promise promise;
  promise.tool_feed = tool.tool()->feed;
  promise.rate_1 = cam_config.feed_rate_1;
  promise.rate_2 = cam_config.feed_rate_2;
  promise.clearance_z = operation.operation()->clearance_z;
  promise.final_retract = kind.command != 9;  // the single surface has no final retract
  if (kind.one_conversion) {
    ASSERT_EQ(engine_road::recorded().size(), 1u);
    engine_road::expect_stored_as_engine(path, engine_road::recorded()[0], promise);
  } else {
    EXPECT_GT(engine_road::recorded().size(), 1u);  // a pass per curve
    expect_points_from_engine(path, engine_road::recorded());
  }
  const double deepest = engine_road::expect_on_or_above(path, triangles, 6.0, 0.01);
  std::vector<fm_position> moves;
  for (uint32_t p = 1; p <= path.points->positions(); ++p) {
    const K_GOTO& g = *path.points->get(p);
    if (g.type() != 0x40) moves.emplace_back(g.x * 1000, g.y * 1000, g.z * 1000);
  }
  // Nor does any move between them: every move sampled against the triangles.
  const gouge_report report = check_gouges(gouge_mesh(triangles), gouge_cutter::ball(6.0), moves);
  EXPECT_TRUE(report.clean()) << report.describe();
  RecordProperty("deepest_point_mm", std::to_string(deepest));  // the figures, in the XML output
  RecordProperty("moves", report.describe());
  if (kind.bounded) {
    const double lo = block ? 0.005 : 0.008, hi_x = block ? 0.035 : 0.032, hi_y = block ? 0.025 : 0.032;
    for (uint32_t p = 1; p <= path.points->positions(); ++p) {
      const K_GOTO& g = *path.points->get(p);
      if (g.type() != 0x01) continue;
      EXPECT_GE(g.x, lo - 1e-6) << p;
      EXPECT_LE(g.x, hi_x + 1e-6) << p;
      EXPECT_GE(g.y, lo - 1e-6) << p;
      EXPECT_LE(g.y, hi_y + 1e-6) << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BlockAndSphere, FinishingKinds,
                         ::testing::Combine(::testing::Values(Piece::block, Piece::sphere),
                                            ::testing::ValuesIn(kind_cases)),
                         [](const auto& info) {
                           std::string name = std::string(std::get<0>(info.param) == Piece::block ? "block_" : "sphere_") +
                                              std::get<1>(info.param).name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

INSTANTIATE_TEST_SUITE_P(Sphere, FinishingKinds,
                         ::testing::Combine(::testing::Values(Piece::sphere), ::testing::ValuesIn(bounded_constant_z)),
                         [](const auto&) { return std::string("sphere_constant_Z_in_a_boundary"); });

// Constant Z on the dome, 2 mm steps from 11 to 19 mm: a pass per level from the top down,
// starting on its height and running there; the only other cutting moves of a pass are its way
// down to the level below.
TEST_F(FinishingRoad, ConstantZPassesStepBetweenTheZLimits) {
  pick(Piece::sphere);
  queue_answers("dialog \"Tool\"\nok\ndialog \"Constant Z\"\nset \"Z step\" 2\nset \"Z min\" 11\nset \"Z max\" 19\nok\n");
  ASSERT_EQ(define_operation(6), 1);
  EXPECT_TRUE(no_errors());
  K_TOOLPATH path;
  K_MACH_ELEM operation, tool;
  ASSERT_NO_FATAL_FAILURE(stored(path, operation, tool));
  // The cutting points' heights (mm), pass by pass.
  std::vector<std::vector<double>> passes;
  for (uint32_t p = 1; p <= path.points->positions(); ++p) {
    const K_GOTO& g = *path.points->get(p);
    if (g.type() == 0x40) passes.emplace_back();
    if (g.type() == 0x01 && !passes.empty()) passes.back().push_back(g.z * 1000);
  }
  const std::vector<double> levels = {19, 17, 15, 13, 11};
  ASSERT_EQ(passes.size(), levels.size());
  for (size_t k = 0; k < levels.size(); ++k) {
    const std::vector<double>& pass = passes[k];
    const long at_level = std::count_if(pass.begin(), pass.end(), [&](double z) { return std::fabs(z - levels[k]) < 1e-9; });
    EXPECT_GT(at_level, 20) << "pass " << k;
    EXPECT_NEAR(pass.front(), levels[k], 1e-9) << "pass " << k;  // it starts on its level
    // The way down lies between this level and the next, short of the level above.
    const double below = k + 1 < levels.size() ? levels[k + 1] : levels[k];
    for (double z : pass) {
      EXPECT_LT(z, levels[k] + 2) << "pass " << k;
      EXPECT_GE(z, below - 1e-9) << "pass " << k;
    }
  }
}

// An escape during the computation: "no toolpath", and nothing stored.
TEST_F(FinishingRoad, EscapeLeavesNoMachining) {
  pick(Piece::sphere);
  const uint32_t drive = line(2, 20, 38, 21);
  uint32_t dome = 0;
  kernel_solid_face(solid, 7, &dome);
  struct Case {
    unsigned command;
    std::string answers;
  } cases[] = {
      {4, "dialog \"Spiral\"\nradio \"Use the step\"\nset \"Step over\" 3\nok\n"},
      {5, "dialog \"Radial\"\nok\npick point 20 20 0\n"},
      {8, "dialog \"Single drive curve\"\nok\npick curve " + std::to_string(drive) + "\n"},
      {9, "pick face " + std::to_string(solid) + " 7\ndialog \"Single surface\"\nok\n"},
      {6, "dialog \"Constant Z\"\nset \"Z step\" 2\nok\n"},
  };
  for (const Case& c : cases) {
    host::session().log.clear();  // the model's curves stay
    queue_answers("dialog \"Tool\"\nok\n" + c.answers);
    host::session().escape_polls = {1};
    host::session().escape_count = 0;
    ASSERT_EQ(define_operation(c.command), 1) << c.command;
    EXPECT_TRUE(logged("box 2 \"Computation error\": No toolpath was produced.")) << c.command;
    EXPECT_EQ(machining_count(), 0u) << c.command;
    release_current_tool();
  }
}

// Each refusal shows its message and stores nothing: a thinning tolerance the engine refuses
// (the method record), no cutter, a boundary or centre the pattern cannot take.
TEST_F(FinishingRoad, FailureMessagesOnTheirRoads) {
  pick(Piece::block);
  List<K_POINT> open(3);
  for (K_POINT p : {K_POINT{0.005, 0.005, 0}, K_POINT{0.035, 0.005, 0}, K_POINT{0.035, 0.025, 0}}) open.append(p);
  const uint32_t open_curve = DB_add_curve(&open, false);
  const uint32_t boundary = rectangle(5, 5, 35, 25);
  const uint32_t drive = line(2, 15, 38, 15);
  const int top_face = [&] {
    const uint32_t top = face_at_height(solid, 0.02);
    uint32_t f = 0;
    int n = 0;
    while (kernel_solid_face(solid, ++n, &f) == 0 && f != top) {
    }
    return n;
  }();
  const std::string spiral = "dialog \"Spiral\"\nradio \"Use the step\"\nset \"Step over\" 3\nok\n";
  const std::string radial = "dialog \"Radial\"\nok\npick point 20 15 0\n";
  const std::string drive_curve = "dialog \"Single drive curve\"\nok\npick curve " + std::to_string(drive) + "\n";
  const std::string constant_z = "dialog \"Constant Z\"\nset \"Z step\" 2\nok\n";
  const std::string surface = "pick face " + std::to_string(solid) + " " + std::to_string(top_face) +
                              "\ndialog \"Single surface\"\nok\n";
  struct Case {
    const char* road;
    unsigned command;
    std::string answers;
    int refusal;  // 1 thinning, 2 cutter, 0 none
    const char* message;
  } cases[] = {
      {"spiral record", 4, spiral, 1, "The machining method could not be set up."},
      {"radial record", 5, radial, 1, "The machining method could not be set up."},
      {"drive-curve record", 8, drive_curve, 1, "The machining method could not be set up."},
      {"surface record", 9, surface, 1, "The machining method could not be set up."},
      {"spiral step 0", 4, "dialog \"Spiral\"\nradio \"Use the step\"\nset \"Step over\" 0\nok\n", 0,
       "The machining method could not be set up."},
      {"radial step 0", 5, "dialog \"Radial\"\nset \"Angle step (degrees)\" 0\nok\npick point 20 15 0\n", 0,
       "The machining method could not be set up."},
      {"spiral cutter", 4, spiral, 2, "The cutter or the boundary could not be set up."},
      {"radial cutter", 5, radial, 2, "The cutter or the boundary could not be set up."},
      {"drive-curve cutter", 8, drive_curve, 2, "The cutter or the boundary could not be set up."},
      {"surface cutter", 9, surface, 2, "The cutter or the boundary could not be set up."},
      {"constant-Z cutter", 6, constant_z, 2, "The cutter or the boundary could not be set up."},

      {"spiral open boundary", 4,
       "dialog \"Spiral\"\nradio \"Use the step\"\nset \"Step over\" 3\ncheck \"Use a boundary\" on\nok\npick curve " +
           std::to_string(open_curve) + "\n",
       0, "The boundary or the pattern could not be set up."},
      {"radial centre outside", 5,
       "dialog \"Radial\"\ncheck \"Use an outer boundary\" on\nok\npick curve " + std::to_string(boundary) +
           "\npick point 45 15 0\n",
       0, "The boundary or the pattern could not be set up."},
  };
  for (const Case& c : cases) {
    host::session().log.clear();  // the model's curves stay
    const double thinning = cam_config.thinning_tolerance;
    const CutterEntries cutters = cutter_entries();
    if (c.refusal == 1) cam_config.thinning_tolerance = -0.001;
    if (c.refusal == 2) cutter_entries().ball = nullptr;
    queue_answers("dialog \"Tool\"\nok\n" + c.answers);
    EXPECT_EQ(define_operation(c.command), 1) << c.road;
    cam_config.thinning_tolerance = thinning;
    cutter_entries() = cutters;
    EXPECT_TRUE(logged(std::string("box 2 \"Computation error\": ") + c.message)) << c.road;
    EXPECT_EQ(machining_count(), 0u) << c.road;
    release_current_tool();
  }
}

}  // namespace
