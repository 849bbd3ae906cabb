// Finding the crossings between the offset elements of all working chains and cutting the
// elements there.
#include "pocket/chain_list.hpp"
#include "pocket/pkt_intersect.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

PKT_POOL_DEFINE(ChainList)

void ChainList::intersect_chains() {
  crossings.lin_clear();
  crossing_grid.clear();
  linked.clear();
  MFR_Lin_List combined;
  for (int i = 0; i < working.count; ++i)
    combined.lin_append_all(lin_at<PktChain>(working, i)->offsets);
  find_box_overlaps(combined);
  classify_crossings(combined);
  split_all_chains();
}

void ChainList::find_box_overlaps(MFR_Lin_List& segments) {
  const int n = segments.count;
  std::vector<PktSegment*> s;
  s.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) s.push_back(lin_at<PktSegment>(segments, i));
  for (PktSegment* seg : s) seg->candidates.lin_clear();
  // Sweep along x: only pairs whose x intervals come within the slack are tested.
  std::vector<int> by_low(static_cast<std::size_t>(n));
  std::vector<double> low(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    by_low[static_cast<std::size_t>(i)] = i;
    // A box without a number overlaps nothing; keep the ordering strict.
    low[static_cast<std::size_t>(i)] = std::isnan(s[i]->box.x.low) ? HUGE_VAL : s[i]->box.x.low;
  }
  std::sort(by_low.begin(), by_low.end(), [&](int a, int b) { return low[a] < low[b]; });
  std::vector<std::vector<int>> found(static_cast<std::size_t>(n));
  for (std::size_t p = 0; p < by_low.size(); ++p) {
    const int i = by_low[p];
    const double reach = s[i]->box.x.high + 1e-5;
    for (std::size_t q = p + 1; q < by_low.size() && low[by_low[q]] <= reach; ++q) {
      const int j = by_low[q];
      const int lo = i < j ? i : j, hi = i < j ? j : i;
      // Neighbours of one chain meet at their shared end; across the seam between two
      // chains they are ordinary candidates.
      if (hi == lo + 1 && s[lo]->chain == s[hi]->chain) continue;
      if (mw_box::overlaps(&s[lo]->box, &s[hi]->box)) found[static_cast<std::size_t>(lo)].push_back(hi);
    }
  }
  for (int i = 0; i < n; ++i) {
    std::vector<int>& f = found[static_cast<std::size_t>(i)];
    std::sort(f.begin(), f.end());
    for (int j : f) s[i]->candidates.lin_append(s[j]);
  }
}

int ChainList::find_crossing(double x, double y, double z, IntersectionPoint** out) {
  const mw_vector p(x, y, z);
  if (crossing_grid.size() == crossings.count && crossings.count > 0) {
    IntersectionPoint* c = crossing_grid.find(p);
    if (c && out) *out = c;
    return c ? 1 : 0;
  }
  for (int i = 0; i < crossings.count; ++i) {
    IntersectionPoint* c = lin_at<IntersectionPoint>(crossings, i);
    if (mw_vector::equals(c->position, p)) {
      if (out) *out = c;
      return 1;
    }
  }
  return 0;
}

namespace {

// The crossing at a point, made when none exists yet.
IntersectionPoint* crossing_at(ChainList& list, double x, double y) {
  IntersectionPoint* c = nullptr;
  if (!list.find_crossing(x, y, 0.0, &c)) {
    c = new IntersectionPoint(x, y, 0.0);
    const bool indexed = list.crossing_grid.size() == list.crossings.count;
    list.crossings.lin_append(c);
    if (indexed) list.crossing_grid.add(c);
  }
  return c;
}

}  // namespace

void ChainList::link_crossing(PktSegment* s, IntersectionPoint* c) {
  // One look-up in the set of links made in this step instead of a search of both lists,
  // which grow long where many elements cross one another.
  if (!linked.insert({s, c}).second) return;
  s->crossings.lin_append(c);
  c->segments.lin_append(s);
}

void ChainList::record_crossing(PktSegment* s) {
  for (int k = 0; k < pkt_inter_count && k < 2; ++k)
    link_crossing(s, crossing_at(*this, pkt_inter_points[k].x, pkt_inter_points[k].y));
}

void ChainList::record_pair(PktSegment* a, PktSegment* b) {
  record_crossing(a);
  record_crossing(b);
  for (int k = 0; k < pkt_inter_count && k < 2; ++k)
    crossing_at(*this, pkt_inter_points[k].x, pkt_inter_points[k].y)->add_pair(a, b);
}

void ChainList::classify_crossings(MFR_Lin_List& segments) {
  std::vector<mw_vector> touching;  // touch points seen once within one chain
  for (int i = 0; i < segments.count; ++i) {
    PktSegment* A = lin_at<PktSegment>(segments, i);
    for (int k = 0; k < A->candidates.count; ++k) {
      PktSegment* B = lin_at<PktSegment>(A->candidates, k);
      const bool same_chain = A->chain == B->chain;
      if (!same_chain && A->chain && B->chain && A->chain->kind == 0 && B->chain->kind == 0)
        continue;
      const int code = B->curve->intersect(*A->curve);
      if (code == 1) {
        record_pair(A, B);
      } else if (code == 2) {
        if (!same_chain) {
          record_pair(A, B);
          continue;
        }
        const mw_vector p(pkt_inter_points[0].x, pkt_inter_points[0].y, 0.0);
        bool seen = false;
        for (const mw_vector& t : touching) seen = seen || mw_vector::equals(t, p);
        if (seen)
          record_pair(A, B);
        else
          touching.push_back(p);
      } else if (code == 5) {
        const int n = pkt_inter_count < 2 ? pkt_inter_count : 2;
        const pkt_inter_point ends[2] = {pkt_inter_points[0], pkt_inter_points[1]};
        for (int t = 0; t < A->candidates.count; ++t) {
          PktSegment* T = lin_at<PktSegment>(A->candidates, t);
          for (int q = 0; q < n; ++q) {
            const mw_vector p(ends[q].x, ends[q].y, 0.0);
            if (mw_vector::equals(p, T->start()) || mw_vector::equals(p, T->end())) {
              IntersectionPoint* c = crossing_at(*this, p.x, p.y);
              link_crossing(T, c);
              c->add_pair(A, T);
            }
          }
        }
        record_pair(A, B);
      }
    }
  }
}

void ChainList::split_all_chains() {
  for (int i = 0; i < working.count; ++i) lin_at<PktChain>(working, i)->split_all();
}
