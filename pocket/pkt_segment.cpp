#include "pocket/pkt_segment.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"
#include "pocket/intersection_point.hpp"
#include "pocket/pkt_chain.hpp"

PKT_POOL_DEFINE(PktSegment)
PKT_POOL_DEFINE(IntersectionPoint)

void IntersectionPoint::add_segment(PktSegment* s) {
  if (!segments.lin_find(s)) segments.lin_append(s);
}

void IntersectionPoint::add_pair(PktSegment* a, PktSegment* b) {
  if (a != b && !meet(a, b)) pairs.emplace_back(a, b);
}

bool IntersectionPoint::meet(const PktSegment* a, const PktSegment* b) const {
  for (const auto& [p, q] : pairs)
    if ((p == a && q == b) || (p == b && q == a)) return true;
  return false;
}

std::int8_t pkt_saturate_counter(int value) {
  if (value > 127) return 127;
  if (value < -128) return -128;
  return static_cast<std::int8_t>(value);
}

PktSegment::PktSegment(PktCurve* c, int mark_, int link_kind_)
    : curve(c), link_kind(link_kind_), mark(static_cast<std::uint8_t>(mark_)) {
  if (curve) box = curve->box();
}

PktSegment::~PktSegment() { delete curve; }

mw_vector PktSegment::start() const {
  mw_vector p;
  if (curve) curve->start_point(&p);
  return p;
}

mw_vector PktSegment::end() const {
  mw_vector p;
  if (curve) curve->end_point(&p);
  return p;
}

PktSegment* PktSegment::offset(double d, int side_) {
  PktCurve* c = curve ? curve->offset(d, side_) : nullptr;
  int m = 0;
  if (curve && curve->kind() == 1) {
    const auto* arc = static_cast<const PktArc*>(curve);
    const bool shrinking = (side_ == 1 && arc->direction == 1) || (side_ == 2 && arc->direction == 2);
    if (shrinking && d - arc->radius > pkt_point_tol) m = 1;
  }
  auto* s = new PktSegment(c, m, 0);
  s->set_side(side_);
  s->input_segment = this;
  offset_segment = s;
  return s;
}

void PktSegment::set_side(int offset_side) {
  if (offset_side != 1 && offset_side != 2) return;
  if (mark == 0)
    side = offset_side == 1 ? 2 : 1;
  else if (mark == 1)
    side = static_cast<std::uint8_t>(offset_side);
}

void PktSegment::inherit_links(PktSegment* piece, const PktSegment* offset_element) {
  piece->source_segment = const_cast<PktSegment*>(offset_element);
  piece->side = offset_element->side;
  piece->input_segment = offset_element->input_segment;
}

int PktSegment::corner_type(const PktSegment& next, int side_, const PktChain& chain_) const {
  constexpr double E = pkt_angle_tol;
  const mw_vector t1 = curve->tangent_at(end());
  const mw_vector t2 = next.curve->tangent_at(next.start());
  const double z = t1.cross(t2).z;
  const double dot = t1.dot(t2);
  if (z < -E) return side_ == 1 ? 1 : 0;
  if (z > E) return side_ == 2 ? 1 : 0;
  if (std::fabs(dot - 1) < E) return 2;
  if (std::fabs(dot + 1) >= E) return 3;
  // The path doubles back: decide by the directions a little inside both elements.
  const mw_vector u1 = curve->tangent_at(curve->point_at(0.9));
  const mw_vector u2 = next.curve->tangent_at(next.curve->point_at(0.1));
  const double z2 = u1.cross(u2).z;
  if (z2 < -E) return side_ == 1 ? 1 : 0;
  if (z2 > E) return side_ == 2 ? 1 : 0;
  if (std::fabs(z2) < E) {
    if (chain_.kind == 0) return side_ == 1 ? 1 : 0;
    if (chain_.kind == 1) return side_ == 1 ? 0 : 1;
  }
  return 3;
}

