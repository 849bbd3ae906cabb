#include "pocket/pkt_chain.hpp"

#include <cmath>
#include <map>
#include <vector>

#include "pocket/chain_list.hpp"
#include "pocket/pkt_params.hpp"

void PktChain::reverse() {
  for (int i = 0; i < input.count; ++i) {
    PktSegment* s = lin_at<PktSegment>(input, i);
    if (s->curve) {
      s->curve->reverse();
      s->refresh_box();
    }
  }
  std::vector<void*> items;
  while (input.count) items.push_back(input.lin_pop());
  for (void* item : items) input.lin_append(item);
}

void PktChain::split_all() {
  pieces.lin_clear();
  for (int i = 0; i < offsets.count; ++i)
    lin_at<PktSegment>(offsets, i)->split_at_intersections(pieces);
}

void PktChain::remove_reversed_arcs() {
  if (!pkt_param_get_flag("remove_rev_arc")) return;
  MFR_Lin_List& list = pieces;
  auto at = [&](int i) { return lin_at<PktSegment>(list, i); };
  const int n = list.count;
  for (int i = 0; i < n; ++i) {
    PktSegment* p = at(i);
    if (p->curve && p->curve->kind() == 1 && p->mark != 0) {
      p->flagged = 1;
      at((i + n - 1) % n)->flagged = 1;
      at((i + 1) % n)->flagged = 1;
    }
  }
  for (int i = 0; i < list.count;) {
    const int c = list.count;
    PktSegment* p = at(i);
    if (p->flagged && at((i + c - 1) % c)->flagged && at((i + 1) % c)->flagged) {
      list.lin_remove_at(i);
      delete p;
    } else {
      ++i;
    }
  }
  // A bridge takes its predecessor's count: the walk has counted the crossings of the pieces it
  // stands in for.
  auto bridge = [&](PktSegment* a, PktSegment* b) {
    auto* s = new PktSegment(new PktLine(a->end(), b->start()), 1, 0);
    s->chain = this;
    s->counter = a->counter;
    s->counter_set = a->counter_set;
    return s;
  };
  for (int i = 0; i < list.count - 1;) {
    if (at(i)->flagged && at(i + 1)->flagged) {
      list.lin_insert_at(bridge(at(i), at(i + 1)), i + 1);
      i += 2;
    } else {
      ++i;
    }
  }
  if (list.count > 0) {
    PktSegment* last = at(list.count - 1);
    PktSegment* first = at(0);
    if (last->flagged && first->flagged) list.lin_append(bridge(last, first));
  }
}

int arc_interior_points(const PktArc& arc, int n, mw_vector** out) {
  if (n < 2) return 0;
  const double a0 = vector_angle_2pi(arc.start.y - arc.centre.y, arc.start.x - arc.centre.x);
  const double sweep = arc_sweep(arc);
  const double step = arc.direction == 1 ? -sweep / n : sweep / n;
  auto* points = new mw_vector[static_cast<std::size_t>(n - 1)];
  for (int k = 1; k < n; ++k) {
    const double a = a0 + k * step;
    points[k - 1] = mw_vector(arc.centre.x + arc.radius * std::cos(a),
                              arc.centre.y + arc.radius * std::sin(a), 0.0);
  }
  *out = points;
  return 1;
}

void PktChain::chord_copy(MFR_Lin_List& elements, MFR_Lin_List& chords) {
  for (int i = 0; i < input.count; ++i) {
    PktSegment* s = lin_at<PktSegment>(input, i);
    if (!s->curve || s->curve->kind() != 1) {
      elements.lin_append(s);
      continue;
    }
    const auto& arc = static_cast<const PktArc&>(*s->curve);
    mw_vector* p = nullptr;
    arc_interior_points(arc, 5, &p);
    const mw_vector corners[6] = {arc.start, p[0], p[1], p[2], p[3], arc.end};
    delete[] p;
    for (int k = 0; k < 5; ++k) {
      auto* chord = new PktSegment(new PktLine(corners[k], corners[k + 1]), 0, 0);
      elements.lin_append(chord);
      chords.lin_append(chord);
    }
  }
}

