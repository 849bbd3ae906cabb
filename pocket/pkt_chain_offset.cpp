// Offsetting a chain: every element on its own, then the corners between consecutive offsets
// are closed with arcs or short bridges, or trimmed back to their crossing.
#include <cmath>
#include <vector>

#include "engine/core/tolerances.hpp"
#include "pocket/chain_offset_run.hpp"
#include "pocket/pkt_intersect.hpp"
#include "pocket/pkt_params.hpp"

PKT_POOL_DEFINE(PktChain)

void drop_offset(PktSegment* s) {
  if (!s) return;
  if (s->input_segment && s->input_segment->offset_segment == s)
    s->input_segment->offset_segment = nullptr;
  delete s;
}

void remove_near_end(MFR_Lin_List& list, const void* item) {
  for (int i = list.count - 1; i >= 0; --i)
    if (list.lin_item(i) == item) {
      list.lin_remove_at(i);
      return;
    }
}

PktCurve* sub_curve(const PktCurve& c, const mw_vector& from, const mw_vector& to) {
  if (c.kind() == 1) {
    const auto& arc = static_cast<const PktArc&>(c);
    return new PktArc(from, to, arc.centre, arc.direction);
  }
  return new PktLine(from, to);
}

namespace {

PktSegment* new_line(const mw_vector& p, const mw_vector& q, int mark) {
  return new PktSegment(new PktLine(p, q), mark, 0);
}

// Direction of travel of an offset element at one of its ends, as an angle.
double travel_angle(const PktSegment& s, const mw_vector& p, bool backwards) {
  if (s.curve->kind() == 0) {
    const mw_vector d = s.end() - s.start();
    const double a = std::atan2(d.y, d.x);
    return backwards ? a + pkt_pi : a;
  }
  const auto& arc = static_cast<const PktArc&>(*s.curve);
  const double radial = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x);
  const bool plus = backwards ? arc.direction == 1 : arc.direction == 2;
  return plus ? radial + pkt_half_pi : radial - pkt_half_pi;
}

double distance(const mw_vector& p, const mw_vector& q) { return std::hypot(p.x - q.x, p.y - q.y); }

}  // namespace

void bridge_small_gap(PktSegment* a, PktSegment* b, double d, int side, MFR_Lin_List& list) {
  const mw_vector P = a->end(), Q = b->start();
  if (mw_vector::equals(P, Q)) return;
  const mw_vector t1 = a->curve->tangent_at(P), t2 = b->curve->tangent_at(Q);
  std::vector<mw_vector> points;
  if (1 - t1.dot(t2) < kez_zero_product) {
    points = {P, Q};
  } else {
    const double a1 = travel_angle(*a, P, false), a2 = travel_angle(*b, Q, true);
    const mw_vector E1(P.x + d * std::cos(a1), P.y + d * std::sin(a1), P.z);
    const mw_vector E2(Q.x + d * std::cos(a2), Q.y + d * std::sin(a2), Q.z);
    points = {P, E1, E2, Q};
    if (!(t1.dot(t2) < -pkt_point_tol)) {
      int n = 0;
      const int code = intersect_line_line(P, E1, Q, E2, &n);
      if (code != 0 && n == 1) points = {P, mw_vector(pkt_inter_points[0].x, pkt_inter_points[0].y, P.z), Q};
    }
  }
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    PktSegment* s = new_line(points[k], points[k + 1], 0);
    s->set_side(side);
    list.lin_append(s);
  }
}

PktSegment* offset_run::replacement(PktCurve* c, PktSegment* input) {
  auto* s = new PktSegment(c, 0, 0);
  s->set_side(side);
  s->input_segment = input;
  if (input) input->offset_segment = s;
  return s;
}

void offset_run::join(PktSegment* B, PktSegment* Bp) {
  if (!Ap && !laid.empty()) Ap = laid.back();
  if (!Ap) {
    // A trim left nothing to join from: B' opens the contour.
    Bp->refresh_box();
    append(Bp);
    A = B;
    Ap = Bp;
    return;
  }
  const int ct = A->corner_type(*B, side, chain);
  const mw_vector V = A->end();
  PktSegment* corner = nullptr;
  if (ct == 0) {
    auto* arc = new PktArc(Ap->end(), Bp->start(), V, side == 1 ? 2 : 1);
    if (arc->length() < shortest_corner_arc) {
      delete arc;
      MFR_Lin_List bridge;
      bridge_small_gap(Ap, Bp, d, side, bridge);
      // Each bridge line is settled like a corner arc: where the offsets of a swallowtail
      // meet again, the later one can cross the earlier on a bridge line.
      for (int k = 0; k < bridge.count; ++k) {
        append(lin_at<PktSegment>(bridge, k));
        settle();
      }
      bridge.lin_clear();
    } else {
      corner = new PktSegment(arc, 0, 0);
    }
  } else if (ct == 1 && !trim(B, &Bp)) {
    corner = connector(Ap->end(), Bp->start(), V);
  }
  if (corner) {
    append_corner(corner);
    settle();
  }
  if (Bp) {
    Bp->refresh_box();
    append(Bp);
    settle();
    Ap = laid.back();
  }
  A = B;
}

