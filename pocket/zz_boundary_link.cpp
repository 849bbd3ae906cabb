// Boundary links of zig-zag pocketing: from one pass's hit along the boundary chain to the
// next pass's hit, or a straight connecting move when no such path exists.
#include <cmath>

#include "pocket/chain_list.hpp"
#include "pocket/zz_pass_linking.hpp"
#include "pocket/zz_scan.hpp"

namespace {

mw_vector at(const zzIntrPoint& h) { return {h.px, h.py, 0.0}; }

// Brings an angle into the range from 0 up to, but not including, a full turn. With a1 = 6.0 and
// a2 = 0.5 the difference -5.5 becomes about 0.783.
double reduce(double a) {
  while (a < 0) a += pkt_two_pi;
  while (a >= pkt_two_pi) a -= pkt_two_pi;
  return a;
}

struct element_geometry {
  mw_vector s, e, c;
  double r = 0;
  int dir = 0;
  int kind = 0;
};

element_geometry geometry_of(const PktSegment& element) {
  element_geometry g;
  element.curve->geometry(&g.s, &g.e, &g.c, &g.r, &g.dir);
  g.kind = element.curve->kind();
  g.s.z = g.e.z = g.c.z = 0;
  return g;
}

PktSegment* line_piece(const mw_vector& a, const mw_vector& b, int link_kind = 0) {
  return new PktSegment(new PktLine(mw_vector(a.x, a.y, 0), mw_vector(b.x, b.y, 0)), 0,
                        link_kind);
}

PktSegment* arc_piece(const mw_vector& a, const mw_vector& b, const mw_vector& c, int dir) {
  return new PktSegment(
      new PktArc(mw_vector(a.x, a.y, 0), mw_vector(b.x, b.y, 0), mw_vector(c.x, c.y, 0), dir), 0,
      0);
}

// Piece of an element from a to b; null when an arc piece's direction cannot be decided.
PktSegment* piece_of(const PktSegment& element, const mw_vector& a, const mw_vector& b) {
  const element_geometry g = geometry_of(element);
  if (g.kind == 0) return line_piece(a, b);
  // The direction is 0 when a and b coincide, so an arc piece without length comes back null,
  // while a line piece without length is still built.
  const int d = zz_arc_direction(a, b, g.c, &element);
  return d ? arc_piece(a, b, g.c, d) : nullptr;
}

// Chooses whether a link joins the start hits or the end hits of two passes, so one set of
// routines serves both travel directions.
struct link_side {
  bool end_side;
  const zzIntrPoint& hit(const zzSegment& z) const { return end_side ? *z.end : *z.start; }
  PktSegment* element(const zzSegment& z) const {
    return end_side ? z.end_element : z.start_element;
  }
};

// Leaves P's element at one end, takes whole elements in between and enters S's element up to S's
// hit. Backward means falling indices and elements run from end to start.
int boundary_walk(PktSegment** pieces, zzSegment* P, zzSegment* S, int k, int i, bool backward,
                  link_side side) {
  pieces[0] = nullptr;
  int count = 0;
  MFR_Lin_List& L = lin_at<PktChain>(pkt_chain_list->working, k)->input;
  const int n = L.count;
  PktSegment* EP = side.element(*P);
  PktSegment* ES = side.element(*S);
  const mw_vector hP = at(side.hit(*P)), hS = at(side.hit(*S));
  // Frees what this walk has built and nulls the slots, so the caller can try the other way with
  // the same array. Unused slots must already be null on entry, because each of the 40 is deleted.
  auto fail = [&]() {
    zz_free_pieces(pieces);
    pieces[0] = nullptr;
    return 0;
  };
  // The pieces must join end to start from P's hit on: an island re-packed from the pieces
  // outside another island's offset is an open chain, and a walk across its ends would cut
  // through that island.  Adds a piece unless it leaves a gap; false when it does.
  mw_vector reached = hP;
  auto add = [&](PktSegment* piece) {
    // A null piece covers no distance, so it counts as joined and leaves the reached point as it
    // was.
    if (!piece) return true;
    if (!zz_points_equal(reached, piece->start())) {
      delete piece;
      return false;
    }
    reached = piece->end();
    pieces[count++] = piece;
    return true;
  };
  const element_geometry gP = geometry_of(*EP);
  // This piece begins at the reached point itself and so cannot leave a gap, which is why the
  // result is not checked.
  add(piece_of(*EP, hP, backward ? gP.s : gP.e));
  int j = zz_wrap_index(i, backward ? 1 : -1, n);
  bool met = false;
  // Coming back to i means a full tour. A chain of one element stops here at once and fails below.
  while (j != i) {
    PktSegment* Lj = lin_at<PktSegment>(L, j);
    if (Lj == ES) {
      met = true;
      break;
    }
    // At most 38 pieces may come before S's part, which then takes slot 38 at the latest and
    // leaves slot 39 for the closing null.
    if (count == 39) return fail();
    const element_geometry g = geometry_of(*Lj);
    // A backward walk enters an element at its end, so the ends swap and an arc's direction
    // changes between 1 and 2 to keep the same curve.
    PktSegment* whole = nullptr;
    if (g.kind == 0)
      whole = backward ? line_piece(g.e, g.s) : line_piece(g.s, g.e);
    else if (backward)
      whole = arc_piece(g.e, g.s, g.c, g.dir == 1 ? 2 : 1);
    else if (g.dir != 0)
      whole = arc_piece(g.s, g.e, g.c, g.dir);
    if (!add(whole)) return fail();
    j = zz_wrap_index(j, backward ? 1 : -1, n);
  }
  // A walk around the whole chain that never met S's element ends on another chain.
  if (!met) return fail();
  if (count == 39) return fail();
  const element_geometry gS = geometry_of(*ES);
  if (!add(piece_of(*ES, backward ? gS.e : gS.s, hS))) return fail();
  if (count < zz_piece_slots) pieces[count] = nullptr;
  return 1;
}

// Tries the cases from simplest to most general: one shared element, two touching elements, a walk
// along a common chain, and last a straight move. The first two fill first and second, the walk
// fills pieces, and an element without a curve leaves the outputs empty.
void build_link(zzSegment* P, zzSegment* S, PktSegment** first, PktSegment** second,
                PktSegment** pieces, double scan_angle, int corner, link_side side) {
  *first = *second = nullptr;
  PktSegment* EP = side.element(*P);
  PktSegment* ES = side.element(*S);
  if (!EP || !ES || !EP->curve || !ES->curve) return;
  const mw_vector hP = at(side.hit(*P)), hS = at(side.hit(*S));
  const element_geometry gP = geometry_of(*EP), gS = geometry_of(*ES);
  if (EP == ES) {
    if (gP.kind == 0) {
      *first = line_piece(hP, hS);
    } else {
      double a1 = std::atan2(hP.y - gP.c.y, hP.x - gP.c.x);
      double a2 = std::atan2(hS.y - gP.c.y, hS.x - gP.c.x);
      if (a1 < 0) a1 += pkt_two_pi;
      if (a2 < 0) a2 += pkt_two_pi;
      // d is the counterclockwise sweep from P to S, and the shorter way round is taken. Hits at
      // 350 and 10 degrees give -340, reduced to 20, hence direction 2, which is counterclockwise.
      const double d = reduce(a2 - a1);
      *first = arc_piece(hP, hS, gP.c, d > pkt_pi ? 1 : 2);
    }
    return;
  }
  // Touching elements are joined through their shared corner without a chain search. If they meet
  // at both ends, this order decides and the corner at P's end is used.
  if (zz_points_equal(gP.e, gS.s)) {
    *first = piece_of(*EP, hP, gP.e);
    *second = piece_of(*ES, gP.e, hS);
    return;
  }
  if (zz_points_equal(gP.s, gS.e)) {
    *first = piece_of(*EP, hP, gP.s);
    *second = piece_of(*ES, gP.s, hS);
    return;
  }
  if (zz_same_chain(EP, ES)) {
    const int w = zz_walk_preference(side.hit(*P), EP, scan_angle, corner);
    MFR_Lin_List& chains = pkt_chain_list->working;
    for (int k = 0; k < chains.count; ++k) {
      MFR_Lin_List& L = lin_at<PktChain>(chains, k)->input;
      int i = -1;
      for (int q = 0; q < L.count; ++q)
        if (L.lin_item(q) == EP) i = q;
      if (i < 0) continue;
      // The preference sets only the order of the attempts. If the first walk meets a gap, runs
      // out of slots or misses S's element, the opposite way round is tried.
      const bool back_first = w == 1;
      if (boundary_walk(pieces, P, S, k, i, back_first, side) ||
          boundary_walk(pieces, P, S, k, i, !back_first, side))
        return;
    }
  }
  *first = line_piece(zz_tool_position, hS, 1);
  // The connecting line is not yet in the results when this test runs, so its own end at S's hit
  // does not count as a touch.
  if (!zz_touches_result(&side.hit(*S))) *second = line_piece(hS, hS, 2);
}

}  // namespace

