/*
 * Keeps a doubly linked chain of item pointers with a cursor on a recently reached node, so that
 * stepping through neighbouring indexes costs one link per step. Callers pass logical indexes;
 * while the reversed flag is set, logical i is physical count - 1 - i and the links stay as they
 * are. The cursor index is physical, so code that adds or removes a node must bring cursor,
 * cursor_index and count back into agreement before the next seek. Lookups through lin_seek move
 * the cursor and so modify the list, while lin_item_peek leaves it untouched.
 */
#include "engine/core/engine_list.hpp"

#include <algorithm>
#include <cstdlib>

// Links the neighbours only; head, tail, count and cursor of the list are left to the caller.
MCX_Lin_Node::MCX_Lin_Node(MCX_Lin_Node* previous, void* node_item, MCX_Lin_Node* following)
    : item(node_item), prev(previous), next(following) {
  if (following != nullptr) following->prev = this;
  if (previous != nullptr) previous->next = this;
}

MCX_Lin_List::MCX_Lin_List(void* base, int node_count, int stride, int reversed_flag)
    : reversed(reversed_flag) {
  if (base == nullptr || node_count < 1) return;
  auto* address = static_cast<char*>(base);
  for (int k = 0; k < node_count; ++k) {
    // The stride counts bytes: with stride 8, the third item is base + 16.
    auto* node = new MCX_Lin_Node(tail, address + static_cast<long>(k) * stride, nullptr);
    if (head == nullptr) head = node;
    tail = node;
  }
  count = node_count;
  cursor = tail;
  cursor_index = count - 1;
}

void lin_seek(MCX_Lin_List* list, int i) {
  if (i < 0 || i >= list->count) return;
  // From here on positions are physical: in a reversed list of 10, logical 2 is position 7.
  const int p = list->reversed ? list->count - 1 - i : i;
  const int k = list->cursor_index;
  if (p == k + 1 && list->cursor != nullptr) {
    list->cursor = list->cursor->next;
    list->cursor_index = k + 1;
    return;
  }
  if (p == k - 1 && list->cursor != nullptr) {
    list->cursor = list->cursor->prev;
    list->cursor_index = k - 1;
    return;
  }
  if (p == 0) {
    list->cursor = list->head;
    list->cursor_index = 0;
    return;
  }
  const int from_head = p;
  const int from_tail = std::abs(list->count - 1 - p);
  // Distances from the cursor, the head and the tail; the nearest is walked from.
  int seek_distances[3];
  seek_distances[0] = std::abs(p - k);
  seek_distances[1] = from_head;
  seek_distances[2] = from_tail;
  // A cursor fewer than 5 steps away is used without looking for a shorter way. Otherwise sorting
  // brings the smallest distance to the front: with 100 nodes, the cursor at 50 and p = 97, the
  // distances 47, 97, 2 give d = 2 and the walk starts at the tail.
  if (seek_distances[0] >= 5) std::sort(seek_distances, seek_distances + 3);
  const int d = seek_distances[0];
  // A tie with the cursor distance also jumps to the end node, which costs the same number of
  // steps.
  if (from_head == d) {
    list->cursor = list->head;
    list->cursor_index = 0;
  }
  if (from_tail == d) {
    list->cursor = list->tail;
    list->cursor_index = list->count - 1;
  }
  while (list->cursor_index < p && list->cursor != nullptr) {
    list->cursor = list->cursor->next;
    ++list->cursor_index;
  }
  while (list->cursor_index > p && list->cursor != nullptr) {
    list->cursor = list->cursor->prev;
    --list->cursor_index;
  }
}

MCX_Lin_Node* lin_node_at(MCX_Lin_List* list, int i) {
  if (i < 0 || i >= list->count) return nullptr;
  lin_seek(list, i);
  return list->cursor;
}

void* lin_item_at(MCX_Lin_List* list, int i) {
  MCX_Lin_Node* node = lin_node_at(list, i);
  return node != nullptr ? node->item : nullptr;
}

void* lin_item_peek(const MCX_Lin_List* list, int i) {
  if (i < 0 || i >= list->count) return nullptr;
  const int p = list->reversed ? list->count - 1 - i : i;
  const MCX_Lin_Node* node = nullptr;
  // In a list of 10, position 4 is reached from the head in 4 steps and position 5 from the tail
  // in 4.
  if (p <= list->count - 1 - p) {
    node = list->head;
    for (int k = 0; k < p && node != nullptr; ++k) node = node->next;
  } else {
    node = list->tail;
    for (int k = list->count - 1; k > p && node != nullptr; --k) node = node->prev;
  }
  return node != nullptr ? node->item : nullptr;
}

void lin_append(MCX_Lin_List* list, void* item) {
  if (!list->reversed) {
    auto* node = new MCX_Lin_Node(list->tail, item, nullptr);
    list->tail = node;
    if (list->head == nullptr) list->head = node;
    list->cursor = node;
    list->cursor_index = list->count;
  } else {
    // The logical end of a reversed list is its physical head, so the new node goes there and
    // takes position 0.
    auto* node = new MCX_Lin_Node(nullptr, item, list->head);
    list->head = node;
    if (list->tail == nullptr) list->tail = node;
    list->cursor = node;
    list->cursor_index = 0;
  }
  ++list->count;
}

