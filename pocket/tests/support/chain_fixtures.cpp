/*
 * Builds pocket chains from plain points or from line and arc elements, and measures lists of
 * segments by area, length, extents, gaps and kinds. The builders return heap chains whose input
 * lists hold heap segments, and delete_chain is the matching release. The measures go through each
 * segment's curve, whose kind() is 0 for a line, 1 for an arc and 2 for a full circle. A
 * pool_snapshot copies the pools' live counts, so two of them taken around a run can be
 * subtracted.
 */
#include "chain_fixtures.hpp"

#include <algorithm>
#include <cmath>

#include "pocket/pkt_intersect.hpp"

namespace pocket_test {

PktChain* polygon_chain(const std::vector<xy>& points, int kind, int id) {
  auto* chain = new PktChain(kind, id, 0.0);
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The modulo joins the last point back to the first, so a caller lists each corner once: four
    // points give four lines, the last from point 3 to point 0.
    const xy a = points[i], b = points[(i + 1) % n];
    chain->input.lin_append(
        new PktSegment(new PktLine(mw_vector(a.x, a.y, 0), mw_vector(b.x, b.y, 0)), 0, 0));
  }
  return chain;
}

PktChain* element_chain(xy start, const std::vector<element_shape>& elements, int kind) {
  auto* chain = new PktChain(kind, 1, 0.0);
  // Each element starts where the one before it ended. Nothing is added to return to the start, so
  // the last element must end there for the chain to be closed.
  mw_vector at(start.x, start.y, 0);
  for (const element_shape& e : elements) {
    const mw_vector to(e.to.x, e.to.y, 0);
    PktCurve* c = e.arc ? static_cast<PktCurve*>(
                              new PktArc(at, to, mw_vector(e.centre.x, e.centre.y, 0), e.direction))
                        : new PktLine(at, to);
    chain->input.lin_append(new PktSegment(c, 0, 0));
    at = to;
  }
  return chain;
}

std::vector<xy> rotate_points(std::vector<xy> points, int k, bool backwards) {
  // k must lie between 0 and the number of points. The reversal comes second: points 0 1 2 3 with
  // k = 1 become 1 2 3 0, and backwards 0 3 2 1.
  std::rotate(points.begin(), points.begin() + k, points.end());
  if (backwards) std::reverse(points.begin(), points.end());
  return points;
}

void delete_chain(PktChain* chain) {
  std::vector<PktSegment*> all;
  for (MFR_Lin_List* l : {&chain->input, &chain->offsets, &chain->pieces})
    for (int i = 0; i < l->count; ++i) all.push_back(lin_at<PktSegment>(*l, i));
  // Sorting by address brings repeats together for unique to drop, so a segment held by two of the
  // lists is deleted once.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  for (PktSegment* s : all) delete s;
  delete chain;
}

namespace {

// Signed sweep of an arc in its direction (counter-clockwise positive).
double signed_sweep(const PktArc& a) { return a.direction == 1 ? -arc_sweep(a) : arc_sweep(a); }

}  // namespace

double signed_area(MFR_Lin_List& segments) {
  double area = 0;
  for (int i = 0; i < segments.count; ++i) {
    const PktSegment* s = lin_at<PktSegment>(segments, i);
    if (s->curve->kind() == 2) {
      const auto* c = static_cast<const PktCircle*>(s->curve);
      // A full circle starts and ends at one point and has no chord to sum, so its whole area is
      // added, signed by its direction.
      area += (c->direction == 2 ? 1 : -1) * pkt_pi * c->radius * c->radius;
      continue;
    }
    const mw_vector p = s->start(), q = s->end();
    // The chords are summed as a polygon about the origin; an arc then adds the sliver between
    // chord and curve. A counter-clockwise half circle of radius 1 from (1, 0) to (-1, 0) has
    // chord term 0 and sliver (pi - 0) / 2, which is half the disc.
    area += (p.x * q.y - q.x * p.y) / 2;
    if (s->curve->kind() == 1) {
      const auto* a = static_cast<const PktArc*>(s->curve);
      const double t = signed_sweep(*a);
      area += a->radius * a->radius / 2 * (t - std::sin(t));
    }
  }
  return area;
}

