#include "engine/finish/profile_walker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/wire.hpp"
#include "engine/finish/tool.hpp"

namespace {

struct proposal {
  double x, y;
  int in_segment;
};

kez_wire* wire_of(std::initializer_list<fm_position> points) {
  auto* w = new kez_wire;
  for (const fm_position& p : points) w->append_point(p);
  return w;
}

arb_stroke* walker_on(kez_wire* w, double step = 1.0, double min_step = 0.1) {
  return new arb_stroke(w, kez_transf(), 1.0, 0.0, step, min_step, 1, 0, 0, 0);
}

// The cutter's side of the walk: a position is accepted unless `reject` says otherwise while the
// advance length is still at least the minimum forward step (then the advance is halved and the
// walker retried from the same point). An accepted position becomes the walker's current point;
// a spent advance length (0 after a vertex) is restored to `step`.
std::vector<proposal> walk(arb_stroke& w, double step,
                           const std::function<bool(const proposal&)>& reject = nullptr) {
  tool cutter(10.0, 50.0, 5.0, 0.0, 0, 0, 0, 0, 1, 50.0, 2.0, 0.01, 1.0);
  std::vector<proposal> accepted;
  w.advance_length = step;
  for (int guard = 0; guard < 1000 && w.advance(&cutter, nullptr) != 0; ++guard) {
    const proposal p{cutter.x, cutter.y, cutter.in_segment};
    if (reject && reject(p) && w.advance_length >= w.min_forward_step) {
      w.advance_length /= 2;
      continue;
    }
    accepted.push_back(p);
    w.current = w.next = {cutter.x, cutter.y};
    if (w.advance_length < 1e-6) w.advance_length = step;
  }
  EXPECT_EQ(cutter.in_segment, 1);  // the walk ends with the flag set again
  return accepted;
}

void expect_walk(const std::vector<proposal>& got, const std::vector<proposal>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << "position " << i;
    EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << "position " << i;
    EXPECT_EQ(got[i].in_segment, expected[i].in_segment) << "position " << i;
  }
}

TEST(ProfileWalker, OneSegmentStepByStepThenItsEnd) {
  kez_wire* line = wire_of({{0, 0, 0}, {10, 0, 5}});
  arb_stroke* w = walker_on(line);
  EXPECT_EQ(w->type, driver_arb);
  EXPECT_EQ(stroke_valid, 1);
  ASSERT_EQ(w->next_stroke(), 1);
  expect_walk(walk(*w, 3), {{3, 0, 1}, {6, 0, 1}, {9, 0, 1}, {10, 0, 0}});
  EXPECT_EQ(w->next_stroke(), 0);  // one stroke per walker life
  w->reset(line);                  // until it is reset
  ASSERT_EQ(w->next_stroke(), 1);
  EXPECT_EQ(w->saved.x, 0);
  EXPECT_EQ(w->pending.x, 10);
  delete w;
  delete line;
}

TEST(ProfileWalker, AlongASquareEveryCornerOnceNoWrapAround) {
  kez_wire* square = wire_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  arb_stroke* w = walker_on(square);
  ASSERT_EQ(w->next_stroke(), 1);
  expect_walk(walk(*w, 4), {{4, 0, 1}, {8, 0, 1}, {10, 0, 0},
                            {10, 4, 1}, {10, 8, 1}, {10, 10, 0},
                            {6, 10, 1}, {2, 10, 1}, {0, 10, 0},
                            {0, 6, 1}, {0, 2, 1}, {0, 0, 0}});
  delete w;
  delete square;
  // A clockwise square is turned counter-clockwise before the walk.
  kez_wire* clockwise = wire_of({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}});
  w = walker_on(clockwise);
  ASSERT_EQ(w->next_stroke(), 1);
  const auto got = walk(*w, 5);
  ASSERT_FALSE(got.empty());
  EXPECT_NEAR(got[0].x, 5, 1e-9);
  EXPECT_NEAR(got[0].y, 0, 1e-9);
  delete w;
  delete clockwise;
}

