// Turning a Region tree into one cutting sequence: rings rotated to start near each other,
// reversed, joined by straight links, with a short lead-in.
#include <cmath>

#include "engine/core/tolerances.hpp"
#include "pocket/chain_list.hpp"
#include "pocket/region.hpp"
#include "pocket/toolpath.hpp"

namespace {

PktSegment* link_line(const mw_vector& from, const mw_vector& to, int link_kind) {
  return new PktSegment(new PktLine(from, to), 0, link_kind);
}

// Empties the offsets built on the input chains. A source piece that still points back at a dying
// offset has that pointer cleared first, as it would otherwise dangle.
void delete_input_offsets(ChainList& list) {
  for (int i = 0; i < list.inputs.count; ++i) {
    PktChain* c = lin_at<PktChain>(list.inputs, i);
    while (c->offsets.count) {
      auto* s = static_cast<PktSegment*>(c->offsets.lin_pop());
      if (s->input_segment && s->input_segment->offset_segment == s)
        s->input_segment->offset_segment = nullptr;
      delete s;
    }
  }
}

}  // namespace

void link_stage_rings(int i) {
  if (!pkt_chain_list) return;
  pkt_chain_list->results.lin_clear();
  MFR_Lin_List* stage = pkt_toolpath().list_at(i);
  if (!stage) return;
  // Shared by all Regions of the stage, so a later Region is linked to the end of the one before
  // it.
  PktSegment* last = nullptr;
  for (int k = 0; k < stage->count; ++k) link_region_rings(lin_at<Region>(*stage, k), &last);
}

// Works from the last ring towards the first. Each ring is rotated so that its first piece starts
// at the point nearest to the end of the ring after it. Once the caller has reversed every ring,
// that point is where the ring ends, close to where the next one starts, so the links stay short.
void order_rings(MFR_Lin_List& rings) {
  const int m = rings.count;
  if (m == 0) return;
  PktChain* last_ring = lin_at<PktChain>(rings, m - 1);
  PktSegment* q = static_cast<PktSegment*>(last_ring->input.last());
  for (int j = m - 2; j >= 0 && q; --j) {
    const mw_vector P = q->end();
    PktChain* ring = lin_at<PktChain>(rings, j);
    double best = 1e8;
    int index = 0;
    for (int k = 0; k < ring->input.count; ++k) {
      const mw_vector s = lin_at<PktSegment>(ring->input, k)->start();
      const double d = std::hypot(s.x - P.x, s.y - P.y);
      // A later start must be nearer by more than the tolerance, so among equal distances the
      // lowest index wins.
      if (best - kez_coordinate_tolerance > d) {
        best = d;
        index = k;
      }
    }
    rotate_lin_list(ring->input, index);
    q = static_cast<PktSegment*>(ring->input.last());
  }
}

int link_crosses_island(PktSegment* link) {
  if (!pkt_chain_list) return 0;
  const mw_box box = link->box;
  MFR_Lin_List candidates;
  MFR_Lin_List& inputs = pkt_chain_list->inputs;
  for (int i = 0; i < inputs.count; ++i) {
    PktChain* c = lin_at<PktChain>(inputs, i);
    // Built on first need and kept for the following links, until the caller deletes the input
    // offsets.
    if (c->kind == 1 && c->offsets.count == 0) c->offset(0.0, 1);
    for (int k = 0; k < c->offsets.count; ++k) {
      PktSegment* s = lin_at<PktSegment>(c->offsets, k);
      if (mw_box::overlaps(&s->box, &box)) candidates.lin_append(s);
    }
  }
  for (int k = 0; k < candidates.count; ++k) {
    if (lin_at<PktSegment>(candidates, k)->curve->intersect(*link->curve) == 1) {
      const mw_vector e = link->end();
      pkt_chain_list->link_points.lin_append(new mw_position(e.x, e.y, 0.0));
      return 1;
    }
  }
  return 0;
}

// Appends the Region's rings and links to the results, then recurses into its children. With a
// preceding piece and a lead-in, the order is: link, lead-in, ring 0, link, ring 1 and so on.
int link_region_rings(Region* r, PktSegment** last_placed) {
  ChainList& list = *pkt_chain_list;
  MFR_Lin_List& results = list.results;
  int base = results.count;
  const int m = r->loops.count;
  if (m == 0) return 0;
  order_rings(r->loops);
  for (int k = 0; k < m; ++k) lin_at<PktChain>(r->loops, k)->reverse();
  PktSegment* before = nullptr;
  for (int k = 0; k < m; ++k) {
    PktChain* ring = lin_at<PktChain>(r->loops, k);
    if (ring->input.count == 0) continue;
    auto* f = static_cast<PktSegment*>(ring->input.first());
    if (*last_placed) {
      // The link to ring 0 is put off, because a lead-in added below would move the point it has
      // to reach.
      if (k == 0) {
        before = *last_placed;
        base = results.count;
      } else {
        PktSegment* link = link_line((*last_placed)->end(), f->start(), 0);
        // A crossing link keeps its end points and is rebuilt with link kind 1.
        if (link_crosses_island(link)) {
          delete link;
          link = link_line((*last_placed)->end(), f->start(), 1);
        }
        results.lin_append(link);
      }
    }
    results.lin_append_all(ring->input);
    *last_placed = static_cast<PktSegment*>(ring->input.last());
  }
  delete_input_offsets(list);
  PktChain* ring0 = lin_at<PktChain>(r->loops, 0);
  if (m > 1) {
    // The item just behind ring 0's pieces, normally its link to ring 1. Half of it, run
    // backwards, becomes the lead-in: for a link from (0,0) to (4,0) it goes from (2,0) to (0,0).
    auto* S = lin_at<PktSegment>(results, base + ring0->input.count);
    if (S && S->link_kind != 1) {
      const mw_vector s = S->start(), e = S->end();
      PktSegment* lead = link_line(s + (e - s) / 2, s, 0);
      // The same object enters both lists, so the ring's first piece is now the lead-in.
      ring0->input.lin_insert_at(lead, 0);
      results.lin_insert_at(lead, base);
    }
  }
  if (before && ring0->input.count) {
    auto* first = static_cast<PktSegment*>(ring0->input.first());
    // Inserted at base as well, and after the lead-in, so it lands in front of it.
    results.lin_insert_at(link_line(before->end(), first->start(), 1), base);
  }
  for (int k = 0; k < r->children.count; ++k)
    if (link_region_rings(lin_at<Region>(r->children, k), last_placed) == 0) break;
  return m;
}

// Depth first, parents before children. A child without loops is still appended, but ends the walk
// over its siblings.
int collect_child_regions(Region* r, MFR_Lin_List& out) {
  if (r->loops.count == 0) return 0;
  for (int k = 0; k < r->children.count; ++k) {
    Region* child = lin_at<Region>(r->children, k);
    out.lin_append(child);
    if (collect_child_regions(child, out) == 0) break;
  }
  return r->loops.count;
}

int collect_regions(int j, MFR_Lin_List& out) {
  MFR_Lin_List* stage = pkt_toolpath().list_at(j);
  if (j < 0 || !stage) return 0;
  for (int k = 0; k < stage->count; ++k) {
    Region* r = lin_at<Region>(*stage, k);
    out.lin_append(r);
    collect_child_regions(r, out);
  }
  return 1;
}