double total_length(MFR_Lin_List& segments) {
  double len = 0;
  for (int i = 0; i < segments.count; ++i) len += lin_at<PktSegment>(segments, i)->curve->length();
  return len;
}

// An empty list leaves the low limits at 1e300 and the high ones at -1e300.
void extents(MFR_Lin_List& segments, double* lx, double* ly, double* hx, double* hy) {
  *lx = *ly = 1e300;
  *hx = *hy = -1e300;
  for (int i = 0; i < segments.count; ++i) {
    const mw_box b = lin_at<PktSegment>(segments, i)->curve->box();
    *lx = std::min(*lx, b.x.low);
    *hx = std::max(*hx, b.x.high);
    *ly = std::min(*ly, b.y.low);
    *hy = std::max(*hy, b.y.high);
  }
}

double max_gap(MFR_Lin_List& segments) {
  double gap = 0;
  for (int i = 0; i < segments.count; ++i) {
    const mw_vector e = lin_at<PktSegment>(segments, i)->end();
    // The last element is compared with the first. A single element is compared with itself, so an
    // open one reports the distance between its own ends.
    const mw_vector s = lin_at<PktSegment>(segments, (i + 1) % segments.count)->start();
    gap = std::max(gap, std::hypot(e.x - s.x, e.y - s.y));
  }
  return gap;
}

std::string kinds(MFR_Lin_List& segments) {
  std::string out;
  for (int i = 0; i < segments.count; ++i)
    out += "LAC"[lin_at<PktSegment>(segments, i)->curve->kind()];
  return out;
}

double distance_to_curve(const PktCurve& c, const mw_vector& p) {
  mw_vector s, e, centre;
  double r = 0;
  int dir = 0;
  c.geometry(&s, &e, &centre, &r, &dir);
  if (c.kind() == 0) {
    const mw_vector d = e - s;
    const double len2 = d.x * d.x + d.y * d.y;
    // t is the foot of the perpendicular as a fraction of the line, and the clamp makes points
    // past an end measure to that end. From (12, 3) to the line (0, 0)-(10, 0), t is 1.2, cut to
    // 1, and the distance is hypot(2, 3). A line without length keeps t = 0 to avoid dividing by
    // zero.
    double t = len2 > 0 ? ((p.x - s.x) * d.x + (p.y - s.y) * d.y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (s.x + t * d.x), p.y - (s.y + t * d.y));
  }
  const double radial = std::fabs(std::hypot(p.x - centre.x, p.y - centre.y) - r);
  if (c.kind() == 2) return radial;
  // Within the sweep: radial distance; else the nearer end.
  const double ends = std::min(std::hypot(p.x - s.x, p.y - s.y), std::hypot(p.x - e.x, p.y - e.y));
  // The point is moved radially onto the circle before the sweep test, which then decides by angle
  // alone whether the arc faces it.
  const double a = std::atan2(p.y - centre.y, p.x - centre.x);
  const mw_vector on(centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0);
  return point_in_arc_sweep(on, s, e, centre, dir) ? std::min(radial, ends) : ends;
}

pool_snapshot pool_snapshot::take() {
  pool_snapshot s;
  for (pkt_pool_record* p = pkt_pool_first(); p; p = p->next) s.live.emplace_back(p->name, p->live);
  return s;
}

long pool_snapshot::diff(const pool_snapshot& earlier, const char* pool) const {
  // A pool missing from a snapshot counts as 0, so one that first appears between the two
  // contributes its full live count.
  long now = 0, then = 0;
  for (auto& [name, n] : live)
    if (name == pool) now = n;
  for (auto& [name, n] : earlier.live)
    if (name == pool) then = n;
  return now - then;
}

}  // namespace pocket_test