void zz_boundary_link(zzSegment* p, zzSegment* s, PktSegment** first, PktSegment** second,
                      PktSegment** pieces, double scan_angle, int corner) {
  build_link(p, s, first, second, pieces, scan_angle, corner, link_side{false});
}

void zz_boundary_link_back(zzSegment* p, zzSegment* s, PktSegment** first, PktSegment** second,
                           PktSegment** pieces, double scan_angle, int corner) {
  build_link(p, s, first, second, pieces, scan_angle, corner, link_side{true});
}

int zz_walk_back_start(PktSegment** pieces, zzSegment* p, zzSegment* s, int k, int i) {
  return boundary_walk(pieces, p, s, k, i, true, link_side{false});
}
int zz_walk_forward_start(PktSegment** pieces, zzSegment* p, zzSegment* s, int k, int i) {
  return boundary_walk(pieces, p, s, k, i, false, link_side{false});
}
int zz_walk_back_end(PktSegment** pieces, zzSegment* p, zzSegment* s, int k, int i) {
  return boundary_walk(pieces, p, s, k, i, true, link_side{true});
}
int zz_walk_forward_end(PktSegment** pieces, zzSegment* p, zzSegment* s, int k, int i) {
  return boundary_walk(pieces, p, s, k, i, false, link_side{true});
}

