// Joining the kept pieces end to start into closed loops (the old assembly method), making
// a chain of each loop and placing it into a Region.
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/tolerances.hpp"
#include "pocket/chain_list.hpp"
#include "pocket/pkt_params.hpp"
#include "pocket/region.hpp"
#include "pocket/start_grid.hpp"

namespace {

// The point tolerance while loops are closed.
constexpr double loop_tolerance = 1e-4;

// The chain a piece was cut from; a bridging line names its chain directly.
PktChain* source_chain(const PktSegment* p) {
  return p->source_segment ? p->source_segment->chain : p->chain;
}

void append_once(MFR_Lin_List& list, void* item) {
  if (!list.lin_find(item)) list.lin_append(item);
}

// Whether some offset element of the island carries a crossing shared with a boundary's.
bool island_touches_boundary(PktChain* island) {
  for (int i = 0; i < island->offsets.count; ++i) {
    PktSegment* s = lin_at<PktSegment>(island->offsets, i);
    for (int c = 0; c < s->crossings.count; ++c) {
      IntersectionPoint* x = lin_at<IntersectionPoint>(s->crossings, c);
      for (int k = 0; k < x->segments.count; ++k) {
        PktSegment* other = lin_at<PktSegment>(x->segments, k);
        // Chains of kind 0 are the boundaries; segments without a chain are passed over.
        if (other->chain && other->chain->kind == 0) return true;
      }
    }
  }
  return false;
}

void touch_debug_file(const char* name) {
  if (!pkt_param_get_flag("write_txt_files")) return;
  if (std::FILE* f = std::fopen(name, "w")) std::fclose(f);
}

}  // namespace

// Rebuilds kept from the pieces of the working chains: counter and mark must both be 0. The others
// go to discarded, which is not cleared here, so append_once keeps a repeated call from listing a
// piece twice.
int ChainList::select_kept_segments() {
  kept.lin_clear();
  for (int c = 0; c < working.count; ++c) {
    MFR_Lin_List& pieces = lin_at<PktChain>(working, c)->pieces;
    for (int i = 0; i < pieces.count; ++i) {
      PktSegment* p = lin_at<PktSegment>(pieces, i);
      if (p->counter != 0 || p->mark != 0)
        append_once(discarded, p);
      else
        kept.lin_append(p);
    }
  }
  return kept.count > 0 ? 1 : 0;
}

// Applies the same test as select_kept_segments but leaves kept and discarded alone. A piece is
// open when no kept piece starts at its end or none ends at its start. The ends are compared under
// the current pkt_point_tol; loop_tolerance only decides which pieces are too short to count.
int ChainList::count_open_pieces() {
  std::vector<PktSegment*> kept_pieces;
  for (int c = 0; c < working.count; ++c) {
    MFR_Lin_List& pieces = lin_at<PktChain>(working, c)->pieces;
    for (int i = 0; i < pieces.count; ++i) {
      PktSegment* p = lin_at<PktSegment>(pieces, i);
      if (p->counter == 0 && p->mark == 0) kept_pieces.push_back(p);
    }
  }
  // Pieces lie in chain order, so a piece's end is nearly always the next one's start: the
  // grids (whose look-ups cost most of the count on dense outlines) are made only for the
  // few that are not.
  std::unique_ptr<start_grid> starts, ends;
  const std::size_t n = kept_pieces.size();
  // The neighbour index wraps, so with n = 5 piece 4 is tried against piece 0. A lone piece goes
  // straight to the grid.
  auto has_next = [&](std::size_t k) {
    const mw_vector e = kept_pieces[k]->end();
    if (n > 1 && mw_vector::equals(e, kept_pieces[(k + 1) % n]->start())) return true;
    if (!starts) starts = std::make_unique<start_grid>(kept_pieces, start_grid::by::start);
    return !starts->starting_at(e, kept_pieces).empty();
  };
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: k = 0 with n =
  // 5 gives 4.
  auto has_previous = [&](std::size_t k) {
    const mw_vector s = kept_pieces[k]->start();
    if (n > 1 && mw_vector::equals(s, kept_pieces[(k + n - 1) % n]->end())) return true;
    if (!ends) ends = std::make_unique<start_grid>(kept_pieces, start_grid::by::end);
    return !ends->starting_at(s, kept_pieces).empty();
  };
  int open = 0;
  // The length test comes first, so short pieces cost no look-up. A piece loose at both ends
  // counts once.
  for (std::size_t k = 0; k < n; ++k)
    if (kept_pieces[k]->curve->length() > loop_tolerance && (!has_next(k) || !has_previous(k)))
      ++open;
  return open;
}

// Appends the pieces of every closed loop to results, loop after loop in walking order; results is
// not cleared first.
void ChainList::assemble_loops() {
  close_loops();
  for (int l = 0; l < loops.count; ++l) results.lin_append_all(lin_at<PktChain>(loops, l)->input);
  touch_debug_file("per.txt");
}

