// The overlay of two closed wires and the traces of union, common area and difference.
//
// After the overlay every crossing point is a node of both wires. A trace walks the wires node by
// node; at a crossing it leaves along the half-edge next to the way back of its arrival, turning
// counter-clockwise from it for the union (the outer outline) and clockwise for common area and
// difference. Segments a trace has walked are marked used, and a later trace never starts on one;
// a crossing is done once its start candidates are spent, so loops that touch at a crossing are
// each found. Each trace is bounded by twice the node count of both wires, and the search for
// start edges by the number of half-edges; a trace that overruns or finds no way on is dropped.
#include "engine/core/profile_overlay.hpp"

#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/straight_line.hpp"
#include "engine/core/tolerances.hpp"

namespace {

constexpr double kez_two_pi = 2 * std::numbers::pi;

kez_box segment_box(const fm_position& a, const fm_position& b) {
  return kez_box(fm_position(std::fmax(a.x, b.x), std::fmax(a.y, b.y), 0.0),
                 fm_position(std::fmin(a.x, b.x), std::fmin(a.y, b.y), 0.0));
}

double angle_of(const fm_position& from, const fm_position& to) {
  return vector_angle_xy(kez_vector(from, to));
}

// The neighbour of node n in the closed wire, forward or backward, wrapping over the closing node.
kez_coords* step(const kez_wire& w, kez_coords* n, bool forward) {
  if (forward) return (n == w.tail || n->next == nullptr) ? w.head->next : n->next;
  return (n == w.head || n->prev == nullptr) ? w.tail->prev : n->prev;
}

// 1 when a-b is a segment of the wire (either way round).
int shared_segment(const fm_position& a, const fm_position& b, const kez_wire& w) {
  kez_coords *prev = nullptr, *next = nullptr;
  if (!w.vertex_neighbours(a, &prev, &next)) return 0;
  return (prev && same_point(b, *prev)) || (next && same_point(b, *next));
}

double box_area(kez_wire& w) { return w.box_xy().area_xy(); }

int boxes_equal(kez_wire& a, kez_wire& b) {
  const kez_box p = a.box_xy(), q = b.box_xy();
  return std::fabs(p.max_x - q.max_x) < kez_coordinate_tolerance && std::fabs(p.max_y - q.max_y) < kez_coordinate_tolerance &&
         std::fabs(p.min_x - q.min_x) < kez_coordinate_tolerance && std::fabs(p.min_y - q.min_y) < kez_coordinate_tolerance;
}

void append_copy(MCX_Lin_List* list, const kez_wire& w) { lin_append(list, new kez_profile(w)); }

// Appends every node of `nodes` that lies on a segment of `on` (within its box) and is not yet
// among the points.
void add_nodes_on_segments(kez_wire& nodes, kez_wire& on, std::vector<fm_position>& points) {
  const kez_box box = on.box_xy();
  for (const kez_coords* n = nodes.head; n; n = n->next) {
    if (n->x < box.min_x - 1e-5 || n->x > box.max_x + 1e-5 || n->y < box.min_y - 1e-5 || n->y > box.max_y + 1e-5)
      continue;
    const fm_position p = n->point();
    bool hit = false;
    for (const kez_coords* a = on.head; a && a->next && !hit; a = a->next)
      hit = point_on_segment(fm_position(p.x, p.y, a->z), a->point(), a->next->point()) != 0;
    if (!hit) continue;
    bool known = false;
    for (const fm_position& q : points) known = known || (std::fabs(q.x - p.x) < kez_coordinate_tolerance && std::fabs(q.y - p.y) < kez_coordinate_tolerance);
    if (!known) points.push_back(p);
  }
}

// One boolean operation in work: the two wires, their crossings and the used half-edges.
struct overlay {
  kez_wire* self;
  kez_wire* other;
  bool forward_other;  // the difference walks other backwards
  bool ascending;      // union: turn counter-clockwise from the way back
  std::vector<fm_position> crossings;
  std::vector<int> done;
  int passed = 0;
  std::set<std::pair<const kez_wire*, const kez_coords*>> used;  // (wire, segment start node)
  bool self_is_larger = true;

