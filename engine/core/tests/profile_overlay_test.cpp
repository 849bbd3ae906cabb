#include "engine/core/profile_overlay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "engine/core/tests/support/wire_shapes.hpp"

namespace {

using points = std::vector<xyz>;

points square(double x0, double y0, double side) { return square_points(x0, y0, side); }

points polygon(std::vector<xyz> corners) {
  corners.push_back(corners.front());
  return corners;
}

double area(const kez_wire& w) {
  double a = 0.0;
  for (const kez_coords* n = w.head; n && n->next; n = n->next) a += n->x * n->next->y - n->next->x * n->y;
  return a / 2;
}

// Two numbered wires, the result list, and the outcome of one operation.
class Overlay : public ::testing::Test {
 protected:
  kez_profile a, b;
  MCX_Lin_List* list = nullptr;
  void SetUp() override { list = new MCX_Lin_List(); }
  void TearDown() override {
    clear();
    lin_destroy(list);
  }
  void clear() {
    while (list->count) delete static_cast<kez_profile*>(lin_pop(list));
  }
  void load(const points& pa, const points& pb) {
    a.clear();
    b.clear();
    fill_wire(a, pa);
    fill_wire(b, pb);
    a.set_number(1);
    b.set_number(2);
  }
  kez_profile* result(int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }
  std::string loops_differ(const std::vector<points>& expected) {
    if (list->count != static_cast<int>(expected.size()))
      return "loop count " + std::to_string(list->count) + " instead of " + std::to_string(expected.size());
    for (int i = 0; i < list->count; ++i) {
      const std::string d = loop_difference(wire_points(*result(i)), expected[i]);
      if (!d.empty()) return "loop " + std::to_string(i) + ": " + d;
    }
    return "";
  }
};

enum class op { unite, unite_apart, common, subtract, subtract_not_nested };

int run(op o, kez_profile& x, kez_profile& y, MCX_Lin_List* list) {
  switch (o) {
    case op::unite: return x.unite(y, list, 0);
    case op::unite_apart: return x.unite(y, list, 1);
    case op::common: return x.common_area(y, list);
    case op::subtract: return x.subtract(y, list, 1, 1);
    case op::subtract_not_nested: return x.subtract(y, list, 0, 1);
  }
  return -1;
}

struct overlay_case {
  const char* name;
  op operation;
  points first, second;
  int code;
  std::vector<points> loops;  // compared cyclically, in list order
};

const points big = square(0, 0, 20);
const points small = square(5, 5, 5);
const points left = square(0, 0, 10);

const overlay_case cases[] = {
    {"overlapping union", op::unite, left, square(5, 5, 10), 1,
     {polygon({{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 10}, {0, 10}})}},
    {"overlapping common", op::common, left, square(5, 5, 10), 1, {square(5, 5, 5)}},
    {"overlapping first minus second", op::subtract, left, square(5, 5, 10), 1,
     {polygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}})}},
    {"overlapping second minus first", op::subtract, square(5, 5, 10), left, 1,
     {polygon({{10, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 10}, {10, 10}})}},
    {"nested union, larger first", op::unite, big, small, 1, {big}},
    {"nested union, smaller first", op::unite, small, big, 1, {big}},
    {"nested common, larger first", op::common, big, small, 1, {small}},
    {"nested common, smaller first", op::common, small, big, 1, {small}},
    {"larger minus nested", op::subtract, big, small, 1, {}},
    {"larger minus nested, not nested", op::subtract_not_nested, big, small, 2, {}},
    {"nested minus larger", op::subtract, small, big, 2, {}},
    {"equal union", op::unite, left, left, 1, {left}},
    {"equal common", op::common, left, left, 1, {left}},
    {"equal subtract", op::subtract, left, left, 2, {}},
    // Equal boxes: this wire counts as the larger.
    {"corner union", op::unite, left, square(10, 10, 10), 1, {left, square(10, 10, 10)}},
    {"smaller corner union", op::unite, left, square(10, 10, 5), 1, {left, square(10, 10, 5)}},
    {"larger corner union", op::unite, square(10, 10, 5), left, 1, {left, square(10, 10, 5)}},
    {"corner union kept apart", op::unite_apart, left, square(10, 10, 10), 0, {}},
    {"corner common", op::common, left, square(10, 10, 10), 0, {}},
    {"corner subtract", op::subtract, left, square(10, 10, 10), 1, {left}},
    {"edge union", op::unite, left, square(10, 0, 10), 1, {polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}})}},
    {"edge common", op::common, left, square(10, 0, 10), 0, {}},
    // The shared edge has a node of both in its middle: that point is no crossing.
    {"edge union through a shared node", op::unite,
     polygon({{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}),
     polygon({{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 5}}), 1,
     {polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}})}},
    {"apart union", op::unite, left, square(30, 0, 10), 1, {left, square(30, 0, 10)}},
    {"apart union kept apart", op::unite_apart, left, square(30, 0, 10), 0, {}},
    {"apart common", op::common, left, square(30, 0, 10), 0, {}},
    {"apart subtract", op::subtract, left, square(30, 0, 10), 1, {left}},
};

