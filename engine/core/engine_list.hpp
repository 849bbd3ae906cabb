#pragma once
// The engine's doubly linked list of untyped item pointers with a remembered cursor, addressed by
// a 0-based logical index whose order can be reversed in constant time. Items are never freed or
// copied by the list. Lists and nodes come from their pools; a list is destroyed with lin_destroy
// (lin_clear, then back to its pool).
#include "engine/core/named_pool.hpp"

struct MCX_Lin_Node {
  void* item;
  MCX_Lin_Node* prev;
  MCX_Lin_Node* next;

  // Stores the fields and links the node between its neighbours (a null neighbour is skipped).
  MCX_Lin_Node(MCX_Lin_Node* previous, void* node_item, MCX_Lin_Node* following);
  KEZ_POOLED(MCX_Lin_Node)
};

struct MCX_Lin_List {
  int count = 0;
  MCX_Lin_Node* head = nullptr;    // physical first
  MCX_Lin_Node* cursor = nullptr;
  MCX_Lin_Node* tail = nullptr;    // physical last
  int cursor_index = 0;            // physical position of the cursor (0 = head)
  int reversed = 0;                // non-zero: the logical order runs tail to head

  // With a null base an empty list; with a base, count nodes whose items are base, base + stride,
  // ... in physical order, the cursor on the last.
  MCX_Lin_List(void* base = nullptr, int node_count = 0, int stride = 0, int reversed_flag = 0);
  KEZ_POOLED(MCX_Lin_List)
};

// -1 when b < a, 1 when b > c, else 0. Shared with the offset library; inline, so that a copy of
// its own cannot clash with this one at link time.
inline int range_side(int a, int b, int c) { return b < a ? -1 : (b > c ? 1 : 0); }
// -1, 0 or 1.
inline int int_sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

// Makes the node at logical i the cursor: one step from a neighbouring cursor, else from the
// nearest of cursor, head and tail. An i outside 0..count-1 changes nothing.
void lin_seek(MCX_Lin_List* list, int i);
// The node at logical i (lin_seek), or null when i is outside 0..count-1.
MCX_Lin_Node* lin_node_at(MCX_Lin_List* list, int i);
// The item at logical i, or null when i is outside 0..count-1.
void* lin_item_at(MCX_Lin_List* list, int i);
// The same, walked from the nearer end with the cursor left alone: for lists that several threads
// read at once.
void* lin_item_peek(const MCX_Lin_List* list, int i);

void lin_append(MCX_Lin_List* list, void* item);
// Nothing when i < 0 or i > count; i = count appends; otherwise the item takes logical index i.
void lin_insert_at(MCX_Lin_List* list, void* item, int i);
// 0 when i is outside 0..count-1; else the node is unlinked and freed (not its item), result 1.
int lin_remove_at(MCX_Lin_List* list, int i);
// Removes the logical last node and returns its item; null for an empty list.
void* lin_pop(MCX_Lin_List* list);
// Seeks the item from *start (0 when start is null); on a match writes the index to *start, 1.
int lin_find(MCX_Lin_List* list, const void* item, int* start);
// lin_find from *start (the index found is not written back) and lin_remove_at; 0 when not found.
int lin_remove_item(MCX_Lin_List* list, const void* item, const int* start);
// Exchanges the items at logical i and j; nothing when either is outside the list.
void lin_swap(MCX_Lin_List* list, int i, int j);
void lin_reverse(MCX_Lin_List* list);
// Frees every node (tail first) and empties the list; the reversed flag keeps its value.
void lin_clear(MCX_Lin_List* list);
// lin_clear, then the items of other in other's logical order; nothing when list == other.
void lin_assign(MCX_Lin_List* list, MCX_Lin_List* other);
// Appends the items of other in other's logical order.
void lin_append_all(MCX_Lin_List* list, MCX_Lin_List* other);
// lin_clear and back to the pool; null is allowed.
void lin_destroy(MCX_Lin_List* list);