void lin_insert_at(MCX_Lin_List* list, void* item, int i) {
  if (i < 0 || i > list->count) return;
  if (i == list->count) {
    lin_append(list, item);
    return;
  }
  if (i == 0) {
    // Flipping the order makes the logical front the logical end for one append, after which the
    // flag is put back.
    list->reversed = !list->reversed;
    lin_append(list, item);
    list->reversed = !list->reversed;
    return;
  }
  lin_seek(list, i);
  MCX_Lin_Node* at = list->cursor;
  if (!list->reversed) {
    new MCX_Lin_Node(at->prev, item, at);
    // The cursor stays on the node it was on, which the new node has pushed one position up.
    ++list->cursor_index;
  } else {
    // In reversed order the logical predecessor lies physically after the node. With 4 nodes and i
    // = 1, the cursor is at 2 and the new node at 3 of 5, which is logical 1 again; the cursor's
    // position does not change.
    new MCX_Lin_Node(at, item, at->next);
  }
  ++list->count;
}

int lin_remove_at(MCX_Lin_List* list, int i) {
  if (i < 0 || i > list->count - 1) return 0;
  // Handing over the single node here ensures that the branches below have a neighbour to become
  // the new end.
  if (list->count == 1) {
    lin_pop(list);
    return 1;
  }
  const int p = list->reversed ? list->count - 1 - i : i;
  if (p == 0) {
    MCX_Lin_Node* old = list->head;
    list->head = old->next;
    list->head->prev = nullptr;
    delete old;
    list->cursor = list->head;
    list->cursor_index = 0;
  } else if (p == list->count - 1) {
    MCX_Lin_Node* old = list->tail;
    list->tail = old->prev;
    list->tail->next = nullptr;
    delete old;
    list->cursor = list->tail;
    // The count is lowered further down, so the new last position is still count - 2 here.
    list->cursor_index = list->count - 2;
  } else {
    lin_seek(list, i);
    MCX_Lin_Node* old = list->cursor;
    old->prev->next = old->next;
    old->next->prev = old->prev;
    // The successor moves into the freed position, so cursor_index stays right without a change.
    list->cursor = old->next;
    delete old;
  }
  --list->count;
  return 1;
}

void* lin_pop(MCX_Lin_List* list) {
  if (list->count == 0) return nullptr;
  void* item;
  if (list->count == 1) {
    item = list->head->item;
    delete list->head;
    list->head = list->cursor = list->tail = nullptr;
    list->cursor_index = 0;
    list->count = 0;
    return item;
  }
  if (!list->reversed) {
    MCX_Lin_Node* old = list->tail;
    item = old->item;
    list->tail = old->prev;
    list->tail->next = nullptr;
    delete old;
    list->cursor = list->tail;
    list->cursor_index = list->count - 2;
  } else {
    MCX_Lin_Node* old = list->head;
    item = old->item;
    list->head = old->next;
    list->head->prev = nullptr;
    delete old;
    list->cursor = list->head;
    list->cursor_index = 0;
  }
  --list->count;
  return item;
}

// A miss leaves *start as it was. To find the next match, the caller passes the found index plus
// 1; a negative start is skipped up to 0.
int lin_find(MCX_Lin_List* list, const void* item, int* start) {
  for (int i = start != nullptr ? *start : 0; i < list->count; ++i) {
    if (i < 0) continue;
    if (lin_node_at(list, i)->item == item) {
      if (start != nullptr) *start = i;
      return 1;
    }
  }
  return 0;
}

int lin_remove_item(MCX_Lin_List* list, const void* item, const int* start) {
  int found = start != nullptr ? *start : 0;
  if (!lin_find(list, item, &found)) return 0;
  return lin_remove_at(list, found);
}

void lin_swap(MCX_Lin_List* list, int i, int j) {
  MCX_Lin_Node* a = lin_node_at(list, i);
  MCX_Lin_Node* b = lin_node_at(list, j);
  if (a == nullptr || b == nullptr) return;
  // Trading items rather than nodes leaves the links and the cursor valid.
  std::swap(a->item, b->item);
}

// The cursor needs no update, because its index is physical.
void lin_reverse(MCX_Lin_List* list) { list->reversed = !list->reversed; }

void lin_clear(MCX_Lin_List* list) {
  for (MCX_Lin_Node* node = list->tail; node != nullptr;) {
    // Read before the delete, as the node's links are gone afterwards.
    MCX_Lin_Node* prev = node->prev;
    delete node;
    node = prev;
  }
  list->count = 0;
  list->head = list->cursor = list->tail = nullptr;
  list->cursor_index = 0;
}

void lin_assign(MCX_Lin_List* list, MCX_Lin_List* other) {
  // Without this test, assigning a list to itself would empty it before the copy.
  if (list == other) return;
  lin_clear(list);
  lin_append_all(list, other);
}

void lin_append_all(MCX_Lin_List* list, MCX_Lin_List* other) {
  // The count is taken once, so appending a list to itself ends: a, b becomes a, b, a, b.
  const int n = other->count;
  for (int i = 0; i < n; ++i) lin_append(list, lin_node_at(other, i)->item);
}

void lin_destroy(MCX_Lin_List* list) {
  if (list == nullptr) return;
  lin_clear(list);
  delete list;
}
