/*
 * Cuts the hits of a scan line into the stretches that lie inside the region and links each
 * stretch to one started earlier along the boundary. zz_merge_hits sorts and thins the hits;
 * zz_build_row_segments takes such a sorted list, pairs the hits in the row list, links the
 * results and moves them to the list of all segments. The links rest on the element map, which
 * keeps the latest segment started on an element from one row to the next, so rows must be built
 * in scan order. pkt_free_zigzag_lists empties this shared state.
 */
#include "pocket/zz_segments.hpp"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "pocket/chain_list.hpp"
#include "pocket/zz_scan.hpp"

PKT_POOL_DEFINE(zzIntrPoint)
PKT_POOL_DEFINE(zzSegment)
PKT_POOL_DEFINE(zzSegToZZSeg)

MFR_Lin_List& zz_all_segments() {
  static MFR_Lin_List list;
  return list;
}
MFR_Lin_List& zz_row_segments() {
  static MFR_Lin_List list;
  return list;
}
MFR_Lin_List& zz_element_map() {
  static MFR_Lin_List list;
  return list;
}
MFR_Lin_List& zz_pass_end_map() {
  static MFR_Lin_List list;
  return list;
}

zzIntrPoint::zzIntrPoint(double x_, double y_, const zzline& line, int kind_, PktSegment* e)
    : px(x_), py(y_), kind(kind_), element(e) {
  const double dx = line.base.x - x_, dy = line.base.y - y_;
  const double len = std::sqrt(dx * dx + dy * dy);
  // With the base at (5, 0), a hit at (2, 4) gets +5 and one at (8, 4) gets -5, so on a line that
  // is not vertical an ascending sort starts at the largest x.
  distance = dx >= 0 ? len : -len;
}

int zz_same_point(const zzIntrPoint* a, const zzIntrPoint* b) {
  if (!a || !b) return 0;
  // The tolerance applies to each axis separately, so two hits match within a square, not a
  // circle.
  return std::fabs(a->px - b->px) < pkt_point_tol && std::fabs(a->py - b->py) < pkt_point_tol
             ? 1
             : 0;
}

int zz_compare_hits(const void* a, const void* b) {
  if (!a || !b) return 0;
  // The sort passes pointers to the list's slots, hence the second dereference.
  const zzIntrPoint* p = *static_cast<zzIntrPoint* const*>(a);
  const zzIntrPoint* q = *static_cast<zzIntrPoint* const*>(b);
  if (!p || !q) return 0;
  if (p->distance < q->distance - pkt_point_tol) return -1;
  if (p->distance > q->distance - pkt_point_tol && p->distance < q->distance + pkt_point_tol)
    return 0;
  return 1;
}

// Reduces coinciding neighbours to at most one hit. The index stays put after a removal, so a run
// of three or more equal points is worked off pair by pair.
void zz_merge_hits(MFR_Lin_List& hits) {
  sort_lin_list(hits, zz_compare_hits);
  for (int i = 0; i < hits.count - 1;) {
    auto* p = lin_at<zzIntrPoint>(hits, i);
    auto* q = lin_at<zzIntrPoint>(hits, i + 1);
    if (!zz_same_point(p, q)) {
      ++i;
      continue;
    }
    // Leaving and entering at the same point cancel out, so both hits go. The higher index is
    // removed first to keep i valid.
    if ((p->kind == 2 && q->kind == 1) || (p->kind == 1 && q->kind == 2)) {
      hits.lin_remove_at(i + 1);
      hits.lin_remove_at(i);
      delete q;
      delete p;
    } else if (p->kind == q->kind && (p->kind == 1 || p->kind == 2)) {
      hits.lin_remove_at(i + 1);
      // Removal only takes the pointer off the list; the hit itself has to be deleted separately.
      delete q;
    } else if (p->kind == 3) {
      p->element = q->element;
      hits.lin_remove_at(i + 1);
      delete q;
    } else if (q->kind == 3) {
      q->element = p->element;
      hits.lin_remove_at(i);
      delete p;
    } else {
      ++i;  // other kinds are left as they are
    }
  }
}

// A linear search keeps one record per element; a new record has no segment until
// zz_build_row_segments sets it.
zzSegToZZSeg* zz_element_entry(PktSegment* element) {
  if (!element) return nullptr;
  MFR_Lin_List& map = zz_element_map();
  for (int i = 0; i < map.count; ++i) {
    auto* r = lin_at<zzSegToZZSeg>(map, i);
    if (r->element == element) return r;
  }
  auto* r = new zzSegToZZSeg(element, nullptr);
  map.lin_append(r);
  return r;
}

namespace {

double reduce(double a) {
  while (a >= pkt_two_pi) a -= pkt_two_pi;
  while (a < 0) a += pkt_two_pi;
  return a;
}

}  // namespace

