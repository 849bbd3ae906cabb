/*
 * Runs menu command 3 from scripted answers to the stored toolpath, at three depths: with a fake
 * engine and a ready tool, with the frame's own piece and tool parts over fake finishing entries,
 * and with an imported STL through the engine's own finishing. A test queues its answers first,
 * because the command consumes them in the order it asks. It then looks at what the fake engine
 * recorded, at the session log and at the database. The fake and the operation context are global,
 * so each fixture sets them up again before its test.
 */
#include "frame/operation_commands.hpp"
#include "frame/menu_dispatch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/stl_triangles.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/method_var.hpp"
#include "frame/engine_services.hpp"
#include "frame/piece_pick.hpp"
#include "frame/stl_import.hpp"
#include "frame/tests/engine_road_session.hpp"
#include "frame/tests/operation_test_support.hpp"
#include "frame/tool_dialog.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

using host::testing::queue_answers;

// A stand-in engine: records what the frame hands it and answers with a small toolpath.
struct FakeEngine {
  // The numbers are also those of the messages in the fixture's table, so refusing at 46 must show
  // "No method". With 0 no step refuses.
  int refuse = 0;  // 46, 47, 49 or 50: the step that refuses
  // Answered for the current tool and for the tool dialog alike, so null here means that neither
  // gives a tool.
  ToolShape* current = nullptr;
  std::vector<std::vector<double>> boundary;
  double step = 0, angle = 0, scallop = 0, clearance = 0, diameter = 0;
  int frees = 0, pieces_picked = 0;
  std::vector<K_POINT> path;  // millimetres
  // One class for each point of `path`, read by the same index, so both vectors need the same
  // length.
  std::vector<int> classes;
};
FakeEngine engine;
// Only the addresses matter: they are cast to engine types to serve as non-null results, and the
// fake entries never look behind them.
int dummy_cutter, dummy_driver, dummy_wire;

// Starts from an empty record, so `current`, `refuse` and the path have to be set after this call.
// Context entries not assigned here keep what they had.
void install_fake_engine() {
  engine = FakeEngine{};
  OperationContext& c = operation_context();
  c.current_tool = [] { return engine.current; };
  c.select_tool = [] { return engine.current; };
  c.pick_piece = []() -> int16_t {
    ++engine.pieces_picked;
    // Marks the piece as built as a successful pick would, which lets the command go on to its
    // dialog.
    piece_model.built = 1;
    return 1;
  };
  c.parallel_method = [](kez_box* box, kez_lead* lead, double clearance, double feed, double ftol, double step,
                         double angle, double min_step, double stock, int32_t transition, int32_t zig_zag,
                         int32_t limit, double check, double min_z, int32_t boundary_c, double scallop, double scale,
                         method_var** out) {
    if (engine.refuse == 46) return 0;
    // Recorded before the method record is made, so a test sees the values as the frame passed
    // them, with lengths in millimetres and the angle in degrees.
    engine.step = step;
    engine.angle = angle;
    engine.scallop = scallop;
    engine.clearance = clearance;
    *out = make_parallel_method_var(box, lead, clearance, feed, ftol, step, angle, 0.0, min_step, stock, transition,
                                    zig_zag, limit, check, min_z, boundary_c, scallop, scale);
    // The record is a real one from the engine's maker, not a token; a null result becomes the
    // answer 0, which means refusal.
    return *out ? 1 : 0;
  };
  c.finish_cutter = [](const ToolShape*, method_var*, ::tool** out) {
    if (engine.refuse == 47) return 0;
    *out = reinterpret_cast<::tool*>(&dummy_cutter);
    return 1;
  };
  // Reads the boundary back through the same hooks the engine uses, so the test sees points after
  // their conversion to millimetres. Points are appended: a second definition in one test adds to
  // those of the first.
  c.profile_from_points = [](double, kez_wire** out) {
    int n = 0;
    get_boundary_point_count(&n);
    for (int i = 0; i < n; ++i) {
      double p[3];
      get_boundary_point(i, p);
      engine.boundary.push_back({p[0], p[1], p[2]});
    }
    *out = reinterpret_cast<kez_wire*>(&dummy_wire);
    return 1;
  };
  c.parallel_driver = [](method_var*, kez_wire*, double diameter, driver** out) {
    if (engine.refuse == 49) return 0;
    engine.diameter = diameter;
    *out = reinterpret_cast<driver*>(&dummy_driver);
    return 1;
  };
  c.drive_path_toolpath = [](fm_grid*, ::tool*, driver*, method_var*, fm_toolpath** out) {
    if (engine.refuse == 50) return 0;  // also what an escape gives
    // A new toolpath is allocated on each call and handed to the caller. An empty `path` still
    // gives one segment, without tips.
    auto* result = new fm_toolpath;
    auto* segment = new toolpath_seg;
    for (size_t i = 0; i < engine.path.size(); ++i) {
      auto* tip = new kez_cutter_tip(fm_position{engine.path[i].x, engine.path[i].y, engine.path[i].z});
      tip->set_point_class(engine.classes[i]);
      segment->append(tip);
    }
    result->add_segment(segment);
    *out = result;
    return 1;
  };
  // Driver and cutter share one counter, so a complete run that releases both leaves it at 2.
  c.free_driver = [](driver*) { ++engine.frees; };
  c.free_cutter = [](::tool*) { ++engine.frees; };
}