  overlay(kez_wire& a, kez_wire& b, bool forward_b, bool asc)
      : self(&a), other(&b), forward_other(forward_b), ascending(asc) {}

  kez_wire* larger() const { return self_is_larger ? self : other; }
  kez_wire* smaller() const { return self_is_larger ? other : self; }
  kez_wire* partner(const kez_wire* w) const { return w == self ? other : self; }
  bool forward_on(const kez_wire* w) const { return w == self || forward_other; }
  int bound() const { return 2 * (self->count + other->count) + 2; }

  int crossing_at(const fm_position& p) const {
    for (std::size_t i = 0; i < crossings.size(); ++i)
      if (same_point(p, crossings[i])) return static_cast<int>(i);
    return -1;
  }
  void mark_done(int i) {
    if (i < 0 || done[i]) return;
    done[i] = 1;
    ++passed;
  }
  bool all_passed() const { return passed >= static_cast<int>(crossings.size()); }

  // A segment is named by its start node in the wire's own order (the head, not the tail).
  static std::pair<const kez_wire*, const kez_coords*> segment_key(const kez_wire* w, kez_coords* n, kez_coords* m,
                                                                   bool forward) {
    const kez_coords* s = forward ? n : m;
    return {w, s == w->tail ? w->head : s};
  }
  void mark_used(const kez_wire* w, kez_coords* n, kez_coords* m, bool forward) {
    used.insert(segment_key(w, n, m, forward));
  }
  bool is_used(const kez_wire* w, kez_coords* n, kez_coords* m, bool forward) const {
    return used.count(segment_key(w, n, m, forward)) != 0;
  }

  void build();
  int leave(const fm_position& from, const fm_position& at, kez_wire** w, kez_coords** n, kez_coords** m);
  kez_profile* trace(kez_wire* w, kez_coords* n0, kez_coords* n1);
};

// Collects the crossings on the wire with the larger box (this wire when the areas tie), drops
// those where the wires run together, and inserts the rest into both wires.
void overlay::build() {
  kez_wire* collector = self;
  kez_wire* collected = other;
  self_is_larger = box_area(*self) >= box_area(*other);
  if (!self_is_larger) std::swap(collector, collected);
  std::vector<fm_position> points;
  int overlap = 0;
  collector->collect_crossings(*collected, points, &overlap);
  if (overlap) {
    // A node inside a run of collinear segments of both wires crosses no segment's line.
    add_nodes_on_segments(*collected, *collector, points);
    add_nodes_on_segments(*collector, *collected, points);
  }
  const double z = other->head ? other->head->z : 0.0;
  std::vector<fm_position> kept;
  for (fm_position p : points) {
    p.z = z;
    kez_coords *prev = nullptr, *next = nullptr;
    if (collector->vertex_neighbours(p, &prev, &next) && prev && next &&
        kez_wire::is_neighbour_vertex(p, prev, *collected) && kez_wire::is_neighbour_vertex(p, next, *collected))
      continue;  // the wires run together through this node
    kept.push_back(p);
  }
  for (const fm_position& p : kept) {
    self->insert_point(p);
    other->insert_point(p);
  }
  // Taken from the end of the list, as the crossing records were made.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    if (!collector->find_node(*it)) continue;
    crossings.push_back(*it);
    done.push_back(0);
  }
}