// Starts from the scan line's left normal and adds half turns until it points away from the
// corner: down for corners 1 and 2, up for 3 and 4, then left for 1 and 4, right for 2 and 3. A
// scan angle of 3 pi/4 gives 5 pi/4 from corner 1 and pi/4 from corner 3.
double zz_advance_angle(double t, int corner) {
  const double tol = pkt_point_tol;
  double p = t + pkt_half_pi;
  while (p >= pkt_two_pi) p -= pkt_two_pi;
  if (corner == 1 || corner == 2) {
    if (p > -tol && p < pkt_pi + tol) p += pkt_pi;
  } else if (p > pkt_pi - tol && p < pkt_two_pi + tol) {
    p -= pkt_pi;
  }
  p = reduce(p);
  if (corner == 1 || corner == 4) {
    if (p < pkt_half_pi - tol || p > pkt_three_half_pi + tol) p += pkt_pi;
  } else if (p > pkt_half_pi - tol && p < pkt_three_half_pi + tol) {
    p -= pkt_pi;
  }
  // Lines parallel to an axis are set outright, because the second half turn can undo the first:
  // angle 0 from corner 2 goes from 3 pi/2 back to pi/2, while the scan must move down.
  if ((t > -tol && t < tol) || (t > pkt_pi - tol && t < pkt_pi + tol))
    p = (corner == 1 || corner == 2) ? pkt_three_half_pi : pkt_half_pi;
  if ((t > pkt_half_pi - tol && t < pkt_half_pi + tol) ||
      (t > pkt_three_half_pi - tol && t < pkt_three_half_pi + tol))
    p = (corner == 1 || corner == 4) ? pkt_pi : 0.0;
  return reduce(p);
}

double zz_boundary_tangent(const PktSegment& element, const zzIntrPoint& hit) {
  mw_vector s, e, c;
  double r = 0;
  int dir = 0;
  element.curve->geometry(&s, &e, &c, &r, &dir);
  if (element.curve->kind() == 0) return reduce(std::atan2(e.y - s.y, e.x - s.x));
  const double a = std::atan2(hit.py - c.y, hit.px - c.x);
  // The tangent is square to the radius at the hit, a quarter turn back for direction 1 and
  // forward otherwise.
  return reduce(dir == 1 ? a - pkt_half_pi : a + pkt_half_pi);
}

int zz_walk_sense(const PktSegment& element, const zzIntrPoint& hit, double scan_angle,
                  int corner) {
  const double tol = pkt_point_tol;
  const double d =
      std::fabs(zz_boundary_tangent(element, hit) - zz_advance_angle(scan_angle, corner));
  // Forward is chosen when the element runs against the advance, so the walk heads back towards
  // earlier scan lines. A tangent of pi/4 with an advance of 5 pi/4 differs by pi and gives 1.
  return (d >= pkt_half_pi - tol && d <= pkt_three_half_pi + tol) ? 1 : 2;
}

bool zz_locate_element(const PktSegment* element, int* chain, int* index) {
  if (!pkt_chain_list) return false;
  MFR_Lin_List& chains = pkt_chain_list->working;
  for (int c = 0; c < chains.count; ++c) {
    MFR_Lin_List& elements = lin_at<PktChain>(chains, c)->input;
    for (int i = 0; i < elements.count; ++i)
      if (elements.lin_item(i) == element) {
        *chain = c;
        *index = i;
        return true;
      }
  }
  return false;
}

PktSegment* zz_find_linked_element(zzSegment* s, PktSegment* element, double scan_angle,
                                   int corner) {
  if (!element || !element->curve) return nullptr;
  const int sense = zz_walk_sense(*element, *s->start, scan_angle, corner);
  int c = 0, i = 0;
  if (!zz_locate_element(element, &c, &i)) return nullptr;
  MFR_Lin_List& elements = lin_at<PktChain>(pkt_chain_list->working, c)->input;
  const int n = elements.count;
  if (n == 1) return nullptr;
  // The walk wraps round the chain and takes at most 39 steps. In a chain of 4 elements the fourth
  // step is back at the starting element, whose record the caller has already filled, so a segment
  // can be linked to itself.
  for (int j = 1; j < 40; ++j) {
    i = sense == 1 ? (i + 1) % n : (i + n - 1) % n;
    auto* candidate = lin_at<PktSegment>(elements, i);
    if (!candidate) return nullptr;
    zzSegToZZSeg* r = zz_element_entry(candidate);
    if (r->segment) return candidate;
  }
  return nullptr;
}

namespace {

// Each segment owns its two points. When the open point already belongs to a segment, a copy is
// used as the start, and it joins the caller's list so that it is freed if it ends up unused.
void make_segment(zzIntrPoint* open, PktSegment* open_element, bool& taken, zzIntrPoint* h,
                  std::vector<zzIntrPoint*>& copies) {
  zzIntrPoint* start = open;
  if (taken) {
    start = new zzIntrPoint(open->px, open->py);
    start->distance = open->distance;
    start->kind = open->kind;
    start->element = open->element;
    copies.push_back(start);
  }
  auto* s = new zzSegment(start, h, open_element, h->element);
  taken = true;
  MFR_Lin_List& row = zz_row_segments();
  if (!row.lin_find(s)) row.lin_append(s);
}

}  // namespace

