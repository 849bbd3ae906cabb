// Sections that break where a strip of triangles is left out of the model: which gaps the chaining
// and the open-chain joins bridge, how an overshooting end is trimmed, and when an open profile
// comes back closed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/model_building.hpp"
#include "engine/core/tests/support/mesh_builders.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/rough/model_slicing.hpp"
#include "engine/rough/open_chain_joins.hpp"
#include "engine/rough/tests/support/section_checks.hpp"

namespace {

struct panel {
  double ax, ay, bx, by;  // along the tube's counter-clockwise outline
};

// The open square tube 0..10 x 0..10, 10 high, of vertical panels facing out of it: each panel
// from a to b, one face each. Where the panels leave a strip out, the section breaks.
test_faces tube(const std::vector<panel>& panels) {
  test_faces faces;
  for (const panel& p : panels) {
    const fm_position a(p.ax, p.ay, 0), b(p.bx, p.by, 0), at(p.ax, p.ay, 10), bt(p.bx, p.by, 10);
    faces.push_back({{a, b, bt}, {a, bt, at}});
  }
  return faces;
}

const panel right_wall{10, 0, 10, 10}, left_wall{0, 10, 0, 0};

// Front (y 0) and back (y 10) walls broken at x 5 by gaps of the given width.
std::vector<panel> two_gaps(double gap) {
  const double lo = 5 - gap / 2, hi = 5 + gap / 2;
  return {{0, 0, lo, 0}, {hi, 0, 10, 0}, right_wall, {10, 10, hi, 10}, {lo, 10, 0, 10}, left_wall};
}

// One gap of 0.3 in the front wall between panels only 0.2 wide, so that the ends are further
// apart than the XY diagonal of the facets they lie on.
std::vector<panel> one_narrow_gap() {
  return {{0, 0, 4.65, 0}, {4.65, 0, 4.85, 0}, {5.15, 0, 5.35, 0}, {5.35, 0, 10, 0}, right_wall, {10, 10, 0, 10},
          left_wall};
}

// The front wall's two panels overlap by 0.3 (the first runs on to x 5.3, the second starts at 5);
// the back wall has a gap of 0.3.
std::vector<panel> overlap_and_gap() {
  return {{0, 0, 5.3, 0}, {5.0, 0, 10, 0}, right_wall, {10, 10, 5.15, 10}, {4.85, 10, 0, 10}, left_wall};
}

struct join_case {
  std::string name;
  std::vector<panel> panels;
  double cell_size;
  int closed, open;
};

const join_case join_cases[] = {
    {"gaps of 0.1 joined by the chaining", two_gaps(0.1), 0.05, 1, 0},
    {"gaps of 0.12 not joined in small cells", two_gaps(0.12), 0.05, 0, 2},
    {"gaps of 0.12 joined in larger cells", two_gaps(0.12), 1.0, 1, 0},
    {"an end within one cell of the start closes", one_narrow_gap(), 1.0, 1, 0},
    {"an end beyond one cell stays open", one_narrow_gap(), 0.25, 0, 1},
    {"an overshooting end trimmed before the join", overlap_and_gap(), 1.0, 1, 0},
};

infinite_plane plane_at(double z) { return infinite_plane(kez_unit_vector(0, 0, 1), fm_position(0, 0, z)); }

// Points where the path turns back on itself.
int backtracks(const std::vector<fm_position>& points) {
  int count = 0;
  for (std::size_t k = 0; k + 2 < points.size(); ++k) {
    const kez_unit_vector u(kez_vector(points[k], points[k + 1])), v(kez_vector(points[k + 1], points[k + 2]));
    if (dot_product(u.vector(), v.vector()) < -0.99) ++count;
  }
  return count;
}

TEST(SectionJoins, GapsAreBridgedByTheChainingOrTheCellSizedJoins) {
  for (const join_case& c : join_cases) {
    SCOPED_TRACE(c.name);
    const test_faces faces = tube(c.panels);
    const test_model model(faces, c.cell_size, 1.0);
    const auto recorded = mark_facets_with_classes(model.grid());
    section_lists lists;
    slice_model_at_z(model.grid(), plane_at(5), lists.closed, lists.open);
    ASSERT_EQ(lists.closed->count, c.closed);
    ASSERT_EQ(lists.open->count, c.open);
    EXPECT_EQ(section_point_faults(lists.open, all_triangles(faces), 5), "");
    for (int i = 0; i < lists.closed->count; ++i) {
      const std::vector<fm_position> points = profile_points(*lists.closed_at(i));
      EXPECT_TRUE(lists.closed_at(i)->is_closed());
      EXPECT_NEAR(std::fabs(signed_area_xy(points)), 100.0, 1e-9);
      EXPECT_EQ(backtracks(points), 0) << point_list_text(wire_points(*lists.closed_at(i)));
      for (const fm_position& p : points) {
        const bool on_square = std::fabs(p.x) < 1e-9 || std::fabs(p.x - 10) < 1e-9 || std::fabs(p.y) < 1e-9 ||
                               std::fabs(p.y - 10) < 1e-9;
        EXPECT_TRUE(on_square) << p.x << ", " << p.y;
      }
    }
    EXPECT_EQ(slice_mark_faults(recorded), "");
  }
}

// An empty grid, only for its cell size.
class OpenChainJoins : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(kez_grid_init(kez_box(fm_position(20, 20, 0), fm_position(-10, -10, 0)), 1.0, &grid_), 1); }
  void TearDown() override { delete grid_; }
  fm_grid* grid_ = nullptr;
};

