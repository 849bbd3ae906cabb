/*
 * Keeps a doubly linked chain of points together with its count, cursor and cached box. Each
 * append ends in link_at_tail, after a check that skips a point equal to the tail, so neighbouring
 * nodes differ when they are added. The walking methods share one cursor, and cursor and
 * cursor_index have to change together. Since appending and searching move that cursor too, a walk
 * cannot be mixed with them.
 */
#include "engine/core/wire.hpp"

kez_wire::kez_wire(const kez_wire& source) {
  for (const kez_coords* n = source.head; n != nullptr; n = n->next) append_node(*n);
  if (source.box != nullptr) box = new kez_box(*source.box);
  // These flags and the box are set after the loop because link_at_tail drops the box and, for the
  // first node, resets oriented.
  oriented = source.oriented;
  range_flag = source.range_flag;
  cursor_to_head();
}

kez_wire::~kez_wire() { clear(); }

// Leaves number and range_flag as they were, so a wire that is refilled keeps both.
void kez_wire::clear() {
  kez_coords* n = head;
  while (n != nullptr) {
    // The successor has to be read before the node is freed.
    kez_coords* following = n->next;
    delete n;
    n = following;
  }
  head = tail = cursor = nullptr;
  count = 0;
  cursor_index = -1;
  oriented = 0;
  clear_box();
}

void kez_wire::clear_box() {
  delete box;
  box = nullptr;
}

void kez_wire::cursor_to_head() {
  cursor = head;
  cursor_index = head != nullptr ? 0 : -1;
}

// Takes ownership of node. It must arrive with null links: next is not written here, nor is prev
// when the wire is empty.
void kez_wire::link_at_tail(kez_coords* node) {
  // A box computed before would no longer hold every node.
  clear_box();
  if (head == nullptr) {
    head = tail = node;
    count = 1;
    oriented = 0;
  } else {
    node->prev = tail;
    tail->next = node;
    tail = node;
    ++count;
  }
  cursor = node;
  cursor_index = count - 1;
}

void kez_wire::append_point(const fm_position& p) {
  if (tail != nullptr && same_point(p, *tail)) return;
  link_at_tail(new kez_coords(p));
}

void kez_wire::append_node(const kez_coords& n) {
  if (tail != nullptr && same_point(n, *tail)) return;
  link_at_tail(new kez_coords(n));
}

// A start that misses the tail drops the whole segment without a report. On an empty wire with a
// equal to b, the single node a remains.
void kez_wire::add_segment(const fm_position& a, const fm_position& b) {
  if (head == nullptr) {
    append_point(a);
  } else if (!same_point(a, *tail)) {
    return;
  }
  if (!same_point(a, b)) append_point(b);
}

// With the tail at (1, 0, 0), the segment (2, 0, 0) to (3, 0, 0) adds two nodes here, while
// add_segment would add none.
void kez_wire::add_segment_gap(const fm_position& a, const fm_position& b) {
  if (head == nullptr || !same_point(a, *tail)) append_point(a);
  if (!same_point(a, b)) append_point(b);
}

void kez_wire::add_segment_nodes(const kez_coords& a, const kez_coords& b) {
  if (head == nullptr) {
    append_node(a);
  } else if (!same_point(a, *tail)) {
    return;
  }
  if (!same_point(a, b)) append_node(b);
}

void kez_wire::add_segment_gap_nodes(const kez_coords& a, const kez_coords& b) {
  if (head == nullptr || !same_point(a, *tail)) append_node(a);
  if (!same_point(a, b)) append_node(b);
}

void kez_wire::remove_last() {
  if (tail == nullptr) return;
  clear_box();
  kez_coords* gone = tail;
  tail = gone->prev;
  if (tail != nullptr) tail->next = nullptr;
  else head = nullptr;
  --count;
  // Move the cursor off the node before it is freed. When the last node goes, tail is null and
  // count is 0, which gives the empty state: null cursor, index -1.
  if (cursor == gone) {
    cursor = tail;
    cursor_index = count - 1;
  }
  delete gone;
}

kez_coords* kez_wire::first_node() {
  if (head == nullptr) return nullptr;
  cursor_to_head();
  return head;
}

kez_coords* kez_wire::last_node() {
  if (tail == nullptr) return nullptr;
  cursor = tail;
  cursor_index = count - 1;
  return tail;
}

kez_coords* kez_wire::next_node() {
  if (cursor == nullptr || cursor->next == nullptr) return nullptr;
  cursor = cursor->next;
  ++cursor_index;
  return cursor;
}

kez_coords* kez_wire::prev_node() {
  if (cursor == nullptr || cursor->prev == nullptr) return nullptr;
  cursor = cursor->prev;
  --cursor_index;
  return cursor;
}

int kez_wire::first_segment(kez_coords** a, kez_coords** b) {
  if (head == nullptr || head->next == nullptr) return 0;
  cursor_to_head();
  *a = head;
  *b = head->next;
  return 1;
}

// The cursor marks the start of the current segment, so the walk stops one node before the tail,
// which starts no segment. For nodes A, B, C, first_segment gives A-B, the next call B-C, and the
// one after it 0 with the cursor still on B.
int kez_wire::next_segment(kez_coords** a, kez_coords** b) {
  if (cursor == nullptr || cursor->next == nullptr || cursor->next == tail) return 0;
  cursor = cursor->next;
  ++cursor_index;
  *a = cursor;
  *b = cursor->next;
  return 1;
}

int kez_wire::prev_segment(kez_coords** a, kez_coords** b) {
  if (cursor == nullptr || cursor == head) return 0;
  cursor = cursor->prev;
  --cursor_index;
  *a = cursor;
  *b = cursor->next;
  return 1;
}

int kez_wire::last_segment(kez_coords** a, kez_coords** b) {
  if (tail == nullptr || tail->prev == nullptr) return 0;
  cursor = tail;
  cursor_index = count - 1;
  *a = tail->prev;
  *b = tail;
  return 1;
}

// The first match wins, so the closing point of a closed wire is found at the head. A failed
// search leaves the cursor where it was.
kez_coords* kez_wire::find_node(const fm_position& p) {
  int index = 0;
  for (kez_coords* n = head; n != nullptr; n = n->next, ++index) {
    if (same_point(p, *n)) {
      cursor = n;
      cursor_index = index;
      return n;
    }
  }
  return nullptr;
}

namespace {
// The cursor moves only on a match, and its index is counted along the way to stay in step.
template <class Test>
kez_coords* find_kind(kez_wire& wire, Test test) {
  int index = 0;
  for (kez_coords* n = wire.head; n != nullptr; n = n->next, ++index) {
    if (test(n->kind)) {
      wire.cursor = n;
      wire.cursor_index = index;
      return n;
    }
  }
  return nullptr;
}
}  // namespace

kez_coords* kez_wire::range_start_node() {
  return find_kind(*this, [](int k) { return k == kez_node_range_start || k == kez_node_range_start_b; });
}

kez_coords* kez_wire::range_end_node() {
  return find_kind(*this, [](int k) { return k == kez_node_range_end || k == kez_node_range_end_b; });
}
