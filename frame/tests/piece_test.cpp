/*
 * Runs pick_piece against scripted host answers and checks what it leaves in the shared piece,
 * piece_model, faceting state and configuration. A test makes a box in the kernel, puts its number
 * into the answers, queues them and only then picks, since the pick and the dialog read their
 * replies from that queue. Other tests call the faceting callbacks directly, after setting up by
 * hand the grid and counters they work on. Because this state is global, the fixture resets the
 * piece and its model around each test, and tests undo other changes themselves.
 */
#include "frame/piece_pick.hpp"

#include <cfloat>
#include <cmath>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/faceted_model.hpp"
#include "engine/core/model_state.hpp"
#include "frame/tests/piece_test_support.hpp"

namespace {

using host::session;
using host::testing::queue_answers;

class PiecePick : public piece_test::PieceSession {
 protected:
  // Corners are in metres. The returned solid number is what pick() writes into the script.
  uint32_t box(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double low[3] = {x0, y0, z0}, high[3] = {x1, y1, z1};
    return kernel_make_box(low, high);
  }
  static std::string pick(uint32_t solid) { return "pick solid " + std::to_string(solid) + "\n"; }
  // A snapshot of the kernel's function table, taken before a pick and compared afterwards entry
  // by entry with same_table. The table is shared, so a pick has to leave it as it found it, on
  // failure too.
  static KernelGoTable table() {
    KernelGoTable t;
    kernel_get_go_table(&t);
    return t;
  }
  static bool same_table(const KernelGoTable& a, const KernelGoTable& b) {
    for (int i = 0; i < kernel_go_entries; ++i)
      if (a.entries[i] != b.entries[i]) return false;
    return true;
  }
};

TEST_F(PiecePick, SolidsAreFacetedIntoOneModel) {
  const uint32_t a = box(0, 0, 0, 0.010, 0.010, 0.005);
  const uint32_t b = box(0.020, 0, 0, 0.030, 0.010, 0.008);
  const KernelGoTable kernel_table = table();
  // The order follows the pick: one line for each solid, "pick none" to end the selection, then
  // the dialog. The tolerance is typed in millimetres, so 0.02 is expected below as 0.00002 m.
  queue_answers(pick(a) + pick(b) + "pick none\ndialog \"Piece parameters\"\nset \"Machining tolerance\" 0.02\nok\n");
  ASSERT_EQ(pick_piece(), 1);
  EXPECT_TRUE(session().script_errors.empty());
  ASSERT_EQ(piece.solids.positions(), 2u);
  // Positions in the list count from 1, so get(2) is the second solid picked.
  EXPECT_EQ(*piece.solids.get(2), b);
  EXPECT_EQ(piece_model.built, 1);
  EXPECT_EQ(piece.model_built, 1);
  ASSERT_NE(piece_model.model, nullptr);
  EXPECT_EQ(kez_current_grid, piece_model.model);
  // Six faces per box, numbered on through both solids.
  EXPECT_EQ(piece_model.model->face_count(), 12);
  EXPECT_TRUE(logged("status 0: Face 12"));
  // Each box face is a rectangle cut into two triangles: 2 boxes x 6 faces x 2 = 24.
  EXPECT_TRUE(logged("status 0: Built: 24 triangles"));
  EXPECT_DOUBLE_EQ(piece.box_max[0], 0.030);
  EXPECT_DOUBLE_EQ(piece.box_max[2], 0.008);
  EXPECT_DOUBLE_EQ(piece.box_min[1], 0.0);
  // The model's box is in millimetres while the piece keeps metres: 0.030 there is 30.0 here.
  EXPECT_DOUBLE_EQ(piece_model.box->max_x, 30.0);
  EXPECT_NEAR(cam_config.machining_tolerance, 0.00002, 1e-15);
  EXPECT_DOUBLE_EQ(piece_model.chordal_tolerance, cam_config.machining_tolerance);
  EXPECT_DOUBLE_EQ(piece_model.cell_size, 0.002);
  EXPECT_EQ(session().highlighted.count(a) + session().highlighted.count(b), 0u);
  EXPECT_TRUE(same_table(table(), kernel_table));
  // The faceting counters are back at zero after a pick, ready for the next one.
  EXPECT_EQ(faceting_state().faces, 0);
  EXPECT_EQ(piece_is_valid(piece), 1);
}

TEST_F(PiecePick, FailedPicksLeaveNoModel) {
  // The kernel numbers its solids from 1 again after each reset.
  const uint32_t a = box(0, 0, 0, 0.010, 0.010, 0.005);
  // The box was made only to learn the number a first solid gets. With it the answers of all cases
  // can be written before the loop makes the real boxes.
  kernel_reset();
  const KernelGoTable kernel_table = table();
  struct Case {
    const char* what;
    const char* failing_call;  // a kernel call made to fail, or null
    double grid_size;
    std::string answers;
  };
  const std::string confirmed = "dialog \"Piece parameters\"\nok\n";
  // Each case scripts just the replies needed up to its failure: "box query fails" has no dialog
  // lines because it has to stop before the dialog opens.
  const Case cases[] = {
      {"nothing picked", nullptr, 0.002, "pick none\n"},
      {"dialog cancelled", nullptr, 0.002, pick(a) + "pick none\ndialog \"Piece parameters\"\ncancel\n"},
      {"box query fails", "kernel_solid_box", 0.002, pick(a) + "pick none\n"},
      {"faceting fails", "kernel_render_facets", 0.002, pick(a) + "pick none\n" + confirmed},
      {"no grid size", nullptr, 0.0, pick(a) + "pick none\n" + confirmed},
      {"unknown solid", nullptr, 0.002, "pick solid 999\npick none\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // If the number differed, the prepared answers would name another solid and the case would
    // fail for the wrong reason.
    ASSERT_EQ(box(0, 0, 0, 0.010, 0.010, 0.005), a);
    // Two cases look for the same "kernel error 7", so a line left from the earlier one must not
    // count for the later.
    session().log.clear();
    cam_config.grid_size = c.grid_size;
    // A failed pick must also leave the configured tolerance alone, so it is noted before the
    // pick.
    const double tolerance = cam_config.machining_tolerance;
    if (c.failing_call) kernel_fail_call(c.failing_call, 7);
    queue_answers(c.answers);
    EXPECT_EQ(pick_piece(), 0);
    EXPECT_TRUE(session().steps.empty());
    EXPECT_EQ(piece_model.built, 0);
    EXPECT_EQ(piece.model_built, 0);
    EXPECT_EQ(piece_model.model, nullptr);
    EXPECT_EQ(piece_model.box, nullptr);
    EXPECT_EQ(session().highlighted.count(a), 0u);
    EXPECT_TRUE(same_table(table(), kernel_table));
    EXPECT_DOUBLE_EQ(cam_config.machining_tolerance, tolerance);
    if (c.failing_call) {
      EXPECT_TRUE(logged("kernel error 7"));
    }
    kernel_reset();
  }
}

// Calls the callbacks as the kernel would, without a pick. A triangle counts only while a face is
// open, and a refusal is reported through the error argument as -1011.
TEST_F(PiecePick, CallbacksRefuseTrianglesOutsideAFace) {
  FacetingState& s = faceting_state();
  reset_faceting_counters();
  // The range starts inside out, so the first accepted point sets both ends. It also lets the test
  // see below that a skipped triangle did not touch it.
  for (int a = 0; a < 3; ++a) s.min[a] = DBL_MAX, s.max[a] = -DBL_MAX;
  Piece of;
  of.box_max[0] = of.box_max[1] = of.box_max[2] = 0.01;
  ASSERT_EQ(begin_piece_grid(piece_model, of, 0.002), 1);
  s.model = piece_model.model;
  const int info[2] = {kernel_segment_face, kernel_primitive_triangle};
  const double triangle[9] = {0, 0, 0, 0.01, 0, 0, 0, 0.01, 0};
  // The three corners lie on the line x = y, so they span no area and define no plane.
  const double on_a_line[9] = {0, 0, 0, 0.005, 0.005, 0, 0.01, 0.01, 0};
  int error = 0;
  piece_output_segment(info, triangle, &error);
  EXPECT_EQ(error, -1011);
  EXPECT_EQ(s.triangles, 0);
  piece_open_segment(kernel_segment_face, 41, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(s.faces, 1);
  EXPECT_EQ(session().highlighted.count(41), 1u);
  piece_output_segment(info, on_a_line, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(s.triangles, 0);  // no plane, no triangle
  EXPECT_EQ(s.max[0], -DBL_MAX);
  piece_output_segment(info, triangle, &error);
  EXPECT_EQ(s.triangles, 1);
  EXPECT_DOUBLE_EQ(s.max[1], 0.01);
  const int other[2] = {kernel_segment_face, 3001};
  piece_output_segment(other, triangle, &error);
  // A primitive other than a triangle is passed over: the count stays at 1.
  EXPECT_EQ(s.triangles, 1);
  s.model = nullptr;  // the engine refuses a face without a grid
  piece_open_segment(kernel_segment_face, 42, &error);
  EXPECT_EQ(error, -1011);
  EXPECT_EQ(s.faces, 1);
  piece_open_segment(kernel_segment_body, 43, &error);
  // A body segment is accepted even without a grid, and the callback overwrites the -1011 left by
  // the call before.
  EXPECT_EQ(error, 0);
  reset_faceting_counters();
}

TEST_F(PiecePick, APieceTooLargeForTheGridSaysSo) {
  // 30 m square: 15000 x 15000 cells of the 2 mm grid.
  const uint32_t huge = box(0, 0, 0, 30, 30, 0.005);
  session().log.clear();
  queue_answers(pick(huge) + "pick none\ndialog \"Piece parameters\"\nok\n");
  EXPECT_EQ(pick_piece(), 0);
  EXPECT_TRUE(logged("box 2 \"Carvex\": Too large for the grid"));
  EXPECT_EQ(piece_model.model, nullptr);
  EXPECT_EQ(piece.model_built, 0);
  // A grid that fits but whose facets would not: the callback refuses the triangle.
  FacetingState& s = faceting_state();
  reset_faceting_counters();
  Piece of;
  of.box_max[0] = of.box_max[1] = of.box_max[2] = 0.1;
  ASSERT_EQ(begin_piece_grid(piece_model, of, 0.002), 1);
  s.model = piece_model.model;
  // Leaves room for 100 arrays of four pointers. The small triangle spans one 2 mm cell and fits,
  // while the wide one reaches 0.1 / 0.002 = 50 cells along both axes and runs out.
  s.model->memory_limit = s.model->memory_used + 100 * 4 * sizeof(PFACET*);  // a hundred new cell arrays
  int error = 0;
  piece_open_segment(kernel_segment_face, 41, &error);
  const int info[2] = {kernel_segment_face, kernel_primitive_triangle};
  const double small[9] = {0, 0, 0, 0.002, 0, 0, 0, 0.002, 0}, wide[9] = {0, 0, 0, 0.1, 0, 0, 0, 0.1, 0};
  piece_output_segment(info, small, &error);
  EXPECT_EQ(error, 0);
  piece_output_segment(info, wide, &error);
  EXPECT_EQ(error, -1011);
  EXPECT_EQ(s.triangles, 1);
  EXPECT_TRUE(s.model_refused);
  // The refusal flag and the grid pointer belong to the shared faceting state, so both are cleared
  // by hand before later tests use it.
  s.model_refused = false;
  s.model = nullptr;
  reset_faceting_counters();
}

TEST_F(PiecePick, DebugModeWritesThePieceAsStl) {
  const uint32_t a = box(0, 0, 0, 0.010, 0.010, 0.005);
  cam_config.debug = 1;
  const std::u16string dir = piece_test::wide(folder.path);
  std::copy(dir.begin(), dir.end(), cad_cfg.work_dir);
  // std::copy brings over the characters only, so the terminator is set here. The path and its
  // terminator must fit in work_dir.
  cad_cfg.work_dir[dir.size()] = 0;
  queue_answers(pick(a) + "pick none\ndialog \"Piece parameters\"\nok\n");
  ASSERT_EQ(pick_piece(), 1);
  std::ifstream in(folder.path + "/cxpiece.stl");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "solid block");
  cad_cfg.work_dir[0] = 0;
}

TEST_F(PiecePick, ValidityAndFaceMarks) {
  EXPECT_EQ(piece_is_valid(piece), 1);  // an empty piece
  const uint32_t a = box(0, 0, 0, 0.010, 0.010, 0.005);
  queue_answers(pick(a) + "pick none\ndialog \"Piece parameters\"\nok\n");
  ASSERT_EQ(pick_piece(), 1);
  EXPECT_EQ(piece_is_valid(piece), 1);
  kernel_fail_call("kernel_check_solid", 3);
  EXPECT_EQ(piece_is_valid(piece), 0);
  uint32_t attribute = 0;
  // Puts a mark on the solid by hand and finds it, so the failed search after clear_face_marks
  // proves a removal and not a mark that was never there.
  ASSERT_EQ(kernel_add_attribute(a, piece.attribute_definition, &attribute), 0);
  ASSERT_EQ(kernel_find_attribute(a, piece.attribute_definition, &attribute), 0);
  clear_face_marks(piece);
  EXPECT_NE(kernel_find_attribute(a, piece.attribute_definition, &attribute), 0);
  highlight_solids(piece, 1);
  EXPECT_EQ(session().highlighted.count(a), 1u);
  highlight_solids(piece, 0);
  EXPECT_EQ(session().highlighted.count(a), 0u);
}

}  // namespace

namespace {

// Keeps the leak checker from reporting blocks allocated while it is in scope. The destructor ends
// this, so disable and enable stay paired even when an ASSERT returns early. Without the address
// sanitizer it is empty.
struct LeakIgnored {
#if defined(__SANITIZE_ADDRESS__)
  LeakIgnored() { __lsan_disable(); }
  ~LeakIgnored() { __lsan_enable(); }
#endif
};

TEST_F(PiecePick, ModelOfFreedEnginePoolsIsOnlyForgotten) {
  const double low[3] = {0, 0, 0}, high[3] = {0.01, 0.01, 0.01};
  const uint32_t a = kernel_make_box(low, high);
  const std::string answers = "pick solid " + std::to_string(a) + "\npick none\ndialog \"Piece parameters\"\nok\n";
  queue_answers(answers);
  {
    // The free-all gives back pool blocks only: the grid's own arrays of this model stay behind.
    [[maybe_unused]] LeakIgnored ignored;
    ASSERT_EQ(pick_piece(), 1);
  }
  // piece_model still points at the first model, whose pool blocks are now gone. The second pick
  // has to drop that pointer without following it, and its 6 faces show that it started afresh.
  kez_free_all_pools();  // as the engine is freed when the extension's data goes
  queue_answers(answers);
  ASSERT_EQ(pick_piece(), 1);
  EXPECT_EQ(piece_model.model->face_count(), 6);
}

}  // namespace

namespace {

TEST_F(PiecePick, MessageTextsAreNeverUsedAsFormats) {
  // The fixture's table is dropped first. The new file repeats that table and then gives 85, 86
  // and 97 again, and the checks below expect these later texts.
  msg_free(0);
  folder.file("Hostile.mes", std::string(piece_test::message_table) +
                                 "85, \"%s%n %d faceted\"\n86, \"%s%s built %d\"\n97, \"%s face %d\"\n");
  const std::u16string dir = piece_test::wide(folder.path);
  ASSERT_EQ(msg_load(0, dir.c_str(), u"Hostile.mes"), 1);
  const double low[3] = {0, 0, 0}, high[3] = {0.01, 0.01, 0.01};
  const uint32_t a = kernel_make_box(low, high);
  queue_answers("pick solid " + std::to_string(a) + "\npick none\ndialog \"Piece parameters\"\nok\n");
  ASSERT_EQ(pick_piece(), 1);
  // With the usual "Face %d" the number takes the place of the mark. A text with other marks is
  // shown as written and the number goes at the end: 6 faces, and 12 triangles in the two lines
  // below.
  EXPECT_TRUE(logged("status 0: %s face %d 6"));
  EXPECT_TRUE(logged("status 0: %s%n %d faceted 12"));
  EXPECT_TRUE(logged("status 0: %s%s built %d 12"));
}

}  // namespace