namespace {

// Context of the comparators, set before each sort.
mw_vector sort_start;
mw_vector sort_centre;
double sort_start_angle = 0.0;
int sort_direction = 0;
int sort_kind = 0;
mw_vector sort_line_direction;

const mw_vector& point_of(const void* item) {
  return (*static_cast<IntersectionPoint* const*>(item))->position;
}

double snapped_angle(const mw_vector& p, const mw_vector& c) {
  const double a = vector_angle_2pi(p.y - c.y, p.x - c.x);
  return std::fabs(a - pkt_two_pi) < pkt_point_tol ? 0.0 : a;
}

double sort_extent = 0.0;  // the element's length (line) or sweep (arc)

// An angle along an arc from its start beyond the arc's sweep belongs to a crossing found
// within the tolerance of an end, a hair outside the arc: it counts at the nearer end, so
// that no piece runs backwards from it (an arc piece that does sweeps a full turn).
double onto_arc(double u) {
  if (u > sort_extent) return u - sort_extent < pkt_two_pi - u ? sort_extent : 0.0;
  return u;
}

// Distance of an angle from the start angle, measured in the arc's direction.
double distance_along(double a) {
  if (std::fabs(a - sort_start_angle) < pkt_point_tol) return 0.0;
  double d = sort_direction == 1 ? sort_start_angle - a : a - sort_start_angle;
  if (d < 0) d += pkt_two_pi;
  return onto_arc(d);
}

PktSegment* make_piece(const PktSegment& e, PktCurve* c) {
  int m = e.mark;
  if (m != 0 && c->kind() == 1) m = 1;
  return new PktSegment(c, m, e.link_kind);
}

PktCurve* part_of(const PktCurve& c, const mw_vector& from, const mw_vector& to) {
  if (c.kind() == 0) return new PktLine(from, to);
  mw_vector s, e, centre;
  double r = 0;
  int dir = 0;
  c.geometry(&s, &e, &centre, &r, &dir);
  return new PktArc(from, to, centre, dir);
}

// The part of the element between two of its crossings, `sweep` apart along it.  Two
// crossings a hair apart at an arc's end can make an arc through them sweep the other way
// round, a full turn; such a part is the straight line between them.
PktCurve* part_between(const PktCurve& c, const mw_vector& from, const mw_vector& to,
                       double sweep) {
  PktCurve* part = part_of(c, from, to);
  if (part->kind() == 1 && std::fabs(arc_sweep(*static_cast<PktArc*>(part)) - sweep) > pkt_pi) {
    delete part;
    part = new PktLine(from, to);
  }
  return part;
}

}  // namespace

int compare_on_line(const void* a, const void* b) {
  const mw_vector pa = point_of(a) - sort_start, pb = point_of(b) - sort_start;
  const double da = pa.x * pa.x + pa.y * pa.y, db = pb.x * pb.x + pb.y * pb.y;
  if (db - da > pkt_point_tol) return -1;
  if (std::fabs(db - da) < pkt_point_tol) return 0;
  return 1;
}

int compare_on_arc(const void* a, const void* b) {
  const double da = distance_along(snapped_angle(point_of(a), sort_centre));
  const double db = distance_along(snapped_angle(point_of(b), sort_centre));
  if (db - da > kez_angle_tolerance) return -1;
  if (std::fabs(db - da) < kez_angle_tolerance) return 0;
  return 1;
}

int compare_on_circle(const void* a, const void* b) {
  const mw_vector pa = point_of(a), pb = point_of(b);
  const double diff = std::atan2(pb.y - sort_centre.y, pb.x - sort_centre.x) -
                      std::atan2(pa.y - sort_centre.y, pa.x - sort_centre.x);
  if (diff > kez_angle_tolerance) return sort_direction == 2 ? -1 : 1;
  if (diff < -kez_angle_tolerance) return sort_direction == 2 ? 1 : -1;
  return 0;
}

