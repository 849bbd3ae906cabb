#pragma once
// The offset library's doubly linked cursor list of untyped items.
//
// Logical index i (0-based) names the node at physical position i, or count - 1 - i while the
// list is reversed.  Items are borrowed: no operation frees or copies an item.  Walking by
// increasing or decreasing index costs one step per access thanks to the cursor.
#include "engine/core/engine_list.hpp"
#include "pocket/pkt_pool.hpp"

struct MFR_Lin_Node {
  void* item;
  MFR_Lin_Node* prev;
  MFR_Lin_Node* next;

  MFR_Lin_Node(MFR_Lin_Node* previous, void* it, MFR_Lin_Node* following);
  PKT_POOLED(MFR_Lin_Node)
};

struct MFR_Lin_List {
  int count = 0;
  int reversed = 0;
  MFR_Lin_Node* head = nullptr;
  MFR_Lin_Node* cursor = nullptr;
  MFR_Lin_Node* tail = nullptr;
  int cursor_index = 0;  // physical position of the cursor node

  // With a null base: an empty list.  With a base: count items base, base + stride, ...
  MFR_Lin_List(void* base = nullptr, int n = 0, int stride = 0, int reversed_flag = 0);
  ~MFR_Lin_List();  // frees the nodes (never the items)
  MFR_Lin_List(const MFR_Lin_List&) = delete;
  MFR_Lin_List& operator=(const MFR_Lin_List&) = delete;

  void lin_seek(int i);                 // i must lie in 0 .. count - 1
  void* lin_item(int i);                // item at logical i; null when out of range
  void lin_append(void* item);
  void lin_insert_at(void* item, int i);  // nothing when i < 0 or i > count
  int lin_remove_at(int i);             // 0 when out of range
  void* lin_pop();                      // removes the logical last item; null when empty
  int lin_find(const void* item, int* start = nullptr);
  int lin_remove_item(const void* item, int start = 0);
  void lin_reverse() { reversed = !reversed; }
  void lin_clear();
  void lin_append_all(MFR_Lin_List& other);

  void* first() { return count ? lin_item(0) : nullptr; }
  void* last() { return count ? lin_item(count - 1) : nullptr; }

  PKT_POOLED(MFR_Lin_List)

 private:
  void unlink_cursor_node();
  // Delete the first or last node of the chain (at least two) and return its item; the cursor
  // moves to the new end.
  void* drop_physical_head();
  void* drop_physical_tail();
};

// Typed access to a list of T*.
template <class T>
inline T* lin_at(MFR_Lin_List& list, int i) {
  return static_cast<T*>(list.lin_item(i));
}

// range_side (-1 when b < a, 1 when b > c, else 0) is the engine list's, shared.

// Sorts the items with a merge sort that stays in bounds for any comparator, also one that is
// not transitive (the library's comparators are tolerance based).  The comparator receives
// pointers to two items and returns -1, 0 or 1.  Ties may come out in any order.
using lin_compare = int (*)(const void* a, const void* b);
void sort_lin_list(MFR_Lin_List& list, lin_compare compare);
