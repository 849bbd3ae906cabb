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

// How far back along the input the search goes: in input length, as many offset distances
// (a stretch of input shorter than pi distances cannot ring round a point farther than the
// distance from it, so what the dropped offsets enclose lies within the distance too), and in
// input elements.
constexpr double search_reach_in_distances = pkt_pi;
constexpr int search_reach_in_elements = 512;
// A crossing of at least 30 degrees: the parts that end at it leave the band within twice the
// depth it lies beyond the distance.
constexpr double steep_crossing_sine = 0.5;

// The part without the stretch at its start (or end) when that stretch is shorter than a
// quarter of it, else the part itself; takes the part over.
PktCurve* part_clear_of(PktCurve* part, bool at_start, double stretch) {
  const double length = part->length();
  if (!(stretch > 0) || stretch >= length / 4) return part;
  const double t = stretch / length;
  PktCurve* clear = at_start ? sub_curve(*part, part->point_at(t), part->point_at(1))
                             : sub_curve(*part, part->point_at(0), part->point_at(1 - t));
  delete part;
  return clear;
}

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
  for (int i = 0; i < c.input.count; ++i) {
    inputs.push_back(lin_at<PktSegment>(c.input, i));
    input_boxes.push(flat_box::of(inputs.back()->box));
  }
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

namespace {

double distance_to_line(const mw_vector& p, const PktCurve& line) {
  mw_vector a, b;
  line.start_point(&a);
  line.end_point(&b);
  const mw_vector u = b - a;
  const double len2 = u.x * u.x + u.y * u.y;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * u.x + (p.y - a.y) * u.y) / len2, 0.0, 1.0) : 0.0;
  const double ex = a.x + t * u.x - p.x, ey = a.y + t * u.y - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

bool offset_run::too_close(const PktCurve& piece,
                           std::pair<const PktSegment*, const PktSegment*> owners) {
  // The whole piece within the distance (its ends may lie at it, where it crosses into the
  // band), and its middle half deeper than the tolerance: two offsets that run within the
  // tolerance of each other would otherwise each prove the other too close, and both go.
  const double outer = d + pkt_point_tol, inner = d - pkt_point_tol;
  PktCurve* middle_half = sub_curve(piece, piece.point_at(0.25), piece.point_at(0.75));
  capsule_cover whole(piece, outer), middle(*middle_half, inner);
  const mw_vector middle_point = piece.point_at(0.5);
  // No capsule reaches the piece whose line stays farther from its middle than this.
  const double reach_of_piece = outer + piece.length() / 2;
  // The middle half is looked at only once the whole is covered, with the elements that
  // covered it first.
  std::vector<int> used;
  auto tries = [&](int i) {
    const PktSegment* e = inputs[static_cast<std::size_t>(i)];
    if (e == owners.first || e == owners.second || !e->curve || e->curve->kind() != 0 ||
        distance_to_line(middle_point, *e->curve) > reach_of_piece)
      return false;
    if (!whole.covered()) {
      whole.add(*e->curve);
      used.push_back(i);
      if (!whole.covered()) return false;
      for (int u : used)
        if (middle.add(*inputs[static_cast<std::size_t>(u)]->curve)) break;
    } else {
      middle.add(*e->curve);
    }
    if (!middle.covered()) return false;
    // The element that just covered an offset likely covers the next ones too.
    recent_covers.erase(std::remove(recent_covers.begin(), recent_covers.end(), i),
                        recent_covers.end());
    recent_covers.insert(recent_covers.begin(), i);
    if (recent_covers.size() > 8) recent_covers.pop_back();
    return true;
  };
  bool covered = false;
  for (int i : std::vector<int>(recent_covers))
    if ((covered = tries(i))) break;
  if (!covered) {
    // The others that reach it, nearest to its middle first: the one that covers it is
    // usually among the first few.
    std::vector<std::pair<double, int>> near;
    const flat_box around = flat_box::of(piece.box());
    input_boxes.reaching_down(
        0, input_boxes.size(), [&](const flat_box& b) { return b.distance_to(around) <= outer; },
        [&](int i) {
          const PktSegment* e = inputs[static_cast<std::size_t>(i)];
          if (e->curve && e->curve->kind() == 0)
            near.emplace_back(distance_to_line(middle_point, *e->curve), i);
          return true;
        });
    std::sort(near.begin(), near.end());
    for (const auto& [distance, i] : near)
      if (distance > reach_of_piece || (covered = tries(i))) break;
  }
  delete middle_half;
  return covered;
}