namespace {

// Where a crossing lies along the element, from 0 at its start to sort_extent at its end
// (distance along a line, angle along an arc); crossings a hair outside count at that end.
double position_along(const void* item) {
  const mw_vector& p = point_of(item);
  if (sort_kind == 2) {
    const double a = std::atan2(p.y - sort_centre.y, p.x - sort_centre.x);
    return sort_direction == 2 ? a : -a;
  }
  double u;
  if (sort_kind == 0) {
    u = (p - sort_start).dot(sort_line_direction);
  } else {
    double cw, ccw;
    arc_sweeps(vector_angle_2pi(sort_start.y - sort_centre.y, sort_start.x - sort_centre.x),
               vector_angle_2pi(p.y - sort_centre.y, p.x - sort_centre.x), &cw, &ccw);
    u = sort_direction == 1 ? cw : ccw;
    u = u == pkt_two_pi ? 0.0 : onto_arc(u);
  }
  return u < 0.0 ? 0.0 : u > sort_extent ? sort_extent : u;
}

// The tolerant comparators leave the order of close points open; they are put in their exact
// order, so that no piece runs against its element.
int with_exact_ties(int tolerant, const void* a, const void* b) {
  if (tolerant != 0) return tolerant;
  const double ka = position_along(a), kb = position_along(b);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

int line_order(const void* a, const void* b) { return with_exact_ties(compare_on_line(a, b), a, b); }
int arc_order(const void* a, const void* b) { return with_exact_ties(compare_on_arc(a, b), a, b); }
int circle_order(const void* a, const void* b) {
  return with_exact_ties(compare_on_circle(a, b), a, b);
}

// Context of the comparators and of position_along for the element.
void set_sort_context(const PktCurve& c) {
  mw_vector s, e, centre;
  double r = 0;
  int dir = 0;
  c.geometry(&s, &e, &centre, &r, &dir);
  sort_start = s;
  sort_centre = centre;
  sort_direction = dir;
  sort_start_angle = snapped_angle(s, centre);
  sort_kind = c.kind();
  sort_line_direction = mw_vector::unit(e - s);
  sort_extent = sort_kind == 0   ? (e - s).length()
                : sort_kind == 1 ? arc_sweep(static_cast<const PktArc&>(c))
                                 : pkt_two_pi;
}

}  // namespace

void PktSegment::split_at_intersections(MFR_Lin_List& out) {
  if (!curve) return;
  if (crossings.count == 0)
    split_none(out);
  else if (crossings.count == 1)
    split_one(out);
  else
    split_many(out);
}

void PktSegment::split_none(MFR_Lin_List& out) {
  PktSegment* piece = make_piece(*this, pkt_copy_curve(*curve));
  inherit_links(piece, this);
  out.lin_append(piece);
}

void PktSegment::split_one(MFR_Lin_List& out) {
  IntersectionPoint* x = lin_at<IntersectionPoint>(crossings, 0);
  const void* item = x;
  set_sort_context(*curve);
  const double u = position_along(&item);
  // A circle cut once is still the whole circle; so is an element cut at (or a hair beyond)
  // one of its ends.
  if (curve->kind() == 2 || mw_vector::equals(x->position, start()) ||
      mw_vector::equals(x->position, end()) || u <= 0.0 || u >= sort_extent) {
    split_none(out);
    auto* whole = static_cast<PktSegment*>(out.last());
    (u < sort_extent / 2 ? whole->nodes_at_start : whole->nodes_at_end).push_back(x);
    return;
  }
  PktSegment* a = make_piece(*this, part_of(*curve, start(), x->position));
  inherit_links(a, this);
  out.lin_append(a);
  PktSegment* b = make_piece(*this, part_of(*curve, x->position, end()));
  inherit_links(b, this);
  b->nodes_at_start.push_back(x);
  out.lin_append(b);
}

void PktSegment::split_many(MFR_Lin_List& out) {
  set_sort_context(*curve);
  const int kind = curve->kind();
  sort_lin_list(crossings, kind == 0 ? line_order : kind == 1 ? arc_order : circle_order);
  const int n = crossings.count;
  auto node = [&](int k) { return lin_at<IntersectionPoint>(crossings, k); };
  auto at = [&](int k) { return node(k)->position; };
  auto along = [&](int k) {
    const void* item = node(k);
    return position_along(&item);
  };
  auto emit = [&](PktCurve* piece_curve, IntersectionPoint* starts_at) {
    PktSegment* piece = make_piece(*this, piece_curve);
    inherit_links(piece, this);
    if (starts_at) piece->nodes_at_start.push_back(starts_at);
    out.lin_append(piece);
  };
  if (kind == 2) {
    for (int k = 0; k < n; ++k)
      emit(new PktArc(at(k), at((k + 1) % n), sort_centre, sort_direction), node(k));
    return;
  }
  const mw_vector s = start(), e = end();
  if (!mw_vector::equals(at(0), s) && along(0) > 0.0) emit(part_of(*curve, s, at(0)), nullptr);
  for (int k = 0; k + 1 < n; ++k)
    emit(part_between(*curve, at(k), at(k + 1), along(k + 1) - along(k)), node(k));
  if (!mw_vector::equals(at(n - 1), e) && along(n - 1) < sort_extent)
    emit(part_of(*curve, at(n - 1), e), node(n - 1));
  else
    static_cast<PktSegment*>(out.last())->nodes_at_end.push_back(node(n - 1));
}
