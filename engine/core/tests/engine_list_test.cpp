/*
 * Checks a doubly linked list that can be reversed by a flag instead of relinking its nodes.
 * Callers use logical indices; on a reversed list of n nodes, logical i is physical n - 1 - i, and
 * the cursor index is a physical one. The cursor remembers a position so that nearby seeks are
 * short, which is why the tests check where it stands after an insertion, removal or pop. The
 * fixture compares logical() with physical() to tell the order callers see from the order of the
 * links.
 */
#include "engine/core/engine_list.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A list whose items point into `values`, so the logical order can be read back as numbers.
struct list_fixture : ::testing::Test {
  // Items are addresses in this array, so the list does not own them and destroying it must leave
  // them alone.
  int values[16];
  MCX_Lin_List* list = new MCX_Lin_List();

  list_fixture() {
    for (int k = 0; k < 16; ++k) values[k] = k;
  }
  ~list_fixture() override { lin_destroy(list); }

  void fill(int n) {
    for (int k = 0; k < n; ++k) lin_append(list, &values[k]);
  }
  static std::vector<int> logical(MCX_Lin_List* l) {
    std::vector<int> out;
    for (int i = 0; i < l->count; ++i) out.push_back(*static_cast<int*>(lin_node_at(l, i)->item));
    return out;
  }
  // Follows the next links directly, so neither the reversed flag nor the cursor plays a part in
  // the result.
  static std::vector<int> physical(const MCX_Lin_List* l) {
    std::vector<int> out;
    for (const MCX_Lin_Node* n = l->head; n != nullptr; n = n->next) out.push_back(*static_cast<int*>(n->item));
    return out;
  }
  // There is no range check: p must be below the count, or the walk runs off the end of the list.
  MCX_Lin_Node* physical_node(int p) const {
    MCX_Lin_Node* n = list->head;
    while (p-- > 0) n = n->next;
    return n;
  }
};

using EngineList = list_fixture;

// The seek walks only from where its rule says: a link cut on the other routes shows it.
TEST_F(EngineList, SeekStartsFromTheNearestOfCursorHeadAndTail) {
  struct seek_case {
    int count, cursor, target;
    int cut_next_of;  // a node whose next link is cut: any walk forward past it fails
    int cut_prev_of;  // a node whose prev link is cut: any walk back past it fails
  };
  // The distances noted below are from the cursor, the head and the tail. For 12 nodes, cursor 9
  // and target 3 they are |3 - 9| = 6, 3 and 11 - 3 = 8, so the walk starts at the head and the
  // cut prev link at 8 is not met.
  const seek_case cases[] = {
      {10, 0, 6, 2, -1},   // distances 6, 6, 3: from the tail, three steps back
      {10, 2, 5, -1, 8},   // cursor distance 3 below 5: walks forward from the cursor
      {11, 0, 5, 1, -1},   // 5, 5, 5: the tail wins the tie
      {12, 9, 3, -1, 8},   // 6, 3, 8: from the head
      {10, 4, 0, 1, 3},    // index 0 is the head
      {10, 4, 5, -1, 3},   // one step forward from the cursor
      {10, 4, 3, 5, -1},   // one step back from the cursor
  };
  for (const auto& c : cases) {
    lin_clear(list);
    fill(c.count);
    lin_seek(list, c.cursor);
    ASSERT_EQ(list->cursor_index, c.cursor);
    // Both nodes are looked up before any link is cut, because physical_node itself walks along
    // the next links.
    MCX_Lin_Node* cut_next = c.cut_next_of >= 0 ? physical_node(c.cut_next_of) : nullptr;
    MCX_Lin_Node* cut_prev = c.cut_prev_of >= 0 ? physical_node(c.cut_prev_of) : nullptr;
    MCX_Lin_Node* saved_next = cut_next ? cut_next->next : nullptr;
    MCX_Lin_Node* saved_prev = cut_prev ? cut_prev->prev : nullptr;
    if (cut_next) cut_next->next = nullptr;
    if (cut_prev) cut_prev->prev = nullptr;
    lin_seek(list, c.target);
    const MCX_Lin_Node* cursor = list->cursor;
    const int index = list->cursor_index;
    // The links are restored before the first assertion: a failed ASSERT leaves the test at once,
    // and the fixture still has to destroy a complete list.
    if (cut_next) cut_next->next = saved_next;
    if (cut_prev) cut_prev->prev = saved_prev;
    ASSERT_NE(cursor, nullptr) << c.count << " " << c.cursor << " -> " << c.target;
    EXPECT_EQ(*static_cast<int*>(cursor->item), c.target);
    EXPECT_EQ(index, c.target);
  }
}

