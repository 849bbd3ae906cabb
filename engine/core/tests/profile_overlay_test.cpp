#include "engine/core/profile_overlay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
    {"corner union", op::unite, left, square(10, 10, 10), 1, {square(10, 10, 10), left}},
    {"corner union kept apart", op::unite_apart, left, square(10, 10, 10), 0, {}},
    {"corner common", op::common, left, square(10, 10, 10), 0, {}},
    {"corner subtract", op::subtract, left, square(10, 10, 10), 1, {left}},
    {"edge union", op::unite, left, square(10, 0, 10), 1, {polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}})}},
    {"edge common", op::common, left, square(10, 0, 10), 0, {}},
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
