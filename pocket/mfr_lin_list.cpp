/*
 * Keeps items in one physical chain of nodes and reads it forwards or backwards through the
 * reversed flag, so reversing moves no node. Indexed access runs through lin_item, which checks
 * the range, and lin_seek, which maps the index to a physical position and moves the cursor there.
 * Every edit must leave cursor and cursor_index in agreement, because the next seek starts from
 * them. Look-ups move the cursor too, so even reading a list changes its state.
 */
#include "pocket/mfr_lin_list.hpp"

#include <cstdlib>
#include <vector>

PKT_POOL_DEFINE(MFR_Lin_Node)
PKT_POOL_DEFINE(MFR_Lin_List)

MFR_Lin_Node::MFR_Lin_Node(MFR_Lin_Node* previous, void* it, MFR_Lin_Node* following)
    : item(it), prev(previous), next(following) {
  // Links only the neighbours; head, tail and count are the caller's to update.
  if (following) following->prev = this;
  if (previous) previous->next = this;
}

MFR_Lin_List::MFR_Lin_List(void* base, int n, int stride, int reversed_flag)
    : reversed(reversed_flag) {
  if (!base) return;
  char* p = static_cast<char*>(base);
  for (int k = 0; k < n; ++k) {
    MFR_Lin_Node* node = new MFR_Lin_Node(tail, p + static_cast<long>(k) * stride, nullptr);
    if (!head) head = node;
    tail = node;
  }
  count = n > 0 ? n : 0;
  cursor = tail;
  cursor_index = count ? count - 1 : 0;
}

MFR_Lin_List::~MFR_Lin_List() { lin_clear(); }

void MFR_Lin_List::lin_seek(int i) {
  // With count 5 and reversed set, logical 1 is physical 3.
  const int p = reversed ? count - 1 - i : i;
  const int k = cursor_index;
  if (cursor && p == k + 1) {
    cursor = cursor->next;
    cursor_index = k + 1;
    return;
  }
  if (cursor && p == k - 1) {
    cursor = cursor->prev;
    cursor_index = k - 1;
    return;
  }
  if (p == 0) {
    cursor = head;
    cursor_index = 0;
    return;
  }
  const int from_cursor = std::abs(p - k);
  const int from_head = p;
  const int from_tail = std::abs(count - 1 - p);
  int d = from_cursor;
  // Under five steps the cursor simply walks; beyond that the nearest of cursor, head and tail is
  // the start. With count 100, cursor at 50 and p = 90, the distances are 40, 90 and 9, so it
  // walks back from the tail.
  if (from_cursor >= 5) {
    d = from_cursor < from_head ? from_cursor : from_head;
    if (from_tail < d) d = from_tail;
  }
  if (!cursor) d = from_head < from_tail ? from_head : from_tail;
  if (from_head == d) {
    cursor = head;
    cursor_index = 0;
  }
  if (from_tail == d) {
    cursor = tail;
    cursor_index = count - 1;
  }
  while (cursor_index < p && cursor) {
    cursor = cursor->next;
    ++cursor_index;
  }
  while (cursor_index > p && cursor) {
    cursor = cursor->prev;
    --cursor_index;
  }
}

void* MFR_Lin_List::lin_item(int i) {
  if (i < 0 || i >= count) return nullptr;
  lin_seek(i);
  return cursor ? cursor->item : nullptr;
}

void MFR_Lin_List::lin_append(void* item) {
  if (!reversed) {
    MFR_Lin_Node* node = new MFR_Lin_Node(tail, item, nullptr);
    if (!head) head = node;
    tail = node;
    cursor = node;
    cursor_index = count;
  } else {
    // The logical end of a reversed list is its physical head, so the new node goes in front and
    // takes position 0.
    MFR_Lin_Node* node = new MFR_Lin_Node(nullptr, item, head);
    if (!tail) tail = node;
    head = node;
    cursor = node;
    cursor_index = 0;
  }
  ++count;
}

void MFR_Lin_List::lin_insert_at(void* item, int i) {
  if (i < 0 || i > count) return;
  if (i == count) {
    lin_append(item);
    return;
  }
  // Inserting at logical 0 is appending to the list read the other way, hence the brief flip.
  if (i == 0) {
    reversed = !reversed;
    lin_append(item);
    reversed = !reversed;
    return;
  }
  lin_seek(i);
  if (!reversed) {
    new MFR_Lin_Node(cursor->prev, item, cursor);
    // The new node sits before the cursor's node and pushes it up one position. In the reversed
    // case it goes physically after, so the index holds.
    ++cursor_index;
  } else {
    new MFR_Lin_Node(cursor, item, cursor->next);
  }
  ++count;
}