// Fixture for the command on the fake engine. The base SetUp resets the operation context and
// makes the ball tool, so it has to run before the fake entries and the tool are put in.
class OperationCommand : public operation_test::OperationSession {
 protected:
  void SetUp() override {
    OperationSession::SetUp();
    install_fake_engine();
    engine.current = ball;
    piece_model.built = 1;
    piece.box_min[0] = 0, piece.box_min[1] = 0, piece.box_min[2] = 0;
    piece.box_max[0] = 0.04, piece.box_max[1] = 0.03, piece.box_max[2] = 0.02;
    // The third and fourth points coincide: the fourth is a retract in place, which the conversion
    // should merge. Five points less the merged one, plus the final rise to clearance height, give
    // the five stored points.
    engine.path = {{40, 30, 30}, {40, 30, 5}, {0, 30, 5}, {0, 30, 5}, {0, 28, 5}};
    engine.classes = {2, 4, 0, 1, 0};
  }
  static size_t machinings() {
    List<uint32_t> ids(4);
    DB_attribute_get_machining_list(&ids);
    return ids.positions();
  }
  static uint32_t first_machining() {
    List<uint32_t> ids(4);
    DB_attribute_get_machining_list(&ids);
    // List positions start at 1, so get(1) is the first entry; 0 stands for an empty list.
    return ids.positions() ? *ids.get(1) : 0;
  }
};

// The labels have to match the fixture's message table word for word. Choosing the step radio is
// also why the scallop reaches the engine as 0.
const char* plain_dialog = "dialog \"Parallel planes\"\nset \"Stroke angle\" 30\nradio \"Use step\"\nset \"Step over\" 2\nok\n";

TEST_F(OperationCommand, DefinesComputesAndStoresTheToolpath) {
  queue_answers(plain_dialog);
  ASSERT_EQ(define_operation(3), 1);
  EXPECT_DOUBLE_EQ(engine.step, 2.0);
  EXPECT_DOUBLE_EQ(engine.angle, 30.0);
  EXPECT_EQ(engine.scallop, 0.0);
  EXPECT_DOUBLE_EQ(engine.diameter, 10.0);
  // No boundary: the dialog's limits grown by the stock oversize, in millimetres at z 0.
  EXPECT_EQ(engine.boundary.front(), (std::vector<double>{-1, -1, 0}));
  // The third corner lies opposite the first: 0.04 m and 0.03 m are 40 and 30 mm, and the 1 mm
  // oversize makes them 41 and 31.
  EXPECT_EQ(engine.boundary[2], (std::vector<double>{41, 31, 0}));
  EXPECT_EQ(engine.frees, 2);

  ASSERT_EQ(machinings(), 1u);
  K_TOOLPATH stored;
  ASSERT_EQ(DB_get_toolpath(first_machining(), &stored), 1);
  // clearance, plunge, cut, retract merged into the repeated point, cut, and the rise.
  const K_GOTO expected[] = {{0.04, 0.03, 0.03, 0x04000002u, 0},   {0.04, 0.03, 0.005, 0x10000003u, 1000},
                             {0.0, 0.03, 0.005, 0x02000004u, 1000}, {0.0, 0.028, 0.005, 0x01000005u, 1000},
                             {0.0, 0.028, 0.03, 0x02000000u, 0}};
  ASSERT_EQ(stored.points->positions(), 5u);
  for (uint32_t p = 1; p <= 5; ++p) {
    // The list counts from 1 and the array from 0, hence p - 1. Coordinates get a small tolerance
    // because they went from millimetres to metres; word and feed must match exactly.
    const K_GOTO& g = *stored.points->get(p);
    EXPECT_NEAR(g.x, expected[p - 1].x, 1e-12) << p;
    EXPECT_NEAR(g.y, expected[p - 1].y, 1e-12) << p;
    EXPECT_NEAR(g.z, expected[p - 1].z, 1e-12) << p;
    EXPECT_EQ(g.word, expected[p - 1].word) << p;
    EXPECT_EQ(g.feed, expected[p - 1].feed) << p;
  }
  EXPECT_FALSE(host::session().machining_list.polylines.empty());  // drawn
  EXPECT_TRUE(host::session().temporary_list.empty());
}

