/*
 * Turns the band between a corner's two contact lines into wires for the rest cutter: passes along
 * it, a zig-zag across it, or one path on the pencil line. For the passes along, rest_way_across
 * drops the cutter across the band and records how far it travels, band_passes spreads shares over
 * that length and pass_at turns each share back into points. Points are paired by index, so index
 * j must mean the same place on both lines.
 */
#include "engine/rough/rest_passes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/contact_lines.hpp"
#include "engine/rough/sharp_change.hpp"

namespace {

// The rest cutter is dropped at most this far apart (and a quarter of the step) across the band,
// in plan and along its way, halving a plan step at most this often.
constexpr double way_spacing = 0.05;
constexpr int max_way_halvings = 8;

const fm_position& point_of(MCX_Lin_List* line, int i) { return *static_cast<fm_position*>(lin_item_at(line, i)); }

fm_position between(const fm_position& a, const fm_position& b, double t) {
  return fm_position(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

// A pass: at every point of the lines the same share of the band, in plan or (with ways) of the
// rest cutter's way across it before or after its split.
struct pass_share {
  double share;
  bool before_split = false;
};

kez_wire* pass_at(MCX_Lin_List* line1, MCX_Lin_List* line2, const pass_share& p, const std::vector<band_way>* ways) {
  auto* pass = new kez_wire();
  const int n = std::min(line1->count, line2->count);
  for (int j = 0; j < n; ++j) {
    double t = p.share;
    if (ways != nullptr && j < static_cast<int>(ways->size())) {
      const band_way& w = (*ways)[j];
      // A share of 0.5 with lengths of 2 before and 6 after the split asks for length 1 in the
      // first part and for 2 + 3 = 5 in the second.
      t = w.fraction_at(p.before_split ? p.share * w.before_split() : w.before_split() + p.share * w.after_split());
    }
    pass->append_point(between(point_of(line1, j), point_of(line2, j), t));
  }
  return pass;
}

double share(int k, int n) { return n == 1 ? 0.0 : static_cast<double>(k) / (n - 1); }

// The passes across the band, from line 1 to line 2.
std::vector<pass_share> band_passes(double width, double step, const std::vector<band_way>* ways) {
  std::vector<pass_share> passes;
  if (ways == nullptr) {
    const int n = static_cast<int>(width / step) + 1;
    for (int k = 0; k < n; ++k) passes.push_back({share(k, n)});
    return passes;
  }
  double before = 0.0, after = 0.0;
  for (const band_way& w : *ways) {
    // The longest way among the points sets the number of passes; where the way is shorter, the
    // same passes lie closer together.
    before = std::max(before, w.before_split());
    after = std::max(after, w.after_split());
  }
  const int n1 = static_cast<int>(before / step) + 1, n2 = static_cast<int>(after / step) + 1;
  // The last share of the first part would be the split itself, which the second loop adds as its
  // share 0. A length of 0.7 with step 0.3 gives n1 = 3, so 0 and 0.5 are added here.
  for (int k = 0; k + 1 < n1; ++k) passes.push_back({share(k, n1), true});
  for (int k = 0; k < n2; ++k) passes.push_back({share(k, n2)});
  return passes;
}

// 0, n - 1, 1, n - 2, 2, ...
std::vector<int> from_both_sides(int n) {
  std::vector<int> order;
  for (int low = 0, high = n - 1; low <= high; ++low, --high) {
    order.push_back(low);
    if (high != low) order.push_back(high);
  }
  return order;
}

fm_position along(const fm_position& a, const kez_unit_vector& u, double d) {
  return fm_position(a.x + d * u.x, a.y + d * u.y, a.z + d * u.z);
}

// The legs of one pair of segments, a0-a1 on line 1 and b0-b1 on line 2.
struct zigzag_state {
  kez_wire* path;
  double ra = 0.0, rb = 0.0;  // lengths carried over
  bool a_first = true;        // the next pair runs A, B
};

void zigzag_segments(zigzag_state& z, const fm_position& a0, const fm_position& a1, const fm_position& b0,
                     const fm_position& b1, double step) {
  const kez_vector va(a0, a1), vb(b0, b1);
  const double la = va.length(), lb = vb.length();
  // Past this test the longer of ha and hb is above zero, and only that one is divided by below.
  if (la <= kez_zero_length && lb <= kez_zero_length) return;
  const kez_unit_vector ua(va), ub(vb);
  const double ha = la + z.ra, hb = lb + z.rb;
  const bool a_longer = ha > hb;
  // The longer side takes the full step and the shorter one is cut into as many parts: ha 1.0, hb
  // 0.5 and step 0.25 give 4 pairs, 0.25 apart on A and 0.125 on B.
  const int n = static_cast<int>((a_longer ? ha : hb) / step);
  const double sa = a_longer ? step : (step / hb) * ha;
  const double sb = a_longer ? hb * (step / ha) : step;
  for (int k = 1; k <= n; ++k) {
    // The carried length already lies behind a0: with 0.1 carried and a step of 0.3 the first
    // point is 0.2 along. A carry larger than the step would put the point before a0, so it is
    // held just past it.
    const fm_position A = along(a0, ua, std::max(k * sa - z.ra, kez_zero_length));
    const fm_position B = along(b0, ub, std::max(k * sb - z.rb, kez_zero_length));
    z.path->append_point(z.a_first ? A : B);
    z.path->append_point(z.a_first ? B : A);
    // Pairs run A, B and then B, A, so the path crosses, moves on along the side it reached and
    // crosses back.
    z.a_first = !z.a_first;
  }
  // What is left after the last pair goes over to the next segment, so segments shorter than the
  // step add up until a pair is due.
  if (sa > kez_zero_length) z.ra = ha - sa * std::floor(ha / sa);
  if (sb > kez_zero_length) z.rb = hb - sb * std::floor(hb / sb);
}

}  // namespace

double band_way::fraction_at(double length) const {
  if (t.empty()) return 0.0;
  // Finds the sampled piece that holds the length and interpolates in it: with s 0, 1, 4 and t 0,
  // 0.5, 1 a length of 2.5 gives 0.75. Beyond the last sample the last t is returned.
  for (std::size_t k = 0; k + 1 < s.size(); ++k) {
    if (length > s[k + 1]) continue;
    const double piece = s[k + 1] - s[k];
    return piece > 0.0 ? t[k] + (t[k + 1] - t[k]) * (length - s[k]) / piece : t[k];
  }
  return t.back();
}

namespace {

struct way_sample {
  double t;
  fm_position tip;
  bool on_face;
};

way_sample sample_way(const fm_position& a, const fm_position& b, double t, int face, tool* rest, fm_grid* grid) {
  fm_position p = between(a, b, t), contact;
  const bool found = drop_tool_at(p, contact, rest, grid) != 0;
  // contact_facet is kept in the cutter, so it is read right after the drop and only when the drop
  // found something.
  return {t, p, found && rest->contact_facet != nullptr && rest->contact_facet->face == face};
}

// The samples strictly between s0 and s1, halving where the cutter moves further than `spacing`
// between two of them (down a steep face a small plan step is a long way).
void refine_way(const fm_position& a, const fm_position& b, const way_sample& s0, const way_sample& s1, int depth,
                int face, tool* rest, fm_grid* grid, double spacing, std::vector<way_sample>& out) {
  if (depth >= max_way_halvings || fm_position::distance(s0.tip, s1.tip) <= spacing) return;
  const way_sample m = sample_way(a, b, (s0.t + s1.t) / 2, face, rest, grid);
  // s0 may be an element of out, whose storage push_back can move. The left half uses s0 up before
  // anything is pushed, and this order also keeps t growing.
  refine_way(a, b, s0, m, depth + 1, face, rest, grid, spacing, out);
  out.push_back(m);
  refine_way(a, b, m, s1, depth + 1, face, rest, grid, spacing, out);
}

}  // namespace

band_way rest_way_across(const fm_position& a, const fm_position& b, int face, tool* rest, fm_grid* grid,
                         double spacing) {
  const double plan = std::hypot(b.x - a.x, b.y - a.y);
  const int pieces = std::max(1, static_cast<int>(std::ceil(plan / spacing)));
  std::vector<way_sample> samples{sample_way(a, b, 0.0, face, rest, grid)};
  for (int k = 1; k <= pieces; ++k) {
    const way_sample next = sample_way(a, b, static_cast<double>(k) / pieces, face, rest, grid);
    refine_way(a, b, samples.back(), next, 0, face, rest, grid, spacing, samples);
    samples.push_back(next);
  }
  band_way way;
  bool on_face = false;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    // Only the first sample on the face sets the split; leaving the face and coming back does not
    // move it.
    if (!on_face && samples[k].on_face) {
      on_face = true;
      way.split = static_cast<int>(k);
    }
    way.t.push_back(samples[k].t);
    way.s.push_back(k == 0 ? 0.0 : way.s.back() + fm_position::distance(samples[k - 1].tip, samples[k].tip));
  }
  return way;
}

void passes_between_lines(MCX_Lin_List* line1, MCX_Lin_List* line2, double step, double width, MCX_Lin_List* paths,
                          const std::vector<band_way>* ways) {
  if (!(step > kez_zero_length) || !(width >= 0.0)) return;
  const std::vector<pass_share> shares = band_passes(width, step, ways);
  std::vector<kez_wire*> passes;
  for (int k : from_both_sides(static_cast<int>(shares.size())))
    passes.push_back(pass_at(line1, line2, shares[k], ways));
  // band_passes gives at least one pass for the values let through above, so front() exists.
  const bool closed = passes.front()->is_closed() != 0;
  for (std::size_t k = 0; k < passes.size(); ++k) {
    // Open passes alternate in direction in list order; closed ones all keep theirs.
    if (!closed && k % 2 == 0) passes[k]->reverse();
    lin_append(paths, passes[k]);
  }
}

void zigzag_between_lines(MCX_Lin_List* line1, MCX_Lin_List* line2, double step, MCX_Lin_List* paths) {
  const int n = std::min(line1->count, line2->count);
  if (!(step > kez_zero_length) || n == 0) return;
  zigzag_state z{new kez_wire()};
  z.path->append_point(point_of(line2, 0));
  z.path->append_point(point_of(line1, 0));
  for (int j = 0; j + 1 < n; ++j)
    zigzag_segments(z, point_of(line1, j), point_of(line1, j + 1), point_of(line2, j), point_of(line2, j + 1), step);
  lin_append(paths, z.path);
}

void sharp_change_boundary::passes_along_corner(int i, tool* previous, tool* rest, fm_grid* grid, double step,
                                                MCX_Lin_List* paths) {
  sharp_change_element* e = element(i);
  if (e == nullptr) return;
  MCX_Lin_List line1, line2;
  const double width = e->contact_lines(&line1, &line2, previous, rest, grid);
  clean_contact_line(&line1);
  clean_contact_line(&line2);
  // The passes keep the step along the rest cutter's way across the band, not in plan: on a steep
  // neighbouring face a plan step stands many times wider on the face.
  std::vector<band_way> ways;
  const double spacing = std::min(way_spacing, step / 4);
  // A negative width skips the costly cutter drops, and passes_between_lines then adds nothing.
  for (int j = 0; width >= 0.0 && step > kez_zero_length && j < line1.count; ++j)
    ways.push_back(rest_way_across(point_of(&line1, j), point_of(&line2, j), e->face, rest, grid, spacing));
  passes_between_lines(&line1, &line2, step, width, paths, &ways);
  free_contact_line(&line1);
  free_contact_line(&line2);
}

void sharp_change_boundary::passes_across_corner(int i, tool* previous, tool* rest, fm_grid* grid, double step,
                                                 MCX_Lin_List* paths) {
  sharp_change_element* e = element(i);
  if (e == nullptr) return;
  MCX_Lin_List line1, line2;
  e->contact_lines(&line1, &line2, previous, rest, grid);
  clean_contact_line(&line1);
  clean_contact_line(&line2);
  zigzag_between_lines(&line1, &line2, step, paths);
  free_contact_line(&line1);
  free_contact_line(&line2);
}

void sharp_change_boundary::pencil_pass(int i, tool* rest, fm_grid* grid, MCX_Lin_List* paths) {
  sharp_change_element* e = element(i);
  if (e == nullptr) return;
  auto* path = new kez_wire();
  // Invalid points are left out, and the valid ones on either side are joined directly.
  for (const pencil_point& p : e->follow_pencil_line(rest, grid))
    if (p.valid) path->append_point(p.p);
  if (path->count == 0) {
    delete path;
    return;
  }
  lin_append(paths, path);
}
