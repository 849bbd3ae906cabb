// Editing operations of kez_wire: inserting a point, restarting a closed wire, dropping collinear
// nodes.
#include "engine/core/wire.hpp"

int kez_wire::insert_point(const fm_position& p) {
  if (head == nullptr) return 0;
  kez_coords *prev = nullptr, *next = nullptr;
  if (vertex_neighbours(p, &prev, &next)) return 0;
  kez_coords *a = nullptr, *b = nullptr;
  for (int more = first_segment(&a, &b); more; more = next_segment(&a, &b)) {
    if (!point_on_segment(p, a->point(), b->point())) continue;
    auto* node = new kez_coords(p);
    node->owner = number;
    node->prev = a;
    node->next = b;
    a->next = node;
    b->prev = node;
    ++count;
    return 1;
  }
  return 0;
}

void kez_wire::start_at_nearest(const fm_position& p) {
  if (head == nullptr) return;
  kez_coords* chosen = nullptr;
  double best_distance = 99999999.0;
  for (kez_coords* n = head; n != nullptr; n = n->next) {
    const double d = fm_position::distance(p, n->point());
    if (d < best_distance) best_distance = d, chosen = n;
  }
  if (chosen == nullptr || chosen == head || chosen == tail) return;
  // Drop the closing node, close the chain into a ring and cut it before the chosen node.
  kez_coords* last = tail->prev;
  delete tail;
  last->next = head;
  head->prev = last;
  head = chosen;
  tail = chosen->prev;
  head->prev = nullptr;
  tail->next = nullptr;
  auto* closing = new kez_coords(*chosen);
  closing->prev = tail;
  tail->next = closing;
  tail = closing;
  cursor_to_head();
}

void kez_wire::remove_collinear() {
  if (count < 3) return;
  kez_coords* p = head;
  while (p->next != nullptr && p->next->next != nullptr) {
    kez_coords* q = p->next;
    kez_coords* r = q->next;
    const kez_vector qp(q->point(), p->point());
    const kez_vector rp(r->point(), p->point());
    const bool marked = q->kind == kez_node_range_start || q->kind == kez_node_range_end;
    if (!marked && cross_product(qp, rp).length() < 0.01) {
      p->next = r;
      r->prev = p;
      delete q;
      --count;
    } else {
      p = q;
    }
  }
  cursor_to_head();
}