bool offset_run::within_reach(int j) const {
  const int origin = laid_for[static_cast<std::size_t>(j)];
  return b_index - origin <= search_reach_in_elements &&
         reach[static_cast<std::size_t>(b_index)] - reach[static_cast<std::size_t>(origin)] <=
             search_reach_in_distances * std::fabs(d);
}

double offset_run::crossing_slack(const mw_vector& m,
                                  std::pair<const PktSegment*, const PktSegment*> x_owners,
                                  std::pair<const PktSegment*, const PktSegment*> n_owners) const {
  // From an owner an offset piece lies at the distance, or beyond it by the sagitta of the
  // corner arc a bridge line stands in for; never more than a bridge of the longest such arc.
  auto beyond = [&](std::pair<const PktSegment*, const PktSegment*> owners) {
    double nearest = -1.0;
    for (const PktSegment* e : {owners.first, owners.second}) {
      if (!e || !e->curve || e->curve->kind() != 0) return 0.0;
      const double r = distance_to_line(m, *e->curve);
      if (nearest < 0 || r < nearest) nearest = r;
    }
    return nearest - std::fabs(d);
  };
  const double half_angle = std::min(shortest_corner_arc / (2 * std::fabs(d)), pkt_pi / 4);
  const double bound = std::fabs(d) * (1 / std::cos(half_angle) - 1);
  return std::clamp(std::max(beyond(x_owners), beyond(n_owners)), 0.0, bound);
}

bool offset_run::may_drop_back_to(int j, PktSegment* N, const mw_vector& m,
                                  std::pair<const PktSegment*, const PktSegment*> owners) {
  const std::size_t at = static_cast<std::size_t>(j);
  PktSegment* X = laid[at];
  // Where the crossing lies beyond the distance, the parts that end there leave the band for
  // the stretch in which they go that far into it; that stretch is not asked to be covered.
  // Only at a steep crossing, where the stretch is at most twice as long as the crossing lies
  // beyond: along a shallow one the stretch is long and need not enter the band at all.
  const double slack = crossing_slack(m, laid_owners[at], owners);
  const double sine = std::fabs(X->curve->tangent_at(m).cross(N->curve->tangent_at(m)).z);
  const double stretch = slack > 0 && sine >= steep_crossing_sine ? slack / sine : 0.0;
  if (!mw_vector::equals(m, X->end())) {
    PktCurve* rest = part_clear_of(sub_curve(*X->curve, m, X->end()), true, stretch);
    const bool ok = too_close(*rest, laid_owners[at]);
    delete rest;
    if (!ok) return false;
  }
  for (std::size_t k = at + 1; k < laid.size(); ++k)
    if (laid[k] != N && !too_close(*laid[k]->curve, laid_owners[k])) return false;
  if (mw_vector::equals(N->start(), m)) return true;
  PktCurve* before = part_clear_of(sub_curve(*N->curve, N->start(), m), false, stretch);
  const bool ok = too_close(*before, owners);
  delete before;
  return ok;
}

