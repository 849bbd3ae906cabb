/*
 * Lowers the cutter along a contour in laps instead of plunging. The run needed for the depth is
 * split into whole laps and a remainder; the contour is restarted that remainder before its end,
 * so that the descent finishes at the original first node. One running height is handed from lap
 * to lap, so the laps must be made in order. The contour is changed on the way: it gains the ramp
 * start as a node and is then turned back to its old start.
 */
#include "engine/rough/contour_ramp.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/coords.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/rough/rough_toolpath_points.hpp"

namespace {

// More laps than this are no ramp but a plunge (a contour nearly without length, a flat angle).
constexpr double most_ramp_laps = 100000.0;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

void append_at(const kez_coords& node, double z, int point_class, toolpath_seg* segment) {
  append_toolpath_point({node.x, node.y, z}, point_class, segment);
}

void append_contour(const kez_profile& contour, toolpath_seg* segment) {
  for (const kez_coords* n = contour.head; n != nullptr; n = n->next)
    append_toolpath_point(n->point(), kez_class_cut, segment);
}

// The descent; false when the contour gets none (too short, or too many laps): then the plunge
// point above H is appended instead.
bool descend(kez_profile* contour, double angle_degrees, double depth, toolpath_seg* segment, fm_position& start) {
  const double angle = radians(angle_degrees);
  const double run = ramp_run_for_depth(depth, angle);
  const double length = contour->length();
  // Kept as a copy, because restarting the contour below puts another node at the head while the
  // last lap still needs the old one as its goal.
  const fm_position head = contour->head->point();
  if (!ramp_fits(run, length)) {
    append_toolpath_point({head.x, head.y, head.z + depth}, kez_class_plunge, segment);
    start = head;
    return false;
  }
  // For a run of 250 on a contour of length 100: 2 laps and a rest of 50, so the ramp starts 50
  // before the end, goes round twice and uses the last 50 to reach the old head.
  const int laps = static_cast<int>(run / length);
  const double rest = run - laps * length;
  point_back_from_end(contour, rest, start);
  contour->insert_point(start);
  contour->start_at_nearest(start);
  double z = head.z + depth;
  for (int i = 0; i < laps; ++i) ramp_lap(contour, angle, &z, segment);
  ramp_last_lap(contour, angle, &z, head, segment);
  contour->start_at_nearest(head);
  return true;
}

}  // namespace

// The length test comes first to avoid dividing by zero. An angle of 0 gives an infinite run,
// which fails the lap limit and so ends in a plunge.
bool ramp_fits(double run, double length) { return length > kez_zero_length && run / length <= most_ramp_laps; }

double ramp_run_for_depth(double depth, double angle) { return depth / std::tan(angle); }

double ramp_drop_for_run(double angle, double run) { return std::tan(angle) * run; }

void ramp_lap(const kez_profile* contour, double angle, double* z, toolpath_seg* segment) {
  for (const kez_coords* n = contour->head; n != nullptr; n = n->next) {
    // The first node has no predecessor and takes the height carried in, so a new lap begins at
    // the height where the previous one ended.
    if (n->prev != nullptr) *z -= ramp_drop_for_run(angle, fm_position::distance(n->prev->point(), n->point()));
    append_at(*n, *z, kez_class_plunge, segment);
  }
}

// Walks backwards from the tail, using up the distance segment by segment: with 4 left on a
// segment of 10, the point is 0.4 of the way from b to a. A distance longer than the contour ends
// at the head's x and y. The height is the tail's throughout.
int point_back_from_end(const kez_profile* contour, double distance, fm_position& out) {
  if (contour->tail == nullptr) return 0;
  const double z = contour->tail->z;
  double left = distance;
  for (const kez_coords* b = contour->tail; b->prev != nullptr; b = b->prev) {
    const kez_coords* a = b->prev;
    const double length = fm_position::distance(a->point(), b->point());
    if (left <= length) {
      const double t = length > 0.0 ? left / length : 0.0;
      out.set(b->x + t * (a->x - b->x), b->y + t * (a->y - b->y), z);
      return 1;
    }
    left -= length;
  }
  out.set(contour->head->x, contour->head->y, z);
  return 1;
}

void ramp_last_lap(const kez_profile* contour, double angle, double* z, const fm_position& head,
                   toolpath_seg* segment) {
  for (const kez_coords* n = contour->head; n != nullptr; n = n->next) {
    if (n->prev != nullptr) {
      // The old head is left to the cutting point after the loop, which puts it at its exact
      // height whatever rounding the laps have gathered.
      if (same_point(n->point(), head)) break;
      const double lower = *z - ramp_drop_for_run(angle, fm_position::distance(n->prev->point(), n->point()));
      // Stops the ramp from going below the contour. With a rest of 0 the laps have already used
      // up the depth, so this ends the lap after its first node.
      if (lower < head.z) break;
      *z = lower;
    }
    append_at(*n, *z, kez_class_plunge, segment);
  }
  append_toolpath_point(head, kez_class_cut, segment);
}

void ramp_down_along_contour(kez_profile* contour, double angle_degrees, double depth, toolpath_seg* segment,
                             fm_position& ramp_start) {
  if (contour == nullptr || contour->count < 2) return;
  descend(contour, angle_degrees, depth, segment, ramp_start);
}

void ramp_along_contour(kez_profile* contour, double angle_degrees, double depth, toolpath_seg* segment,
                        fm_position& ramp_start) {
  if (contour == nullptr || contour->count < 2) return;
  descend(contour, angle_degrees, depth, segment, ramp_start);
  // The descent leaves a slope of material behind it, so the full contour is cut once more at its
  // own height, also after a plunge.
  append_contour(*contour, segment);
}