TEST_F(Overlay, CasesGiveTheirCodesAndLoops) {
  for (const overlay_case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.first, c.second);
    EXPECT_EQ(run(c.operation, a, b, list), c.code);
    EXPECT_EQ(loops_differ(c.loops), "");
    clear();
  }
}

TEST_F(Overlay, EdgeSharingSubtractKeepsTheFirstSquare) {
  load(left, square(10, 0, 10));
  EXPECT_EQ(a.subtract(b, list, 1, 1), 1);
  ASSERT_EQ(list->count, 1);
  EXPECT_NEAR(area(*result(0)), 100.0, 1e-9);
}

// An L against a rectangle through its corner: the areas add up.
TEST_F(Overlay, LAgainstRectangle) {
  const points l = polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
  const points r = polygon({{5, 5}, {25, 5}, {25, 15}, {5, 15}});
  struct {
    op operation;
    bool l_first;
    double total_area;
  } rows[] = {{op::unite, true, 400}, {op::unite, false, 400}, {op::common, true, 100},
              {op::common, false, 100}, {op::subtract, true, 200}, {op::subtract, false, 100}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(row.operation)) + (row.l_first ? " L first" : " rectangle first"));
    load(row.l_first ? l : r, row.l_first ? r : l);
    EXPECT_EQ(run(row.operation, a, b, list), 1);
    double total = 0.0;
    for (int i = 0; i < list->count; ++i) {
      EXPECT_TRUE(result(i)->is_closed());
      total += area(*result(i));
    }
    EXPECT_NEAR(total, row.total_area, 1e-9);
    clear();
  }
  load(l, r);
  ASSERT_EQ(a.common_area(b, list), 1);
  EXPECT_EQ(loops_differ({polygon({{5, 5}, {20, 5}, {20, 10}, {10, 10}, {10, 15}, {5, 15}})}), "");
}

// Results of several loops, and a union whose hole is lost.
TEST_F(Overlay, SeveralLoopsAndLostHoles) {
  const points u = polygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
  const points bar = polygon({{-5, 20}, {35, 20}, {35, 25}, {-5, 25}});
  struct {
    op operation;
    points first, second;
    std::vector<double> areas;  // of the loops, in any order
  } rows[] = {
      {op::common, u, bar, {50, 50}},
      {op::subtract, square(0, 0, 30), polygon({{10, -5}, {20, -5}, {20, 35}, {10, 35}}), {300, 300}},
      // Three pieces; two of them touch at each corner of the second triangle that lies on an
      // edge of the first.
      {op::subtract, polygon({{4, 1}, {8, 1}, {6, 5}}), polygon({{7, 3}, {1, 4}, {7, 1}}),
       {1.0, 4.4923076923076914 - 1.8 - 1.0, 1.8}},
      // The second lies along the first's bottom edge, whose middle node crosses no segment's line.
      {op::subtract, polygon({{0, 0}, {3, 0}, {6, 0}, {6, 4}, {0, 4}}), polygon({{-2, -3}, {8, -3}, {8, 0}, {-2, 0}}),
       {24}},
      {op::unite, polygon({{0, 0}, {3, 0}, {6, 0}, {6, 4}, {0, 4}}), polygon({{-2, -3}, {8, -3}, {8, 0}, {-2, 0}}),
       {24 + 30}},
      // 800 of union and the 100 of the hole below the bar, which the outline encloses.
      {op::unite, u, bar, {900}},
  };
  for (const auto& row : rows) {
    load(row.first, row.second);
    EXPECT_EQ(run(row.operation, a, b, list), 1);
    std::vector<double> got;
    for (int i = 0; i < list->count; ++i) got.push_back(area(*result(i)));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got.size(), row.areas.size());
    for (std::size_t i = 0; i < got.size() && i < row.areas.size(); ++i) EXPECT_NEAR(got[i], row.areas[i], 1e-9);
    clear();
  }
}