void offset_run::trim_closing(PktSegment* H, PktSegment* G) {
  MFR_Lin_List& offsets = chain.offsets;
  const int n = pkt_inter_count;
  if (n <= 0) return;
  mw_vector m0(pkt_inter_points[0].x, pkt_inter_points[0].y, 0);
  const mw_vector m1(pkt_inter_points[1].x, pkt_inter_points[1].y, 0);
  PktCurve* new_h = nullptr;
  PktCurve* new_g = nullptr;
  if (n == 1) {
    // A crossing at an end of the pair drops that element whole; the other then meets its
    // neighbour exactly rather than within the tolerance.
    if (mw_vector::equals(m0, H->start())) m0 = H->start();
    else if (mw_vector::equals(m0, G->end())) m0 = G->end();
    if (!mw_vector::equals(m0, H->start())) new_h = sub_curve(*H->curve, H->start(), m0);
    if (!mw_vector::equals(m0, G->end())) new_g = sub_curve(*G->curve, m0, G->end());
  } else if (chain.input.count == 2) {
    new_h = sub_curve(*H->curve, m1, m0);
    new_g = sub_curve(*G->curve, m0, m1);
  }
  PktSegment* h_input = H->input_segment;
  PktSegment* g_input = G->input_segment;
  remove_near_end(offsets, H);
  offsets.lin_remove_item(G);
  drop_offset(H);
  drop_offset(G);
  if (new_h) offsets.lin_append(replacement(new_h, h_input));
  if (new_g) offsets.lin_insert_at(replacement(new_g, g_input), 0);
}

PktSegment* offset_run::connector(const mw_vector& from, const mw_vector& to,
                                  const mw_vector& V) const {
  PktCurve* c = pkt_param_get_flag("insert_arc")
                    ? static_cast<PktCurve*>(new PktArc(from, to, V, side == 1 ? 1 : 2))
                    : new PktLine(from, to);
  return new PktSegment(c, 1, 0);
}

// Ends more than 0.1 apart are joined by a marked arc about the vertex; closer ends by the
// same marked connector as any other overlapping corner.  (Unmarked lines through the foot of
// a perpendicular, as once used here, leave the band that the offsets of the two corner
// elements cut off, and the crossing counts of every piece they cross went wrong.)
PktSegment* offset_run::bridge_closing(PktSegment* H, PktSegment* G, const mw_vector& V) {
  if (distance(H->end(), G->start()) > 0.1)
    return new PktSegment(new PktArc(H->end(), G->start(), V, side == 1 ? 1 : 2), 1, 0);
  return connector(H->end(), G->start(), V);
}

void offset_run::close() {
  MFR_Lin_List& input = chain.input;
  PktSegment* L = static_cast<PktSegment*>(input.last());
  const int ct = (L && F && L->curve && F->curve) ? L->corner_type(*F, side, chain) : 2;
  if (ct != 0 && ct != 1) return;
  // H: the offset nearest before the end; G: the offset nearest after F.
  PktSegment* H = nullptr;
  for (int i = input.count - 1; i >= 0 && !H; --i) {
    PktSegment* e = lin_at<PktSegment>(input, i);
    if (e->offset_segment && e->offset_segment->curve) H = e->offset_segment;
  }
  PktSegment* G = nullptr;
  int f_index = 0;
  input.lin_find(F, &f_index);
  for (int i = f_index; i < input.count && !G; ++i) G = lin_at<PktSegment>(input, i)->offset_segment;
  if (!H || !G) return;
  const mw_vector V = L->end();
  PktSegment* closing = nullptr;
  if (ct == 0) {
    closing = new PktSegment(new PktArc(H->end(), G->start(), V, side == 1 ? 2 : 1), 0, 0);
  } else if (H != G) {
    if (G->curve->intersect(*H->curve) == 1)
      trim_closing(H, G);
    else
      closing = bridge_closing(H, G, V);
  }
  if (!closing) return;
  if (mw_vector::equals(closing->start(), closing->end())) {
    delete closing;
    return;
  }
  closing->set_side(side);
  chain.offsets.lin_append(closing);
}

void PktChain::free_offsets() {
  while (offsets.count) drop_offset(static_cast<PktSegment*>(offsets.lin_pop()));
}

int PktChain::offset(double d, int side) {
  const double tol = pkt_point_tol;
  offsets.lin_clear();
  if (std::fabs(d) < tol) {
    for (int i = 0; i < input.count; ++i) {
      PktSegment* s = lin_at<PktSegment>(input, i)->offset(d, side);
      if (!s->curve) {
        drop_offset(s);
        continue;
      }
      s->chain = this;
      offsets.lin_append(s);
    }
    return 1;
  }
  offset_distance = d;
  if (input.count == 1 && lin_at<PktSegment>(input, 0)->curve &&
      lin_at<PktSegment>(input, 0)->curve->kind() == 0)
    return 0;

  offset_run run(*this, d, side);
  int first = 0;
  for (; first < input.count; ++first) {
    PktSegment* e = lin_at<PktSegment>(input, first);
    if (!e->curve) continue;
    PktSegment* s = e->offset(d, side);
    if (s->curve) {
      run.b_index = first;
      run.B = e;
      run.append(s);
      run.A = e;
      run.Ap = s;
      break;
    }
    drop_offset(s);
  }
  if (first == input.count) return 0;
  run.F = run.A;

  if (input.count > 1) {
    for (int i = first + 1; i < input.count; ++i) {
      PktSegment* B = lin_at<PktSegment>(input, i);
      if (!B->curve) continue;
      run.b_index = i;
      run.B = B;
      PktSegment* Bp = B->offset(d, side);
      if (!Bp->curve) {
        drop_offset(Bp);
        run.A = B;
        continue;
      }
      run.join(B, Bp);
    }
    run.close();
  }
  for (int i = 0; i < offsets.count; ++i) lin_at<PktSegment>(offsets, i)->chain = this;
  return 1;
}