// Wraps the pieces in a new chain and appends it to loops_list. Island chains that gave a piece
// are noted in to_drop, which accept_or_reject reads when it judges later rings.
void ChainList::make_loop_chain(MFR_Lin_List& loop_pieces, MFR_Lin_List& loops_list, int) {
  auto* loop = new PktChain(0, 1, 10.0);
  loop->input.lin_append_all(loop_pieces);
  for (int i = 0; i < loop_pieces.count; ++i) {
    PktChain* src = source_chain(lin_at<PktSegment>(loop_pieces, i));
    if (src && src->kind == 1) append_once(to_drop, src);
  }
  loops_list.lin_append(loop);
}

// Works on the last loop of the list, so it must directly follow make_loop_chain. A fresh region
// stands for any loop but number 0; otherwise the region of the first piece's source chain, if it
// has one, becomes pkt_region.
void ChainList::place_loop_in_region(MFR_Lin_List& loops_list, int loop_number, PktChain*,
                                     bool new_region) {
  auto* loop = static_cast<PktChain*>(loops_list.last());
  if (!loop) return;
  if (!(loop_number > 0 && new_region) && loop->input.count) {
    PktChain* src = source_chain(static_cast<PktSegment*>(loop->input.first()));
    if (src && src->region) pkt_region = src->region;
  }
  if (pkt_region) pkt_region->loops.lin_append(loop);
  loop->region = pkt_region;
}

namespace {

// Compares only the kind and, for arcs, the radius; the caller compares the end points.
bool same_shape(const PktSegment* a, const PktSegment* b) {
  const int ka = a->curve->kind(), kb = b->curve->kind();
  if (ka == 0 && kb == 0) return true;
  return ka == 1 && kb == 1 &&
         std::fabs(static_cast<PktArc*>(a->curve)->radius -
                   static_cast<PktArc*>(b->curve)->radius) < kez_coordinate_tolerance;
}

// A copy that gives plain indexing and stays valid while the list itself is cleared and refilled.
std::vector<PktSegment*> items_of(MFR_Lin_List& list) {
  std::vector<PktSegment*> out;
  out.reserve(static_cast<std::size_t>(list.count));
  for (int i = 0; i < list.count; ++i) out.push_back(lin_at<PktSegment>(list, i));
  return out;
}

}  // namespace

void ChainList::close_loops() {
  MFR_Lin_List& K = kept;
  loops.lin_clear();
  // Two pieces that are both of kind 0 make no loop: loops stays empty and kept is left as it was.
  if (K.count == 2 && lin_at<PktSegment>(K, 0)->curve->kind() == 0 &&
      lin_at<PktSegment>(K, 1)->curve->kind() == 0)
    return;

  // Pairs of pieces that run over each other in opposite directions cancel out (a piece
  // whose ends are equal cancels with itself).
  {
    // A from (0,0) to (5,0) and B from (5,0) to (0,0) cancel: B starts at A's end and ends at A's
    // start. Pieces are only noted during the scan, because the grid's indexes refer to k.
    const std::vector<PktSegment*> k = items_of(K);
    const start_grid starts(k);
    std::unordered_set<PktSegment*> noted;
    for (PktSegment* A : k)
      for (int j : starts.starting_at(A->end(), k)) {
        PktSegment* B = k[static_cast<std::size_t>(j)];
        if (same_shape(A, B) && mw_vector::equals(A->start(), B->end())) {
          noted.insert(A);
          noted.insert(B);
        }
      }
    // Cancelled pieces leave kept without being added to discarded.
    if (!noted.empty()) {
      K.lin_clear();
      for (PktSegment* p : k)
        if (!noted.count(p)) K.lin_append(p);
    }
  }

  // mw_vector::equals reads this global, so the walk joins ends under loop_tolerance while the
  // cancelling above used the caller's value. It must be restored for the code that runs
  // afterwards.
  const double saved_tol = pkt_point_tol;
  pkt_point_tol = loop_tolerance;
  if (!pkt_param_get_flag("new_assembly_method")) walk_loops();
  pkt_point_tol = saved_tol;
}