// Rectangles on a coarse grid, so that edges and corners often coincide: the areas of every
// result match the rectangles' overlap.
TEST_F(Overlay, GridRectanglesGiveExactAreas) {
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  auto rect = [](int x0, int y0, int x1, int y1) {
    return polygon({{double(x0), double(y0)}, {double(x1), double(y0)}, {double(x1), double(y1)}, {double(x0), double(y1)}});
  };
  for (int trial = 0; trial < 400; ++trial) {
    int r[2][4];
    for (auto& q : r) {
      q[0] = next(4), q[1] = next(4);
      q[2] = q[0] + 1 + next(4), q[3] = q[1] + 1 + next(4);
    }
    const double area_a = double(r[0][2] - r[0][0]) * (r[0][3] - r[0][1]);
    const double area_b = double(r[1][2] - r[1][0]) * (r[1][3] - r[1][1]);
    const double w = std::max(0, std::min(r[0][2], r[1][2]) - std::max(r[0][0], r[1][0]));
    const double h = std::max(0, std::min(r[0][3], r[1][3]) - std::max(r[0][1], r[1][1]));
    const double overlap = w * h;
    std::ostringstream name;
    name << "trial " << trial << ":";
    for (auto& q : r)
      for (int v : q) name << ' ' << v;
    SCOPED_TRACE(name.str());
    auto total = [&] {
      double t = 0.0;
      for (int i = 0; i < list->count; ++i) {
        EXPECT_TRUE(wire_links_sound(*result(i)));
        EXPECT_TRUE(result(i)->is_closed());
        t += area(*result(i));
      }
      return t;
    };
    load(rect(r[0][0], r[0][1], r[0][2], r[0][3]), rect(r[1][0], r[1][1], r[1][2], r[1][3]));
    const int common = a.common_area(b, list);
    EXPECT_EQ(common, overlap > 0 ? 1 : 0);
    EXPECT_NEAR(total(), overlap, 1e-9);
    clear();
    load(rect(r[0][0], r[0][1], r[0][2], r[0][3]), rect(r[1][0], r[1][1], r[1][2], r[1][3]));
    // Not nested: a second rectangle strictly inside the first leaves nothing to report.
    const bool hole = r[1][0] > r[0][0] && r[1][2] < r[0][2] && r[1][1] > r[0][1] && r[1][3] < r[0][3];
    const int rest = a.subtract(b, list, 0, 1);
    EXPECT_EQ(rest, area_a - overlap > 0 && !hole ? 1 : 2);
    EXPECT_NEAR(total(), hole ? 0.0 : area_a - overlap, 1e-9);
    clear();
    if (overlap > 0) {
      load(rect(r[0][0], r[0][1], r[0][2], r[0][3]), rect(r[1][0], r[1][1], r[1][2], r[1][3]));
      EXPECT_EQ(a.unite(b, list, 1), 1);
      EXPECT_NEAR(total(), area_a + area_b - overlap, 1e-9);
      clear();
    }
  }
}

// Area of the intersection of two convex counter-clockwise polygons (clipping one by the other).
double convex_overlap(points subject, const points& clip) {
  subject.pop_back();
  for (std::size_t e = 0; e + 1 < clip.size() && !subject.empty(); ++e) {
    const xyz a = clip[e], b = clip[e + 1];
    auto side = [&](const xyz& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    points kept;
    for (std::size_t i = 0; i < subject.size(); ++i) {
      const xyz p = subject[i], q = subject[(i + 1) % subject.size()];
      const double sp = side(p), sq = side(q);
      if (sp >= 0) kept.push_back(p);
      if ((sp >= 0) != (sq >= 0)) {
        const double t = sp / (sp - sq);
        kept.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), 0});
      }
    }
    subject = kept;
  }
  double total = 0.0;
  for (std::size_t i = 0; i < subject.size(); ++i) {
    const xyz p = subject[i], q = subject[(i + 1) % subject.size()];
    total += p.x * q.y - q.x * p.y;
  }
  return total / 2;
}

