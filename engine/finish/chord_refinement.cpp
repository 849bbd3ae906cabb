#include "engine/finish/chord_refinement.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/taper_cutter.hpp"

namespace {

// Splitting stops here in any case: 2^-40 of a step is far below any minimum step.
constexpr int deepest_split = 40;

// A move whose neighbours say nothing of the drop surface's trend (a halved move, a turn).
constexpr double no_trend = 1e300;

// How far the lines of the moves before and after a move, carried on into it, stand above its
// chord at its middle.
struct move_trend {
  double from_start = no_trend, from_end = no_trend;
};

// How far the line of the move from u to p, carried on along the move from p to q to its middle,
// stands above that move's chord there (negative below); no_trend where the two moves do not run
// the same way in XY. With `backwards` the move runs from q to u and is carried back from q.
double carried_above(const fm_position& u, const fm_position& p, const fm_position& q, bool backwards) {
  const fm_position& from = backwards ? q : p;
  const double ux = from.x - u.x, uy = from.y - u.y, vx = q.x - p.x, vy = q.y - p.y;
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  if (lu < 1e-9 || lv < 1e-9) return no_trend;
  const double alike = (ux * vx + uy * vy) / (lu * lv) * (backwards ? -1.0 : 1.0);
  if (alike < 0.99) return no_trend;
  const double slope = (from.z - u.z) / lu;  // height gained per unit, going away from u
  const double half_rise = 0.5 * (q.z - p.z);
  return backwards ? half_rise - slope * 0.5 * lv : slope * 0.5 * lv - half_rise;
}

// The cutter's underside: how far above its tip it lies at the XY distance rho from the axis.
struct underside {
  enum kind { ball_side, flat_bottom, torus_side, cone_side } shape = flat_bottom;
  double radius = 0.0;  // the reach
  double flat = 0.0;    // bull-nose rf, taper tip radius
  double corner = 0.0;  // bull-nose rc
  double rise_per_run = 0.0;  // taper: 1 / tan of the half-angle

  double rise(double rho) const {
    switch (shape) {
      case ball_side:
        return radius - std::sqrt(std::max(radius * radius - rho * rho, 0.0));
      case torus_side: {
        const double h = std::max(rho - flat, 0.0);
        return corner - std::sqrt(std::max(corner * corner - h * h, 0.0));
      }
      case cone_side:
        return std::max(rho - flat, 0.0) * rise_per_run;
      case flat_bottom:
        break;
    }
    return 0.0;
  }
};

underside underside_of(const tool& cutter) {
  underside u;
  u.radius = cutter.radius;
  if (const auto* b = dynamic_cast<const fillet*>(&cutter)) {
    u.shape = underside::torus_side;
    u.flat = b->flat_radius;
    u.corner = b->corner_radius;
  } else if (const auto* t = dynamic_cast<const taper*>(&cutter)) {
    u.shape = underside::cone_side;
    u.flat = t->tip_radius;
    u.rise_per_run = t->tan_angle > 0.0 ? 1.0 / t->tan_angle : 0.0;
  } else if (cutter.type_code == tool_ball) {
    u.shape = underside::ball_side;
  }
  return u;
}

// A move's end: the tip, and the model point the cutter rests on there when it is known.
struct move_end {
  fm_position tip;
  bool rests = false;
  fm_position contact;
  std::int32_t face = -1;
};

move_end end_of(const kez_cutter_tip* location) {
  move_end e;
  e.tip = location->position;
  const auto* c = dynamic_cast<const cutter_location*>(location);
  if (c != nullptr && c->face >= 0) e.rests = true, e.contact = c->second, e.face = c->face;
  return e;
}

// How far the drop surface stands above the chord at its worst, and the tip height there.
struct deviation_at {
  double by = -1e300;
  double height = -1e300;
};

// The golden-section maximum of a concave function on [lo, hi].
template <class F>
double concave_top(F f, double lo, double hi, double& at) {
  const double g = 0.6180339887498949;
  double p = hi - g * (hi - lo), q = lo + g * (hi - lo), fp = f(p), fq = f(q);
  for (int k = 0; k < 60 && hi - lo > 1e-9; ++k) {
    if (fp >= fq) hi = q, q = p, fq = fp, p = hi - g * (hi - lo), fp = f(p);
    else lo = p, p = q, fp = fq, q = lo + g * (hi - lo), fq = f(q);
  }
  at = fp >= fq ? p : q;
  return std::max(fp, fq);
}

struct refiner {
  tool& cutter;
  fm_grid* grid;
  chord_limits limits;
  underside shape;
  double safe_chord;  // the ball's moves up to this length keep their sagitta
  std::vector<kez_cutter_tip*> out;