// The leaving half-edge at the crossing `at`, reached from `from`: on wire *w from node *n to *m.
// 0 when there is no way on.
int overlay::leave(const fm_position& from, const fm_position& at, kez_wire** w, kez_coords** n, kez_coords** m) {
  const double back = angle_of(at, from);
  double best = 0.0;
  bool found = false;
  for (kez_wire* candidate : {self, other}) {
    kez_coords* node = candidate->find_node(at);
    if (!node) continue;
    const bool forward = forward_on(candidate);
    kez_coords* next = step(*candidate, node, forward);
    if (!next || same_point(*node, *next)) continue;
    double delta = angle_of(at, next->point()) - back;
    while (delta < 0.0) delta += kez_two_pi;
    while (delta >= kez_two_pi) delta -= kez_two_pi;
    // A half-edge along the way back is the wire folding back on itself: skipped.
    if (delta < kez_angle_tolerance || delta > kez_two_pi - kez_angle_tolerance) continue;
    const double key = ascending ? delta : kez_two_pi - delta;
    if (!found || key < best - 1e-9) {
      best = key;
      found = true;
      *w = candidate;
      *n = node;
      *m = next;
    }
  }
  return found ? 1 : 0;
}

// A loop from n0 -> n1 on w back to n0; null when it overruns or finds no way on.
kez_profile* overlay::trace(kez_wire* w, kez_coords* n0, kez_coords* n1) {
  auto* loop = new kez_profile();
  const fm_position start = n0->point();
  kez_coords* p = n0;
  kez_coords* q = n1;
  mark_used(w, p, q, forward_on(w));
  loop->add_segment_nodes(*p, *q);
  for (int steps = 0; steps < bound(); ++steps) {
    if (same_point(start, *q)) return loop;
    kez_wire* next_wire = w;
    kez_coords* from = q;
    kez_coords* to = nullptr;
    const int x = crossing_at(q->point());
    if (x >= 0) {
      if (!leave(p->point(), q->point(), &next_wire, &from, &to)) break;
    } else {
      to = step(*w, q, forward_on(w));
    }
    mark_used(next_wire, from, to, forward_on(next_wire));
    loop->add_segment_nodes(*from, *to);
    w = next_wire;
    p = from;
    q = to;
  }
  delete loop;
  return nullptr;
}

// The first segment of w, or the one two further on when the single crossing lies at its ends.
void first_test_segment(kez_wire& w, const std::vector<fm_position>& crossings, fm_position* a, fm_position* b) {
  kez_coords* s = w.head;
  if (crossings.size() == 1 && s && s->next &&
      (same_point(crossings[0], *s) || same_point(crossings[0], *s->next)))
    s = step(w, step(w, s, true), true);
  *a = s->point();
  *b = step(w, s, true)->point();
}

int first_segment_inside(kez_wire& w, const std::vector<fm_position>& crossings, const kez_wire& of) {
  fm_position a, b;
  first_test_segment(w, crossings, &a, &b);
  return kez_wire::segment_side_inside(a, b, of);
}

bool usable(const kez_wire& w) { return w.count >= 4 && w.is_closed(); }

}  // namespace

void kez_wire::segment_crossings(const fm_position& s1, const fm_position& s2, std::vector<fm_position>& points) {
  const kez_box other_box = segment_box(s1, s2);
  const fm_straight other_line = fm_straight::from_points(s1, s2);
  for (const kez_coords* a = head; a && a->next; a = a->next) {
    const kez_coords* b = a->next;
    if (!segment_box(a->point(), b->point()).overlaps_rect_xy(other_box.max_x, other_box.max_y, other_box.min_x, other_box.min_y))
      continue;
    fm_position x;
    if (!fm_straight::intersect_xy(fm_straight::from_points(a->point(), b->point()), other_line, x)) continue;
    x.z = a->z;
    if (!point_on_segment(x, a->point(), b->point())) continue;
    if (!point_on_segment(fm_position(x.x, x.y, s1.z), s1, s2)) continue;
    bool known = false;
    for (const fm_position& p : points) known = known || same_point(p, x);
    if (!known) points.push_back(x);
  }
}