TEST_F(OperationCommand, PickedBoundaryWidensTheBoxAndGoesToTheEngine) {
  List<K_POINT> points(4);
  for (K_POINT p : {K_POINT{-0.01, 0.005, 0}, K_POINT{0.02, 0.005, 0}, K_POINT{0.02, 0.02, 0}}) points.append(p);
  // The flag closes the curve, so its three points reach the engine as four, the last repeating
  // the first.
  const uint32_t curve = DB_add_curve(&points, true);
  queue_answers(std::string("dialog \"Parallel planes\"\ncheck \"Use a boundary\" on\nok\npick curve ") +
                std::to_string(curve) + "\n");
  ASSERT_EQ(define_operation(3), 1);
  ASSERT_EQ(engine.boundary.size(), 4u);
  EXPECT_EQ(engine.boundary[1], (std::vector<double>{20, 5, 0}));
  EXPECT_EQ(engine.boundary[3], engine.boundary[0]);
  // The element holds the operation that `h` points into, so it has to live as long as `h` is
  // used. The way there goes from the machining to its operation id and then to the element.
  K_MACH_ELEM stored;
  uint32_t operation_id = 0;
  DB_get_machining_operation(first_machining(), &operation_id);
  DB_attribute_get_mach_element(operation_id, nullptr, &stored);
  const K_OPERATION* h = stored.operation();
  ASSERT_NE(h, nullptr);
  EXPECT_DOUBLE_EQ(h->box_min.x, -0.01);  // widened to the boundary
  // The boundary ends at x 0.02, inside the piece, so this side keeps the piece's own limit:
  // widening never shrinks the box.
  EXPECT_DOUBLE_EQ(h->box_max.x, 0.04);
  EXPECT_DOUBLE_EQ(h->box_max.z, 0.02);
  EXPECT_EQ(h->use_boundary, 1);

  // A cancelled boundary pick ends the command with nothing stored.
  queue_answers("dialog \"Parallel planes\"\nok\npick none\n");
  // This script does not check the boundary box again; the pick is still asked for because the
  // choice carries over from the first definition.
  EXPECT_EQ(define_operation(3), 0);
  EXPECT_EQ(machinings(), 1u);
}

TEST_F(OperationCommand, FailureMessagesLeaveNoMachining) {
  for (int refused : {46, 47, 49, 50}) {
    // Each round needs its own session, or a message or machining from the round before could
    // satisfy or spoil the checks.
    host::reset_session();
    install_fake_engine();
    engine.current = ball;
    // Set after the install, which puts `refuse` back to 0.
    engine.refuse = refused;
    queue_answers(plain_dialog);
    // The answer is 1 even though the computation failed, so only the log and the machining count
    // tell failure from success.
    EXPECT_EQ(define_operation(3), 1) << refused;  // the command reached its driver
    const std::map<int, std::string> texts = {{46, "No method"}, {47, "No cutter"}, {49, "No pattern"}, {50, "No toolpath"}};
    EXPECT_TRUE(logged("box 2 \"Computation error\": " + texts.at(refused))) << refused;
    EXPECT_EQ(machinings(), 0u) << refused;
  }
}