PktSegment* offset_run::relay(PktCurve* c, PktSegment* input, int laid_for_index,
                              std::pair<const PktSegment*, const PktSegment*> owners) {
  PktSegment* s = new PktSegment(c, 0, 0);
  s->set_side(side);
  s->input_segment = input;
  if (input) input->offset_segment = s;
  const int b = b_index;
  b_index = laid_for_index;
  append(s);
  b_index = b;
  laid_owners.back() = owners;
  return s;
}

bool offset_run::trim(PktSegment* B, PktSegment** Bp) {
  const double tol = pkt_point_tol;
  const int last = static_cast<int>(laid.size()) - 1;
  if (last < 0 || unmarked_arc(laid.back())) return false;
  const int floor = unmarked_arcs.empty() ? -1 : unmarked_arcs.back();  // offsets of arcs
  int found = -1;
  int n = 0;
  mw_vector m0, m1;
  const flat_box q = flat_box::of((*Bp)->box).widened(1e-4);
  boxes.overlapping_down(floor + 1, last + 1, q, [&](int j) {
    if (j < last && !within_reach(j)) return false;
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
  if (found < last && (n != 1 || !may_drop_back_to(found, *Bp, m0, {B, B}))) return false;

  PktSegment* Xp = laid[static_cast<std::size_t>(found)];
  A = Xp->input_segment;  // null when the search went back onto a bridge or connector
  const std::vector<PktSegment*> passed(laid.begin() + found + 1, laid.end());
  PktCurve* new_a = nullptr;
  PktCurve* new_b = nullptr;
  if (n == 1) {
    // A crossing at A''s start drops A' whole; B' then starts where A' did, so that no gap
    // of the tolerance opens between the elements.
    if (!mw_vector::equals(m0, Xp->start())) new_a = sub_curve(*Xp->curve, Xp->start(), m0);
    else m0 = Xp->start();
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
    Ap = relay(new_a, A, origin, owners);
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

void offset_run::settle() {
  for (;;) {
    const int top = static_cast<int>(laid.size()) - 1;
    if (top < 2) return;
    PktSegment* N = laid.back();
    if (N->mark != 0) return;
    const int floor = unmarked_arcs.empty() ? -1 : unmarked_arcs.back();
    int found = -1;
    mw_vector m;
    boxes.overlapping_down(floor + 1, top - 1, flat_box::of(N->box).widened(1e-4), [&](int j) {
      if (!within_reach(j)) return false;
      PktSegment* S = laid[static_cast<std::size_t>(j)];
      if (S->mark != 0 || N->curve->intersect(*S->curve) != 1 || pkt_inter_count != 1) return true;
      found = j;
      m = mw_vector(pkt_inter_points[0].x, pkt_inter_points[0].y, 0);
      return false;
    });
    if (found < 0 || !may_drop_back_to(found, N, m, laid_owners.back())) return;
    const std::size_t at = static_cast<std::size_t>(found);
    PktSegment* S = laid[at];
    const auto s_owners = laid_owners[at], n_owners = laid_owners.back();
    const int s_for = laid_for[at], n_for = laid_for.back();
    const std::vector<PktSegment*> passed(laid.begin() + found + 1, laid.end() - 1);
    PktCurve* s_part = nullptr;
    if (mw_vector::equals(m, S->start()))
      m = S->start();  // S goes whole; N then starts where S did
    else
      s_part = sub_curve(*S->curve, S->start(), m);
    PktCurve* n_part = mw_vector::equals(m, N->end()) ? nullptr : sub_curve(*N->curve, m, N->end());
    take_back_to(found);
    for (PktSegment* p : passed) drop_offset(p);
    auto lay = [&](PktCurve* c, PktSegment* old, int laid_for_index,
                   std::pair<const PktSegment*, const PktSegment*> owners) {
      PktSegment* input = old->input_segment;
      drop_offset(old);
      if (c) relay(c, input, laid_for_index, owners);
    };
    lay(s_part, S, s_for, s_owners);
    lay(n_part, N, n_for, n_owners);
    Ap = laid.empty() ? nullptr : laid.back();
  }
}
