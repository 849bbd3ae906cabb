/*
 * Finds the stretches of the piece and island contours that an existing set of strokes leaves
 * uncovered, and adds them to that set. The strokes are first flattened into XY segments; each
 * contour is then sampled, every sample is classed as outside, covered or missed, and neighbouring
 * missed samples are joined into runs. New runs gather in a list of their own until all contours
 * are done, so coverage is judged only against the strokes present at the start, and two contours
 * facing each other across a strip can both yield a run.
 */
#include "engine/rough/zigzag_band_strokes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/rough/rough_list_items.hpp"

namespace {

struct xy_segment {
  double ax, ay, bx, by;
};

// Projects the point on the segment and clamps to its ends. For (0,0) to (10,0) and the point
// (12,2), t = 1.2 becomes 1 and the distance is hypot(2,2), about 2.83. A segment of no length is
// measured as its start point.
double distance_to_segment(const fm_position& p, const xy_segment& s) {
  const double dx = s.bx - s.ax, dy = s.by - s.ay;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0.0 ? ((p.x - s.ax) * dx + (p.y - s.ay) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (s.ax + t * dx), p.y - (s.ay + t * dy));
}

// A stroke with fewer than two points gives no segment and so covers nothing.
std::vector<xy_segment> stroke_segments(MCX_Lin_List* strokes) {
  std::vector<xy_segment> out;
  for (int i = 0; i < strokes->count; ++i)
    for (const kez_coords* n = profile_at(strokes, i)->head; n != nullptr && n->next != nullptr; n = n->next)
      out.push_back({n->x, n->y, n->next->x, n->next->y});
  return out;
}

bool near_a_stroke(const fm_position& p, const std::vector<xy_segment>& segments, double reach) {
  for (const xy_segment& s : segments)
    if (distance_to_segment(p, s) <= reach) return true;
  return false;
}

// A point on the contour does not count as inside, so the cutter centre may run along an island's
// edge.
bool strictly_inside(const kez_wire& contour, const fm_position& p) {
  return point_on_wire(contour, p) == 0 && point_in_profile(contour, kez_vector(1, 0, 0), p) != 0;
}

// The points along a closed contour (its vertices and points between them at most `spacing`
// apart), without the closing repeat.
std::vector<fm_position> samples_along(const kez_wire& contour, double spacing, double z) {
  std::vector<fm_position> out;
  for (const kez_coords* n = contour.head; n != nullptr && n->next != nullptr; n = n->next) {
    const double length = std::hypot(n->next->x - n->x, n->next->y - n->y);
    // Rounding up keeps the gaps within the spacing: length 10 at spacing 3 gives 4 parts of 2.5.
    // The minimum of 1 keeps the vertex of an edge without length. The end of an edge is left to
    // the next edge, which is why the closing point is not repeated.
    const int parts = std::max(1, static_cast<int>(std::ceil(length / spacing)));
    for (int k = 0; k < parts; ++k) {
      const double t = static_cast<double>(k) / parts;
      out.emplace_back(n->x + t * (n->next->x - n->x), n->y + t * (n->next->y - n->y), z);
    }
  }
  return out;
}

struct band_search {
  const kez_profile& piece;
  MCX_Lin_List* islands;
  std::vector<xy_segment> covered_by;
  double reach, spacing, z;

  // A point the cutter may stand at: inside or on the piece, inside no island.
  bool in_region(const fm_position& p, const kez_wire* own) const {
    // The contour being sampled is not tested against itself, as rounding could put an
    // interpolated sample just off its own line.
    if (&piece != own && point_on_wire(piece, p) == 0 && point_in_profile(piece, kez_vector(1, 0, 0), p) == 0)
      return false;
    for (int i = 0; i < islands->count; ++i) {
      const kez_profile* island = profile_at(islands, i);
      if (island != own && strictly_inside(*island, p)) return false;
    }
    return true;
  }

  // The runs of uncovered samples of the contour, each with its covered neighbours in the region.
  void add_runs(const kez_wire& contour, MCX_Lin_List* strokes) const {
    const std::vector<fm_position> points = samples_along(contour, spacing, z);
    const int n = static_cast<int>(points.size());
    if (n < 2) return;
    enum state : char { outside, covered, missed };
    std::vector<state> states(static_cast<std::size_t>(n));
    int first_not_missed = -1;
    for (int i = 0; i < n; ++i) {
      const fm_position& p = points[static_cast<std::size_t>(i)];
      states[static_cast<std::size_t>(i)] =
          !in_region(p, &contour) ? outside : near_a_stroke(p, covered_by, reach) ? covered : missed;
      if (states[static_cast<std::size_t>(i)] != missed && first_not_missed < 0) first_not_missed = i;
    }
    if (first_not_missed < 0) {
      // Nothing near the contour: the whole of it, closed.
      auto* whole = new kez_profile();
      for (const fm_position& p : points) whole->append_point(p);
      whole->append_point(points.front());
      lin_append(strokes, whole);
      return;
    }
    // Once round from a sample that is not missed.
    kez_profile* run = nullptr;
    // Starts after a sample that is not missed and ends on it, so no run is cut at the index wrap
    // and the last run is closed. With n = 8 and a start at 2 the order is 3 to 7, 0, 1, 2, and
    // missed samples 6, 7, 0 form one run.
    for (int k = 1; k <= n; ++k) {
      const int i = (first_not_missed + k) % n;
      const std::size_t at = static_cast<std::size_t>(i);
      if (states[at] == missed) {
        if (run == nullptr) {
          run = new kez_profile();
          const std::size_t before = static_cast<std::size_t>((i + n - 1) % n);
          // Only a covered neighbour is joined on, to overlap the existing strokes; an outside one
          // would lead the cutter out of the region.
          if (states[before] == covered) run->append_point(points[before]);
        }
        run->append_point(points[at]);
        continue;
      }
      if (run == nullptr) continue;
      if (states[at] == covered) run->append_point(points[at]);
      // A single missed sample between two outside ones leaves one point, which is no stroke.
      if (run->count >= 2)
        lin_append(strokes, run);
      else
        delete run;
      run = nullptr;
    }
  }
};

}  // namespace

void add_band_strokes(const kez_profile& piece, MCX_Lin_List* islands, double step, double z, MCX_Lin_List* strokes) {
  // Written as a negated comparison so that a NaN step is turned away along with zero and negative
  // ones; the spacing is divided by later.
  if (piece.head == nullptr || !(step > 0.0)) return;
  // A step of 4 gives a reach of 2 and samples at most 1 apart.
  band_search search{piece, islands, stroke_segments(strokes), step / 2, step / 4, z};
  auto* found = new MCX_Lin_List();
  search.add_runs(piece, found);
  for (int i = 0; i < islands->count; ++i) search.add_runs(*profile_at(islands, i), found);
  move_list_items(strokes, found);
  lin_destroy(found);
}
