#include "engine/finish/offset_profile.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/arc_elements.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/profile_lists.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/library_curve.hpp"
#include "pocket/pkt_front_end.hpp"
#include "pocket/pkt_params.hpp"

namespace {

// Ends of open loops closer than this are closed by a segment (second way).
constexpr double kez_offset_gap_closing = 0.001;

// The library's answer: pkt_outline_open when part of the offset does not close.
int feed_and_offset(const kez_wire& wire, double d, short side) {
  pkt_new_chain_list(1);
  pkt_begin_chain(1, 0, 0.0);
  for (const kez_coords* n = wire.head; n && n->next; n = n->next)
    pkt_add_line(n->x, n->y, n->next->x, n->next->y);
  pkt_end_chain();
  return pkt_offset_chains(10.0, 0.0, 0.0, side, d);
}

void collect_region_loops(Region* r, MCX_Lin_List* into, int* count) {
  for (int i = 0; i < r->loops.count; ++i) {
    lin_append(into, r->loops.lin_item(i));
    ++*count;
  }
  for (int i = 0; i < r->children.count; ++i)
    collect_region_loops(lin_at<Region>(r->children, i), into, count);
}

void close_profile(kez_profile& p) {
  if (!p.is_closed()) p.add_segment(p.tail->point(), p.head->point());
}

bool opposite_pieces(const PktCurve* a, const PktCurve* b) {
  if (!a || !b || a->kind() != b->kind() || a->kind() == 2) return false;
  mw_vector as, ae, ac, bs, be, bc;
  double ar = 0.0, br = 0.0;
  int adir = 0, bdir = 0;
  a->geometry(&as, &ae, &ac, &ar, &adir);
  b->geometry(&bs, &be, &bc, &br, &bdir);
  if (!mw_vector::equals(as, be) || !mw_vector::equals(ae, bs)) return false;
  return a->kind() == 0 || std::fabs(ar - br) < kez_coordinate_tolerance;
}

// The pieces of the true offset: split pieces of the working chains with counter and mark 0.
std::vector<PktSegment*> true_offset_pieces() {
  std::vector<PktSegment*> pieces;
  if (!pkt_chain_list) return pieces;
  MFR_Lin_List& working = pkt_chain_list->working;
  for (int c = 0; c < working.count; ++c) {
    MFR_Lin_List& split = lin_at<PktChain>(working, c)->pieces;
    for (int i = 0; i < split.count; ++i) {
      PktSegment* s = lin_at<PktSegment>(split, i);
      if (s->counter == 0 && s->mark == 0) pieces.push_back(s);
    }
  }
  return pieces;
}

mw_vector end_of(const PktSegment* s);
mw_vector start_of(const PktSegment* s);

// Removes opposite pairs (and pieces opposite to themselves, such as zero-length lines): each
// piece, in order, with the first piece from itself on that is still there and opposite to it.
// Candidates are found through the pieces sorted by start x.
void drop_opposite_pairs(std::vector<PktSegment*>& pieces) {
  const std::size_t n = pieces.size();
  std::vector<double> start_x(n);
  std::vector<std::size_t> by_x(n);
  for (std::size_t i = 0; i < n; ++i) {
    start_x[i] = start_of(pieces[i]).x;
    by_x[i] = i;
  }
  std::stable_sort(by_x.begin(), by_x.end(), [&](std::size_t a, std::size_t b) { return start_x[a] < start_x[b]; });
  std::vector<bool> gone(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (gone[i]) continue;
    const double x = end_of(pieces[i]).x;
    auto lo = std::lower_bound(by_x.begin(), by_x.end(), x - kez_coordinate_tolerance,
                               [&](std::size_t k, double v) { return start_x[k] < v; });
    std::size_t match = n;
    for (auto it = lo; it != by_x.end() && start_x[*it] < x + kez_coordinate_tolerance; ++it) {
      const std::size_t j = *it;
      if (j < i || j >= match || gone[j]) continue;
      if (opposite_pieces(pieces[i]->curve, pieces[j]->curve)) match = j;
    }
    if (match < n) gone[i] = gone[match] = true;
  }
  std::vector<PktSegment*> kept;
  for (std::size_t i = 0; i < n; ++i)
    if (!gone[i]) kept.push_back(pieces[i]);
  pieces.swap(kept);
}

mw_vector end_of(const PktSegment* s) {
  mw_vector e;
  if (s->curve) s->curve->end_point(&e);
  return e;
}

mw_vector start_of(const PktSegment* s) {
  mw_vector b;
  if (s->curve) s->curve->start_point(&b);
  return b;
}

bool closed_loop(const kez_profile& p) { return p.count > 1 && p.is_closed(); }

double end_gap(const kez_profile& p) {
  return std::hypot(p.tail->x - p.head->x, p.tail->y - p.head->y);
}

}  // namespace

