// Joining the kept pieces end to start into closed loops (the old assembly method), making
// a chain of each loop and placing it into a Region.
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "pocket/chain_list.hpp"
#include "pocket/pkt_params.hpp"
#include "pocket/region.hpp"

namespace {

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

void ChainList::assemble_loops() {
  close_loops();
  for (int l = 0; l < loops.count; ++l) results.lin_append_all(lin_at<PktChain>(loops, l)->input);
  touch_debug_file("per.txt");
}

void ChainList::make_loop_chain(MFR_Lin_List& loop_pieces, MFR_Lin_List& loops_list, int) {
  auto* loop = new PktChain(0, 1, 10.0);
  loop->input.lin_append_all(loop_pieces);
  for (int i = 0; i < loop_pieces.count; ++i) {
    PktChain* src = source_chain(lin_at<PktSegment>(loop_pieces, i));
    if (src && src->kind == 1) append_once(to_drop, src);
  }
  loops_list.lin_append(loop);
}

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

void ChainList::close_loops() {
  MFR_Lin_List& K = kept;
  loops.lin_clear();
  if (K.count == 2 && lin_at<PktSegment>(K, 0)->curve->kind() == 0 &&
      lin_at<PktSegment>(K, 1)->curve->kind() == 0)
    return;

  // Pairs of pieces that run over each other in opposite directions cancel out.
  {
    std::vector<PktSegment*> k;
    for (int i = 0; i < K.count; ++i) k.push_back(lin_at<PktSegment>(K, i));
    std::unordered_set<PktSegment*> noted;
    for (std::size_t i = 0; i < k.size(); ++i) {
      for (std::size_t j = i; j < k.size(); ++j) {
        PktSegment *A = k[i], *B = k[j];
        const int ka = A->curve->kind(), kb = B->curve->kind();
        bool same_shape = ka == 0 && kb == 0;
        if (ka == 1 && kb == 1)
          same_shape = std::fabs(static_cast<PktArc*>(A->curve)->radius -
                                 static_cast<PktArc*>(B->curve)->radius) < 1e-6;
        if (same_shape && mw_vector::equals(A->start(), B->end()) &&
            mw_vector::equals(B->start(), A->end())) {
          noted.insert(A);
          noted.insert(B);
        }
      }
    }
    if (!noted.empty()) {
      K.lin_clear();
      for (PktSegment* p : k)
        if (!noted.count(p)) K.lin_append(p);
    }
  }

  const double saved_tol = pkt_point_tol;
  pkt_point_tol = 1e-4;
  if (!pkt_param_get_flag("new_assembly_method")) {
    int processed = 0, s = 0, loop_number = 0;
    PktChain* last_source = nullptr;
    Region* region_parent = nullptr;
    bool first_accepted = true;
    int n = K.count;
    std::unordered_set<PktSegment*> consumed, in_loop;
    MFR_Lin_List candidate;
    while (K.count > 0 && processed < n) {
      candidate.lin_clear();
      candidate.lin_append(K.lin_item(s));
      const mw_vector first = lin_at<PktSegment>(candidate, 0)->start();
      bool closed = false;
      for (int k = 0; k < n && !closed; ++k) {
        if (candidate.count != k + 1) break;  // stuck
        const mw_vector end = lin_at<PktSegment>(candidate, k)->end();
        for (int q = 0; q < K.count; ++q) {
          PktSegment* Q = lin_at<PktSegment>(K, q);
          if (!mw_vector::equals(Q->start(), end)) continue;
          if (mw_vector::equals(end, first)) {
            closed = true;
            break;
          }
          if (!in_loop.count(Q) && !candidate.lin_find(Q)) {
            candidate.lin_append(Q);
            break;
          }
        }
      }
      int taken = 0;
      if (!closed) {
        for (int i = 0; i < candidate.count; ++i) {
          PktSegment* p = lin_at<PktSegment>(candidate, i);
          K.lin_remove_item(p);
          append_once(discarded, p);
          consumed.insert(p);
        }
      } else {
        std::vector<PktChain*> sources;
        for (int i = 0; i < candidate.count; ++i) {
          PktChain* src = source_chain(lin_at<PktSegment>(candidate, i));
          bool have = false;
          for (PktChain* c : sources) have = have || c == src;
          if (src && !have) sources.push_back(src);
        }
        bool all_island = true, listed = false, touching = false;
        for (PktChain* c : sources) {
          if (c->kind == 0) all_island = false;
          if (to_drop.lin_find(c)) listed = true;
          if (c->kind == 1 && island_touches_boundary(c)) touching = true;
        }
        const bool island_only = all_island && (listed || touching);
        if (all_island && !listed && !touching) {
          for (int i = 0; i < candidate.count; ++i) {
            PktSegment* p = lin_at<PktSegment>(candidate, i);
            append_once(discarded, p);
            consumed.insert(p);
          }
        } else {
          bool new_region = false;
          PktChain* src = source_chain(lin_at<PktSegment>(candidate, 0));
          if (first_accepted && !island_only) {
            last_source = src;
          } else if (src == last_source || island_only) {
            auto* region = new Region();
            if (!region_parent) region_parent = pkt_region;
            if (region_parent) region_parent->children.lin_insert_at(region, 0);
            pkt_region = region;
            new_region = true;
          } else {
            last_source = src;
          }
          first_accepted = false;
          make_loop_chain(candidate, loops, loop_number);
          place_loop_in_region(loops, loop_number, last_source, new_region);
          for (int i = 0; i < candidate.count; ++i) {
            PktSegment* p = lin_at<PktSegment>(candidate, i);
            consumed.insert(p);
            in_loop.insert(p);
          }
          ++loop_number;
        }
        taken = candidate.count;
      }
      processed += taken;
      n = K.count;
      if (processed < n) {
        s = 0;
        while (s < K.count && consumed.count(lin_at<PktSegment>(K, s))) ++s;
        if (s == K.count) break;
      }
    }
  }
  pkt_point_tol = saved_tol;
}
