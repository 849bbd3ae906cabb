/*
 * Copies a wire node by node and carries node pointers between a wire and its copy as places
 * counted from the head, since a pointer into one list has no meaning in the other. Each lookup
 * walks the list from its head.
 */
#include "engine/finish/walker_copy.hpp"

kez_wire* exact_wire_copy(const kez_wire& source) {
  auto* copy = new kez_wire();
  for (const kez_coords* n = source.head; n != nullptr; n = n->next) {
    auto* node = new kez_coords(*n);
    node->prev = copy->tail;
    if (copy->tail != nullptr) copy->tail->next = node;
    else copy->head = node;
    copy->tail = node;
    ++copy->count;
  }
  // The source's cursor pointer would lead into the wrong list, so the index is looked up here; an
  // index past the tail leaves a null cursor and -1.
  copy->cursor = node_at_place(*copy, source.cursor_index);
  copy->cursor_index = copy->cursor != nullptr ? source.cursor_index : -1;
  if (source.box != nullptr) copy->box = new kez_box(*source.box);
  copy->oriented = source.oriented;
  copy->range_flag = source.range_flag;
  copy->number = source.number;
  return copy;
}

int node_place(const kez_wire& wire, const kez_coords* node) {
  if (node == nullptr) return -1;
  int place = 0;
  for (const kez_coords* n = wire.head; n != nullptr; n = n->next, ++place)
    if (n == node) return place;
  return -1;
}

kez_coords* node_at_place(const kez_wire& wire, int place) {
  if (place < 0) return nullptr;
  kez_coords* n = wire.head;
  for (int k = 0; n != nullptr && k < place; ++k) n = n->next;
  return n;
}

bool same_wire(const kez_wire& a, const kez_wire& b) {
  if (a.count != b.count || a.cursor_index != b.cursor_index) return false;
  for (const kez_coords *p = a.head, *q = b.head; p != nullptr && q != nullptr; p = p->next, q = q->next)
    if (p->x != q->x || p->y != q->y || p->z != q->z || p->kind != q->kind) return false;
  return true;
}
