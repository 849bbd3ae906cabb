// Editing operations of kez_wire: inserting a point, restarting a closed wire, dropping collinear
// nodes.
#include "engine/core/wire.hpp"

#include "engine/core/tolerances.hpp"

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

namespace {

// The marks that keep a node: a marked range's ends, and an arc's nodes (dropped, the chord left
// behind would cut inside the arc: an offset's arc goes round the model's corner, and the cutter
// would follow the chord into it).
bool kept_node(const kez_coords& q) {
  const bool arc = q.kind >= kez_node_arc_start && q.kind <= kez_node_arc_end;
  return q.kind == kez_node_range_start || q.kind == kez_node_range_end || arc;
}

bool area_collinear(const kez_coords& p, const kez_coords& q, const kez_coords& r) {
  return cross_product(kez_vector(q.point(), p.point()), kez_vector(r.point(), p.point())).length() < 0.01;
}

bool on_line(const kez_coords& p, const kez_coords& q, const kez_coords& r) {
  const kez_vector along(p.point(), r.point()), to_q(p.point(), q.point());
  const double length = along.length();
  if (length <= 0.0) return to_q.length() < kez_coordinate_tolerance;
  return cross_product(along, to_q).length() / length < kez_coordinate_tolerance;
}

}  // namespace

// Walks triples from the head; after a removal the same p is tried with its new successors.
template <class Test>
void kez_wire::remove_middle_nodes(Test drop) {
  if (count < 3) return;
  kez_coords* p = head;
  while (p->next != nullptr && p->next->next != nullptr) {
    kez_coords* q = p->next;
    kez_coords* r = q->next;
    if (!kept_node(*q) && drop(*p, *q, *r)) {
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

void kez_wire::remove_collinear() { remove_middle_nodes(area_collinear); }

void kez_wire::remove_straight_nodes() { remove_middle_nodes(on_line); }