MCX_Lin_List& offset_result_list() {
  static MCX_Lin_List list;  // a plain object: the pool frees must never reach it
  return list;
}

int offset_profile_old(const kez_wire& wire, double d, short side, int* count) {
  const int closed = feed_and_offset(wire, d, side);
  *count = 0;
  Toolpath& tp = pkt_toolpath();
  for (int j = 0; j < tp.count(); ++j) {
    MFR_Lin_List* result = tp.list_at(j);
    for (int i = 0; result && i < result->count; ++i)
      collect_region_loops(lin_at<Region>(*result, i), &offset_result_list(), count);
  }
  return closed == pkt_outlines_closed ? 1 : 0;
}

int offset_profile_new(const kez_wire& wire, double d, short side, MCX_Lin_List* out, double arc_tolerance) {
  const int first_new = out->count;
  // Its own assembly closes small gaps the library leaves open; what it cannot close decides.
  feed_and_offset(wire, d, side);
  int closed = 1;
  std::vector<PktSegment*> pieces = true_offset_pieces();
  drop_opposite_pairs(pieces);

  MCX_Lin_List* open = new MCX_Lin_List();
  std::vector<bool> taken(pieces.size(), false);
  std::size_t first = 0;  // every piece before it is taken
  for (;;) {
    while (first < pieces.size() && taken[first]) ++first;
    if (first == pieces.size()) break;
    auto* p = new kez_profile();
    add_library_curve(*p, pieces[first]->curve, arc_tolerance);
    mw_vector end = end_of(pieces[first]);
    taken[first] = true;
    // The scan goes on from where the last piece was found and never goes back to the head.
    for (std::size_t k = first + 1; !closed_loop(*p) && k < pieces.size(); ++k) {
      if (taken[k] || !mw_vector::equals(start_of(pieces[k]), end)) continue;
      add_library_curve(*p, pieces[k]->curve, arc_tolerance);
      end = end_of(pieces[k]);
      taken[k] = true;
    }
    lin_append(closed_loop(*p) ? out : open, p);
  }

  if (open->count > 1) join_profiles(open);
  for (int i = 0; i < open->count; ++i) {
    auto* p = static_cast<kez_profile*>(lin_item_at(open, i));
    if (p->count >= 4 && closed_loop(*p)) {
      lin_append(out, p);
    } else if (p->count >= 4 && end_gap(*p) < kez_offset_gap_closing) {
      close_profile(*p);
      lin_append(out, p);
    } else {
      // No profile to cut along: it goes, and the caller hears of it.
      closed = 0;
      delete p;
    }
  }
  lin_destroy(open);

  const kez_vector up(0.0, 0.0, 1.0);
  for (int i = first_new; i < out->count; ++i) {
    auto* p = static_cast<kez_profile*>(lin_item_at(out, i));
    if (p->needs_reversal(up)) p->reverse();
  }
  return closed;
}

std::int16_t offset_profile(const kez_wire& wire, double d, short side, MCX_Lin_List* out) {
  return offset_profile(wire, d, side, out, library_arc_tolerance());
}

std::int16_t offset_profile(const kez_wire& wire, double d, short side, MCX_Lin_List* out, double arc_tolerance) {
  int closed = 1;
  if (pkt_param_get_flag("new_assembly_method")) {
    closed = offset_profile_new(wire, d, side, out, arc_tolerance);
  } else {
    int count = 0;
    closed = offset_profile_old(wire, d, side, &count);
    MCX_Lin_List& loops = offset_result_list();
    for (int i = 0; i < loops.count; ++i) {
      auto* chain = static_cast<PktChain*>(lin_item_at(&loops, i));
      auto* p = new kez_profile();
      for (int k = 0; k < chain->input.count; ++k)
        add_library_curve(*p, lin_at<PktSegment>(chain->input, k)->curve, arc_tolerance);
      if (p->count >= 4) {
        close_profile(*p);
        lin_append(out, p);
      } else {
        delete p;
      }
    }
    while (loops.count) lin_pop(&loops);
  }
  pkt_free_all(1);
  if (closed) return 1;
  debug_line(pkt_open_outline_text);
  return 0;
}