// Triangles in general position: common area and difference agree with convex clipping, and
// the union outline with the sum of the areas less the overlap.
TEST_F(Overlay, TrianglesAgreeWithConvexClipping) {
  unsigned seed = 777;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  auto triangle = [&] {
    for (;;) {
      points t = {{double(next(9)), double(next(9))}, {double(next(9)), double(next(9))}, {double(next(9)), double(next(9))}};
      const double a = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
      if (std::fabs(a) < 2) continue;  // slivers
      if (a < 0) std::swap(t[1], t[2]);
      return polygon(t);
    }
  };
  for (int trial = 0; trial < 2000; ++trial) {
    const points ta = triangle(), tb = triangle();
    kez_profile pa, pb;
    fill_wire(pa, ta);
    fill_wire(pb, tb);
    const double area_a = area(pa), area_b = area(pb);
    const double overlap = convex_overlap(ta, tb);
    std::ostringstream name;
    name << "trial " << trial << ": " << point_list_text(ta) << " / " << point_list_text(tb);
    SCOPED_TRACE(name.str());
    auto total = [&] {
      double t = 0.0;
      for (int i = 0; i < list->count; ++i) t += area(*result(i));
      return t;
    };
    // Touching, nested, or loops so thin that dropping collinear points removes them.
    if (overlap < 0.5 || area_a - overlap < 0.5 || area_b - overlap < 0.5) continue;
    load(ta, tb);
    EXPECT_EQ(a.common_area(b, list), 1);
    EXPECT_NEAR(total(), overlap, 1e-6);
    clear();
    load(ta, tb);
    EXPECT_EQ(a.subtract(b, list, 1, 0), 1);
    EXPECT_NEAR(total(), area_a - overlap, 1e-6);
    clear();
    load(ta, tb);
    EXPECT_EQ(a.unite(b, list, 1), 1);
    // Dropping nearly collinear points (below 0.01) may shave a little off the outline.
    EXPECT_NEAR(total(), area_a + area_b - overlap, 0.01);
    clear();
  }
}

// Star-shaped polygons on a half-unit grid (collinear runs, vertices on edges): for each pair,
// common area plus difference gives back each polygon's area, whichever way round.
TEST_F(Overlay, StarPolygonsSplitIntoCommonAreaAndDifference) {
  unsigned seed = 4242;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  auto star = [&](double cx, double cy) {
    const int k = 5 + next(4);
    points p;
    for (int i = 0; i < k; ++i) {
      const double angle = 2 * std::numbers::pi * (i + 0.3 * next(3)) / k;
      const double r = 2 + next(8) * 0.5;
      p.push_back({std::round((cx + r * std::cos(angle)) * 2) / 2, std::round((cy + r * std::sin(angle)) * 2) / 2, 0});
    }
    return polygon(p);
  };
  auto measure = [&](const points& first, const points& second, bool common, int* code) {
    load(first, second);
    *code = common ? a.common_area(b, list) : a.subtract(b, list, 1, 0);
    double t = 0.0;
    for (int i = 0; i < list->count; ++i) t += area(*result(i));
    clear();
    return t;
  };
  for (int trial = 0; trial < 1500; ++trial) {
    const points pa = star(0, 0), pb = star(next(7) - 3, next(7) - 3);
    kez_profile wa, wb;
    fill_wire(wa, pa);
    fill_wire(wb, pb);
    const double area_a = area(wa), area_b = area(wb);
    if (area_a <= 0.5 || area_b <= 0.5) continue;
    std::ostringstream name;
    name << "trial " << trial << ": " << point_list_text(pa) << " / " << point_list_text(pb);
    SCOPED_TRACE(name.str());
    int code = 0;
    const double common = measure(pa, pb, true, &code);
    for (const auto& [first, second, whole] : {std::tuple{pa, pb, area_a}, std::tuple{pb, pa, area_b}}) {
      const double rest = measure(first, second, false, &code);
      // With the other polygon inside, the difference answers 1 and leaves the hole to the caller.
      const double hole = code == 1 && rest == 0.0 ? whole - common : 0.0;
      EXPECT_NEAR(common + rest + hole, whole, 0.05);
    }
  }
}

