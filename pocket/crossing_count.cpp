// Giving every split piece a crossing counter: walking each chain, the counter changes by one
// each time the walk passes another offset outline.
#include <cmath>
#include <vector>

#include "pocket/chain_list.hpp"
#include "pocket/pkt_params.hpp"

mw_vector pkt_sort_centre;

namespace {

constexpr double E = 1e-9;

int sign_of_turn(double z) { return z > E ? 2 : z < -E ? 1 : 0; }

// +1, -1 or 0 for a (turn or end, mark, side) triple; the tables of the two counting rules.
int simple_step(int turn, int g, int s) {
  if ((turn == 2 && g == 0 && s == 2) || (turn == 1 && g == 1 && s == 2) ||
      (turn == 2 && g == 1 && s == 1) || (turn == 1 && g == 0 && s == 1))
    return 1;
  if ((turn == 2 && g == 1 && s == 2) || (turn == 1 && g == 0 && s == 2) ||
      (turn == 2 && g == 0 && s == 1) || (turn == 1 && g == 1 && s == 1))
    return -1;
  return 0;
}

int branch_step(int g, int s, int e) {
  if ((g == 1 && s == 2 && e == 1) || (g == 0 && s == 1 && e == 1) ||
      (g == 1 && s == 1 && e == 0) || (g == 0 && s == 2 && e == 0))
    return 1;
  if ((g == 1 && s == 1 && e == 1) || (g == 0 && s == 2 && e == 1) ||
      (g == 1 && s == 2 && e == 0) || (g == 0 && s == 1 && e == 0))
    return -1;
  return 0;
}

bool starts_at(const PktSegment* p, const mw_vector& node) {
  return mw_vector::equals(p->start(), node);
}

// Outgoing direction of a piece at the sort centre.
mw_vector outgoing(const PktSegment* p) {
  const bool ends_here = !starts_at(p, pkt_sort_centre);
  if (p->curve->kind() == 1) {
    mw_vector* mid = nullptr;
    arc_interior_points(*static_cast<const PktArc*>(p->curve), 2, &mid);
    const mw_vector d = *mid - pkt_sort_centre;
    delete[] mid;
    return d;
  }
  const mw_vector t = p->curve->tangent_at(pkt_sort_centre);
  return ends_here ? t * -1.0 : t;
}

double clockwise_key(const PktSegment* p) {
  const mw_vector d = outgoing(p);
  double theta = vector_angle_2pi(d.y, d.x);
  if (std::fabs(theta - pkt_two_pi) < E) theta = 0.0;
  return theta == 0.0 ? 0.0 : pkt_two_pi - theta;
}

}  // namespace

int compare_around_node(const void* a, const void* b) {
  const PktSegment* pa = *static_cast<PktSegment* const*>(a);
  const PktSegment* pb = *static_cast<PktSegment* const*>(b);
  const double ka = clockwise_key(pa), kb = clockwise_key(pb);
  if (kb - ka > E) return -1;
  if (ka - kb >= E) return 1;
  // An arc stands in for its chord, so it counts as a line here.
  const int kind_a = pa->curve->kind() == 2 ? 2 : 0;
  const int kind_b = pb->curve->kind() == 2 ? 2 : 0;
  if (kind_a != kind_b) return 0;
  auto side = [](const PktSegment* p) {
    int s = p->side;
    if (!starts_at(p, pkt_sort_centre)) s = s == 1 ? 2 : s == 2 ? 1 : s;
    return s;
  };
  if (side(pa) == 2) return -1;
  if (side(pb) == 2) return 1;
  return 0;
}

void ChainList::count_at_simple_node(PktSegment* p, PktSegment* o, IntersectionPoint* x,
                                     int* v) {
  const mw_vector& X = x->position;
  const mw_vector t_o = o->curve->tangent_at(X);
  const mw_vector t_p = p->curve->tangent_at(X);
  double z = t_o.cross(t_p).z;
  int turn = sign_of_turn(z);
  if (std::fabs(z) < E && p->curve->kind() != 0) {
    const mw_vector m = p->curve->tangent_at(p->start()) + p->curve->tangent_at(p->end());
    const mw_vector q = p->curve->point_with_tangent(m);
    z = t_o.cross(q - X).z;
    turn = sign_of_turn(z);
  }
  *v += simple_step(turn, o->mark, o->side);
  p->counter = pkt_saturate_counter(*v);
  p->counter_set = 1;
}

