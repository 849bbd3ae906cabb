// Giving every split piece a crossing counter: walking each chain, the counter changes by one
// each time the walk passes another offset outline.
//
// The walk reads the changes off the crossings its pieces were cut at, and off the crossings
// within the tolerance of an element's end that cut nothing.  At each it counts the other
// outlines that were found crossing the walking element there, each passing outline once and
// only when it really goes from one side of the walk to the other: a crossing point also
// stands for crossings of other pairs within the tolerance, and an outline that merely passes
// near it crosses the walk somewhere else.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pocket/chain_list.hpp"
#include "pocket/pkt_params.hpp"

namespace {

int sign_of_turn(double z) { return z > pkt_angle_tol ? 2 : z < -pkt_angle_tol ? 1 : 0; }

// +1, -1 or 0 for a (turn, mark, side) triple.
int simple_step(int turn, int g, int s) {
  if ((turn == 2 && g == 0 && s == 2) || (turn == 1 && g == 1 && s == 2) ||
      (turn == 2 && g == 1 && s == 1) || (turn == 1 && g == 0 && s == 1))
    return 1;
  if ((turn == 2 && g == 1 && s == 2) || (turn == 1 && g == 0 && s == 2) ||
      (turn == 2 && g == 0 && s == 1) || (turn == 1 && g == 1 && s == 1))
    return -1;
  return 0;
}

// The direction of a piece's walk at x, taken from the element it was cut from: a piece
// between two crossings a hair apart can point anywhere, its ends being crossing points that
// stand for others within the tolerance.
mw_vector walk_direction(const PktSegment* piece, const mw_vector& x) {
  const PktSegment* s = piece->source_segment ? piece->source_segment : piece;
  return s->curve->tangent_at(x);
}

double angle_of(const mw_vector& v) { return std::atan2(v.y, v.x); }

double turn_from(double from, double to) {
  double a = std::fmod(to - from, 2 * pkt_pi);
  if (a < 0) a += 2 * pkt_pi;
  return a;
}

// Whether direction w leaves the node on the left of a path that arrives along u_in and
// leaves along u_out.  Directions along the path itself count as left, so that an outline
// that runs along the walk for a while is judged once, where it comes and where it goes.
bool left_of_path(const mw_vector& u_in, const mw_vector& u_out, const mw_vector& w) {
  const double out = angle_of(u_out);
  double back = turn_from(out, angle_of(u_in * -1.0));
  if (back == 0.0) back = 2 * pkt_pi;
  const double a = turn_from(out, angle_of(w));
  return a <= back;
}

// One outline passing a node: the element it arrives on and the one it leaves on (the same
// element when the node lies inside it).
struct passing {
  PktSegment* in;
  PktSegment* out;
};

// The outlines other than the walking one (elements `own`) that were found crossing it at x,
// each once.  An outline passes x on one element, or on two consecutive ones when both were
// found crossing the walk there (x is then its corner); two elements of one outline found
// at x apart from each other cross the walk apart, within the tolerance of each other.
std::vector<passing> passings_at(IntersectionPoint* x, PktSegment* const own[2],
                                 const offset_neighbours& around) {
  std::vector<PktSegment*> others;
  for (int i = 0; i < x->segments.count; ++i) {
    PktSegment* s = lin_at<PktSegment>(x->segments, i);
    if (s == own[0] || s == own[1]) continue;
    if (x->meet(s, own[0]) || x->meet(s, own[1])) others.push_back(s);
  }
  auto listed = [&](PktSegment* s) {
    return std::find(others.begin(), others.end(), s) != others.end();
  };
  std::vector<passing> out;
  std::vector<PktSegment*> taken;
  for (PktSegment* s : others) {
    if (std::find(taken.begin(), taken.end(), s) != taken.end()) continue;
    passing p{s, s};
    PktSegment* next = around.next(s);
    PktSegment* previous = around.previous(s);
    if (next != s && listed(next) && mw_vector::equals(s->end(), x->position))
      p.out = next;
    else if (previous != s && listed(previous) && mw_vector::equals(s->start(), x->position))
      p.in = previous;
    taken.push_back(p.in);
    taken.push_back(p.out);
    out.push_back(p);
  }
  return out;
}

}  // namespace

