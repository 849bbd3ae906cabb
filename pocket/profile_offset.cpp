/*
 * Offsets a wire by a distance through the pocket library and turns the outcome into engine
 * profiles. offset_profile() chooses between two routes by the "new_assembly_method" switch. Both
 * feed the wire in as one chain; the new route then links the surviving offset pieces itself,
 * while the old one takes the loops of the regions found in the toolpath. The library keeps its
 * state process-wide, so results must be read before pkt_free_all(1) and calls must not overlap.
 */
#include "pocket/profile_offset.hpp"

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_set>
#include <vector>

#include "engine/core/arc_elements.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/profile_lists.hpp"
#include "pocket/pkt_front_end.hpp"
#include "pocket/pkt_params.hpp"
#include "pocket/start_grid.hpp"

MCX_Lin_List& kez_offset_results() {
  // A plain object, not one from the engine's pools: those are released all at once.
  static MCX_Lin_List results;
  return results;
}

namespace {

fm_position xy_of(const mw_vector& p) { return {p.x, p.y, 0.0}; }

// Only x and y are passed on. Four nodes make three lines, and no closing line is added, so a
// closed wire has to repeat its first point. A null wire or one with a single node still runs the
// whole sequence, with an empty chain.
void feed_wire(kez_wire* wire, double d, short side) {
  pkt_new_chain_list(1);
  pkt_begin_chain(1, 0, 0.0);
  kez_coords* a = wire ? wire->first_node() : nullptr;
  for (kez_coords* b = a ? wire->next_node() : nullptr; b; a = b, b = wire->next_node())
    pkt_add_line(a->x, a->y, b->x, b->y);
  pkt_end_chain();
  pkt_offset_chains(10.0, 0.0, 0.0, side, d);
}

void mark_last(kez_profile* profile, std::uint8_t kind) {
  if (kez_coords* n = profile->last_node()) n->kind = kind;
}

// Adds one piece of a loop: a line as it is, an arc as a polyline at the chord tolerance.
void add_piece(kez_profile* profile, const PktCurve& curve) {
  mw_vector s, e, c;
  double r = 0;
  int dir = 0;
  curve.geometry(&s, &e, &c, &r, &dir);
  if (curve.kind() == 0) {
    profile->add_segment_gap(xy_of(s), xy_of(e));
    return;
  }
  // Whole circles add nothing to the profile.
  if (curve.kind() != 1) return;
  // Library direction 2 is counter-clockwise, the engine's arc direction 1.
  kez_fillet arc(xy_of(c), xy_of(s), xy_of(e), dir == 2 ? 1 : 0, 0);
  // The floor of 1e-6 keeps a zero or tiny tolerance from asking for an endless number of chords.
  const double ftol = kez_param_get_double(kez_params().ftol);
  arc_polyline points;
  if (!arc.arc_to_polyline(points, std::max(ftol, 1e-6), dir == 1 ? 0 : 1)) return;
  // The last node so far is where this arc begins, as pieces are added end to start; an empty
  // profile has no such node.
  if (profile->count >= 2) mark_last(profile, kez_node_arc_start);
  for (int k = 0; k + 1 < points.count(); ++k) {
    profile->add_segment_gap(points.nodes[static_cast<std::size_t>(k)],
                             points.nodes[static_cast<std::size_t>(k + 1)]);
    // The end of each chord is marked as inner, and after the loop the last of them is marked
    // again as the arc's end.
    mark_last(profile, kez_node_arc_inner);
  }
  mark_last(profile, kez_node_arc_end);
}

void close_profile(kez_profile* profile) {
  kez_coords* first = profile->first_node();
  kez_coords* last = profile->last_node();
  if (first && last && !profile->is_closed()) profile->add_segment(last->point(), first->point());
}

// Profiles of 4 or more nodes are closed and kept; smaller ones are dropped.
void keep_or_drop(kez_profile* profile, MCX_Lin_List* out) {
  // The caller must not touch the profile afterwards, as it may have been deleted.
  if (profile->count >= 4) {
    close_profile(profile);
    lin_append(out, profile);
  } else {
    delete profile;
  }
}

// Compares only the kinds and, for arcs, the radii; the caller checks the ends. For two lines that
// is enough, since lines with the same ends cover each other.
bool same_shape(const PktSegment* a, const PktSegment* b) {
  const int ka = a->curve->kind(), kb = b->curve->kind();
  if (ka == 0 && kb == 0) return true;
  return ka == 1 && kb == 1 &&
         std::fabs(static_cast<PktArc*>(a->curve)->radius -
                   static_cast<PktArc*>(b->curve)->radius) < 1e-6;
}

// The pieces of the true offset, without pairs that run over each other both ways.
std::vector<PktSegment*> offset_pieces() {
  std::vector<PktSegment*> pieces;
  if (!pkt_chain_list) return pieces;
  MFR_Lin_List& working = pkt_chain_list->working;
  for (int c = 0; c < working.count; ++c) {
    MFR_Lin_List& split = lin_at<PktChain>(working, c)->pieces;
    for (int i = 0; i < split.count; ++i) {
      PktSegment* p = lin_at<PktSegment>(split, i);
      // A non-zero mark rules out, for one, an arc offset inwards past its centre: with radius 3
      // and distance 5, PktSegment::offset() sets mark 1.
      if (p->counter == 0 && p->mark == 0) pieces.push_back(p);
    }
  }
  const start_grid starts(pieces);
  // Drops are collected first and applied afterwards, because the grid answers with positions in
  // pieces, which must not shift during the search.
  std::unordered_set<PktSegment*> dropped;
  for (PktSegment* a : pieces)
    for (int j : starts.starting_at(a->end(), pieces)) {
      PktSegment* b = pieces[static_cast<std::size_t>(j)];
      // A piece from (0, 0) to (5, 0) and a line back from (5, 0) to (0, 0) enclose nothing, so
      // both go.
      if (same_shape(a, b) && mw_vector::equals(a->start(), b->end())) {
        dropped.insert(a);
        dropped.insert(b);
      }
    }
  std::vector<PktSegment*> kept;
  for (PktSegment* p : pieces)
    if (!dropped.count(p)) kept.push_back(p);
  return kept;
}

// Puts a region ahead of its children, whatever the depth of nesting.
void add_regions(Region* r, MCX_Lin_List& results) {
  lin_append(&results, r);
  for (int k = 0; k < r->children.count; ++k) add_regions(lin_at<Region>(r->children, k), results);
}

}  // namespace