TEST_F(OpenChainJoins, TrimDropsTheEndsThatRunPastTheNextStart) {
  struct row {
    std::string name;
    std::vector<xyz> a, kept;
  } rows[] = {
      {"overshoot", {{0, 10}, {0, 0}, {5.3, 0}}, {{0, 10}, {0, 0}}},
      {"short of the start", {{0, 10}, {0, 0}, {4.8, 0}}, {{0, 10}, {0, 0}, {4.8, 0}}},
      {"at the start", {{0, 10}, {0, 0}, {5, 0}}, {{0, 10}, {0, 0}, {5, 0}}},
      {"several points past", {{0, 0}, {5.1, 0}, {5.2, 0}, {5.3, 0}}, {{0, 0}}},
      {"the first point stays", {{5.2, 0}, {5.3, 0}}, {{5.2, 0}}},
  };
  kez_profile* b = make_profile({{5, 0}, {10, 0}, {10, 10}});
  for (const row& r : rows) {
    kez_profile* a = make_profile(r.a);
    trim_chain_overlap(a, b);
    EXPECT_EQ(point_list_text(wire_points(*a)), point_list_text(r.kept)) << r.name;
    delete a;
  }
  delete b;
}

TEST_F(OpenChainJoins, OpenProfilesComingBackWithinOneCellAreClosed) {
  struct row {
    std::string name;
    std::vector<xyz> points;
    bool closed;
    int nodes;
  } rows[] = {
      {"last near the first", {{0, 0}, {8, 0}, {8, 8}, {0.5, 0.3}}, true, 5},
      {"last near the second only", {{-2, 0}, {8, 0}, {8, 8}, {0, 8}, {8.5, 0.4}}, true, 6},
      {"neither", {{0, 0}, {8, 0}, {8, 8}}, false, 3},
      {"two points land unclosed", {{0, 0}, {0.5, 0}}, true, 2},
  };
  for (const row& r : rows) {
    MCX_Lin_List* list = new MCX_Lin_List();
    lin_append(list, make_profile(r.points));
    section_lists out;
    join_open_chains(list, grid_, out.closed, out.open);
    EXPECT_EQ(list->count, 0) << r.name;
    lin_destroy(list);
    ASSERT_EQ(out.closed->count, r.closed ? 1 : 0) << r.name;
    const kez_profile* p = r.closed ? out.closed_at(0) : out.open_at(0);
    EXPECT_EQ(p->count, r.nodes) << r.name;
  }
}

TEST_F(OpenChainJoins, TheNearestEndIsTakenReversedWhenItIsTheLast) {
  MCX_Lin_List* list = new MCX_Lin_List();
  lin_append(list, make_profile({{0, 0}, {5, 0}}));
  lin_append(list, make_profile({{9, 9}, {9, 3}}));      // then its last is 0.5 away: reversed
  lin_append(list, make_profile({{9, 2.5}, {5.5, 0}}));  // its last 0.5 from the first's end: reversed
  section_lists out;
  join_open_chains(list, grid_, out.closed, out.open);
  lin_destroy(list);
  ASSERT_EQ(out.open->count, 1);
  EXPECT_EQ(point_list_text(wire_points(*out.open_at(0))),
            point_list_text({{0, 0}, {5, 0}, {5.5, 0}, {9, 2.5}, {9, 3}, {9, 9}}));
  EXPECT_EQ(out.closed->count, 0);
}

TEST_F(OpenChainJoins, ClosedProfilesPassStraightThrough) {
  MCX_Lin_List* list = new MCX_Lin_List();
  kez_profile* square = make_profile(square_points(0, 0, 4));
  lin_append(list, square);
  section_lists out;
  join_open_chains(list, grid_, out.closed, out.open);
  lin_destroy(list);
  ASSERT_EQ(out.closed->count, 1);
  EXPECT_EQ(out.closed_at(0), square);
  EXPECT_EQ(out.open->count, 0);
}

}  // namespace