int kez_wire::collect_crossings(kez_wire& other, std::vector<fm_position>& points, int* overlap) {
  *overlap = boxes_overlap(other);
  if (!*overlap) return 0;
  const kez_box mine = box_xy();
  for (const kez_coords* a = other.head; a && a->next; a = a->next) {
    if (!segment_box(a->point(), a->next->point()).overlaps_xy(mine)) continue;
    segment_crossings(a->point(), a->next->point(), points);
  }
  return 1;
}

int kez_wire::segment_side_inside(const fm_position& a, const fm_position& b, const kez_wire& wire) {
  double dx = -(b.y - a.y), dy = b.x - a.x;
  const double len = std::hypot(dx, dy);
  if (len > 0.0) dx /= len, dy /= len;
  else dx = 1.0, dy = 0.0;
  return point_in_profile(wire, kez_vector(dx, dy, 0.0), fm_position((a.x + b.x) / 2, (a.y + b.y) / 2, 0.0));
}

// Whether a loop is kept goes by its nodes once its collinear points are gone; the loop itself
// loses only the nodes on the line through their neighbours, so that its outline stays where the
// two wires put it (dropped by the collinear test, the nodes of short segments would move it by
// more than any tolerance, and the cutter with it).
void kez_wire::finish_loop(kez_profile* profile, MCX_Lin_List* list) {
  kez_profile reduced(*profile);
  if (reduced.count > 3) reduced.remove_collinear();
  if (reduced.count > 3) {
    profile->remove_straight_nodes();
    lin_append(list, profile);
  } else {
    delete profile;
  }
}

int kez_wire::unite(kez_wire& other, MCX_Lin_List* list, int keep_apart_flag) {
  const int on_entry = list->count;
  if (!usable(*this) || !usable(other)) return 0;
  if (same_as(other)) {
    append_copy(list, *this);
    return 1;
  }
  if (!boxes_overlap(other)) {
    if (keep_apart_flag) return 0;
    append_copy(list, *this);
    append_copy(list, other);
    return 1;
  }
  overlay o(*this, other, true, true);
  o.build();
  kez_wire* big = o.larger();
  kez_wire* small = o.smaller();
  if (o.crossings.size() < 2) {
    if (first_segment_inside(*small, o.crossings, *big)) {
      append_copy(list, *big);
      return 1;
    }
    if (keep_apart_flag) return 0;
    append_copy(list, *big);
    append_copy(list, *small);
    return 1;
  }
  // The outline starts at the leftmost vertex of the two wires, which lies on it.
  kez_coords *bv = nullptr, *bs = nullptr, *sv = nullptr, *ss = nullptr;
  big->leftmost_vertex(&bv, &bs);
  small->leftmost_vertex(&sv, &ss);
  bool on_big = true;
  if (std::fabs(bv->x - sv->x) >= kez_coordinate_tolerance)
    on_big = bv->x < sv->x;
  else if (std::fabs(bv->y - sv->y) >= kez_coordinate_tolerance)
    on_big = bv->y > sv->y;
  else
    on_big = !segment_side_inside(bv->point(), bs->point(), *small);
  kez_profile* loop = on_big ? o.trace(big, bv, bs) : o.trace(small, sv, ss);
  if (loop) finish_loop(loop, list);
  return list->count > on_entry ? 1 : 0;
}

