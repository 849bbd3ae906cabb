// Whole-wire operations and geometric queries of kez_wire.
#include <cmath>

#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"

// Changes the wire in place and returns the wire itself, not a copy. A null transform leaves the
// points alone but still drops the box and resets the cursor.
kez_wire* kez_wire::transform(const kez_transf* t) {
  if (head == nullptr) return nullptr;
  for (kez_coords* n = head; n != nullptr; n = n->next) {
    fm_position p = n->point();
    kez_transf::apply_point(p, t);
    n->x = p.x, n->y = p.y, n->z = p.z;
  }
  // The nodes moved, so the cached box no longer holds them.
  clear_box();
  cursor_to_head();
  return this;
}

namespace {
// Walking backwards enters an arc or a range at its former end, so the two marks trade places.
std::uint8_t reversed_kind(std::uint8_t kind) {
  switch (kind) {
    case kez_node_arc_start: return kez_node_arc_end;
    case kez_node_arc_end: return kez_node_arc_start;
    case kez_node_range_start: return kez_node_range_end;
    case kez_node_range_end: return kez_node_range_start;
    default: return kind;
  }
}
}  // namespace

// Swaps the two links of each node, then head and tail. The points stay the same, so the cached
// box remains valid.
void kez_wire::reverse() {
  if (head == nullptr) return;
  for (kez_coords* n = head; n != nullptr;) {
    // Saved first, because the next line overwrites the forward link.
    kez_coords* following = n->next;
    n->next = n->prev;
    n->prev = following;
    n->kind = reversed_kind(n->kind);
    n = following;
  }
  kez_coords* old_head = head;
  head = tail;
  tail = old_head;
  cursor_to_head();
}

int kez_wire::is_closed() const { return head != nullptr && same_point(*head, *tail); }

// Only the head is tested: if it already lies at z, the other nodes keep whatever z they have. The
// cached box stores z as 0 and needs no update.
void kez_wire::set_z(double z) {
  if (head == nullptr || std::fabs(head->z - z) < kez_coordinate_tolerance) return;
  for (kez_coords* n = head; n != nullptr; n = n->next) n->z = z;
}

// Labels the nodes present now; link_at_tail does not set the owner of nodes added later.
void kez_wire::set_number(int n) {
  number = n;
  for (kez_coords* node = head; node != nullptr; node = node->next) node->owner = n;
  cursor_to_head();
}

double kez_wire::length() const {
  double sum = 0.0;
  for (const kez_coords* n = head; n != nullptr && n->next != nullptr; n = n->next)
    sum += fm_position::distance(n->point(), n->next->point());
  return sum;
}

// The box is computed once and kept until clear_box, so code that writes node x or y directly has
// to call clear_box afterwards. The caller gets a copy, which outlives the cache.
kez_box kez_wire::box_xy() {
  if (head == nullptr) return kez_box();
  if (box == nullptr) {
    double min_x = head->x, max_x = head->x, min_y = head->y, max_y = head->y;
    for (const kez_coords* n = head->next; n != nullptr; n = n->next) {
      if (n->x < min_x) min_x = n->x;
      if (n->x > max_x) max_x = n->x;
      if (n->y < min_y) min_y = n->y;
      if (n->y > max_y) max_y = n->y;
    }
    box = new kez_box(fm_position(max_x, max_y, 0.0), fm_position(min_x, min_y, 0.0));
  }
  return *box;
}

int kez_wire::boxes_overlap(kez_wire& other) {
  const kez_box mine = box_xy();
  return mine.overlaps_xy(other.box_xy());
}

namespace {
// sign -1 looks for the smallest x, +1 for the largest; x ties within 1e-6 go to the larger y.
int extreme_vertex(const kez_wire& wire, double sign, kez_coords** v, kez_coords** s) {
  if (wire.head == nullptr) return 0;
  kez_coords* best = wire.head;
  for (kez_coords* n = wire.head->next; n != nullptr; n = n->next) {
    const double ahead = sign * (n->x - best->x);
    // The tie test comes first, so a tiny difference in x cannot outvote y. Looking for the
    // leftmost of (0, 0), (0, 5), (3, 2) gives (0, 5). The strict comparison on y keeps the
    // earlier of two equal nodes.
    if (std::fabs(n->x - best->x) < kez_coordinate_tolerance) {
      if (n->y > best->y) best = n;
    } else if (ahead > 0.0) {
      best = n;
    }
  }
  *v = best;
  *s = best == wire.tail ? wire.head->next : best->next;
  return 1;
}

// Unit normal of the corner at v: p is the node before the first node equal to v (before the
// tail when that is the head), s the successor.
kez_unit_vector corner_normal(const kez_wire& wire, const kez_coords* v, const kez_coords* s) {
  const kez_coords* first = wire.head;
  while (first != nullptr && !same_point(*first, *v)) first = first->next;
  const kez_coords* p = first == wire.head ? wire.tail->prev : first->prev;
  if (p == nullptr || s == nullptr) return {};
  const kez_vector in(p->point(), v->point());
  const kez_vector out(v->point(), s->point());
  return kez_unit_vector(cross_product(in, out));
}

bool is_zero(const kez_unit_vector& u) { return u.x == 0.0 && u.y == 0.0 && u.z == 0.0; }
}  // namespace

