/*
 * Drives the front end with polygons and reads back what it left in the library's shared state.
 * feed_pocket sends each outline as a chain of lines; contour_pieces then reads the working
 * chains, and region_loops the regions of the toolpath. join_contours links loose pieces into
 * closed contours for contour_area and distance_range to measure. The vectors returned hold plain
 * pointers to library objects, and nothing here frees them.
 */
#include "front_end_fixtures.hpp"

#include <algorithm>
#include <cmath>

namespace pocket_test {

namespace {

// The lines of one outline must all go between the begin and end calls. The last line returns to
// the first point, so the outline is given without repeating it.
void feed(const std::vector<xy>& p, int id, int kind, double z) {
  pkt_begin_chain(id, kind, z);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const xy a = p[i], b = p[(i + 1) % p.size()];
    pkt_add_line(a.x, a.y, b.x, b.y);
  }
  pkt_end_chain();
}

double segment_distance(const mw_vector& p, xy a, xy b) {
  PktLine l({a.x, a.y, 0}, {b.x, b.y, 0});
  return distance_to_curve(l, p);
}

}  // namespace

void feed_pocket(const std::vector<xy>& boundary, const std::vector<std::vector<xy>>& islands,
                 double z) {
  feed(boundary, 1, 0, z);
  int id = 2;
  for (const auto& island : islands) feed(island, id++, 1, z);
}

std::vector<PktSegment*> contour_pieces() {
  std::vector<PktSegment*> out;
  // Without a chain list there is nothing to read, and the result is empty rather than an error.
  if (!pkt_chain_list) return out;
  MFR_Lin_List& working = pkt_chain_list->working;
  for (int c = 0; c < working.count; ++c) {
    MFR_Lin_List& pieces = lin_at<PktChain>(working, c)->pieces;
    for (int i = 0; i < pieces.count; ++i) {
      PktSegment* p = lin_at<PktSegment>(pieces, i);
      if (p->counter == 0 && p->mark == 0) out.push_back(p);
    }
  }
  return out;
}

namespace {
// A region's own loops are appended before the recursion into its children, which is what puts
// parents first.
void walk(Region* r, std::vector<PktChain*>& out) {
  for (int i = 0; i < r->loops.count; ++i) out.push_back(lin_at<PktChain>(r->loops, i));
  for (int i = 0; i < r->children.count; ++i) walk(lin_at<Region>(r->children, i), out);
}
}  // namespace

std::vector<PktChain*> region_loops() {
  std::vector<PktChain*> out;
  Toolpath& tp = pkt_toolpath();
  for (int j = 0; j < tp.count(); ++j) {
    MFR_Lin_List* list = tp.list_at(j);
    for (int k = 0; k < list->count; ++k) walk(lin_at<Region>(*list, k), out);
  }
  return out;
}

std::vector<std::vector<PktSegment*>> join_contours(const std::vector<PktSegment*>& pieces,
                                                    double tol) {
  std::vector<std::vector<PktSegment*>> out;
  std::vector<bool> used(pieces.size(), false);
  auto close = [&](const mw_vector& a, const mw_vector& b) {
    return std::hypot(a.x - b.x, a.y - b.y) < tol;
  };
  for (std::size_t s = 0; s < pieces.size(); ++s) {
    if (used[s]) continue;
    std::vector<std::size_t> chain = {s};
    // Each attempt marks pieces in its own copy. Only a contour that closes updates used, so the
    // pieces of a failed attempt stay free for later ones.
    std::vector<bool> taken = used;
    taken[s] = true;
    bool closed = false;
    for (;;) {
      const mw_vector end = pieces[chain.back()]->end();
      // A lone piece closes by itself only if it is a circle. Otherwise a line of length 5e-5,
      // shorter than the default tol of 1e-4, would pass as a contour because its two ends are
      // close.
      if (close(end, pieces[s]->start()) && (chain.size() > 1 || pieces[s]->curve->kind() == 2)) {
        closed = true;
        break;
      }
      std::size_t next = pieces.size();
      // The first free piece in list order whose start is within tol is taken, and there is no
      // backtracking, so the order of pieces decides where several starts meet.
      for (std::size_t q = 0; q < pieces.size(); ++q)
        if (!taken[q] && close(pieces[q]->start(), end)) {
          next = q;
          break;
        }
      if (next == pieces.size()) break;
      taken[next] = true;
      chain.push_back(next);
    }
    if (!closed) continue;
    std::vector<PktSegment*> contour;
    for (std::size_t i : chain) {
      used[i] = true;
      contour.push_back(pieces[i]);
    }
    out.push_back(contour);
  }
  return out;
}

double contour_area(const std::vector<PktSegment*>& contour) {
  MFR_Lin_List list;
  for (PktSegment* p : contour) list.lin_append(p);
  return signed_area(list);
}

void distance_range(const std::vector<PktSegment*>& contour,
                    const std::vector<std::vector<xy>>& polygons, double* lo, double* hi) {
  *lo = 1e300;
  *hi = 0;
  // The end of a piece is not sampled, since in a closed contour the next piece's start covers it.
  // An empty contour leaves lo at 1e300 and hi at 0.
  for (PktSegment* p : contour) {
    for (double t : {0.0, 0.25, 0.5, 0.75}) {
      const mw_vector q = p->curve->point_at(t);
      double best = 1e300;
      for (const auto& poly : polygons)
        for (std::size_t i = 0; i < poly.size(); ++i)
          best = std::min(best, segment_distance(q, poly[i], poly[(i + 1) % poly.size()]));
      *lo = std::min(*lo, best);
      *hi = std::max(*hi, best);
    }
  }
}

}  // namespace pocket_test