TEST(ProfileWalker, SkipsEverySegmentWithoutPlanLength) {
  // Two degenerate segments in a row (vertical in space), then one more at the end.
  kez_wire* bent = wire_of({{0, 0, 0}, {5, 0, 0}, {5, 0, 3}, {5, 0, 7}, {5, 5, 7}, {5, 5, 9}});
  arb_stroke* w = walker_on(bent);
  ASSERT_EQ(w->next_stroke(), 1);
  expect_walk(walk(*w, 2), {{2, 0, 1}, {4, 0, 1}, {5, 0, 0}, {5, 2, 1}, {5, 4, 1}, {5, 5, 0}});
  delete w;
  delete bent;
  // Degenerate first segments: the walk starts on the first real one; the stroke's start and end
  // stay those of the first segment. A next point within 1e-6 of the end counts as inside, and
  // the end node follows with flag 0.
  kez_wire* late = wire_of({{0, 0, 0}, {0, 0, 5}, {0, 0, 8}, {4, 0, 8}});
  w = walker_on(late);
  ASSERT_EQ(w->next_stroke(), 1);
  EXPECT_EQ(w->pending.x, 0);
  EXPECT_EQ(w->segment_end.x, 4);
  expect_walk(walk(*w, 2), {{2, 0, 1}, {4, 0, 1}, {4, 0, 0}});
  delete w;
  delete late;
}

TEST(ProfileWalker, NoStrokeWithoutASegmentToWalk) {
  const std::vector<std::vector<fm_position>> profiles = {
      {},
      {{1, 1, 0}},
      {{1, 1, 0}, {1, 1, 5}},             // zero plan length
      {{1, 1, 0}, {1, 1, 5}, {1, 1, 9}},  // nothing but zero plan lengths
  };
  for (const auto& points : profiles) {
    auto* p = new kez_wire;
    for (const fm_position& q : points) p->append_point(q);
    arb_stroke* w = walker_on(p);
    EXPECT_EQ(w->next_stroke(), 0) << points.size();
    EXPECT_TRUE(walk(*w, 1).empty());
    delete w;
    delete p;
  }
  arb_stroke* empty = walker_on(nullptr);
  EXPECT_EQ(empty->next_stroke(), 0);
  delete empty;
}

TEST(ProfileWalker, ARejectedVertexIsStillCut) {
  // The cutter rejects the corner (10, 0) whenever it may; the walk must not go round it.
  kez_wire* corner = wire_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  arb_stroke* w = walker_on(corner, 1.0, 0.5);
  ASSERT_EQ(w->next_stroke(), 1);
  const auto at_corner = [](const proposal& p) { return std::fabs(p.x - 10) < 1e-9 && std::fabs(p.y) < 1e-9; };
  const auto got = walk(*w, 4, at_corner);
  expect_walk(got, {{4, 0, 1}, {8, 0, 1}, {10, 0, 0}, {10, 4, 1}, {10, 8, 1}, {10, 10, 0}});
  delete w;
  delete corner;
}

TEST(ProfileWalker, AdvanceLongerThanASegmentGivesItsEnd) {
  kez_wire* steps = wire_of({{0, 0, 0}, {2, 0, 0}, {2, 10, 0}});
  arb_stroke* w = walker_on(steps);
  ASSERT_EQ(w->next_stroke(), 1);
  // (2, 10) lands on the end exactly: inside first, then the end node.
  expect_walk(walk(*w, 5), {{2, 0, 0}, {2, 5, 1}, {2, 10, 1}, {2, 10, 0}});
  delete w;
  delete steps;
}

TEST(ProfileWalker, DirectionToggleAndStrokeEnds) {
  kez_wire* path = wire_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  arb_stroke* w = walker_on(path);
  ASSERT_EQ(w->next_stroke(), 1);
  kez_vector d;
  EXPECT_EQ(w->direction(d).x, 1);
  const std::int16_t flag = w->direction_flag;
  EXPECT_EQ(w->toggle_direction(), flag);  // only the vector turns
  EXPECT_EQ(w->direction(d).x, -1);
  EXPECT_EQ(w->link_walker(), nullptr);
  // Moving on sets the direction from the nodes again.
  tool cutter(10.0, 50.0, 5.0, 0.0, 0, 0, 0, 0, 1, 50.0, 2.0, 0.01, 1.0);
  w->advance_length = 20;
  ASSERT_EQ(w->advance(&cutter, nullptr), 1);
  EXPECT_EQ(w->direction(d).y, 1);
  // The probes of limited strokes: the stroke's start and end points.
  double x = 0, y = 0;
  w->next = {3, 0};
  w->take_stroke_end(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(w->saved.x, 3);
  w->pending = {7, 0};
  w->reverse_start(x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(w->current.x, 7);
  EXPECT_EQ(w->pending.x, 3);
  w->set_stroke_end(1, 2);
  EXPECT_EQ(w->saved.x, 3);
  EXPECT_EQ(w->pending.y, 2);
  delete w;
  delete path;
}

}  // namespace