int PktChain::orientation(int* out) {
  if (input.count == 0) return 0;
  if (input.count == 1) {
    PktSegment* s = lin_at<PktSegment>(input, 0);
    if (!s->curve || s->curve->kind() != 2) return 0;
    *out = static_cast<const PktCircle*>(s->curve)->direction;
    return 1;
  }
  const double tol = pkt_point_tol;
  MFR_Lin_List elements, chords;
  chord_copy(elements, chords);
  mw_vector best(-1e6, -1e6, 0);
  int b = -1;
  for (int i = 0; i < elements.count; ++i) {
    const mw_vector e = lin_at<PktSegment>(elements, i)->end();
    if (e.x > best.x + tol || (std::fabs(e.x - best.x) < tol && e.y > best.y + tol)) {
      best = e;
      b = i;
    }
  }
  if (b < 0) b = 0;
  PktSegment* sb = lin_at<PktSegment>(elements, b);
  PktSegment* sn = lin_at<PktSegment>(elements, (b + 1) % elements.count);
  const mw_vector t1 = sb->curve->tangent_at(sb->end());
  const mw_vector t2 = sn->curve->tangent_at(sn->start());
  *out = t1.cross(t2).z <= -tol ? 1 : 2;
  while (chords.count) delete static_cast<PktSegment*>(chords.lin_pop());
  return 1;
}

namespace {

// The input elements of the chain list's chains that come closer than their offset distance to both
// test points: boundaries by their offset distance, islands by the island allowance.
int closeness(const mw_vector& S, const mw_vector& mid) {
  int count = 0;
  if (!pkt_chain_list) return 0;
  MFR_Lin_List& chains = pkt_chain_list->working;
  for (int q = 0; q < chains.count; ++q) {
    PktChain* Q = lin_at<PktChain>(chains, q);
    const double r = Q->kind == 0 ? Q->offset_distance : pkt_island_allowance;
    PktCircle at_start(S, r, 1);
    PktCircle at_mid(mid, r, 1);
    for (int i = 0; i < Q->input.count; ++i) {
      PktSegment* X = lin_at<PktSegment>(Q->input, i);
      if (!X->curve) continue;
      const int c1 = at_start.intersect(*X->curve);
      if (c1 != 1 && c1 != 4) continue;
      const int c2 = at_mid.intersect(*X->curve);
      if (c2 == 1 || c2 == 4) ++count;
    }
  }
  return count;
}

// The reference piece of the pieces with one counter: the first, unless a later line is
// longer.
struct level_reference {
  PktSegment* piece = nullptr;
  double length = 0.0;

  void offer(PktSegment* p) {
    if (!piece) {
      piece = p;
      length = p->curve->length();
    } else if (p->curve->kind() == 0 && p->curve->length() > length) {
      piece = p;
      length = p->curve->length();
    }
  }
};

// Counter levels tried, from the lowest, for one whose piece lies at the distance.
constexpr int levels_tried = 8;
// How far beside a piece, away from its input, its test points lie for that: a hair more
// than the tolerance within which a circle only touches an element.
constexpr double beside_piece = 1e-5;

// A point beside the piece at t, on the side away from the input element it was offset from
// (the side byte names the side the input lies on).
mw_vector beside(const PktSegment& p, double t) {
  const mw_vector q = p.curve->point_at(t);
  const mw_vector u = p.curve->tangent_at(q);
  const mw_vector left(-u.y, u.x, 0.0);
  const double away = p.side == 2 ? -beside_piece : beside_piece;
  return q + left * away;
}

}  // namespace

void PktChain::calibrate_counters() {
  if (pieces.count == 0) return;
  std::map<int, level_reference> levels, unmarked;
  for (int i = 0; i < pieces.count; ++i) {
    PktSegment* p = lin_at<PktSegment>(pieces, i);
    levels[p->counter].offer(p);
    if (p->mark == 0) unmarked[p->counter].offer(p);
  }
  auto shift_all = [&](int by) {
    for (int i = 0; i < pieces.count; ++i) {
      PktSegment* p = lin_at<PktSegment>(pieces, i);
      p->counter = pkt_saturate_counter(p->counter + by);
    }
  };
  // The lowest counter usually lies on the offset, but on a tangled outline a loop of the
  // offsets turned the other way can hold lower ones inside the band the distance cuts off.
  // The offset's counter is the lowest one whose piece has no input element closer to it just
  // beside it, on the side away from its input (so that a piece at the distance from one
  // element but inside the band of another is not taken for the offset).
  int tried = 0;
  for (const auto& [level, ref] : unmarked) {
    if (tried++ == levels_tried) break;
    if (closeness(beside(*ref.piece, 0.0), beside(*ref.piece, 0.5)) == 0) {
      shift_all(-level);
      return;
    }
  }
  // None does (the offset may have vanished): the lowest counter's piece counts the input
  // elements it comes too close to.
  const int min = levels.begin()->first;
  PktSegment* ref = levels.begin()->second.piece;
  const mw_vector S = ref->start(), E = ref->end();
  shift_all(closeness(S, mw_vector((S.x + E.x) / 2, (S.y + E.y) / 2, 0.0)) - min);
}