// Walks from a free piece to one starting at its end until the first point is reached again.
// Closed candidates go to accept_or_reject; stuck ones are discarded and taken out of both k and
// kept, which must keep the same order and size.
void ChainList::walk_loops() {
  MFR_Lin_List& K = kept;
  std::vector<PktSegment*> k = items_of(K);
  auto grid = std::make_unique<start_grid>(k);
  // processed counts the pieces of closed candidates, which stay in k; stuck pieces lower n
  // instead. With n = 10, a loop of 4 gives processed 4, a stuck run of 2 gives n = 8, and another
  // loop of 4 ends the walk.
  int processed = 0, s = 0, loop_number = 0;
  PktChain* last_source = nullptr;
  Region* region_parent = nullptr;
  bool first_accepted = true;
  int n = K.count;
  // consumed only bars a piece from starting a walk; in_loop bars it from being joined again.
  // Pieces of a rejected ring are in consumed alone, so a later walk may still pass through them.
  std::unordered_set<PktSegment*> consumed, in_loop;
  std::vector<PktSegment*> candidate;
  std::unordered_set<PktSegment*> in_candidate;
  while (!k.empty() && processed < n) {
    candidate.assign(1, k[static_cast<std::size_t>(s)]);
    in_candidate = {candidate[0]};
    const mw_vector first = candidate[0]->start();
    bool closed = false;
    // A square of four pieces adds one piece in each of steps 0 to 2 and closes in step 3, so n
    // steps are enough even when one loop uses every piece.
    for (int step = 0; step < n && !closed; ++step) {
      // Each step must have added exactly one piece; a shorter candidate means the last look-up
      // found no free piece.
      if (static_cast<int>(candidate.size()) != step + 1) break;  // stuck
      const mw_vector end = candidate.back()->end();
      // The pieces starting where this one ends, in list order: the first closes the loop
      // when the end is the loop's first point, else the first free one is taken.
      for (int q : grid->starting_at(end, k)) {
        if (mw_vector::equals(end, first)) {
          closed = true;
          break;
        }
        PktSegment* Q = k[static_cast<std::size_t>(q)];
        if (!in_loop.count(Q) && !in_candidate.count(Q)) {
          candidate.push_back(Q);
          in_candidate.insert(Q);
          break;
        }
      }
    }
    int taken = 0;
    if (!closed) {
      // A leftover shorter than the loop tolerance loses nothing of the outline.
      double length = 0.0;
      for (PktSegment* p : candidate) length += p->curve->length();
      // The whole run counts as open, not just its last piece.
      if (length > pkt_point_tol) open_pieces += static_cast<int>(candidate.size());
      for (PktSegment* p : candidate) {
        append_once(discarded, p);
        consumed.insert(p);
      }
      std::vector<PktSegment*> rest;
      for (PktSegment* p : k)
        if (!in_candidate.count(p)) rest.push_back(p);
      // Removing pieces shifts the indexes the grid hands out, so the grid is rebuilt after k and
      // kept.
      k.swap(rest);
      K.lin_clear();
      for (PktSegment* p : k) K.lin_append(p);
      grid = std::make_unique<start_grid>(k);
    } else {
      taken = static_cast<int>(candidate.size());
      accept_or_reject(candidate, &first_accepted, &last_source, &region_parent, &loop_number,
                       consumed, in_loop);
    }
    processed += taken;
    n = K.count;
    if (processed < n) {
      // The search restarts at 0 because indexes may have shifted; when every piece is consumed
      // the walk ends.
      s = 0;
      while (s < n && consumed.count(k[static_cast<std::size_t>(s)])) ++s;
      if (s == n) break;
    }
  }
}

// Judges a closed candidate, then makes its chain and chooses its region. Either way its pieces
// become consumed; only an accepted loop enters in_loop and raises loop_number.
void ChainList::accept_or_reject(const std::vector<PktSegment*>& candidate, bool* first_accepted,
                                 PktChain** last_source, Region** region_parent,
                                 int* loop_number, std::unordered_set<PktSegment*>& consumed,
                                 std::unordered_set<PktSegment*>& in_loop) {
  std::vector<PktChain*> sources;
  for (PktSegment* p : candidate) {
    PktChain* src = source_chain(p);
    if (src && std::find(sources.begin(), sources.end(), src) == sources.end())
      sources.push_back(src);
  }
  // all_island holds until a source of kind 0 turns up. listed means an earlier accepted loop
  // already used one of the sources as an island. A ring of islands alone needs listed or touching
  // to be accepted.
  bool all_island = true, listed = false, touching = false;
  for (PktChain* c : sources) {
    if (c->kind == 0) all_island = false;
    if (to_drop.lin_find(c)) listed = true;
    if (c->kind == 1 && island_touches_boundary(c)) touching = true;
  }
  if (all_island && !listed && !touching) {
    // An island ring on its own is no loop to cut.
    for (PktSegment* p : candidate) {
      append_once(discarded, p);
      consumed.insert(p);
    }
    return;
  }
  const bool island_only = all_island;
  bool new_region = false;
  // A second loop in a row from the same source means that chain has split, so it gets a new
  // region, as does an island-only loop. For boundary sources A, A, B the first loop opens no
  // region, the second opens one and the third turns to B's region.
  PktChain* src = source_chain(candidate.front());
  if (*first_accepted && !island_only) {
    *last_source = src;
  } else if (src == *last_source || island_only) {
    auto* region = new Region();
    // The parent is set once, so regions from later splits become siblings under it rather than
    // nesting in each other.
    if (!*region_parent) *region_parent = pkt_region;
    if (*region_parent) (*region_parent)->children.lin_insert_at(region, 0);
    pkt_region = region;
    new_region = true;
  } else {
    *last_source = src;
  }
  *first_accepted = false;
  // This local list frees only its nodes; make_loop_chain has copied the pointers into the loop by
  // then.
  MFR_Lin_List pieces;
  for (PktSegment* p : candidate) pieces.lin_append(p);
  make_loop_chain(pieces, loops, *loop_number);
  place_loop_in_region(loops, *loop_number, *last_source, new_region);
  for (PktSegment* p : candidate) {
    consumed.insert(p);
    in_loop.insert(p);
  }
  ++*loop_number;
}