  // Where a rests, the model point keeps the tip at least this high along the move from a to b
  // while it stays in reach: its deviation above the chord there, at its worst.
  deviation_at held_by(const move_end& e, const fm_position& a, const fm_position& b) const {
    deviation_at d;
    if (!e.rests) return d;
    const double dx = b.x - a.x, dy = b.y - a.y, ox = a.x - e.contact.x, oy = a.y - e.contact.y;
    const double qa = dx * dx + dy * dy, qb = 2 * (ox * dx + oy * dy);
    const double qc = ox * ox + oy * oy - shape.radius * shape.radius;
    const double disc = qb * qb - 4 * qa * qc;
    if (qa < 1e-24 || disc < 0) return d;
    const double root = std::sqrt(disc);
    const double lo = std::max(0.0, (-qb - root) / (2 * qa)), hi = std::min(1.0, (-qb + root) / (2 * qa));
    if (lo > hi) return d;
    auto tip = [&](double t) {
      const double px = ox + t * dx, py = oy + t * dy;
      return e.contact.z + cutter.stock_thickness - shape.rise(std::sqrt(px * px + py * py));
    };
    auto above = [&](double t) { return tip(t) - (a.z + t * (b.z - a.z)); };
    double at = lo;
    if (shape.shape == underside::flat_bottom) {
      at = above(lo) >= above(hi) ? lo : hi;
      d.by = above(at);
    } else {
      d.by = concave_top(above, lo, hi, at);
    }
    d.height = tip(at);
    return d;
  }

  // A third model point can take over from both ends' contacts between them (one that rises
  // to the cutter as it approaches, or one that the ends' contacts fall below), so every move is
  // probed at its middle; only the ball's short moves are spared, by its sagitta.
  bool probes_middle(const move_end& a, const move_end& b) const {
    return !(shape.shape == underside::ball_side && fm_position::distance(a.tip, b.tip) <= safe_chord);
  }

  // Whether the drop at the middle of the move from a to b strays from the chord. A kink's peak
  // shows at the middle by at least half its depth, and a middle far below the chord means the
  // cutter changed what it rests on in between: such a move is halved. A neighbouring move whose
  // line, carried on into this one, stands above its chord (`trend`, how far at the middle) says
  // that the model point the cutter rested on there may still hold it above the chord off the
  // middle, where the middle does not see it: the quarter point on that side is looked at too,
  // unless the middle's own height above the chord accounts for the trend.
  bool probe_strays(const move_end& mid, const move_end& a, const move_end& b, const move_trend& trend) {
    if (!mid.rests) return false;
    const fm_position &p = a.tip, &q = b.tip;
    const double above = mid.tip.z - 0.5 * (p.z + q.z);
    if (above > 0.5 * limits.deviation || above < -limits.deviation) return true;
    for (const double quarter : {0.25, 0.75}) {
      // On a smoothly bent surface the carried line stands some four times the middle's own
      // height above the chord; only a trend the middle does not explain points off the middle.
      const double carried = quarter < 0.5 ? trend.from_start : trend.from_end;
      if (carried <= 0.5 * limits.deviation || carried <= 8 * std::max(above, 0.0)) continue;
      const double chord = p.z + quarter * (q.z - p.z);
      if (dropped(p.x + quarter * (q.x - p.x), p.y + quarter * (q.y - p.y), chord + 0.5 * limits.deviation).rests)
        return true;
    }
    return false;
  }

  // The tip of a fresh drop at (x, y), as the cutters emit it; rests false without contact. With
  // a floor (a tip height) only what lifts the tip above it is looked at: the cells' facets come
  // highest first and the walk stops below the floor; rests false when nothing does.
  move_end dropped(double x, double y, double floor = -1e300) {
    cutter.x = x;
    cutter.y = y;
    cutter.nearest_wall = 99999.0;
    cutter.reset_contact();
    cutter.contact_facet = nullptr;
    if (floor > -1e299) {
      // The cutters compare heights, or depths below kez_clearance_z: both start at the floor.
      cutter.contact_height = cutter.candidate_height = floor + cutter.tip_offset() - cutter.stock_thickness;
      cutter.best_depth = cutter.candidate_depth = kez_clearance_z - cutter.contact_height;
    }
    cutter.cell_range();
    move_end e;
    e.rests = cutter.drop_on_cells(grid) != 0;
    cutter.clear_candidates();
    e.tip.set(x, y, cutter.contact_height - cutter.tip_offset() + cutter.stock_thickness);
    e.contact = cutter.contact_point;
    e.face = cutter.contact_facet != nullptr ? cutter.contact_facet->face : -1;
    return e;
  }

  void add(const fm_position& base, const fm_position& contact, std::int32_t face) {
    auto* location = new cutter_location(base, contact, face);
    location->set_point_class(kez_class_cut);
    out.push_back(location);
  }

  // Straight up from the lower end, across at the height, straight down to the other end.
  void bridge(const fm_position& a, const fm_position& b, double height) {
    if (height > a.z + 1e-9) add({a.x, a.y, height}, {a.x, a.y, height}, -1);
    if (height > b.z + 1e-9) add({b.x, b.y, height}, {b.x, b.y, height}, -1);
  }