// The bottom edges run together from x -3.5 to 1, where the second has a node in the middle of its
// straight run: that node crosses no segment's line, yet it is a crossing of the overlay.
TEST_F(Overlay, NodeInsideACollinearRunIsACrossing) {
  const points pa = polygon({{2, 1.5}, {3, 4}, {-2, 2}, {-5, 1}, {-3.5, -3}, {1, -3}, {1.5, -1}});
  const points pb = polygon({{2, 0}, {0, 0.5}, {-5, 3}, {-6, 1.5}, {-5, -3}, {-1, -3}, {1.5, -3}});
  auto total = [&] {
    double t = 0.0;
    for (int i = 0; i < list->count; ++i) t += area(*result(i));
    clear();
    return t;
  };
  load(pa, pb);
  ASSERT_EQ(a.common_area(b, list), 1);
  const double common = total();
  load(pa, pb);
  EXPECT_EQ(a.subtract(b, list, 1, 0), 1);
  EXPECT_NEAR(total() + common, 32.625, 1e-9);
  load(pb, pa);
  EXPECT_EQ(a.subtract(b, list, 1, 0), 1);
  EXPECT_NEAR(total() + common, 32.5, 1e-9);
}

// A corner rounded by short segments keeps every node in the loop made: dropped by the collinear
// test, they would move the outline 0.03 inward, as much as three tolerances.
TEST_F(Overlay, ResultsKeepTheShortSegmentsOfTheirOutline) {
  const points rounded = polygon({{0, 0}, {10, 0}, {10, 9.9}, {9.98, 9.97}, {9.97, 9.98}, {9.9, 10}, {0, 10}});
  struct operation {
    const char* name;
    std::function<int(kez_profile&, kez_profile&, MCX_Lin_List*)> run;
  } operations[] = {
      {"union", [](kez_profile& x, kez_profile& y, MCX_Lin_List* l) { return x.unite(y, l, 0); }},
      {"difference", [](kez_profile& x, kez_profile& y, MCX_Lin_List* l) { return int{x.subtract(y, l, 1, 1)}; }},
  };
  for (const operation& o : operations) {
    SCOPED_TRACE(o.name);
    clear();
    load(rounded, square(-5, -5, 8));
    ASSERT_EQ(o.run(a, b, list), 1);
    ASSERT_EQ(list->count, 1);
    for (const fm_position& p : {fm_position(9.98, 9.97, 0), fm_position(9.97, 9.98, 0)})
      EXPECT_NE(result(0)->find_node(p), nullptr) << p.x << " " << p.y;
  }
}

// Both inputs gain the crossing points as nodes.
TEST_F(Overlay, CrossingsBecomeNodesOfBothWires) {
  load(left, square(5, 5, 10));
  a.common_area(b, list);
  EXPECT_NE(a.find_node(fm_position(10, 5, 0)), nullptr);
  EXPECT_NE(a.find_node(fm_position(5, 10, 0)), nullptr);
  EXPECT_NE(b.find_node(fm_position(10, 5, 0)), nullptr);
  EXPECT_NE(b.find_node(fm_position(5, 10, 0)), nullptr);
}

// The caller's own profiles neither count as results nor take part.
TEST_F(Overlay, CodesReflectOnlyWhatTheCallAppended) {
  auto* own = new kez_profile();
  fill_wire(*own, square(100, 100, 1));
  lin_append(list, own);
  load(left, square(10, 10, 10));
  EXPECT_EQ(a.common_area(b, list), 0);
  load(big, small);
  EXPECT_EQ(b.subtract(a, list, 1, 1), 2);
  EXPECT_EQ(list->count, 1);
}

// Degenerate wires (a spike folding back, a figure of eight, too few nodes) end with a result.
TEST_F(Overlay, DegenerateInputEnds) {
  const points spike = polygon({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 20}, {5, 10}, {0, 10}});
  const points eight = polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  const points line = {{0, 0}, {10, 0}};
  for (const points& odd : {spike, eight, line}) {
    for (op o : {op::unite, op::common, op::subtract}) {
      load(odd, square(3, 3, 10));
      const int code = run(o, a, b, list);
      EXPECT_TRUE(code >= 0 && code <= 2);
      for (int i = 0; i < list->count; ++i) EXPECT_TRUE(wire_links_sound(*result(i)));
      clear();
      load(square(3, 3, 10), odd);
      run(o, a, b, list);
      clear();
    }
  }
}

}  // namespace
