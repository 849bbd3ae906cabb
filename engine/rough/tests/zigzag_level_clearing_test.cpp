// Zig-zag clearing of a level: the scan's corner, the library's elements read back as strokes and
// chained, the regions a pocket gets with and without the profile cut, and where levels start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/level_stack.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/tests/support/clearing_fixture.hpp"
#include "engine/rough/tests/support/region_walk.hpp"
#include "engine/rough/toolpath_region.hpp"
#include "engine/rough/zigzag_pocket_strokes.hpp"
#include "pocket/pkt_front_end.hpp"

namespace {

TEST(ZigzagCornerCode, ComesFromTheStrokeAngleAsGiven) {
  struct row {
    double angle;
    int code;
  } rows[] = {{0, 2}, {45, 2}, {90, 1}, {180, 1}, {200, 2}, {270, 1}, {300, 1}, {-90, 2}, {450, 1}};
  for (const row& r : rows) EXPECT_EQ(zigzag_corner_code(r.angle), r.code) << r.angle;
}

// Elements handed to the result list as the library leaves them, released afterwards.
class ZigzagElements : public ::testing::Test {
 protected:
  void TearDown() override {
    for (PktSegment* e : zigzag_results().elements) delete e;
    zigzag_results().elements.clear();
    strokes_.reset();
  }
  void line(double x1, double y1, double x2, double y2, int link_kind = 0) {
    zigzag_results().elements.push_back(new PktSegment(new PktLine({x1, y1, 0}, {x2, y2, 0}), 0, link_kind));
  }
  // The quarter circle of radius 10 about the origin from (10, 0) to (0, 10), counter-clockwise.
  void quarter_arc() {
    zigzag_results().elements.push_back(new PktSegment(new PktArc({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, 2), 0, 0));
  }
  std::unique_ptr<profile_list> strokes_{new profile_list()};
};

TEST_F(ZigzagElements, ALineIsAStrokeALinkIsNoneAndADegenerateElementIsDropped) {
  line(0, 0, 5, 0);
  line(5, 0, 5, 3, 2);
  line(1, 1, 1, 1);
  struct row {
    int i, answer, points;
  } rows[] = {{0, 1, 2}, {1, 0, 0}, {2, -9999, 0}, {3, 0, 0}};
  for (const row& r : rows) {
    kez_profile* stroke = nullptr;
    EXPECT_EQ(read_stroke(r.i, &stroke), r.answer) << r.i;
    EXPECT_EQ(stroke != nullptr ? stroke->count : 0, r.points) << r.i;
    delete stroke;
  }
}

// An arc becomes a polyline counter-clockwise on its circle, its chords within the tolerance;
// with ftol 0 it is still bounded (at 1e-6: as written, a point count without bound).
TEST_F(ZigzagElements, AnArcBecomesABoundedPolylineOnItsCircle) {
  const engine_parameters_guard parameters;
  quarter_arc();
  for (double ftol : {0.01, 0.0}) {
    SCOPED_TRACE(ftol);
    kez_param_set_double(&kez_params().ftol, ftol);
    kez_profile* stroke = nullptr;
    ASSERT_EQ(read_stroke(0, &stroke), 1);
    ASSERT_NE(stroke, nullptr);
    EXPECT_GT(stroke->count, 2);
    EXPECT_LT(stroke->count, 100000);
    EXPECT_TRUE(same_point(stroke->head->point(), fm_position(10, 0, 0)));
    EXPECT_TRUE(same_point(stroke->tail->point(), fm_position(0, 10, 0)));
    const double tolerance = std::max(ftol, 1e-6);
    for (const kez_coords* n = stroke->head; n->next != nullptr; n = n->next) {
      EXPECT_NEAR(std::hypot(n->x, n->y), 10, 1e-9);
      EXPECT_GT(n->x * n->next->y - n->next->x * n->y, 0.0);  // turning counter-clockwise
      const double mid = std::hypot((n->x + n->next->x) / 2, (n->y + n->next->y) / 2);
      EXPECT_LE(10 - mid, tolerance + 1e-12);
    }
    delete stroke;
  }
}

TEST_F(ZigzagElements, StrokesThatFollowEachOtherEndToStartAreOneWireAndLinksAreNeverStrokes) {
  line(0, 0, 10, 0);
  line(10, 0, 10, 3);   // starts where the one before ended: the same wire
  line(10, 3, 0, 3, 1);  // a link of the library
  line(0, 3, 0, 6);     // after the link: a new wire
  line(4, 6, 8, 6);     // a gap: a new wire
  read_run_strokes(5, 7.0, strokes_->list());
  ASSERT_EQ(strokes_->count(), 3);
  EXPECT_EQ(wire_points(*strokes_->at(0)).size(), 3u);
  EXPECT_TRUE(same_point(strokes_->at(0)->tail->point(), fm_position(10, 3, 7)));
  EXPECT_TRUE(same_point(strokes_->at(1)->head->point(), fm_position(0, 3, 7)));
  EXPECT_TRUE(same_point(strokes_->at(2)->head->point(), fm_position(4, 6, 7)));
}

// A level's tree of one pocket (a hole of the slice) with its islands, or with the stock contour
// on top (top-from-slice 0).
kez_profile_tree* pocket_tree(const std::vector<xyz>& pocket_points, const std::vector<std::vector<xyz>>& islands,
                              double z, bool stock_on_top = false) {
  auto* tree = new kez_profile_tree();
  auto* list = new MCX_Lin_List();
  kez_profile* pocket = make_profile(pocket_points);
  pocket->set_z(z);
  pocket->side = 1;
  if (!stock_on_top) lin_append(list, pocket);
  for (const std::vector<xyz>& i : islands) {
    kez_profile* island = make_profile(i);
    island->set_z(z);
    lin_append(list, island);
  }
  build_profile_tree(tree, list);
  lin_destroy(list);
  if (stock_on_top)
    tree->wrap_with_stock(pocket);
  else
    tree->top_from_slice = 1;
  return tree;
}

class ZigzagLevelClearing : public ::testing::Test {
 protected:
  void SetUp() override {
    rough_->start_x = 40, rough_->start_y = 0, rough_->start_z = 60;
  }
  void clear(int n) { stack_.cut_level_zigzag(n, nullptr, nullptr, rough_.get(), cutter_.get()); }
  int region_count(int i) const { return stack_.level_at(i)->regions->count; }
  kez_zigzag_toolpath_region* region(int i, int r) const {
    return static_cast<kez_zigzag_toolpath_region*>(lin_item_at(stack_.level_at(i)->regions, r));
  }
  engine_parameters_guard parameters_;
  clearing_scope scope_{square_points(-20, -20, 80)};
  std::unique_ptr<kez_rough_mthd_var> rough_{clearing_record()};
  std::unique_ptr<tool> cutter_{region_test_cutter(6.0)};
  kez_stack stack_;
};

// A pocket gets one region of strokes, with the profile cut its wall and the island's contour as
// closed passes; the result list is empty after every pocket.
TEST_F(ZigzagLevelClearing, APocketGetsItsStrokesAndProfileCut) {
  for (int profile_cut : {0, 1}) {
    SCOPED_TRACE(profile_cut);
    rough_->profile_cut = static_cast<std::int16_t>(profile_cut);
    kez_stack stack;
    stack.add_level(1, 10.0, pocket_tree(square_points(0, 0, 40), {square_points(15, 15, 10)}, 10.0));
    stack.cut_level_zigzag(1, nullptr, nullptr, rough_.get(), cutter_.get());
    EXPECT_TRUE(zigzag_results().elements.empty());
    ASSERT_EQ(stack.level_at(1)->regions->count, 1);
    const auto* g = static_cast<kez_zigzag_toolpath_region*>(lin_item_at(stack.level_at(1)->regions, 0));
    int open = 0, closed = 0;
    for (int k = 0; k < g->contour_count(); ++k) {
      const kez_profile* c = g->contour_at(k);
      (c->is_closed() ? closed : open) += 1;
      EXPECT_NE(c->container, nullptr);
      for (const kez_coords* n = c->head; n != nullptr; n = n->next) {
        EXPECT_NEAR(n->z, 10.0, 1e-9);
        EXPECT_TRUE(n->x > 2.99 && n->x < 37.01 && n->y > 2.99 && n->y < 37.01) << n->x << " " << n->y;
        // At least the cutter radius from the island 15..25 (its contour's arcs as chords).
        const double dx = std::max({15 - n->x, 0.0, n->x - 25}), dy = std::max({15 - n->y, 0.0, n->y - 25});
        EXPECT_GE(std::hypot(dx, dy), 3.0 - 1e-9) << n->x << " " << n->y;
      }
    }
    EXPECT_GT(open, 0);
    EXPECT_EQ(closed, profile_cut == 1 ? 2 : 0);
  }
}

// Without the profile cut a pocket outside the stock gets no region; with it, its wall pass.
TEST_F(ZigzagLevelClearing, APocketWithoutStrokesGetsARegionOnlyForItsProfileCut) {
  delete rough_context.stock;
  rough_context.stock = make_profile(square_points(100, 100, 20));
  for (int profile_cut : {0, 1}) {
    rough_->profile_cut = static_cast<std::int16_t>(profile_cut);
    kez_stack stack;
    stack.add_level(1, 10.0, pocket_tree(square_points(0, 0, 40), {}, 10.0));
    stack.cut_level_zigzag(1, nullptr, nullptr, rough_.get(), cutter_.get());
    EXPECT_EQ(stack.level_at(1)->regions->count, profile_cut) << profile_cut;
  }
}

// The stock contour on top of the tree needs no wall pass, and the stock lies elsewhere: with the
// profile cut on, the pocket yields neither strokes nor passes. Its region is not kept (as
// written it was, and its missing last point was read), and the level below starts from the
// start point, z included, as below a level without regions.
TEST_F(ZigzagLevelClearing, ARegionWithoutContoursIsNotKeptAndTheNextLevelStartsFromTheStartPoint) {
  rough_->profile_cut = 1;
  stack_.add_level(1, 10.0, pocket_tree(square_points(0, 0, 40), {}, 10.0, true));
  kez_profile* stock = rough_context.stock;
  rough_context.stock = make_profile(square_points(100, 100, 20));
  clear(1);
  EXPECT_EQ(region_count(1), 0);
  delete rough_context.stock;
  rough_context.stock = stock;
  stack_.add_level(2, 8.0, pocket_tree(square_points(0, 0, 40), {}, 8.0));
  clear(2);
  ASSERT_EQ(region_count(2), 1);
  // The first stroke starts at the stroke end nearest to the start point.
  const fm_position s(rough_->start_x, rough_->start_y, rough_->start_z);
  const kez_zigzag_toolpath_region* g = region(2, 0);
  const double first = fm_position::distance(s, g->contour_at(0)->head->point());
  for (int k = 0; k < g->contour_count(); ++k) {
    if (g->contour_at(k)->is_closed()) continue;
    EXPECT_LE(first, fm_position::distance(s, g->contour_at(k)->head->point()) + 1e-9) << k;
    EXPECT_LE(first, fm_position::distance(s, g->contour_at(k)->tail->point()) + 1e-9) << k;
  }
}

}  // namespace