TEST_F(EngineList, SeekOnAReversedListCountsFromTheTail) {
  fill(10);
  lin_reverse(list);
  lin_seek(list, 2);
  // Logical 2 of 10 nodes is physical 9 - 2 = 7.
  EXPECT_EQ(list->cursor_index, 7);
  EXPECT_EQ(*static_cast<int*>(list->cursor->item), 7);
  EXPECT_EQ(logical(list), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

// A peek gives the item lin_item_at gives, in either order, and never moves the cursor.
TEST_F(EngineList, PeekGivesTheItemAndLeavesTheCursor) {
  for (const bool reversed : {false, true}) {
    fill(9);
    if (reversed) lin_reverse(list);
    lin_seek(list, 4);
    const int cursor = list->cursor_index;
    for (int i : {0, 1, 3, 4, 5, 7, 8}) {
      void* expected = lin_item_at(list, i);
      // lin_item_at may have moved the cursor, so it is put back before the peek is tested.
      // Logical 4 is the middle of nine nodes and therefore physical 4 in both orders.
      lin_seek(list, 4);
      EXPECT_EQ(lin_item_peek(list, i), expected) << reversed << " " << i;
      EXPECT_EQ(list->cursor_index, cursor);
    }
    for (int i : {-1, 9}) EXPECT_EQ(lin_item_peek(list, i), nullptr);
    lin_destroy(list);
    // A new list is used for the second pass because clearing keeps the reversed flag; the fixture
    // destroys whichever list is current at the end.
    list = new MCX_Lin_List();
  }
}

TEST_F(EngineList, IndexOutsideTheListGivesNoNode) {
  fill(3);
  lin_seek(list, 1);
  for (int i : {-1, 3, 100}) {
    EXPECT_EQ(lin_node_at(list, i), nullptr) << i;
    EXPECT_EQ(lin_item_at(list, i), nullptr) << i;
    lin_seek(list, i);
    // A seek outside the list leaves the cursor where it was instead of moving it to the nearest
    // end.
    EXPECT_EQ(list->cursor_index, 1);
  }
  MCX_Lin_List empty;
  EXPECT_EQ(lin_node_at(&empty, 0), nullptr);
}

TEST_F(EngineList, AppendOnAReversedListGoesInFrontOfThePhysicalHead) {
  fill(3);
  lin_reverse(list);
  // Logically the new item comes last, and on a reversed list the logical end is the physical
  // head. The cursor follows to the new node at physical index 0.
  lin_append(list, &values[9]);
  EXPECT_EQ(physical(list), (std::vector<int>{9, 0, 1, 2}));
  EXPECT_EQ(list->cursor_index, 0);
  EXPECT_EQ(*static_cast<int*>(lin_node_at(list, 0)->item), 2);  // logical 0 is the physical tail
  EXPECT_EQ(logical(list), (std::vector<int>{2, 1, 0, 9}));
}

TEST_F(EngineList, InsertAtKeepsTheLogicalIndex) {
  fill(4);
  lin_insert_at(list, &values[10], 2);
  // The cursor stays on the node that was pushed back, so its index rises from 2 to 3 with it.
  EXPECT_EQ(*static_cast<int*>(list->cursor->item), 2);  // the node that was at 2
  EXPECT_EQ(list->cursor_index, 3);
  EXPECT_EQ(logical(list), (std::vector<int>{0, 1, 10, 2, 3}));

  lin_reverse(list);  // 3 2 10 1 0
  // Logical 0 is now the physical tail, so 11 is linked behind 3. The next insertion at logical 2
  // puts 12 before 2 logically, which is between 2 and 3 in the links.
  lin_insert_at(list, &values[11], 0);
  lin_insert_at(list, &values[12], 2);
  EXPECT_EQ(logical(list), (std::vector<int>{11, 3, 12, 2, 10, 1, 0}));
  EXPECT_EQ(physical(list), (std::vector<int>{0, 1, 10, 2, 12, 3, 11}));

  // The count itself is a valid insertion index and means append; one more is refused.
  lin_insert_at(list, &values[13], list->count + 1);  // beyond the end: nothing
  lin_insert_at(list, &values[14], -1);
  EXPECT_EQ(list->count, 7);
  lin_insert_at(list, &values[15], list->count);  // at count: append
  EXPECT_EQ(logical(list).back(), 15);
}

TEST_F(EngineList, RemoveAtHeadTailAndMiddle) {
  fill(6);
  EXPECT_EQ(lin_remove_at(list, 6), 0);
  EXPECT_EQ(lin_remove_at(list, -1), 0);
  // After a removal the cursor rests on the new head, on the new tail, or on the physical
  // successor, which takes over the removed index. Here 0, then 5, then 3 are removed.
  EXPECT_EQ(lin_remove_at(list, 0), 1);
  EXPECT_EQ(list->cursor, list->head);
  EXPECT_EQ(list->cursor_index, 0);
  EXPECT_EQ(lin_remove_at(list, 4), 1);
  EXPECT_EQ(list->cursor, list->tail);
  EXPECT_EQ(list->cursor_index, 3);
  EXPECT_EQ(lin_remove_at(list, 2), 1);
  EXPECT_EQ(*static_cast<int*>(list->cursor->item), 4);  // the physical successor
  EXPECT_EQ(list->cursor_index, 2);
  EXPECT_EQ(logical(list), (std::vector<int>{1, 2, 4}));

  lin_reverse(list);  // 4 2 1
  EXPECT_EQ(lin_remove_at(list, 0), 1);  // physical tail
  EXPECT_EQ(logical(list), (std::vector<int>{2, 1}));
  EXPECT_EQ(lin_remove_at(list, 1), 1);  // physical head
  EXPECT_EQ(lin_remove_at(list, 0), 1);  // the last node
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(lin_remove_at(list, 0), 0);
}

TEST_F(EngineList, PopMakesAStack) {
  EXPECT_EQ(lin_pop(list), nullptr);
  EXPECT_EQ(list->count, 0);
  fill(3);
  // Pop takes the logical last item: the physical tail here, and the physical head once the list
  // is reversed. The cursor moves to the remaining node at that same end.
  EXPECT_EQ(lin_pop(list), &values[2]);
  EXPECT_EQ(list->cursor, list->tail);
  EXPECT_EQ(list->cursor_index, 1);
  lin_reverse(list);
  EXPECT_EQ(lin_pop(list), &values[0]);
  EXPECT_EQ(list->cursor, list->head);
  EXPECT_EQ(list->cursor_index, 0);
  EXPECT_EQ(lin_pop(list), &values[1]);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->tail, nullptr);
  EXPECT_EQ(list->cursor, nullptr);
}

TEST_F(EngineList, FindAndRemoveItemFromAStart) {
  fill(5);
  lin_append(list, &values[1]);  // 0 1 2 3 4 1
  // start is both input and output: the search begins at 2, passes over the earlier match at index
  // 1 and writes back 5. A null start searches from index 0.
  int start = 2;
  EXPECT_EQ(lin_find(list, &values[1], &start), 1);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(lin_find(list, &values[9], nullptr), 0);
  EXPECT_EQ(lin_find(list, &values[0], nullptr), 1);

  const int from = 2;
  // Starting at 2 removes the second occurrence and keeps the one at index 1. For the same reason
  // the item at index 0 is not found from there.
  EXPECT_EQ(lin_remove_item(list, &values[1], &from), 1);
  EXPECT_EQ(from, 2);  // not written back
  EXPECT_EQ(logical(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(lin_remove_item(list, &values[0], &from), 0);
  EXPECT_EQ(lin_remove_item(list, &values[0], nullptr), 1);
}

TEST_F(EngineList, SwapExchangesItemsOnly) {
  fill(4);
  // The node is remembered to show that a swap leaves the links alone, so pointers to nodes stay
  // in place while their items change.
  MCX_Lin_Node* second = physical_node(1);
  lin_swap(list, 1, 3);
  EXPECT_EQ(logical(list), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(physical_node(1), second);
  lin_swap(list, 0, 9);  // outside: nothing
  EXPECT_EQ(logical(list), (std::vector<int>{0, 3, 2, 1}));
}

TEST_F(EngineList, ClearKeepsTheReversedFlag) {
  fill(3);
  lin_reverse(list);
  lin_clear(list);
  EXPECT_EQ(list->count, 0);
  EXPECT_NE(list->reversed, 0);
  // With the flag kept, each append still goes in front of the physical head, so 5 and then 6 end
  // up as 6, 5 in the links.
  lin_append(list, &values[5]);
  lin_append(list, &values[6]);
  EXPECT_EQ(physical(list), (std::vector<int>{6, 5}));
}

TEST_F(EngineList, AssignCopiesTheLogicalOrder) {
  fill(4);
  lin_reverse(list);
  MCX_Lin_List* copy = new MCX_Lin_List();
  lin_append(copy, &values[9]);
  // The old item 9 is dropped, and the reversed order of the source is stored as plain forward
  // order with the flag at 0.
  lin_assign(copy, list);
  EXPECT_EQ(copy->reversed, 0);
  EXPECT_EQ(logical(copy), (std::vector<int>{3, 2, 1, 0}));
  lin_append_all(copy, list);
  EXPECT_EQ(copy->count, 8);
  // Assigning a list to itself must keep its items; clearing the target before copying would lose
  // them all.
  lin_assign(copy, copy);
  EXPECT_EQ(copy->count, 8);
  lin_destroy(copy);
}

TEST_F(EngineList, ConstructedOverAnArray) {
  double samples[4] = {1.0, 2.0, 3.0, 4.0};
  // Builds one node per array element, stepping by the element size. The items are addresses
  // within samples, not copies, so the array has to outlive any use of them.
  MCX_Lin_List* over = new MCX_Lin_List(samples, 4, sizeof(double), 0);
  EXPECT_EQ(over->count, 4);
  EXPECT_EQ(over->cursor, over->tail);
  EXPECT_EQ(over->cursor_index, 3);
  EXPECT_EQ(lin_item_at(over, 2), &samples[2]);
  lin_destroy(over);
}

TEST(EngineListHelpers, RangeSideAndSign) {
  // The value is the middle argument, and both bounds belong to the range: 0 and 5 give 0, -1
  // gives -1 and 6 gives 1.
  EXPECT_EQ(range_side(0, -1, 5), -1);
  EXPECT_EQ(range_side(0, 0, 5), 0);
  EXPECT_EQ(range_side(0, 5, 5), 0);
  EXPECT_EQ(range_side(0, 6, 5), 1);
  EXPECT_EQ(int_sign(-7), -1);
  EXPECT_EQ(int_sign(0), 0);
  EXPECT_EQ(int_sign(3), 1);
}

}  // namespace