int kez_wire::leftmost_vertex(kez_coords** v, kez_coords** s) const { return extreme_vertex(*this, -1.0, v, s); }

int kez_wire::rightmost_vertex(kez_coords** v, kez_coords** s) const { return extreme_vertex(*this, 1.0, v, s); }

// An extreme corner of a simple outline is convex, so its turn shows the direction of the whole
// wire, which an inner corner might not. If the left corner is straight, the right one decides;
// the result is a zero vector when both are.
kez_unit_vector kez_wire::plane_normal() const {
  if (count < 3) return {0.0, 0.0, 1.0};
  kez_coords *v = nullptr, *s = nullptr;
  leftmost_vertex(&v, &s);
  const kez_unit_vector normal = corner_normal(*this, v, s);
  if (!is_zero(normal)) return normal;
  rightmost_vertex(&v, &s);
  return corner_normal(*this, v, s);
}

// Only reports the direction: the flag is set even when the answer is 1, so the caller must
// reverse at once, because later calls on the closed wire answer 0 for every axis.
int kez_wire::needs_reversal(const kez_vector& axis) {
  if (!is_closed()) return 1;
  if (oriented) return 0;
  oriented = 1;
  return dot_product(axis, plane_normal().vector()) < kez_zero_product ? 1 : 0;
}

int kez_wire::same_as(kez_wire& other) {
  if (count != other.count) return 0;
  if (box_xy().area_xy() - other.box_xy().area_xy() >= kez_area_tolerance) return 0;
  const kez_vector up(0.0, 0.0, 1.0);
  // With both wires running the same way, one forward walk is enough to compare them.
  if (needs_reversal(up)) reverse();
  if (other.needs_reversal(up)) other.reverse();
  if (head == nullptr || other.head == nullptr) return head == other.head;
  if (same_point_xy(*head, *other.head)) {
    for (const kez_coords *a = head, *b = other.head; a != nullptr && b != nullptr; a = a->next, b = b->next)
      if (!same_point_xy(*a, *b)) return 0;
    return 1;
  }
  // The heads were already found to differ, so the search for this wire's head starts at the
  // second node.
  const kez_coords* match = other.head->next;
  while (match != nullptr && !same_point_xy(*match, *head)) match = match->next;
  if (match == nullptr) return 0;
  const kez_coords* a = head;
  const kez_coords* b = match;
  // At most one round of the other wire: its walk ends on coming back to the match.
  while (true) {
    if (!same_point_xy(*a, *b)) return 0;
    a = a->next;
    if (a == nullptr) return 1;
    // Going on from the tail skips the head, which is the same point. Comparing A, B, C, A with B,
    // C, A, B, the match is the third node; the other wire then gives A, B, C and returns to the
    // match, so the answer is 1.
    b = b->next != nullptr ? b->next : other.head->next;
    if (b == nullptr || b == match) return 1;
  }
}

// The search meets the head first, so the closing point is treated as the head. In A, B, C, A the
// neighbours of A are C and B. A one-node wire returns 1 with both neighbours null.
int kez_wire::vertex_neighbours(const fm_position& p, kez_coords** prev, kez_coords** next) const {
  kez_coords* n = head;
  while (n != nullptr && !same_point(p, *n)) n = n->next;
  if (n == nullptr) return 0;
  *prev = n == head ? tail->prev : n->prev;
  *next = n == tail ? head->next : n->next;
  return 1;
}

int kez_wire::vertex_neighbours(const kez_coords& node, kez_coords** prev, kez_coords** next) const {
  return vertex_neighbours(node.point(), prev, next);
}

int kez_wire::is_neighbour_vertex(const fm_position& p, const kez_coords* n, const kez_wire& other) {
  kez_coords *prev = nullptr, *next = nullptr;
  if (n == nullptr || !other.vertex_neighbours(p, &prev, &next)) return 0;
  // Either neighbour can be null when the other wire has a single node.
  return (prev != nullptr && same_point(*n, *prev)) || (next != nullptr && same_point(*n, *next));
}

// Unlike vertex_neighbours, the wrap does not skip the repeated point: when the head of a closed
// wire is nearest, prev is the tail, at the same place.
kez_coords* kez_wire::nearest_vertex_neighbours(const fm_position& p, kez_coords** prev, kez_coords** next) {
  if (head == nullptr) return nullptr;
  kez_coords* best = nullptr;
  double best_distance = 99999999.0;
  for (kez_coords* n = head; n != nullptr; n = n->next) {
    const double d = fm_position::distance(p, n->point());
    if (d < best_distance) best_distance = d, best = n;
  }
  cursor_to_head();
  // No node was nearer than the starting limit of 99999999; prev and next are then left unwritten.
  if (best == nullptr) return nullptr;
  *prev = best == head ? tail : best->prev;
  *next = best == tail ? head : best->next;
  return best;
}