// Gives 1 for clockwise, 2 for counterclockwise and 0 when the points coincide or there is no
// curve. On an arc the path stays within the arc, even where that is the longer way; on a circle
// the shorter way wins.
int zz_arc_direction(const mw_vector& a, const mw_vector& b, const mw_vector& c,
                     const PktSegment* element) {
  if (zz_points_equal(a, b)) return 0;
  if (!element || !element->curve) return 0;
  const element_geometry g = geometry_of(*element);
  if (g.kind == 1) {
    const double as = std::atan2(g.s.y - g.c.y, g.s.x - g.c.x);
    const double ae = std::atan2(g.e.y - g.c.y, g.e.x - g.c.x);
    double aa = std::atan2(a.y - g.c.y, a.x - g.c.x);
    double ab = std::atan2(b.y - g.c.y, b.x - g.c.x);
    // Hits at the arc's ends take the exact end angle. Otherwise a hit a hair before the start
    // would reduce to nearly a full turn instead of 0 and reverse the answer.
    if (zz_points_equal(a, g.s)) aa = as;
    if (zz_points_equal(a, g.e)) aa = ae;
    if (zz_points_equal(b, g.s)) ab = as;
    if (zz_points_equal(b, g.e)) ab = ae;
    // Counterclockwise travel from this end covers the arc whichever direction it has. For a
    // counterclockwise arc from 0 to 90 degrees with a at 60 and b at 20, db is less than da, so
    // the piece runs clockwise.
    const double from = g.dir == 2 ? as : ae;
    const double da = reduce(aa - from), db = reduce(ab - from);
    return db < da ? 1 : 2;
  }
  double u = std::atan2(a.y - c.y, a.x - c.x), v = std::atan2(b.y - c.y, b.x - c.x);
  if (u < 0) u += pkt_two_pi;
  if (v < 0) v += pkt_two_pi;
  return reduce(v - u) > pkt_pi ? 1 : 2;
}

// Elements are matched by address, so an equal copy of an element is not found.
int zz_same_chain(const PktSegment* a, const PktSegment* b) {
  if (!pkt_chain_list) return 0;
  int chain_a = -1, chain_b = -1;
  MFR_Lin_List& chains = pkt_chain_list->working;
  for (int k = 0; k < chains.count; ++k) {
    MFR_Lin_List& L = lin_at<PktChain>(chains, k)->input;
    for (int i = 0; i < L.count; ++i) {
      const void* e = L.lin_item(i);
      if (e == a) chain_a = k;
      if (e == b) chain_b = k;
      if (chain_a >= 0 && chain_b >= 0 && chain_a == chain_b) return 1;
    }
  }
  return 0;
}

int zz_walk_preference(const zzIntrPoint& hit, const PktSegment* element, double scan_angle,
                       int corner) {
  if (!element || !element->curve) return 0;
  return zz_walk_sense(*element, hit, scan_angle, corner) == 1 ? 1 : 2;
}

// Returns a - b wrapped into 0 to n - 1, and n must be positive. With n = 5, stepping back from 0
// gives -1 and then 4; stepping on from 4 with b = -1 gives 5 and then 0.
int zz_wrap_index(int a, int b, int n) {
  int r = a - b;
  while (r < 0) r += n;
  while (r >= n) r -= n;
  return r;
}

void zz_free_pieces(PktSegment** pieces) {
  for (int k = 0; k < zz_piece_slots; ++k) {
    delete pieces[k];
    pieces[k] = nullptr;
  }
}

// Compares the hit with the two ends of each emitted element, so a hit in the middle of one does
// not count.
int zz_touches_result(const zzIntrPoint* hit) {
  if (!hit || !pkt_chain_list) return 0;
  const mw_vector p(hit->px, hit->py, 0);
  MFR_Lin_List& results = pkt_chain_list->results;
  for (int i = 0; i < results.count; ++i) {
    const PktSegment* s = lin_at<PktSegment>(results, i);
    if (!s->curve) continue;
    mw_vector a, b;
    s->curve->start_point(&a);
    s->curve->end_point(&b);
    if (mw_vector::equals(p, a) || mw_vector::equals(p, b)) return 1;
  }
  return 0;
}
