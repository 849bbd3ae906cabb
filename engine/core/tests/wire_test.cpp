/*
 * Checks the polyline type kez_wire together with the segment predicates point_on_segment and
 * point_on_edge. Most tests are tables: a wire is built from literal points, one operation runs on
 * it, and expect_points reads the nodes back and compares coordinates and links. Besides the
 * nodes, the checks pin down the state a wire carries between calls, namely its cursor and
 * cursor_index, its cached box and the remembered answer about its orientation. The order of calls
 * inside a test therefore matters, because many expectations describe what the previous call left
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/faceted_model.hpp"
#include "engine/core/wire.hpp"
#include "support/wire_shapes.hpp"

namespace {

// Ends a heap-built wire with a plain delete, so results of make_wire and copy_from can be held in
// a wire_ptr and go away at the end of the scope, also when an ASSERT leaves the test early.
struct wire_deleter {
  void operator()(kez_wire* w) const { delete w; }
};
using wire_ptr = std::unique_ptr<kez_wire, wire_deleter>;

wire_ptr wire_of(const std::vector<xyz>& points) { return wire_ptr(make_wire(points)); }

// Compares a wire node by node with the expected points. The sizes are asserted first because the
// loop indexes both lists. A failed ASSERT here returns only from this helper, so the calling test
// goes on with its next statement. The 1e-12 limit is far below the 1e-6 at which a wire merges
// points, so a node replaced by a merely close one still fails.
void expect_points(const kez_wire& wire, const std::vector<xyz>& expected, const char* label = "") {
  const auto actual = wire_points(wire);
  ASSERT_EQ(actual.size(), expected.size()) << label << " " << point_list_text(actual);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12) << label << " node " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12) << label << " node " << i;
    EXPECT_NEAR(actual[i].z, expected[i].z, 1e-12) << label << " node " << i;
  }
  // Coordinates alone would not reveal a damaged chain, so the links are checked as well.
  EXPECT_TRUE(wire_links_sound(wire)) << label;
}

// Runs one append operation per row on a prefilled wire. A plain segment that does not begin at
// the tail is refused and leaves the wire as it was, while the gap variant takes both of its
// points and so bridges the hole.
TEST(WireAppend, EqualPointsCollapseAndSegmentsJoinOnlyAtTheTail) {
  struct append_case {
    const char* name;
    std::vector<xyz> start;
    int op;  // 0 append (a), 1 add_segment (a, b), 2 add_segment_gap (a, b)
    xyz a, b;
    std::vector<xyz> expected;
  };
  // The first two rows fix the merge rule. The offset (5e-7, -5e-7, 9e-7) is about 1.14e-6 long
  // yet still merges, so each axis is compared by itself; an offset of exactly 1e-6 on one axis
  // already makes a new node.
  const append_case cases[] = {
      {"same point within 1e-6", {{0, 0, 0}}, 0, {5e-7, -5e-7, 9e-7}, {}, {{0, 0, 0}}},
      {"1e-6 away on one axis", {{0, 0, 0}}, 0, {0, 1e-6, 0}, {}, {{0, 0, 0}, {0, 1e-6, 0}}},
      {"segment on empty", {}, 1, {0, 0, 0}, {1, 0, 0}, {{0, 0, 0}, {1, 0, 0}}},
      {"degenerate segment on empty", {}, 1, {2, 2, 0}, {2, 2, 0}, {{2, 2, 0}}},
      {"segment from the tail", {{0, 0, 0}, {1, 0, 0}}, 1, {1, 0, 0}, {1, 1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"segment missing the tail", {{0, 0, 0}, {1, 0, 0}}, 1, {2, 0, 0}, {3, 0, 0}, {{0, 0, 0}, {1, 0, 0}}},
      {"gap segment missing the tail", {{0, 0, 0}, {1, 0, 0}}, 2, {2, 0, 0}, {3, 0, 0},
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      {"gap segment from the tail", {{0, 0, 0}}, 2, {0, 0, 0}, {0, 4, 0}, {{0, 0, 0}, {0, 4, 0}}},
  };
  for (const auto& c : cases) {
    kez_wire wire;
    fill_wire(wire, c.start);
    const fm_position a(c.a.x, c.a.y, c.a.z), b(c.b.x, c.b.y, c.b.z);
    if (c.op == 0) wire.append_point(a);
    if (c.op == 1) wire.add_segment(a, b);
    if (c.op == 2) wire.add_segment_gap(a, b);
    expect_points(wire, c.expected, c.name);
    // Each row expects the cursor on the tail, even the one whose segment was refused.
    EXPECT_EQ(wire.cursor, wire.tail) << c.name;
    EXPECT_EQ(wire.cursor_index, wire.count - 1) << c.name;
  }
}

// Node segments carry kind and owner into the wire, not just coordinates. The gap call starts at x
// 5, away from the tail at x 1, so both of its nodes are added and keep the default kind 0.
TEST(WireAppend, NodeSegmentsCopyKindAndOwner) {
  kez_coords a(fm_position(0, 0, 0)), b(fm_position(1, 0, 0));
  a.kind = kez_node_range_start, a.owner = 7;
  b.kind = kez_node_arc_end;
  kez_wire wire;
  wire.add_segment_nodes(a, b);
  wire.add_segment_gap_nodes(kez_coords(fm_position(5, 0, 0)), kez_coords(fm_position(6, 0, 0)));
  EXPECT_EQ(wire_kinds(wire), (std::vector<int>{11, 3, 0, 0}));
  EXPECT_EQ(wire.head->owner, 7);
}

TEST(WireLifecycle, RemoveLastClearAndCopy) {
  auto wire = wire_of({{0, 0, 0}, {1, 0, 0}});
  wire->remove_last();
  expect_points(*wire, {{0, 0, 0}});
  // With one node left, head and tail are the same node, and the cursor must have moved off the
  // removed one.
  EXPECT_EQ(wire->cursor, wire->head);
  wire->remove_last();
  EXPECT_EQ(wire->head, nullptr);
  EXPECT_EQ(wire->cursor, nullptr);
  EXPECT_EQ(wire->count, 0);
  wire->remove_last();  // nothing left to remove

  auto source = wire_of(square_points(0, 0, 2));
  source->head->next->kind = kez_node_arc_start;
  // Numbering a wire also writes the number into its nodes as their owner, which is what the check
  // on the copy's head relies on.
  source->set_number(4);
  source->range_flag = 1;
  source->box_xy();
  const wire_ptr copy(kez_wire::copy_from(*source));
  expect_points(*copy, square_points(0, 0, 2));
  EXPECT_EQ(wire_kinds(*copy), wire_kinds(*source));
  // The nodes keep owner 4, but the number of the copied wire itself starts again at -1.
  EXPECT_EQ(copy->head->owner, 4);
  EXPECT_EQ(copy->number, -1);
  EXPECT_EQ(copy->range_flag, 1);
  ASSERT_NE(copy->box, nullptr);
  // The copy needs a box object of its own; with a shared pointer, dropping the box of one wire
  // would affect the other.
  EXPECT_NE(copy->box, source->box);
  // The source's cursor position is not carried over: a copy starts at its head, or at index -1
  // when it has no nodes.
  EXPECT_EQ(copy->cursor, copy->head);
  EXPECT_EQ(copy->cursor_index, 0);
  const wire_ptr empty_copy(kez_wire::copy_from(kez_wire()));
  EXPECT_EQ(empty_copy->count, 0);
  EXPECT_EQ(empty_copy->cursor_index, -1);
}

// Walks four nodes as three segments. The cursor stands on the start node of the current segment,
// so its index runs from 0 to 2 and never reaches the tail during a segment walk.
TEST(WireCursor, WalksSegmentsBothWaysAndStopsAtTheEnds) {
  auto wire = wire_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  kez_coords *a = nullptr, *b = nullptr;
  std::vector<double> starts;
  for (int more = wire->first_segment(&a, &b); more; more = wire->next_segment(&a, &b)) starts.push_back(a->x);
  EXPECT_EQ(starts, (std::vector<double>{0, 1, 2}));
  // The next_segment call that ended the loop returned 0 without moving the cursor, so the walk
  // can turn round from here: stepping back from index 2 gives the segment that starts at x 1.
  EXPECT_EQ(wire->cursor_index, 2);
  ASSERT_TRUE(wire->prev_segment(&a, &b));
  EXPECT_EQ(a->x, 1.0);
  ASSERT_TRUE(wire->last_segment(&a, &b));
  EXPECT_EQ(a->x, 2.0);
  EXPECT_EQ(b, wire->tail);
  EXPECT_FALSE(wire->next_segment(&a, &b));
  EXPECT_EQ(wire->first_node(), wire->head);
  // Stepping back from the head gives null but keeps the cursor there, which is why the following
  // next_node lands on index 1.
  EXPECT_EQ(wire->prev_node(), nullptr);
  EXPECT_EQ(wire->next_node()->x, 1.0);
  EXPECT_EQ(wire->cursor_index, 1);
  wire->last_node();
  // In the same way a step past the tail gives null and leaves the index at 3.
  EXPECT_EQ(wire->next_node(), nullptr);
  EXPECT_EQ(wire->cursor_index, 3);

  // One node makes no segment, so both segment starters report failure.
  auto single = wire_of({{0, 0, 0}});
  EXPECT_FALSE(single->first_segment(&a, &b));
  EXPECT_FALSE(single->last_segment(&a, &b));
  kez_wire empty;
  EXPECT_EQ(empty.first_node(), nullptr);
  EXPECT_EQ(empty.next_node(), nullptr);
  EXPECT_FALSE(empty.prev_segment(&a, &b));
}

TEST(WireSearch, NodesAndRangeMarks) {
  auto wire = wire_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  // The search accepts a y that is 5e-7 off and moves the cursor to the node it found. Height
  // counts too: the same x and y at z 1 finds nothing.
  EXPECT_EQ(wire->find_node(fm_position(2, 5e-7, 0)), wire->head->next->next);
  EXPECT_EQ(wire->cursor_index, 2);
  EXPECT_EQ(wire->find_node(fm_position(2, 0, 1)), nullptr);
  EXPECT_EQ(wire->range_start_node(), nullptr);
  // Either kind of range start mark satisfies range_start_node; this one is the second kind,
  // placed on an inner node.
  wire->head->next->kind = kez_node_range_start_b;
  wire->tail->kind = kez_node_range_end;
  EXPECT_EQ(wire->range_start_node(), wire->head->next);
  EXPECT_EQ(wire->range_end_node(), wire->tail);
  EXPECT_EQ(wire->cursor_index, 3);
}

TEST(WireShape, ReverseSwapsArcAndFirstRangeMarks) {
  struct reverse_case {
    std::vector<int> kinds;
    std::vector<int> expected;  // read from the new head
  };
  // Reversal turns the order round and then exchanges 1 with 3 and 11 with 22. Kinds 0, 1, 2, 3
  // would read 3, 2, 1, 0 after a bare reversal and become 1, 2, 3, 0 once swapped, so an arc
  // still opens with its start mark. Kinds 33, 44, 4 and 5 travel with their nodes unchanged.
  const reverse_case cases[] = {
      {{0, 1, 2, 3}, {1, 2, 3, 0}},
      {{1, 2, 3, 0}, {0, 1, 2, 3}},
      {{11, 0, 0, 22}, {11, 0, 0, 22}},
      {{33, 0, 0, 44}, {44, 0, 0, 33}},
      {{4, 5, 0, 0}, {0, 0, 5, 4}},
  };
  for (const auto& c : cases) {
    auto wire = wire_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    int i = 0;
    for (kez_coords* n = wire->head; n != nullptr; n = n->next) n->kind = static_cast<std::uint8_t>(c.kinds[i++]);
    wire->oriented = 1;
    wire->reverse();
    EXPECT_EQ(wire_kinds(*wire), c.expected);
    expect_points(*wire, {{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(wire->cursor, wire->head);
    // Reversing does not reset the oriented flag.
    EXPECT_EQ(wire->oriented, 1);
  }
}

TEST(WireShape, ClosedZNumberLength) {
  // Closed means that the first and last node coincide. A single node therefore counts as closed,
  // while an empty wire does not.
  EXPECT_TRUE(wire_of(square_points(0, 0, 1))->is_closed());
  EXPECT_TRUE(wire_of({{1, 1, 1}})->is_closed());
  EXPECT_FALSE(wire_of({{0, 0, 0}, {1, 0, 0}})->is_closed());
  EXPECT_FALSE(kez_wire().is_closed());

  auto wire = wire_of({{0, 0, 3}, {3, 4, 3}, {3, 4, 8}});
  // The length is measured in space: the first side is a 3-4-5 diagonal and the second rises from
  // z 3 to z 8, giving 5 + 5.
  EXPECT_DOUBLE_EQ(wire->length(), 10.0);
  EXPECT_EQ(wire_of({{1, 1, 1}})->length(), 0.0);
  wire->set_z(3.0 + 5e-7);  // the head decides: nothing changes
  EXPECT_EQ(wire->tail->z, 8.0);
  // The head at z 3 now differs by 1, so all nodes are flattened to z 2, whatever height each had
  // before.
  wire->set_z(2.0);
  for (const auto& p : wire_points(*wire)) EXPECT_EQ(p.z, 2.0);
  wire->set_number(9);
  EXPECT_EQ(wire->number, 9);
  for (kez_coords* n = wire->head; n != nullptr; n = n->next) EXPECT_EQ(n->owner, 9);
}

// The box covers x and y only. The nodes lie at z 7, 1 and 2, yet both z bounds stay 0.
TEST(WireBox, CachedComputedOnceClearedByTransformZeroWhenEmpty) {
  auto wire = wire_of({{1, 2, 7}, {-3, 5, 1}, {4, -1, 2}});
  const kez_box box = wire->box_xy();
  EXPECT_EQ(box.min_x, -3.0);
  EXPECT_EQ(box.max_x, 4.0);
  EXPECT_EQ(box.min_y, -1.0);
  EXPECT_EQ(box.max_y, 5.0);
  EXPECT_EQ(box.min_z, 0.0);
  EXPECT_EQ(box.max_z, 0.0);

  kez_transf shift;
  kez_transf::set_translation(&shift, kez_vector(10, 0, 0));
  // A transform works in place and returns the same wire, or null when there are no nodes to move.
  // The smallest x goes from -3 to 7, which shows that the cached box was dropped.
  EXPECT_EQ(wire->transform(&shift), wire.get());
  EXPECT_EQ(wire->box_xy().min_x, 7.0);  // not the box from before the move
  EXPECT_EQ(kez_wire().transform(&shift), nullptr);

  // Nodes appended or removed after the box was computed are not left outside it.
  wire->append_point(fm_position(20, 30, 0));
  EXPECT_EQ(wire->box_xy().max_y, 30.0);
  wire->remove_last();
  // Removing the node at y 30 must shrink the box again; one that only ever grew would still
  // report 30.
  EXPECT_EQ(wire->box_xy().max_y, 5.0);

  const kez_box empty = kez_wire().box_xy();
  EXPECT_EQ(empty.area_xy(), 0.0);
  EXPECT_EQ(empty.max_x, 0.0);
  EXPECT_EQ(empty.min_y, 0.0);

  // The large square ends at x 4. A neighbour starting at 4.00001 still overlaps because boxes are
  // widened before the comparison, while one starting at 4.0001 is ten times as far away and does
  // not.
  auto far = wire_of(square_points(4.00001, 0, 1));
  auto touching = wire_of(square_points(-1, -1, 2));
  auto square = wire_of(square_points(0, 0, 4));
  EXPECT_TRUE(square->boxes_overlap(*far));  // within the 1e-5 widening
  EXPECT_TRUE(square->boxes_overlap(*touching));
  auto away = wire_of(square_points(4.0001, 0, 1));
  EXPECT_FALSE(square->boxes_overlap(*away));
}

TEST(WireShape, ExtremeVerticesAndTheirSuccessors) {
  // A closed pentagon with two nodes tied at the smallest x and two at the largest.
  auto wire = wire_of({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 5, 0}, {0, 3, 0}, {0, 0, 0}});
  kez_coords *v = nullptr, *s = nullptr;
  // The nodes at (0, 0) and (0, 3) tie for the smallest x, and the one at y 3 is chosen; its
  // successor is the closing node. On the right, (4, 3) is likewise preferred to (4, 0).
  ASSERT_TRUE(wire->leftmost_vertex(&v, &s));
  EXPECT_EQ(v->y, 3.0);
  EXPECT_EQ(s, wire->tail);
  ASSERT_TRUE(wire->rightmost_vertex(&v, &s));
  EXPECT_EQ(v->y, 3.0);
  EXPECT_EQ(s->x, 2.0);
  // The tail wins: its successor wraps over the closing point to the head's next.
  auto tail_left = wire_of({{5, 0, 0}, {6, 1, 0}, {5, 2, 0}, {0, 1, 0}});
  ASSERT_TRUE(tail_left->leftmost_vertex(&v, &s));
  EXPECT_EQ(v, tail_left->tail);
  EXPECT_EQ(s, tail_left->head->next);
  EXPECT_FALSE(kez_wire().leftmost_vertex(&v, &s));
}

TEST(WireOrientation, NeedsReversalAndNormal) {
  struct orientation_case {
    const char* name;
    std::vector<xyz> points;
    int first, second;
  };
  // A clockwise wire answers 1 once and 0 from then on, so a caller has to act on the first
  // answer. The open polyline turns counter-clockwise but answers 1 both times, so nothing is
  // remembered for it.
  const orientation_case cases[] = {
      {"counter-clockwise square", square_points(0, 0, 10), 0, 0},
      {"clockwise square", square_points(0, 0, 10, 0, true), 1, 0},
      {"clockwise square at z 5", square_points(0, 0, 10, 5, true), 1, 0},
      {"open polyline", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1, 1},
      // Collinear at the leftmost vertex: the normal comes from the rightmost.
      {"straight left side", {{0, 0, 0}, {4, 0, 0}, {6, 2, 0}, {4, 4, 0}, {0, 4, 0}, {0, 2, 0}, {0, 0, 0}}, 0, 0},
      {"two nodes", {{0, 0, 0}, {0, 0, 0}}, 0, 0},
  };
  const kez_vector up(0, 0, 1);
  for (const auto& c : cases) {
    auto wire = wire_of(c.points);
    EXPECT_EQ(wire->needs_reversal(up), c.first) << c.name;
    EXPECT_EQ(wire->needs_reversal(up), c.second) << c.name;
  }
  const kez_unit_vector n = wire_of(square_points(0, 0, 10, 0, true))->plane_normal();
  EXPECT_NEAR(n.z, -1.0, 1e-12);
  // Two nodes span no plane, and the normal falls back to straight up.
  const kez_unit_vector flat = wire_of({{0, 0, 0}, {1, 0, 0}})->plane_normal();
  EXPECT_EQ(flat.z, 1.0);
  // Refilled after emptying, a wire is asked again.
  auto wire = wire_of(square_points(0, 0, 1, 0, true));
  // This call uses up the first answer. Only because clear forgets it can the refilled wire answer
  // 1 again.
  wire->needs_reversal(up);
  wire->clear();
  fill_wire(*wire, square_points(0, 0, 1, 0, true));
  EXPECT_EQ(wire->needs_reversal(up), 1);
}

TEST(WireEquality, SameAsComparesCyclesInXY) {
  const std::vector<xyz> square = square_points(0, 0, 10);
  struct same_case {
    const char* name;
    std::vector<xyz> other;
    int expected;
  };
  // Start node, direction and height do not matter, only the cycle of x and y positions. A shift
  // of 2e-6 is already too much, and so is a single corner moved by 1.
  const same_case cases[] = {
      {"itself", square, 1},
      {"started at the third corner", {{10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1},
      {"reversed and restarted", {{10, 0, 0}, {0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, 1},
      {"other z", square_points(0, 0, 10, 4), 1},
      {"shifted by 2e-6", square_points(2e-6, 0, 10), 0},
      {"one corner moved", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 9, 0}, {0, 0, 0}}, 0},
      {"fewer nodes", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}, 0},
  };
  for (const auto& c : cases) {
    auto a = wire_of(square);
    auto b = wire_of(c.other);
    EXPECT_EQ(a->same_as(*b), c.expected) << c.name;
  }
  // The areas are compared one way only: a smaller wire is not told apart by its area.
  auto small = wire_of(square_points(0, 0, 5));
  auto big = wire_of(square_points(0, 0, 10));
  EXPECT_EQ(big->same_as(*small), 0);
  EXPECT_EQ(small->same_as(*big), 0);
}

TEST(WireNeighbours, ExactAndNearestVertices) {
  // Closed square 0,0 10,0 10,10 0,10 0,0
  auto wire = wire_of(square_points(0, 0, 10));
  struct neighbour_case {
    xyz p;
    int found;
    xyz prev, next;
  };
  // In a closed wire the tail repeats the head, so the vertex before the head is the node before
  // the tail, here (0, 10), and not the tail itself.
  const neighbour_case exact[] = {
      {{10, 0, 0}, 1, {0, 0, 0}, {10, 10, 0}},
      {{0, 0, 0}, 1, {0, 10, 0}, {10, 0, 0}},  // the head: before the tail
      {{5, 0, 0}, 0, {}, {}},
  };
  for (const auto& c : exact) {
    kez_coords *prev = nullptr, *next = nullptr;
    ASSERT_EQ(wire->vertex_neighbours(fm_position(c.p.x, c.p.y, c.p.z), &prev, &next), c.found);
    // Without a match there are no neighbours to compare, and the pointers are not looked at.
    if (!c.found) continue;
    EXPECT_TRUE(same_point(fm_position(c.prev.x, c.prev.y, c.prev.z), *prev));
    EXPECT_TRUE(same_point(fm_position(c.next.x, c.next.y, c.next.z), *next));
  }
  // The first point must be a vertex of the wire and the probe one of its two neighbours. The
  // diagonal corner (10, 10) fails the second condition and the point (1, 1) the first.
  kez_coords probe(fm_position(0, 10, 0));
  EXPECT_TRUE(kez_wire::is_neighbour_vertex(fm_position(0, 0, 0), &probe, *wire));
  kez_coords across(fm_position(10, 10, 0));
  EXPECT_FALSE(kez_wire::is_neighbour_vertex(fm_position(0, 0, 0), &across, *wire));
  EXPECT_FALSE(kez_wire::is_neighbour_vertex(fm_position(1, 1, 0), &probe, *wire));

  // Unlike the exact lookup, a hit on the head reports the tail as its predecessor, so prev has
  // the same coordinates as the vertex itself. For (1, 11) the nearest corner is (0, 10), which
  // gives (10, 10) before it and (0, 0) after it.
  const neighbour_case nearest[] = {
      {{9, 1, 0}, 1, {0, 0, 0}, {10, 10, 0}},
      {{-1, -1, 0}, 1, {0, 0, 0}, {10, 0, 0}},   // the head wins over the equal tail; prev is the tail
      {{1, 11, 0}, 1, {10, 10, 0}, {0, 0, 0}},
      {{5, 5, 0}, 1, {0, 0, 0}, {10, 0, 0}},     // all equally near: the head
  };
  for (const auto& c : nearest) {
    kez_coords *prev = nullptr, *next = nullptr;
    // Parking the cursor on the tail first makes the later check meaningful: the search must bring
    // it back to the head, whichever vertex it picks.
    wire->last_node();
    kez_coords* best = wire->nearest_vertex_neighbours(fm_position(c.p.x, c.p.y, c.p.z), &prev, &next);
    ASSERT_NE(best, nullptr);
    EXPECT_TRUE(same_point(fm_position(c.prev.x, c.prev.y, c.prev.z), *prev)) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(same_point(fm_position(c.next.x, c.next.y, c.next.z), *next)) << c.p.x << "," << c.p.y;
    EXPECT_EQ(wire->cursor, wire->head);
  }
  kez_coords *prev = nullptr, *next = nullptr;
  EXPECT_EQ(kez_wire().nearest_vertex_neighbours(fm_position(), &prev, &next), nullptr);
}

TEST(WireEditing, InsertPoint) {
  struct insert_case {
    const char* name;
    xyz p;
    int expected;
    std::vector<xyz> result;
  };
  const std::vector<xyz> square = square_points(0, 0, 10);
  // A point goes between the two nodes of the side it lies on. The last row lies on the first side
  // but only 5e-7 from the corner, so it counts as the existing node and nothing is inserted.
  const insert_case cases[] = {
      {"on the first side", {5, 0, 0}, 1, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}},
      {"on the last side", {0, 4, 0}, 1, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 4, 0}, {0, 0, 0}}},
      {"a node already", {10, 10, 0}, 0, square},
      {"off the wire", {5, 5, 0}, 0, square},
      {"short of a corner by less than 1e-6", {10 - 5e-7, 0, 0}, 0, square},
  };
  for (const auto& c : cases) {
    auto wire = wire_of(square);
    wire->set_number(3);
    EXPECT_EQ(wire->insert_point(fm_position(c.p.x, c.p.y, c.p.z)), c.expected) << c.name;
    expect_points(*wire, c.result, c.name);
    if (c.expected) {
      // The inserted node must take over the wire's number 3 as its owner, like the nodes that
      // were there before.
      EXPECT_EQ(wire->find_node(fm_position(c.p.x, c.p.y, c.p.z))->owner, 3) << c.name;
    }
  }
  EXPECT_EQ(kez_wire().insert_point(fm_position()), 0);
}

TEST(WireEditing, StartAtNearest) {
  struct start_case {
    const char* name;
    xyz p;
    std::vector<xyz> result;
  };
  const std::vector<xyz> square = square_points(0, 0, 10);
  const start_case cases[] = {
      {"third corner", {11, 12, 0}, {{10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
      {"second corner", {9, -1, 0}, {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}}},
      {"nearest to the head", {-1, 0, 0}, square},
  };
  for (const auto& c : cases) {
    auto wire = wire_of(square);
    wire->head->next->next->kind = kez_node_arc_inner;
    wire->start_at_nearest(fm_position(c.p.x, c.p.y, c.p.z));
    expect_points(*wire, c.result, c.name);
    // The count stays at five because the old closing node disappears and the new start is
    // repeated at the end.
    EXPECT_EQ(wire->count, 5);
  }
  auto wire = wire_of(square);
  wire->head->next->next->kind = kez_node_arc_inner;
  wire->start_at_nearest(fm_position(10, 10, 0));
  // The repeated closing node copies the kind of the new head as well, so the arc mark 2 appears
  // at both ends.
  EXPECT_EQ(wire_kinds(*wire), (std::vector<int>{2, 0, 0, 0, 2}));
}

TEST(WireEditing, RemoveCollinear) {
  struct collinear_case {
    const char* name;
    std::vector<xyz> points;
    int marked_index;  // node given kind 11, or -1
    std::vector<xyz> result;
  };
  const std::vector<xyz> square = square_points(0, 0, 10);
  const std::vector<xyz> with_midpoints = {{0, 0, 0},  {5, 0, 0},   {10, 0, 0}, {10, 5, 0}, {10, 10, 0},
                                           {5, 10, 0}, {0, 10, 0}, {0, 5, 0},  {0, 0, 0}};
  auto keep_one = square;
  keep_one.insert(keep_one.begin() + 1, xyz{5, 0, 0});
  // Short segments round a corner: each middle node spans less than 0.01 with its neighbours.
  const std::vector<xyz> short_round = {{0, 0, 0}, {0.1, 0.02, 0}, {0.2, 0.03, 0}, {0.3, 0.02, 0}, {0.4, 0, 0}};
  // As cross products of the two adjoining segments, the node (0.1, 0.02) gives 0.001 and the node
  // (1, 0.02) gives 0.04, on either side of 0.01. The measure grows with segment length, so an
  // equal offset can vanish between short segments and survive between long ones.
  const collinear_case cases[] = {
      {"midpoints of a square", with_midpoints, -1, square},
      {"a range mark stays", with_midpoints, 1, keep_one},
      {"between short segments, nodes far off the line go", short_round, -1, {{0, 0, 0}, {0.4, 0, 0}}},
      {"run of points on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, -1, {{0, 0, 0}, {3, 0, 0}}},
      {"slightly off the line stays", {{0, 0, 0}, {1, 0.02, 0}, {2, 0, 0}}, -1, {{0, 0, 0}, {1, 0.02, 0}, {2, 0, 0}}},
      {"turning back counts as in line", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, -1, {{0, 0, 0}, {1, 0, 0}}},
      {"two nodes", {{0, 0, 0}, {1, 0, 0}}, -1, {{0, 0, 0}, {1, 0, 0}}},
  };
  for (const auto& c : cases) {
    auto wire = wire_of(c.points);
    if (c.marked_index >= 0) {
      kez_coords* n = wire->head;
      for (int i = 0; i < c.marked_index; ++i) n = n->next;
      n->kind = kez_node_range_start;
    }
    wire->remove_collinear();
    expect_points(*wire, c.result, c.name);
  }
}

// The nodes of an arc stay (the chord left behind would cut inside the arc); only the line
// through their neighbours takes the other nodes away when the outline must not move.
TEST(WireEditing, ArcNodesStayAndStraightNodesGoAlone) {
  // These are the points that remove_collinear cuts down to their two ends when unmarked, so only
  // the arc kinds set below can keep them.
  const std::vector<xyz> short_round = {{0, 0, 0}, {0.1, 0.02, 0}, {0.2, 0.03, 0}, {0.3, 0.02, 0}, {0.4, 0, 0}};
  auto arc = wire_of(short_round);
  int k = 0;
  for (kez_coords* n = arc->head; n != nullptr; n = n->next, ++k)
    n->kind = k == 0 ? kez_node_arc_start : n->next == nullptr ? kez_node_arc_end : kez_node_arc_inner;
  arc->remove_collinear();
  expect_points(*arc, short_round, "an arc's nodes");
  struct straight_case {
    const char* name;
    std::vector<xyz> points;
    std::vector<xyz> result;
  } cases[] = {
      {"short segments round a corner stay", short_round, short_round},
      {"points on a line go", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {3, 0, 0}}},
      {"a node 1e-7 off its line goes", {{0, 0, 0}, {1, 1e-7, 0}, {2, 0, 0}}, {{0, 0, 0}, {2, 0, 0}}},
      {"a node 1e-5 off its line stays", {{0, 0, 0}, {1, 1e-5, 0}, {2, 0, 0}}, {{0, 0, 0}, {1, 1e-5, 0}, {2, 0, 0}}},
      {"midpoints of a square go", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}},
       square_points(0, 0, 10)},
  };
  // Here the outline must hold: an offset of 1e-7 between sides of length 1 is dropped, but 1e-5
  // is kept, and the short segments survive without any marks.
  for (const straight_case& c : cases) {
    auto wire = wire_of(c.points);
    wire->remove_straight_nodes();
    expect_points(*wire, c.result, c.name);
  }
}

TEST(SegmentPredicates, PointOnSegment) {
  struct on_case {
    const char* name;
    xyz p;
    int expected;
  };
  // Ends are matched with their height, whereas the inside of the segment ignores it: (5, 0, 3) is
  // on, (10, 0, 1) is not. Along the line the inside stops at the ends, so 2e-6 short passes and
  // 2e-6 beyond fails. The last point is only 1e-6 off, but its cross product with the segment of
  // length 10 is 1e-5.
  const on_case cases[] = {
      {"the start", {0, 0, 0}, 1},
      {"the end", {10, 0, 0}, 1},
      {"the end at another z is not an end", {10, 0, 1}, 0},
      {"middle", {5, 0, 3}, 1},
      {"2e-6 short of the end", {10 - 2e-6, 0, 0}, 1},
      {"2e-6 beyond the end", {10 + 2e-6, 0, 0}, 0},
      {"2e-6 behind the start", {-2e-6, 0, 0}, 0},
      {"off the line", {5, 1e-6, 0}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(point_on_segment(fm_position(c.p.x, c.p.y, c.p.z), fm_position(0, 0, 0), fm_position(10, 0, 0)),
              c.expected)
        << c.name;
  // The edge form gives the same answers from the edge's two vertices: y 2 lies between 0 and 4, y
  // 5 lies past the end.
  PEDGE2 edge(new PVERTEX(fm_position(0, 0, 0), -1), new PVERTEX(fm_position(0, 4, 0), -1));
  EXPECT_EQ(point_on_edge(fm_position(0, 2, 0), edge), 1);
  EXPECT_EQ(point_on_edge(fm_position(0, 5, 0), edge), 0);
}

}  // namespace
