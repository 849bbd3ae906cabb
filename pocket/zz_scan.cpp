/*
 * Sweeps the working chains with parallel scan lines and tests whether points lie inside the
 * region. The sweep steps from one corner of the region's extent towards the opposite one and
 * hands each row of merged hits to the segment builder. The point test counts crossings along
 * random rays and drops rays whose count would be doubtful. Both read the current chain list, and
 * without one they find no hits.
 */
#include "pocket/zz_scan.hpp"

#include <cmath>
#include <ctime>

#include "pocket/chain_list.hpp"
#include "pocket/zz_segments.hpp"

namespace {

long system_seconds() { return static_cast<long>(std::time(nullptr)); }

zz_seconds_clock current_clock = system_seconds;
zz_ray_source built_in_source;
zz_ray_source* current_source = &built_in_source;

}  // namespace

int zz_ray_source::next() {
  state = state * 1103515245u + 12345u;
  return static_cast<int>((state / 65536u) % 32768u);
}

void zz_set_clock(zz_seconds_clock clock) { current_clock = clock ? clock : system_seconds; }

void zz_set_ray_source(zz_ray_source* source) {
  current_source = source ? source : &built_in_source;
}

int zz_points_equal(const mw_vector& a, const mw_vector& b) {
  return std::fabs(a.x - b.x) < pkt_point_tol && std::fabs(a.y - b.y) < pkt_point_tol ? 1 : 0;
}

int zz_at_element_end(const PktCurve& curve, const mw_vector& p) {
  // A circle has no ends, so a hit on it cannot be doubtful for that reason.
  if (curve.kind() == 2) return 0;
  mw_vector s, e;
  curve.start_point(&s);
  curve.end_point(&e);
  return zz_points_equal(p, s) || zz_points_equal(p, e) ? 1 : 0;
}

// Odd crossings of an island decide for outside at once, and odd crossings of the boundary decide
// for inside after all chains are checked. A ray with neither proves nothing, so a point beyond
// the boundary uses up all 327 rays.
int zz_point_inside(mw_vector p) {
  const double tol = pkt_point_tol;
  current_source->seed(static_cast<std::uint32_t>(current_clock()));
  MFR_Lin_List* chains = pkt_chain_list ? &pkt_chain_list->working : nullptr;
  for (int ray = 0; ray < 327; ++ray) {
    // Each ray decides on its own: a ray that found the point in the boundary but then met an
    // island's end proves nothing, and must not let a later ray that does not cross the
    // boundary an odd number of times call the point inside.
    bool inside_boundary = false;
    double angle = current_source->next() * pkt_two_pi / 32767;
    // Only hits with a larger x are counted, which a vertical ray cannot supply, so it is turned
    // to horizontal.
    if (std::fabs(angle - pkt_half_pi) < tol || std::fabs(angle - pkt_three_half_pi) < tol)
      angle = 0.0;
    const zzline R(p, angle);
    bool valid = true;
    for (int c = 0; chains && c < chains->count && valid; ++c) {
      PktChain* chain = lin_at<PktChain>(*chains, c);
      int count = 0;
      for (int i = 0; i < chain->input.count && valid; ++i) {
        PktSegment* e = lin_at<PktSegment>(chain->input, i);
        zz_hit_result hit;
        const int status = zz_intersect_element(R, *e, &hit);
        // A touch or an overlap gives no clear crossing, so the ray is dropped.
        if (status == 3) {
          valid = false;
        } else if (status == 1 || status == 2) {
          for (int k = 0; k < status && valid; ++k) {
            const mw_vector& q = k == 0 ? hit.first : hit.second;
            if (zz_points_equal(q, p)) return 0;
            // A hit on a corner could count for both neighbouring elements or for neither and
            // spoil the parity.
            if (zz_at_element_end(*e->curve, q))
              valid = false;
            else if (q.x > p.x)
              ++count;
          }
        }
      }
      if (valid && count % 2 == 1) {
        if (chain->kind == 0) inside_boundary = true;
        if (chain->kind == 1) return 1;
      }
    }
    if (valid && inside_boundary) return 0;
  }
  return 1;
}

void zz_scan_region(double& angle, double step, int corner) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  zz_chain_extent(angle, x1, y1, x2, y2, corner);
  const zzline L1(mw_vector(x1, y1, 0), angle), L2(mw_vector(x2, y2, 0), angle);
  const double D = L1.signed_distance(L2);
  // The sign makes the offsets run from the first corner towards the second.
  const double s = D >= 0 ? 1.0 : -1.0;
  // A step of zero would keep the loop below from ending; the negated comparison also catches NaN.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(D)) return;
  MFR_Lin_List* chains = pkt_chain_list ? &pkt_chain_list->working : nullptr;
  // Starting one step back puts the first line at offset 0. The last line may pass the far corner:
  // with D = 10 and step 4 the offsets are 0, 4, 8 and 12.
  double t = -step;
  while (std::fabs(D) >= t) {
    t += step;
    const zzline L = L1.offset(s * t);
    MFR_Lin_List hits;
    for (int c = 0; chains && c < chains->count; ++c) {
      MFR_Lin_List& elements = lin_at<PktChain>(*chains, c)->input;
      for (int i = 0; i < elements.count; ++i) {
        PktSegment* e = lin_at<PktSegment>(elements, i);
        zz_hit_result hit;
        const int status = zz_intersect_element(L, *e, &hit);
        if (status < 1 || status > 3) continue;
        hits.lin_append(new zzIntrPoint(hit.first.x, hit.first.y, L, hit.first_kind, e));
        // Status 2 and status 3 both carry a second point.
        if (status >= 2)
          hits.lin_append(new zzIntrPoint(hit.second.x, hit.second.y, L, hit.second_kind, e));
      }
    }
    // Merging must come first, as two elements meeting at a corner can each report the same hit.
    zz_merge_hits(hits);
    zz_build_row_segments(&hits, angle, corner);
  }
}