TEST_F(OperationCommand, PieceToolAndDialogChecks) {
  // With no piece built the command first asks whether to pick one. "no" ends it before the pick
  // entry is called; "yes" calls it once and goes on to the operation's dialog.
  piece_model.built = 0;
  queue_answers("dialog \"Carvex\"\nno\n");
  EXPECT_EQ(define_operation(3), 0);
  EXPECT_EQ(engine.pieces_picked, 0);
  queue_answers(std::string("dialog \"Carvex\"\nyes\n") + plain_dialog);
  EXPECT_EQ(define_operation(3), 1);
  EXPECT_EQ(engine.pieces_picked, 1);

  engine.current = nullptr;
  queue_answers("");
  EXPECT_EQ(define_operation(3), 0);  // no tool
  engine.current = ball;

  queue_answers("dialog \"Parallel planes\"\ncancel\n");
  // The run after "yes" has already stored a machining, so the cancelled dialog is checked against
  // this count and not against zero.
  const size_t before = machinings();
  EXPECT_EQ(define_operation(3), 0);
  EXPECT_EQ(machinings(), before);
  EXPECT_TRUE(host::session().temporary_list.empty());

  EXPECT_TRUE(operation_kind_built(4));
  EXPECT_TRUE(operation_kind_built(6));  // the engine's waterline
  EXPECT_TRUE(operation_kind_built(7));
  EXPECT_TRUE(operation_kind_built(10));
  operation_context().waterline_toolpath = nullptr;  // a build without it: nothing is asked
  EXPECT_FALSE(operation_kind_built(6));
  // A fresh log, so that both checks below see only what the dispatched command wrote.
  host::reset_session();
  dispatch_menu_command(6);
  EXPECT_TRUE(logged("box 2 \"Carvex\": Not available"));
  EXPECT_FALSE(logged("dialog 264"));
}

TEST_F(OperationCommand, StartPointFromThePickOrTheBoxCorner) {
  queue_answers(plain_dialog);
  ASSERT_EQ(define_operation(3), 1);
  EXPECT_DOUBLE_EQ(kez_param_get_double(kez_params().start_x), 41.0);  // box max x grown
  // The box top at 20 mm plus the 10 mm clearance offset gives 30. Unlike x, it is not grown by
  // the oversize.
  EXPECT_DOUBLE_EQ(kez_param_get_double(kez_params().start_z), 30.0);  // the clearance height of the dialog

  queue_answers("dialog \"Parallel planes\"\ncheck \"Pick a start point\" on\nok\npick point 5 6 7\n");
  ASSERT_EQ(define_operation(3), 1);
  // A picked point is used as it is, without the oversize. Its z of 7 does not become the engage
  // height, which stays at the clearance of 30.
  EXPECT_DOUBLE_EQ(kez_param_get_double(kez_params().start_x), 5.0);
  EXPECT_DOUBLE_EQ(kez_param_get_double(kez_params().engage_z), 30.0);
  queue_answers("dialog \"Parallel planes\"\ncheck \"Pick a start point\" on\nok\npick none\n");
  EXPECT_EQ(define_operation(3), 0);
}

}  // namespace

