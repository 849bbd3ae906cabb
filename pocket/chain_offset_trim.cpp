// The crossing search at an overlapping corner of a chain offset: B' is cut back to where it
// crosses the latest offset element it crosses, and the elements it passes over are dropped.
//
// The search looks only at earlier elements whose boxes reach B' (through the box stack), and
// not further back along the input than a few turns of the offset distance.  It drops what it
// passes over only when all of it lies within the distance of input elements other than the
// ones it keeps its distance from: on a dense or noisy outline an element it would pass over
// can lie deeper than the ones it crosses, and dropping that one loses a stretch of the
// offset.  Under that proof it may also pass over the arcs of earlier corners, which on such
// outlines stand at every other vertex.  It never goes back past the offset of an input arc,
// nor trims an arc it meets first.  When it may not drop what it passed, it gives up and the
// corner gets its marked connector; loop assembly then sorts the crossings out.
#include <algorithm>
#include <cmath>

#include "pocket/capsule_cover.hpp"
#include "pocket/chain_offset_run.hpp"
#include "pocket/pkt_intersect.hpp"

namespace {

// How far back along the input the search goes: in input length, as many offset distances,
// and in input elements.
constexpr double search_reach_in_distances = 2 * pkt_pi;
constexpr int search_reach_in_elements = 512;
// Input elements on either side of an element's own that may show it lies too close.
constexpr int cover_window = 8;

bool unmarked_arc(const PktSegment* s) { return s->curve->kind() == 1 && s->mark == 0; }
// An unmarked arc that offsets an input arc; the arcs of corners have no input element.
bool offset_of_arc(const PktSegment* s) { return unmarked_arc(s) && s->input_segment; }

}  // namespace

offset_run::offset_run(PktChain& c, double distance, int offset_side)
    : chain(c), d(distance), side(offset_side) {
  reach.reserve(static_cast<std::size_t>(c.input.count) + 1);
  double sum = 0.0;
  for (int i = 0; i < c.input.count; ++i) {
    reach.push_back(sum);
    const PktSegment* e = lin_at<PktSegment>(c.input, i);
    if (e->curve) sum += e->curve->length();
  }
  reach.push_back(sum);
  for (int i = 0; i < c.input.count; ++i) inputs.push_back(lin_at<PktSegment>(c.input, i));
}

void offset_run::append(PktSegment* s) {
  chain.offsets.lin_append(s);
  if (chain.offsets.count == 1 && s->input_segment) F = s->input_segment;
  if (offset_of_arc(s)) unmarked_arcs.push_back(static_cast<int>(laid.size()));
  laid.push_back(s);
  laid_for.push_back(b_index);
  laid_owners.emplace_back(s->input_segment ? s->input_segment : A,
                           s->input_segment ? s->input_segment : B);
  boxes.push(flat_box::of(s->box));
}

void offset_run::take_back_to(int n) {
  while (static_cast<int>(laid.size()) > n) {
    remove_near_end(chain.offsets, laid.back());
    laid.pop_back();
    laid_for.pop_back();
    laid_owners.pop_back();
  }
  while (!unmarked_arcs.empty() && unmarked_arcs.back() >= n) unmarked_arcs.pop_back();
  boxes.truncate(n);
}

void offset_run::append_corner(PktSegment* piece) {
  if (mw_vector::equals(piece->start(), piece->end())) {
    delete piece;
    return;
  }
  piece->set_side(side);
  append(piece);
}

bool offset_run::too_close(const PktCurve& piece,
                           std::pair<const PktSegment*, const PktSegment*> owners, int index,
                           int first) {
  capsule_cover cover(piece, d + pkt_point_tol);
  std::vector<int> tried;
  auto tries = [&](int i) {
    if (i < first || i > b_index || std::find(tried.begin(), tried.end(), i) != tried.end())
      return false;
    tried.push_back(i);
    const PktSegment* e = inputs[static_cast<std::size_t>(i)];
    if (e == owners.first || e == owners.second || !e->curve || !cover.add(*e->curve))
      return false;
    recent_covers.erase(std::remove(recent_covers.begin(), recent_covers.end(), i),
                        recent_covers.end());
    recent_covers.insert(recent_covers.begin(), i);
    if (recent_covers.size() > 4) recent_covers.pop_back();
    return true;
  };
  for (int i : std::vector<int>(recent_covers))
    if (tries(i)) return true;
  for (int k = 0; k <= cover_window; ++k)
    if (tries(index - k) || tries(index + k)) return true;
  for (int i = b_index; i >= first; --i)
    if (tries(i)) return true;
  return false;
}