int ChainList::count_at_branch_node(PktSegment* p, MFR_Lin_List& chains, IntersectionPoint* x,
                                    int* v) {
  pkt_sort_centre = x->position;
  MFR_Lin_List around;
  for (int c = 0; c < chains.count; ++c) {
    MFR_Lin_List& pieces = lin_at<PktChain>(chains, c)->pieces;
    for (int i = 0; i < pieces.count; ++i) {
      PktSegment* s = lin_at<PktSegment>(pieces, i);
      if (mw_vector::equals(s->start(), pkt_sort_centre) ||
          mw_vector::equals(s->end(), pkt_sort_centre))
        around.lin_append(s);
    }
  }
  sort_lin_list(around, compare_around_node);
  const int n = around.count;
  if (n > 0) {
    std::vector<PktSegment*> s;
    std::vector<int> step(static_cast<std::size_t>(n)), B(static_cast<std::size_t>(n)),
        V(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      s.push_back(lin_at<PktSegment>(around, k));
      step[k] = branch_step(s[k]->mark, s[k]->side, starts_at(s[k], pkt_sort_centre) ? 1 : 0);
    }
    B[0] = 0;
    for (int k = 1; k < n; ++k) B[k] = B[k - 1] + step[k];
    for (int k = 0; k < n; ++k) {
      const int A = k == 0 ? B[n - 1] : B[k - 1];
      // The lower of the values before and after the piece.
      V[k] = step[k] > 0 ? A : B[k];
    }
    int shift = n;
    for (int k = 0; k < n; ++k)
      if (s[k]->counter_set) {
        shift = V[k] - s[k]->counter;
        break;
      }
    for (int k = 0; k < n; ++k)
      if (!s[k]->counter_set) {
        s[k]->counter = pkt_saturate_counter(V[k] - shift);
        s[k]->counter_set = 1;
      }
  }
  *v = p->counter;
  return 1;
}

int ChainList::count_crossings() {
  std::vector<IntersectionPoint*> counted;
  bool pending = false;
  int saved = 0;
  for (int c = 0; c < working.count; ++c) {
    PktChain* chain = lin_at<PktChain>(working, c);
    int v = 0;
    int delta = 0;
    auto settle = [&]() {
      if (pending) {
        pending = false;
        delta = v - saved;
      }
    };
    for (int k = 0; k < chain->pieces.count; ++k) {
      PktSegment* p = lin_at<PktSegment>(chain->pieces, k);
      if (k == 0) {
        if (p->counter_set) {
          v = p->counter;
        } else {
          p->counter = pkt_saturate_counter(v);
          p->counter_set = 1;
        }
        continue;
      }
      if (p->counter_set) {
        pending = true;
        saved = p->counter;
      }
      const mw_vector start = p->start();
      IntersectionPoint* x = nullptr;
      find_crossing(start.x, start.y, 0.0, &x);
      const int meeting = x ? x->segments.count : 0;
      bool plain = meeting == 0;
      if (meeting == 2) {
        PktSegment* a = lin_at<PktSegment>(x->segments, 0);
        PktSegment* b = lin_at<PktSegment>(x->segments, 1);
        PktSegment* other = a == p->source_segment ? b : b == p->source_segment ? a : nullptr;
        if (other) {
          count_at_simple_node(p, other, x, &v);
          settle();
        } else {
          plain = true;
        }
      } else if (meeting != 0) {
        bool seen = false;
        for (IntersectionPoint* n : counted) seen = seen || n == x;
        if (seen && pending) {
          v = saved + delta;
          p->counter = pkt_saturate_counter(v);
          p->counter_set = 1;
          pending = false;
        } else {
          count_at_branch_node(p, working, x, &v);
          v = p->counter;
          settle();
        }
        counted.push_back(x);
      }
      if (plain) {
        settle();
        p->counter = pkt_saturate_counter(v);
        p->counter_set = 1;
      }
    }
    chain->calibrate_counters();
  }
  int result = 1;
  if (pkt_param_get_flag("new_assembly_method") == 0) {
    result = select_kept_segments();
    if (result == 1) assemble_loops();
  }
  return result;
}
