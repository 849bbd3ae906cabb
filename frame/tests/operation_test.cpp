/*
 * Checks the parts an operation is built from, without running a whole command: boundary hooks,
 * debug dump, id counters, choice mappings, start point and engine box. The frame side works in
 * metres and the engine side in millimetres, so most expected values are the inputs times 1000.
 * The installed boundary is global: each install replaces the one before, and the hooks then read
 * from it.
 */
#include "frame/operation.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/box.hpp"

#include "frame/engine_services.hpp"
#include "frame/tests/operation_test_support.hpp"

namespace {

using Points = std::vector<std::vector<double>>;

// What the engine receives through the installed hooks (millimetres).
Points engine_boundary() {
  // Asks for the count first and then for each index from 0, the way the fake and recording
  // profile entries read a boundary. Every call has to answer 1.
  int count = 0;
  EXPECT_EQ(get_boundary_point_count(&count), 1);
  Points out;
  for (int i = 0; i < count; ++i) {
    double p[3];
    EXPECT_EQ(get_boundary_point(i, p), 1);
    out.push_back({p[0], p[1], p[2]});
  }
  return out;
}

// Four corners of a 10 mm square at z 1 mm, in metres. The first corner is not repeated here; only
// the flag closes the line.
Polyline square(bool closed) {
  List<K_POINT> points(4);
  for (K_POINT p : {K_POINT{0, 0, 0.001}, K_POINT{0.01, 0, 0.001}, K_POINT{0.01, 0.01, 0.001}, K_POINT{0, 0.01, 0.001}})
    points.append(p);
  Polyline line;
  line.create(&points, closed);
  return line;
}

class Operation : public operation_test::OperationSession {
 protected:
  ParallelPlanesMethod op;
};

TEST_F(Operation, LimitRectangleIsAClosedFivePointBoundary) {
  // The z limits of -1 and 1 m leave no trace in the result, since the rectangle lies at z 0.
  op.set_box(K_POINT{0.001, 0.002, -1}, K_POINT{0.04, 0.03, 1});
  install_boundary(nullptr, op);
  EXPECT_EQ(engine_boundary(), (Points{{1, 2, 0}, {40, 2, 0}, {40, 30, 0}, {1, 30, 0}, {1, 2, 0}}));
  double p[3];
  // Five points have the indices 0 to 4, so 5 and -1 are the nearest ones outside.
  EXPECT_THROW(limit_rectangle_point(5, p), HostAssertion);
  EXPECT_THROW(limit_rectangle_point(-1, p), HostAssertion);
}

TEST_F(Operation, PickedBoundaryRepeatsTheFirstPointWhenClosed) {
  const Polyline closed = square(true), open = square(false);
  install_boundary(&closed, op);
  const Points c = engine_boundary();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c.front(), c.back());
  EXPECT_EQ(c[2], (std::vector<double>{10, 10, 1}));
  install_boundary(&open, op, true);
  EXPECT_EQ(engine_boundary().size(), 4u);
  double p[3];
  EXPECT_THROW(boundary_polyline_point(4, p), HostAssertion);  // past an open copy
  EXPECT_THROW(boundary_polyline_point(-1, p), HostAssertion);
}

TEST_F(Operation, DebugDumpWritesCountAndTabbedMillimetres) {
  const std::u16string dir = operation_test::wide(folder.path);
  std::copy(dir.begin(), dir.end(), cad_cfg.work_dir);
  // The copy above brings no terminator, so the string is ended by hand.
  cad_cfg.work_dir[dir.size()] = 0;
  op.dump_debug(square(false), 0);
  op.dump_debug(square(false), 3);  // no such kind: nothing
  // Read after both dumps: the text must be the first one alone, neither extended nor replaced by
  // the second call.
  std::ifstream in(folder / "cxpiece.dbg");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "4\n0.000000\t0.000000\t1.000000\n10.000000\t0.000000\t1.000000\n10.000000\t10.000000\t1.000000\n"
            "0.000000\t10.000000\t1.000000\n");
  // The configuration is global, so the folder is taken out again for the tests that follow.
  cad_cfg.work_dir[0] = 0;
}

TEST_F(Operation, IdsCountPerGroupAndPieceResetClearsFiveFlags) {
  EXPECT_EQ(next_operation_id(op_parallel_planes), 1);
  EXPECT_EQ(next_operation_id(op_drive_curve), 1);  // the groups overlap
  // Spiral continues a count already started above, while drive curve began at 1 by itself.
  EXPECT_EQ(next_operation_id(op_spiral), 2);
  for (int k = 0; k < op_kind_count; ++k) values_loaded(OperationKind(k)) = 1;
  clear_values_loaded_on_piece_reset();
  // Depends on the order of the enumeration: kinds up to op_radial are cleared and the later ones
  // keep their 1.
  for (int k = 0; k < op_kind_count; ++k) EXPECT_EQ(values_loaded(OperationKind(k)), k <= op_radial ? 0 : 1) << k;
}

TEST_F(Operation, ChoicesMapToEngineValues) {
  EXPECT_EQ(transition_of_choice(1, 4), 1);
  EXPECT_EQ(transition_of_choice(2, 4), 0);
  EXPECT_EQ(transition_of_choice(3, 4), 2);
  // Choice 4 has no fixed value and gives back the second argument, which is why the round trip
  // below passes 4 to get 4.
  EXPECT_EQ(transition_of_choice(4, 1), 1);
  for (int32_t t : {0, 1, 2, 4}) EXPECT_EQ(transition_of_choice(transition_choice_of(t), 4), t);
  for (int32_t l : {0, 1, 3}) EXPECT_EQ(lead_kind_of_choice(lead_choice_of(l)), l);
  for (int32_t b : {0, 1, 2}) EXPECT_EQ(boundary_c_of_choice(boundary_choice_of(b)), b);
}

TEST_F(Operation, StartPointPickAndEngineBox) {
  host::testing::queue_answers("pick point 10 20 5\n");
  ASSERT_EQ(op.pick_start_point(), 1);
  EXPECT_DOUBLE_EQ(op.start_point.x, 0.01);
  EXPECT_DOUBLE_EQ(op.start_point.z, 0.005);
  host::testing::queue_answers("pick none\n");
  EXPECT_EQ(op.pick_start_point(), 0);
  // The cancelled pick leaves the 20 mm of the earlier pick in place.
  EXPECT_DOUBLE_EQ(op.start_point.y, 0.02);  // kept
  op.set_box(K_POINT{0, -0.001, 0}, K_POINT{0.04, 0.03, 0.02});
  kez_box* box = engine_box(op);
  ASSERT_NE(box, nullptr);
  EXPECT_DOUBLE_EQ(box->max_x, 40);
  EXPECT_DOUBLE_EQ(box->min_y, -1);
  EXPECT_DOUBLE_EQ(box->max_z, 20);
}

}  // namespace