namespace {

// The frame's own piece and tool parts (only the engine's finishing entries stand in): a box
// solid picked as the piece, the tool from the tool dialog, and the stored path on the box top.
class OperationOnPiece : public engine_road::PieceRoadSession {
 protected:
  void SetUp() override {
    PieceRoadSession::SetUp();
    install_fake_engine();
    // Copied by value before the reset, since the context is one shared object. The reset brings
    // back the frame's own piece pick and tool entries; then only the finishing entries return
    // from the copy.
    const OperationContext fake = operation_context();
    reset_operation_context();
    OperationContext& c = operation_context();
    c.parallel_method = fake.parallel_method;
    c.profile_from_points = fake.profile_from_points;
    c.parallel_driver = fake.parallel_driver;
    c.drive_path_toolpath = fake.drive_path_toolpath;
    c.free_driver = fake.free_driver;
    c.free_cutter = fake.free_cutter;
    c.finish_cutter = fake.finish_cutter;
  }
};

TEST_F(OperationOnPiece, PickedBoxPieceAndDialogToolReachTheHostToolpath) {
  const double low[3] = {0, 0, 0}, high[3] = {0.04, 0.03, 0.02};
  const uint32_t solid = kernel_make_box(low, high);
  // The cut runs at z 20 mm, the top of the 0.02 m box, so the stored points can be compared with
  // the solid itself.
  engine.path = {{40, 30, 20}, {0, 30, 20}, {0, 28, 20}};
  engine.classes = {0, 0, 0};
  queue_answers("pick solid " + std::to_string(solid) +
                "\npick none\ndialog \"Piece parameters\"\nok\n"
                "dialog \"Tool\"\nok\ndialog \"Parallel planes\"\nradio \"Use the step\"\nset \"Step over\" 2\nok\n");
  // Uses up the script as far as the piece parameters. The tool and operation dialogs are left for
  // the command, which asks for a tool because none is current yet.
  ASSERT_EQ(pick_piece(), 1);
  ASSERT_EQ(define_operation(3), 1);
  EXPECT_NE(field_line("X max").find("= 40"), std::string::npos) << field_line("X max");
  EXPECT_DOUBLE_EQ(engine.diameter, 6.0);  // the configured ball-end tool
  List<uint32_t> ids(4);
  DB_attribute_get_machining_list(&ids);
  ASSERT_EQ(ids.positions(), 1u);
  K_TOOLPATH stored;
  ASSERT_EQ(DB_get_toolpath(*ids.get(1), &stored), 1);
  ASSERT_EQ(stored.points->positions(), 4u);  // three on the top and the rise
  for (uint32_t p = 1; p <= 3; ++p) EXPECT_DOUBLE_EQ(stored.points->get(p)->z, 0.02);
  // The rise goes to the box top plus the clearance offset, 0.02 + 0.01 m.
  EXPECT_DOUBLE_EQ(stored.points->get(4)->z, 0.03);
  uint32_t operation_id = 0, tool_id = 0;
  DB_get_machining_operation(*ids.get(1), &operation_id);
  DB_get_operation_tool(operation_id, &tool_id);
  K_MACH_ELEM tool_element;
  ASSERT_EQ(DB_attribute_get_mach_element(tool_id, nullptr, &tool_element), 1);
  ASSERT_NE(tool_element.tool(), nullptr);
  EXPECT_DOUBLE_EQ(tool_element.tool()->diameter, 0.006);
  EXPECT_EQ(stored.points->get(1)->feed, tool_element.tool()->feed);  // cutting at the tool's feed
  EXPECT_GT(stored.points->get(1)->feed, 0.0f);
}

}  // namespace