void zz_build_row_segments(MFR_Lin_List* hits, double scan_angle, int corner) {
  if (!hits) return;
  if (hits->count < 2) {
    while (hits->count) delete static_cast<zzIntrPoint*>(hits->lin_pop());
    return;
  }
  const double tol = pkt_point_tol;
  auto* h0 = lin_at<zzIntrPoint>(*hits, 0);
  auto* h1 = lin_at<zzIntrPoint>(*hits, 1);
  double a = std::atan2(h1->py - h0->py, h1->px - h0->px);
  if (a < 0) a += pkt_two_pi;
  // The direction from the first hit to the second tells whether the list runs along the scan; if
  // not, the whole list is turned round.
  if (!(scan_angle - tol <= a && a <= scan_angle + tol)) hits->lin_reverse();

  std::vector<zzIntrPoint*> made;  // every hit this row touched, to free the unused ones
  bool inside = false, opened = false, taken = false;
  zzIntrPoint* open = nullptr;
  PktSegment* open_element = nullptr;
  for (int k = 0; k < hits->count; ++k) {
    auto* h = lin_at<zzIntrPoint>(*hits, k);
    made.push_back(h);
    // A contact opens a stretch only while outside; inside, it may split the current one. An exit
    // before any opening is ignored.
    const bool opens = h->kind == 2 || (h->kind == 3 && !inside);
    if (opens) {
      open = h;
      open_element = h->element;
      inside = true;
      taken = false;
      opened = true;
    } else if (h->kind == 1) {
      if (opened) {
        inside = false;
        make_segment(open, open_element, taken, h, made);
      }
    } else if (h->kind == 3) {
      // The midpoint between the open point and the contact decides whether that stretch becomes a
      // segment; a result of 0 makes one. Either way the contact becomes the new open point.
      const mw_vector m((open->px + h->px) / 2, (open->py + h->py) / 2, 0);
      if (zz_point_inside(m) == 0)
        make_segment(open, open_element, taken, h, made);
      else
        taken = false;
      open = h;
      open_element = h->element;
      opened = true;
    }
  }

  MFR_Lin_List& row = zz_row_segments();
  for (int i = 0; i < row.count - 1;) {
    auto* s = lin_at<zzSegment>(row, i);
    auto* t = lin_at<zzSegment>(row, i + 1);
    // Undoes splits at contacts: an entry at x = 0, a contact at 4 and an exit at 10 may give 0-4
    // and 4-10, which become 0-10. The two dropped points are still in the made list and are freed
    // below.
    if (zz_same_point(s->end, t->start)) {
      s->end = t->end;
      s->end_element = t->end_element;
      row.lin_remove_at(i + 1);
      delete t;
    } else {
      ++i;
    }
  }

  for (int i = 0; i < row.count; ++i) {
    auto* s = lin_at<zzSegment>(row, i);
    s->next_in_row = i + 1 < row.count ? lin_at<zzSegment>(row, i + 1) : nullptr;
    zzSegToZZSeg* e = zz_element_entry(s->start_element);
    if (e && e->segment) {
      // The earlier segment on this element points on to the new one, which then takes its place
      // in the record.
      e->segment->next_linked = s;
      e->segment = s;
    } else {
      // The record is filled before the search, which lets the walk round the chain end at this
      // segment.
      if (e) e->segment = s;
      PktSegment* f = zz_find_linked_element(s, s->start_element, scan_angle, corner);
      zzSegToZZSeg* r = f ? zz_element_entry(f) : nullptr;
      if (r && r->segment) r->segment->next_linked = s;
    }
  }

  // Hits that ended as no segment's start or end go back to their pool.
  std::unordered_set<zzIntrPoint*> used;
  // Collected only after the joining above, since that changes which points are in use.
  for (int i = 0; i < row.count; ++i) {
    used.insert(lin_at<zzSegment>(row, i)->start);
    used.insert(lin_at<zzSegment>(row, i)->end);
  }
  std::unordered_set<zzIntrPoint*> freed;
  for (zzIntrPoint* h : made)
    if (!used.count(h) && freed.insert(h).second) delete h;
  hits->lin_clear();

  zz_all_segments().lin_append_all(row);
  row.lin_clear();
}

void pkt_free_zigzag_lists() {
  MFR_Lin_List& all = zz_all_segments();
  while (all.count) {
    auto* s = lin_at<zzSegment>(all, 0);
    delete s->start;
    // The check avoids deleting a shared point twice.
    if (s->end != s->start) delete s->end;
    delete s;
    all.lin_remove_at(0);
  }
  // These records hold pointers to segments that have just been deleted, so they must go in the
  // same call.
  for (MFR_Lin_List* map : {&zz_element_map(), &zz_pass_end_map()}) {
    while (map->count) {
      delete lin_at<zzSegToZZSeg>(*map, 0);
      map->lin_remove_at(0);
    }
  }
}