void offset_profile_old(kez_wire* wire, double d, short side, int* count) {
  feed_wire(wire, d, side);
  MCX_Lin_List& results = kez_offset_results();
  // The list is shared and may already hold entries, so count reports just the growth: one region
  // with two childless children adds 3.
  const int before = results.count;
  Toolpath& tp = pkt_toolpath();
  for (int j = 0; j < tp.count(); ++j) {
    MFR_Lin_List* list = tp.list_at(j);
    for (int k = 0; k < list->count; ++k) add_regions(lin_at<Region>(*list, k), results);
  }
  if (count) *count = results.count - before;
}

void offset_profile_new(kez_wire* wire, double d, short side, MCX_Lin_List* out) {
  feed_wire(wire, d, side);
  const std::vector<PktSegment*> kept = offset_pieces();
  std::list<PktSegment*> pieces(kept.begin(), kept.end());
  std::vector<kez_profile*> open;
  std::vector<kez_profile*> made;
  while (!pieces.empty()) {
    auto* profile = new kez_profile();
    PktSegment* first = pieces.front();
    pieces.pop_front();
    add_piece(profile, *first->curve);
    mw_vector end = first->end();
    // One pass over the rest from where the search stands; loops left open are joined below.
    for (auto it = pieces.begin(); it != pieces.end() && !profile->is_closed();) {
      if (mw_vector::equals((*it)->start(), end)) {
        add_piece(profile, *(*it)->curve);
        end = (*it)->end();
        it = pieces.erase(it);
      } else {
        ++it;
      }
    }
    if (profile->is_closed()) {
      lin_append(out, profile);
      made.push_back(profile);
    } else {
      open.push_back(profile);
    }
  }
  auto* side_list = new MCX_Lin_List();
  for (kez_profile* p : open) lin_append(side_list, p);
  if (side_list->count > 1) join_profiles(side_list);
  // From here the list is read and not open, since joining may have changed which profiles exist.
  for (int i = 0; i < side_list->count; ++i) {
    auto* p = static_cast<kez_profile*>(lin_item_at(side_list, i));
    kez_coords* a = p->first_node();
    kez_coords* b = p->last_node();
    const bool closed = p->is_closed();
    // Below 4 nodes a profile is deleted even when closed. Otherwise it is kept if closed or if
    // its ends lie less than 0.001 apart: a gap of (0.0006, 0.0005) measures about 0.00078 and is
    // bridged by a segment.
    if (p->count >= 4 && closed) {
      lin_append(out, p);
      made.push_back(p);
    } else if (p->count >= 4 && a && b && std::hypot(a->x - b->x, a->y - b->y) < 0.001) {
      p->add_segment(b->point(), a->point());
      lin_append(out, p);
      made.push_back(p);
    } else {
      delete p;
    }
  }
  lin_destroy(side_list);
  // Every result runs counter-clockwise seen from above.
  for (kez_profile* p : made)
    if (p->needs_reversal(kez_vector(0, 0, 1))) p->reverse();
}

short offset_profile(kez_wire* wire, double d, short side, MCX_Lin_List* out) {
  if (pkt_param_get_flag("new_assembly_method")) {
    offset_profile_new(wire, d, side, out);
  } else {
    int count = 0;
    offset_profile_old(wire, d, side, &count);
    // The loop reads the shared list from its first entry, so the list is emptied afterwards to
    // keep these regions out of the next call.
    MCX_Lin_List& results = kez_offset_results();
    for (int i = 0; i < results.count; ++i) {
      auto* r = static_cast<Region*>(lin_item_at(&results, i));
      for (int j = 0; j < r->loops.count; ++j) {
        auto* profile = new kez_profile();
        MFR_Lin_List& loop = lin_at<PktChain>(r->loops, j)->input;
        for (int k = 0; k < loop.count; ++k) add_piece(profile, *lin_at<PktSegment>(loop, k)->curve);
        keep_or_drop(profile, out);
      }
    }
    while (results.count) lin_pop(&results);
  }
  // Comes last because both routes read curves held by the library; the finished profiles were
  // built from coordinates and no longer need them.
  pkt_free_all(1);
  return 1;
}