void ChainList::count_at_simple_node(PktSegment* p, PktSegment* o, IntersectionPoint* x,
                                     int* v) {
  const mw_vector& X = x->position;
  const mw_vector t_o = o->curve->tangent_at(X);
  const mw_vector t_p = walk_direction(p, X);
  double z = t_o.cross(t_p).z;
  int turn = sign_of_turn(z);
  if (std::fabs(z) < pkt_angle_tol && p->curve->kind() != 0) {
    const mw_vector m = p->curve->tangent_at(p->start()) + p->curve->tangent_at(p->end());
    const mw_vector q = p->curve->point_with_tangent(m);
    z = t_o.cross(q - X).z;
    turn = sign_of_turn(z);
  }
  *v += simple_step(turn, o->mark, o->side);
  p->counter = pkt_saturate_counter(*v);
  p->counter_set = 1;
}

void ChainList::count_at_node(PktSegment* p, PktSegment* previous, IntersectionPoint* x,
                              int* v) {
  PktSegment* const own[2] = {p->source_segment, previous->source_segment};
  for (const passing& o : passings_at(x, own, around)) {
    const bool on_walk = x->meet(o.in, own[0]) || x->meet(o.out, own[0]);
    const bool on_previous = x->meet(o.in, own[1]) || x->meet(o.out, own[1]);
    if (o.in == o.out && (own[0] == own[1] || !on_previous)) {
      // Crossing the walking element itself: the plain rule.
      count_at_simple_node(p, o.out, x, v);
      continue;
    }
    // Where the outline crossed only the previous element, the walk passes it along that
    // element; where it met both, at the walk's corner.
    const mw_vector& X = x->position;
    const mw_vector u_in = walk_direction(previous, X);
    const mw_vector u_out = on_walk ? walk_direction(p, X) : u_in;
    const mw_vector w_in = o.in->curve->tangent_at(X), w_out = o.out->curve->tangent_at(X);
    const bool comes_from_left = left_of_path(u_in, u_out, w_in * -1.0);
    const bool goes_left = left_of_path(u_in, u_out, w_out);
    if (comes_from_left == goes_left) continue;  // it touches the walk and turns back
    *v += simple_step(goes_left ? 1 : 2, o.out->mark, o.out->side);
  }
  p->counter = pkt_saturate_counter(*v);
  p->counter_set = 1;
}

void offset_neighbours::clear() {
  next_.clear();
  previous_.clear();
}

void offset_neighbours::add_chain(MFR_Lin_List& offsets) {
  for (int i = 0; i < offsets.count; ++i) {
    PktSegment* s = lin_at<PktSegment>(offsets, i);
    PktSegment* t = lin_at<PktSegment>(offsets, (i + 1) % offsets.count);
    next_[s] = t;
    previous_[t] = s;
  }
}

PktSegment* offset_neighbours::next(PktSegment* s) const {
  const auto it = next_.find(s);
  return it == next_.end() ? s : it->second;
}

PktSegment* offset_neighbours::previous(PktSegment* s) const {
  const auto it = previous_.find(s);
  return it == previous_.end() ? s : it->second;
}

int ChainList::count_crossings() {
  around.clear();
  for (int c = 0; c < working.count; ++c) around.add_chain(lin_at<PktChain>(working, c)->offsets);
  for (int c = 0; c < working.count; ++c) {
    PktChain* chain = lin_at<PktChain>(working, c);
    int v = 0;
    for (int k = 0; k < chain->pieces.count; ++k) {
      PktSegment* p = lin_at<PktSegment>(chain->pieces, k);
      p->counter = pkt_saturate_counter(v);
      p->counter_set = 1;
      if (k == 0) continue;
      PktSegment* previous = lin_at<PktSegment>(chain->pieces, k - 1);
      std::vector<IntersectionPoint*> nodes = previous->nodes_at_end;
      for (IntersectionPoint* x : p->nodes_at_start)
        if (std::find(nodes.begin(), nodes.end(), x) == nodes.end()) nodes.push_back(x);
      for (IntersectionPoint* x : nodes) count_at_node(p, previous, x, &v);
    }
    chain->remove_reversed_arcs();
    chain->calibrate_counters();
  }
  int result = 1;
  open_pieces = 0;
  if (pkt_param_get_flag("new_assembly_method") == 0) {
    result = select_kept_segments();
    if (result == 1) assemble_loops();
  } else {
    open_pieces = count_open_pieces();
  }
  return result;
}