namespace {

// An ASCII STL plate of 40 x 30 mm, top at z 5: two triangles on top, two below, and the sides.
std::string plate_stl() {
  const double x = 40, y = 30, z = 5;
  const double corners[8][3] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
  // Corners run counter-clockwise seen from outside. Face 4, 5, 6 goes (0, 0), (40, 0), (40, 30)
  // on the top and so faces up, while 0, 2, 1 faces down. The facet normals are written as zeros,
  // so the corner order alone carries the direction.
  const int faces[12][3] = {{4, 5, 6}, {4, 6, 7}, {0, 2, 1}, {0, 3, 2}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::string s = "solid 1\n";
  for (const auto& f : faces) {
    s += "facet normal 0 0 0\nouter loop\n";
    for (int c : f)
      s += "vertex " + std::to_string(corners[c][0]) + " " + std::to_string(corners[c][1]) + " " +
           std::to_string(corners[c][2]) + "\n";
    s += "endloop\nendfacet 1\n";  // the solid number
  }
  return s + "endsolid 1\n";
}

std::string session_log() {
  std::string all;
  for (const std::string& line : host::session().log) all += line + "\n";
  return all;
}

// Menu command 3 on an imported STL through the engine's own parallel finishing.
class OperationOnImport : public engine_road::EngineRoadSession {
 protected:
  void SetUp() override {
    EngineRoadSession::SetUp();
    folder.file("plate.stl", plate_stl());
  }
  const char* dialogs =
      "dialog \"Tool\"\nok\ndialog \"Parallel planes\"\nradio \"Use the step\"\nset \"Step over\" 5\n"
      "set \"Stroke angle (degrees)\" 0\nok\n";
};

// The host toolpath against the plate itself: the ball's tip rests on the top wherever the ball
// stands wholly over it, and no move cuts into the plate (the cutter positions are converted; the
// contact points would lie on the plate whatever the tool did).
TEST_F(OperationOnImport, ToolpathRestsOnThePlateAndNeverCutsIntoIt) {
  // The slash binds tighter than the plus, so the file's path is put together before the text
  // around it. The import takes the file line, and the command takes the dialogs.
  queue_answers("file " + folder / "plate.stl" + "\n" + dialogs);
  ASSERT_EQ(import_stl(piece), 1) << session_log();
  ASSERT_EQ(define_operation(3), 1);
  // The command answers 1 even when the computation fails, so the log has to show that no error
  // box appeared.
  for (const std::string& line : host::session().log) EXPECT_EQ(line.find("box 2"), std::string::npos) << line;
  List<uint32_t> ids(4);
  DB_attribute_get_machining_list(&ids);
  ASSERT_EQ(ids.positions(), 1u);
  K_TOOLPATH stored;
  ASSERT_EQ(DB_get_toolpath(*ids.get(1), &stored), 1);
  const List<K_GOTO>& points = *stored.points;
  int across_top = 0;  // feed moves within the tolerance of the top from one side to the other
  uint32_t last = 0;
  std::vector<fm_position> path_mm;
  for (uint32_t p = 1; p <= points.positions(); ++p) {
    const K_GOTO& g = *points.get(p);
    // Markers are no positions. Skipping them before `last` is set keeps it on the last real
    // point, so moves are measured across a marker.
    if (g.type() == goto_pass_marker) continue;
    path_mm.emplace_back(g.x * 1000, g.y * 1000, g.z * 1000);
    EXPECT_GE(g.x, -0.001 - 1e-9);  // within the box grown by the stock oversize
    EXPECT_LE(g.x, 0.041 + 1e-9);
    if (last != 0) {
      // The type and feed of a move are read from the point it leaves. A stroke counts when it is
      // longer than 34 mm, the 40 mm plate less the 6 mm ball, and lies at least the 3 mm radius
      // inside both y edges.
      const K_GOTO& from = *points.get(last);
      // (Its ends lie just beyond the edges, where the ball's side already rests on them.)
      if (from.type() == goto_feed && std::fabs(from.z - 0.005) < 1e-5 && std::fabs(g.z - 0.005) < 1e-5 &&
          std::fabs(g.x - from.x) > 0.034 && g.y > 0.003 && g.y < 0.027) {
        ++across_top;
        EXPECT_EQ(from.feed, float(cam_config.tool_feed_rate)) << p;
      }
    }
    last = p;
  }
  // Between y 3 and 27 there are 24 mm; strokes 5 mm apart put at least four there, wherever the
  // first one falls.
  EXPECT_GE(across_top, 4);
  std::vector<test_triangle> plate;
  std::string error;
  ASSERT_TRUE(read_stl_triangles(folder / "plate.stl", plate, error)) << error;
  // The mesh, the ball diameter and the path are all in millimetres here, and 6 has to equal the
  // diameter the tool dialog gave the command.
  const gouge_report cuts = check_gouges(gouge_mesh(plate), gouge_cutter::ball(6), path_mm);
  EXPECT_TRUE(cuts.clean()) << cuts.describe();
  EXPECT_GT(cuts.deepest, -1e-6) << cuts.describe();  // and it does touch the plate
  const K_GOTO& end = *points.get(last);
  EXPECT_EQ(end.link(), 0u);
  EXPECT_NEAR(end.z, 0.01 + 0.005, 1e-9);  // back at the clearance height
  EXPECT_FALSE(host::session().machining_list.polylines.empty());
}

TEST_F(OperationOnImport, EscapeLeavesNoMachining) {
  queue_answers("file " + folder / "plate.stl" + "\n" + dialogs);
  ASSERT_EQ(import_stl(piece), 1);
  host::session().escape_polls = {1};
  // Zeroed after the import, so that polls made while importing do not count and the escape comes
  // at the command's own poll.
  host::session().escape_count = 0;
  ASSERT_EQ(define_operation(3), 1);
  EXPECT_TRUE(logged("box 2 \"Computation error\": No toolpath was produced."));
  List<uint32_t> ids(4);
  DB_attribute_get_machining_list(&ids);
  EXPECT_EQ(ids.positions(), 0u);
}

}  // namespace