  // The locations that go between a and b, in order; `trend` as for probe_strays.
  void split(const move_end& a, const move_end& b, int depth, const move_trend& trend) {
    const fm_position &p = a.tip, &q = b.tip;
    if (std::hypot(q.x - p.x, q.y - p.y) < 1e-9) return;  // a vertical move passes over nothing
    const deviation_at ha = held_by(a, p, q), hb = held_by(b, p, q);
    bool strays = std::max(ha.by, hb.by) > limits.deviation;
    move_end mid;
    bool probed = false;
    if (!strays && probes_middle(a, b)) {
      // Down to the deviation below the chord: both of probe_strays's questions get their answer.
      const double chord = 0.5 * (p.z + q.z);
      mid = dropped(0.5 * (p.x + q.x), 0.5 * (p.y + q.y), chord - limits.deviation);
      probed = mid.rests;
      strays = !mid.rests || probe_strays(mid, a, b, trend);
    }
    if (!strays) return;
    if (!probed) mid = dropped(0.5 * (p.x + q.x), 0.5 * (p.y + q.y));
    if (!mid.rests || std::hypot(q.x - p.x, q.y - p.y) <= limits.min_step || depth >= deepest_split) {
      double height = std::max({p.z, q.z, ha.height, hb.height});
      if (mid.rests) height = std::max(height, mid.tip.z);
      bridge(p, q, height);
      return;
    }
    split(a, mid, depth + 1, move_trend{});
    add(mid.tip, mid.contact, mid.face);
    split(mid, b, depth + 1, move_trend{});
  }
};

}  // namespace

chord_limits chord_limits_for(double tolerance, double min_step) {
  chord_limits limits;
  limits.deviation = chord_share_of_tolerance * tolerance;
  limits.min_step = std::max(min_step, kez_zero_length);
  return limits;
}

double thinning_tolerance_for(double tolerance, double thinning_tolerance) {
  return std::min(thinning_tolerance, thinning_share_of_tolerance * tolerance);
}

namespace {

// What the probes change of the cutter and the drive after them reads: where it stands and what
// it rests on.
struct cutter_state {
  explicit cutter_state(tool& c)
      : cutter(c), x(c.x), y(c.y), z(c.z), contact_height(c.contact_height), candidate_height(c.candidate_height),
        best_depth(c.best_depth), candidate_depth(c.candidate_depth), contact_point(c.contact_point),
        candidate_contact_point(c.candidate_contact_point), contact_facet(c.contact_facet) {}
  ~cutter_state() {
    cutter.x = x, cutter.y = y, cutter.z = z;
    cutter.contact_height = contact_height, cutter.candidate_height = candidate_height;
    cutter.best_depth = best_depth, cutter.candidate_depth = candidate_depth;
    cutter.contact_point = contact_point, cutter.candidate_contact_point = candidate_contact_point;
    cutter.contact_facet = contact_facet;
  }
  cutter_state(const cutter_state&) = delete;
  cutter_state& operator=(const cutter_state&) = delete;
  tool& cutter;
  double x, y, z, contact_height, candidate_height, best_depth, candidate_depth;
  fm_position contact_point, candidate_contact_point;
  PFACET* contact_facet;
};

}  // namespace

void refine_chords(tool& cutter, fm_grid* grid, toolpath_seg* segment, const chord_limits& limits) {
  const int n = segment != nullptr ? segment->count() : 0;
  if (n < 2 || !(limits.deviation > 0)) return;
  const cutter_state kept(cutter);
  // The ball is held to the model along its normal, where rounding moves it by no more than the
  // rounding itself: its chords may take the rounding's share of the tolerance as well.
  const double r = cutter.radius;
  const double d = std::min(limits.deviation * ball_chord_share_of_tolerance / chord_share_of_tolerance, r);
  refiner work{cutter, grid, limits, underside_of(cutter), 2 * std::sqrt(std::max(r * r - (r - d) * (r - d), 0.0)), {}};
  work.out.reserve(n);
  bool inserted = false;
  for (int i = 0; i < n; ++i) {
    kez_cutter_tip* point = segment->at(i);
    kez_cutter_tip* before = i > 0 ? work.out.back() : nullptr;
    if (before != nullptr && before->point_class() == kez_class_cut && point->point_class() == kez_class_cut) {
      const fm_position &p = before->position, &q = point->position;
      move_trend trend;
      if (work.out.size() >= 2) trend.from_start = carried_above(work.out[work.out.size() - 2]->position, p, q, false);
      if (i + 1 < n) trend.from_end = carried_above(segment->at(i + 1)->position, p, q, true);
      const std::size_t count = work.out.size();
      work.split(end_of(before), end_of(point), 0, trend);
      inserted = inserted || work.out.size() != count;
    }
    work.out.push_back(point);
  }
  if (!inserted) return;
  lin_clear(segment->points);
  for (kez_cutter_tip* t : work.out) segment->append(t);
}

void refine_driven_chords(tool& cutter, fm_grid* grid, const driver& pattern, toolpath_seg* segment) {
  refine_chords(cutter, grid, segment, chord_limits_for(pattern.tolerance, pattern.min_forward_step));
}