bool offset_run::may_drop_back_to(int j, PktSegment* Bp, const mw_vector& m) {
  const std::size_t at = static_cast<std::size_t>(j);
  const int first = std::max(0, laid_for[at] - 1);
  PktSegment* X = laid[at];
  if (!mw_vector::equals(m, X->end())) {
    PktCurve* rest = sub_curve(*X->curve, m, X->end());
    const bool ok = too_close(*rest, laid_owners[at], laid_for[at], first);
    delete rest;
    if (!ok) return false;
  }
  for (std::size_t k = at + 1; k < laid.size(); ++k)
    if (!too_close(*laid[k]->curve, laid_owners[k], laid_for[k], first)) return false;
  if (mw_vector::equals(Bp->start(), m)) return true;
  PktCurve* before = sub_curve(*Bp->curve, Bp->start(), m);
  const bool ok = too_close(*before, {B, B}, b_index, first);
  delete before;
  return ok;
}

bool offset_run::trim(PktSegment* B, PktSegment** Bp) {
  const double tol = pkt_point_tol;
  const int last = static_cast<int>(laid.size()) - 1;
  if (last < 0 || unmarked_arc(laid.back())) return false;
  const int floor = unmarked_arcs.empty() ? -1 : unmarked_arcs.back();  // offsets of arcs
  const double reach_limit = search_reach_in_distances * std::fabs(d);
  int found = -1;
  int n = 0;
  mw_vector m0, m1;
  const flat_box q = flat_box::of((*Bp)->box).widened(1e-4);
  boxes.overlapping_down(floor + 1, last + 1, q, [&](int j) {
    const int origin = laid_for[static_cast<std::size_t>(j)];
    if (j < last && (b_index - origin > search_reach_in_elements ||
                     reach[static_cast<std::size_t>(b_index)] -
                             reach[static_cast<std::size_t>(origin)] > reach_limit))
      return false;
    PktSegment* S = laid[static_cast<std::size_t>(j)];
    // A crossing with a marked element counts as none.
    if (S->mark != 0 || (*Bp)->curve->intersect(*S->curve) != 1) return true;
    const mw_vector t1 = S->curve->tangent_at(S->end());
    const mw_vector t2 = (*Bp)->curve->tangent_at((*Bp)->start());
    const double z = t1.cross(t2).z;
    if (!((side == 1 && z <= tol) || (side == 2 && z >= -tol))) return true;
    found = j;
    n = pkt_inter_count;
    m0 = mw_vector(pkt_inter_points[0].x, pkt_inter_points[0].y, 0);
    m1 = mw_vector(pkt_inter_points[1].x, pkt_inter_points[1].y, 0);
    return false;
  });
  if (found < 0) return false;
  if (found < last && (n != 1 || !may_drop_back_to(found, *Bp, m0))) return false;

  PktSegment* Xp = laid[static_cast<std::size_t>(found)];
  A = Xp->input_segment;  // null when the search went back onto a bridge or connector
  const std::vector<PktSegment*> passed(laid.begin() + found + 1, laid.end());
  PktCurve* new_a = nullptr;
  PktCurve* new_b = nullptr;
  if (n == 1) {
    if (!mw_vector::equals(m0, Xp->start())) new_a = sub_curve(*Xp->curve, Xp->start(), m0);
    if (!mw_vector::equals(m0, (*Bp)->end())) new_b = sub_curve(*(*Bp)->curve, m0, (*Bp)->end());
  } else if (n == 2 && chain.input.count == 2) {
    new_a = sub_curve(*Xp->curve, m1, m0);
    new_b = sub_curve(*(*Bp)->curve, m0, m1);
  }
  const int origin = laid_for[static_cast<std::size_t>(found)];
  const auto owners = laid_owners[static_cast<std::size_t>(found)];
  take_back_to(found);
  for (PktSegment* s : passed) drop_offset(s);
  drop_offset(Xp);
  drop_offset(*Bp);
  Ap = nullptr;
  if (new_a) {
    Ap = new PktSegment(new_a, 0, 0);
    Ap->set_side(side);
    Ap->input_segment = A;
    if (A) A->offset_segment = Ap;
    const int b = b_index;
    b_index = origin;
    append(Ap);
    b_index = b;
    laid_owners.back() = owners;
  } else if (A) {
    A->offset_segment = nullptr;
  }
  *Bp = nullptr;
  if (new_b) {
    *Bp = new PktSegment(new_b, 0, 0);
    (*Bp)->set_side(side);
    (*Bp)->input_segment = B;
  }
  B->offset_segment = *Bp;
  return true;
}