void* MFR_Lin_List::drop_physical_head() {
  MFR_Lin_Node* node = head;
  void* item = node->item;
  head = node->next;
  head->prev = nullptr;
  delete node;
  cursor = head;
  cursor_index = 0;
  return item;
}

void* MFR_Lin_List::drop_physical_tail() {
  MFR_Lin_Node* node = tail;
  void* item = node->item;
  tail = node->prev;
  tail->next = nullptr;
  delete node;
  cursor = tail;
  // count is lowered by the caller afterwards: with 5 nodes the new tail is at position 3.
  cursor_index = count - 2;
  return item;
}

// Meant for inner nodes, as head and tail are not updated. The next node takes over the removed
// position, so cursor_index stays right.
void MFR_Lin_List::unlink_cursor_node() {
  MFR_Lin_Node* node = cursor;
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  cursor = node->next;
  delete node;
}

int MFR_Lin_List::lin_remove_at(int i) {
  if (i < 0 || i > count - 1) return 0;
  // The drop helpers need a second node to become the new end, so a single one goes through
  // lin_pop.
  if (count == 1) {
    lin_pop();
    return 1;
  }
  const bool physical_head = reversed ? i == count - 1 : i == 0;
  const bool physical_tail = reversed ? i == 0 : i == count - 1;
  if (physical_head) {
    drop_physical_head();
  } else if (physical_tail) {
    drop_physical_tail();
  } else {
    lin_seek(i);
    unlink_cursor_node();
  }
  --count;
  return 1;
}

void* MFR_Lin_List::lin_pop() {
  if (count == 0) return nullptr;
  if (count == 1) {
    void* item = head->item;
    delete head;
    head = cursor = tail = nullptr;
    count = 0;
    cursor_index = 0;
    return item;
  }
  void* item = reversed ? drop_physical_head() : drop_physical_tail();
  --count;
  return item;
}

// Searches from *start and writes the index back only on a match; to find the next match, the
// caller must raise it by one.
int MFR_Lin_List::lin_find(const void* item, int* start) {
  for (int i = start ? *start : 0; i < count; ++i) {
    if (i < 0) continue;
    if (lin_item(i) == item) {
      if (start) *start = i;
      return 1;
    }
  }
  return 0;
}

int MFR_Lin_List::lin_remove_item(const void* item, int start) {
  if (!lin_find(item, &start)) return 0;
  return lin_remove_at(start);
}

void MFR_Lin_List::lin_clear() {
  MFR_Lin_Node* node = tail;
  while (node) {
    MFR_Lin_Node* prev = node->prev;
    delete node;
    node = prev;
  }
  head = cursor = tail = nullptr;
  count = 0;
  cursor_index = 0;
}

void MFR_Lin_List::lin_append_all(MFR_Lin_List& other) {
  const int n = other.count;  // stays fixed when other is this list
  for (int i = 0; i < n; ++i) lin_append(other.lin_item(i));
}

namespace {

// Sorts the range lo to hi, hi excluded. The indexes are bounded by mid and hi, whatever the
// comparator answers.
void merge_sort(std::vector<void*>& items, std::vector<void*>& scratch, std::size_t lo,
                std::size_t hi, lin_compare compare) {
  if (hi - lo < 2) return;
  const std::size_t mid = lo + (hi - lo) / 2;
  merge_sort(items, scratch, lo, mid, compare);
  merge_sort(items, scratch, mid, hi, compare);
  std::size_t a = lo, b = mid, out = lo;
  while (a < mid && b < hi) {
    // The comparator gets pointers to the items, as a quicksort would hand them.
    if (compare(&items[b], &items[a]) < 0)
      scratch[out++] = items[b++];
    else
      scratch[out++] = items[a++];
  }
  while (a < mid) scratch[out++] = items[a++];
  while (b < hi) scratch[out++] = items[b++];
  for (std::size_t k = lo; k < hi; ++k) items[k] = scratch[k];
}

}  // namespace

// Reading and appending both use logical order and lin_clear keeps the reversed flag, so the
// result ascends logically either way.
void sort_lin_list(MFR_Lin_List& list, lin_compare compare) {
  std::vector<void*> items;
  items.reserve(static_cast<std::size_t>(list.count));
  for (int i = 0; i < list.count; ++i) items.push_back(list.lin_item(i));
  list.lin_clear();
  std::vector<void*> scratch(items.size());
  merge_sort(items, scratch, 0, items.size(), compare);
  for (void* item : items) list.lin_append(item);
}