int kez_wire::common_area(kez_wire& other, MCX_Lin_List* list) {
  const int on_entry = list->count;
  if (!usable(*this) || !usable(other)) return 0;
  if (same_as(other)) {
    append_copy(list, *this);
    return 1;
  }
  if (!boxes_overlap(other)) return 0;
  overlay o(*this, other, true, false);
  o.build();
  if (o.crossings.size() < 2) {
    if (!first_segment_inside(*o.smaller(), o.crossings, *o.larger())) return 0;
    append_copy(list, *o.smaller());
    return 1;
  }
  bool traced = false;
  const int searches = 4 * static_cast<int>(o.crossings.size()) + 1;
  for (int round = 0; round < searches && !o.all_passed(); ++round) {
    kez_wire* w = nullptr;
    kez_coords *n = nullptr, *m = nullptr;
    for (std::size_t i = 0; i < o.crossings.size() && !w; ++i) {
      if (o.done[i]) continue;
      for (kez_wire* candidate : {this, &other}) {
        kez_coords* node = candidate->find_node(o.crossings[i]);
        if (!node) continue;
        kez_coords* next = step(*candidate, node, true);
        if (o.is_used(candidate, node, next, true)) continue;
        o.mark_used(candidate, node, next, true);
        if (shared_segment(node->point(), next->point(), *o.partner(candidate))) continue;
        if (!segment_side_inside(node->point(), next->point(), *o.partner(candidate))) continue;
        w = candidate, n = node, m = next;
        break;
      }
      if (!w) o.mark_done(static_cast<int>(i));
    }
    if (!w) {
      if (!traced && boxes_equal(*this, other)) append_copy(list, *this);
      break;
    }
    traced = true;
    if (kez_profile* loop = o.trace(w, n, m)) finish_loop(loop, list);
  }
  return list->count > on_entry ? 1 : 0;
}

std::int16_t kez_wire::subtract(kez_wire& other, MCX_Lin_List* list, int nested_flag, int cleanup) {
  const int on_entry = list->count;
  if (!usable(*this) || !usable(other)) return 2;
  if (same_as(other)) return 2;
  if (!boxes_overlap(other)) {
    append_copy(list, *this);
    return 1;
  }
  overlay o(*this, other, false, false);
  o.build();
  if (o.crossings.size() < 2) {
    if (first_segment_inside(*this, o.crossings, other)) return 2;
    if (first_segment_inside(other, o.crossings, *this)) return nested_flag == 1 ? 1 : 2;
    append_copy(list, *this);
    return 1;
  }
  bool traced = false;
  const int searches = 4 * static_cast<int>(o.crossings.size()) + 1;
  for (int round = 0; round < searches && !o.all_passed(); ++round) {
    kez_coords *n = nullptr, *m = nullptr;
    for (std::size_t i = 0; i < o.crossings.size() && !n; ++i) {
      if (o.done[i]) continue;
      kez_coords* x = find_node(o.crossings[i]);
      if (!x) {
        o.mark_done(static_cast<int>(i));
        continue;
      }
      // This wire's segments before and after the crossing, in the wire's own order.
      const std::pair<kez_coords*, kez_coords*> sides[2] = {{step(*this, x, false), x}, {x, step(*this, x, true)}};
      int spent = 0;
      for (const auto& [a, b] : sides) {
        if (o.is_used(this, a, b, true)) {
          ++spent;
          continue;
        }
        o.mark_used(this, a, b, true);
        ++spent;
        if (shared_segment(a->point(), b->point(), other)) continue;
        if (segment_side_inside(a->point(), b->point(), other)) continue;
        n = a, m = b;
        break;
      }
      if (!n && spent == 2) o.mark_done(static_cast<int>(i));
    }
    if (!n) {
      if (traced) break;
      // No way into the crossings: this wire lies inside or along other.
      for (kez_coords* a = head; a && a->next; a = a->next) {
        if (shared_segment(a->point(), a->next->point(), other)) continue;
        if (segment_side_inside(a->point(), a->next->point(), other)) return 2;
        append_copy(list, *this);
        return 1;
      }
      return 2;
    }
    traced = true;
    kez_profile* loop = o.trace(this, n, m);
    if (!loop) continue;
    if (list->count == on_entry || (!loop->same_as(*this) && !loop->same_as(other))) {
      if (cleanup)
        finish_loop(loop, list);
      else if (loop->count >= 2)
        lin_append(list, loop);
      else
        delete loop;
    } else {
      delete loop;
    }
  }
  if (!traced || list->count == on_entry) return 2;
  return 1;
}
