/*
 * Edits the locations of a segment in place, in passes that raise heights, change point classes,
 * or insert and delete points. The gap pass finds runs by the change between cutting and gap
 * classes and leaves the raising to lift_run, which may insert a point and so shifts the caller's
 * indices. Thinning slides an anchor along the segment and deletes what the straight move from it
 * can replace, while the arc pass compares circles through successive triples. The loops index a
 * list that changes under them, so counts and indices must be kept in step.
 */
#include "engine/core/segment_editing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire_functions.hpp"

namespace {

// Loses std::max against any ordinary height, so a gap run with a cutting point on one side only
// is lifted from that side's height.
constexpr double no_height = -99999.0;

kez_cutter_tip* at(const toolpath_seg* seg, int i) { return seg->at(i); }

// A copy of the same dynamic type: the identity transform returns one and moves nothing.
kez_cutter_tip* clone_location(kez_cutter_tip* location) { return location->transform(nullptr); }

int face_count(const fm_grid* grid) { return grid != nullptr && grid->faces != nullptr ? grid->face_count() : 0; }

}  // namespace

// A null location also gives -1, since dynamic_cast passes null through.
int location_face(const kez_cutter_tip* location) {
  const auto* full = dynamic_cast<const cutter_location*>(location);
  return full != nullptr ? full->face : -1;
}

int first_cutting_point(const toolpath_seg* seg, fm_position& out) {
  if (seg == nullptr) return 0;
  for (int i = 0; i < seg->count(); ++i) {
    if (at(seg, i)->point_class() == kez_class_cut) {
      out = at(seg, i)->position;
      return 1;
    }
  }
  return 0;
}

void remove_point(toolpath_seg* seg, int i) {
  if (seg == nullptr || i < 0 || i >= seg->count()) return;
  kez_cutter_tip* location = at(seg, i);
  // Taken out of the list before it is deleted, so the list does not keep a pointer to a dead
  // location.
  lin_remove_at(seg->points, i);
  delete location;
}

void clamp_min_z(toolpath_seg* seg, double floor) {
  if (seg == nullptr) return;
  for (int i = 0; i < seg->count(); ++i) {
    kez_cutter_tip* location = at(seg, i);
    if (location_face(location) != -1 && location->position.z < floor) location->position.z = floor;
  }
}

void lift_flagged_faces(toolpath_seg* seg, double floor, double clearance_height, const fm_grid* grid) {
  if (seg == nullptr) return;
  const int faces = face_count(grid);
  for (int i = 0; i < seg->count(); ++i) {
    kez_cutter_tip* location = at(seg, i);
    const int face = location_face(location);
    if (face == -1) continue;
    if (location->position.z < floor) location->position.z = floor;
    // A face number the grid does not hold names no face to look up.
    if (face < 0 || face >= faces) continue;
    const FM_FACE* record = grid->face_at(face);
    if (record != nullptr && record->avoid != 0) {
      // Replaces the height set by the floor step, even when the clearance height is the lower of
      // the two.
      location->position.z = clearance_height;
      location->set_point_class(kez_class_clearance);
    }
  }
}

void lift_run(toolpath_seg* seg, double z, double lift, int first, int end, int /*gap_count*/, int* inserted) {
  if (seg == nullptr || end < first) return;
  const double height = z + lift;
  if (first > 2 && first - 1 < seg->count()) {
    kez_cutter_tip* up = clone_location(at(seg, first - 1));
    up->position.z = height;
    up->set_point_class(kez_class_clearance);
    lin_insert_at(seg->points, up, first);
    // The copy pushes the run up by one, so end must follow or the last location would stay low.
    // With first 5 and end 8 the copy sits at 5, the run at 6 to 8, and end becomes 9.
    ++end;
    if (inserted != nullptr) ++*inserted;
  }
  for (int i = first; i < end && i < seg->count(); ++i) {
    at(seg, i)->position.z = height;
    at(seg, i)->set_point_class(kez_class_clearance);
  }
}

void lift_gaps(toolpath_seg* seg, double lift, int gap_count) {
  if (seg == nullptr || seg->count() == 0) return;
  int n = seg->count();
  double zb = no_height, za = no_height;
  // A segment that starts in a gap has no cutting point before it, so e stays 0 and zb stays
  // no_height; once closed, such a run is lifted from za alone.
  bool open = at(seg, 0)->point_class() == kez_class_gap;
  bool closed = false;
  int e = 0, g = 0;
  for (int k = 1; k < n; ++k) {
    const kez_cutter_tip* p = at(seg, k - 1);
    const kez_cutter_tip* q = at(seg, k);
    if (p->point_class() == kez_class_cut && q->point_class() == kez_class_gap) {
      open = true;
      e = k;
      zb = p->position.z;
    } else if (p->point_class() == kez_class_gap && q->point_class() == kez_class_cut) {
      // The after-height carries over to a run left open at the end; the close itself counts
      // only for a run that is open.
      za = q->position.z;
      if (open) closed = true, g = k;
    }
    if (open && closed) {
      int inserted = 0;
      lift_run(seg, std::max(zb, za), lift, e, g, gap_count, &inserted);
      // An inserted copy moves the closing cut from k to k + 1. Stepping k and n along keeps the
      // scan on that cut and still reaches the last location.
      k += inserted;
      n += inserted;
      open = closed = false;
    }
  }
  if (open && e != 0) lift_run(seg, std::max(zb, za), lift, e, n, gap_count, nullptr);
}

int point_near_line(const fm_position& p1, const fm_position& p2, const fm_position& p3, double distance) {
  const kez_unit_vector u(kez_vector(p1, p2));
  const kez_vector w(p2, p3);
  // Taking the part of w along the line away leaves the perpendicular part. For a line from
  // (0,0,0) to (10,0,0) and p3 (15,3,0), w is (5,3,0), along is 5 and the distance is 3; the line
  // has no ends here.
  const double along = dot_product(w, u.vector());
  const kez_vector across(w.x - along * u.x, w.y - along * u.y, w.z - along * u.z);
  return across.length() <= distance ? 1 : 0;
}

double slope_angle_deg(const kez_unit_vector& u) {
  // A unit z a rounding beyond 1 is still vertical.
  return std::asin(std::clamp(u.z, -1.0, 1.0)) * (180 / std::numbers::pi);
}

namespace {

// How far p lies from the move from a to q: from the point of the move over p's place in XY (so
// that on a steep move the height gap counts in full), or along the move itself when it is
// vertical.
double off_move(const fm_position& a, const fm_position& q, const fm_position& p) {
  const double dx = q.x - a.x, dy = q.y - a.y, dz = q.z - a.z;
  const double xy2 = dx * dx + dy * dy, xyz2 = xy2 + dz * dz;
  double t = 0.0;
  // For a move from (0,0,0) to (1,0,10) and p (0.5,0,8), t is 0.5 and the point on the move has z
  // 5, so the result is 3, where the perpendicular distance would be about 0.3.
  if (xy2 > 1e-18) t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / xy2;
  else if (xyz2 > 1e-18) t = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / xyz2;
  // Holds the point between the ends of the move. When a and q coincide, t stays 0 and the
  // distance is measured from a.
  t = std::clamp(t, 0.0, 1.0);
  return fm_position::distance(p, fm_position(a.x + t * dx, a.y + t * dy, a.z + t * dz));
}

bool all_near_move(const std::vector<fm_position>& points, const fm_position& a, const fm_position& q,
                   double tolerance) {
  for (const fm_position& p : points)
    if (off_move(a, q, p) > tolerance) return false;
  return true;
}

}  // namespace

void thin_points(toolpath_seg* seg, double /*unused*/, double tolerance, int slope_flag) {
  if (seg == nullptr || !kez_param_get_flag(kez_params().thinning)) return;
  int n = seg->count();
  if (n <= 2) return;
  kez_cutter_tip* anchor = at(seg, 0);
  std::vector<fm_position> removed;  // since the anchor: the move from it must pass them all
  int i = 2;
  // The anchor sits at i - 2, b at i - 1 and q at i on each round; both branches below keep this.
  while (i < n) {
    const fm_position a = anchor->position;
    const fm_position b = at(seg, i - 1)->position;
    const fm_position q = at(seg, i)->position;
    const kez_unit_vector e(kez_vector(a, b));
    const kez_unit_vector h(kez_vector(a, q));
    if (slope_flag && anchor->point_class() == kez_class_cut) {
      // The slope is that of the move from the anchor to b. An anchor given a slope class is no
      // longer class 0, so later rounds with the same anchor leave it alone.
      const double g = std::fabs(slope_angle_deg(e));
      if (g > 30.0 && g < 45.0) anchor->set_point_class(kez_class_moderate_slope);
      else if (g > 45.0) anchor->set_point_class(kez_class_steep_slope);
    }
    // In line either way, or within the tolerance of the line from the anchor; and the move from
    // the anchor to q still passes within the tolerance of every point it replaces.
    removed.push_back(b);
    // The second test refuses moves that double back: with a, b and q at x 0, 10 and 5 the cross
    // product is zero, yet b lies 5 beyond the end of the move from a to q.
    if ((cross_product(h.vector(), e.vector()).length() <= kez_zero_product || point_near_line(a, b, q, tolerance)) &&
        all_near_move(removed, a, q, tolerance)) {
      // q slides down to i - 1, so i stays and now names the location after it.
      remove_point(seg, i - 1);
      --n;
      continue;
    }
    // b is kept and becomes the anchor; the points removed so far lie before it and no later move
    // replaces them.
    removed.clear();
    anchor = at(seg, i - 1);
    ++i;
  }
}

namespace {

enum class search_end { no_circle, radius_change, segment_end };

bool centres_differ(const fm_position& a, const fm_position& b) {
  return std::fabs(a.x - b.x) >= kez_coordinate_tolerance || std::fabs(a.y - b.y) >= kez_coordinate_tolerance || std::fabs(a.z - b.z) >= kez_coordinate_tolerance;
}

}  // namespace

void roll_over(toolpath_seg* seg) {
  if (seg == nullptr) return;
  const int n = seg->count();
  if (n < 5) return;
  // Returns a copy, so raising a location later does not alter an anchor already taken.
  auto base = [&](int i) { return at(seg, i)->position; };
  fm_position anchor = base(0);
  int i = 2;
  // Leaves at least two locations after q, so the search below starts inside the segment.
  while (i < n - 2) {
    const fm_position b = base(i - 1), q = base(i);
    double r1 = 0.0;
    fm_position m1;
    if (!circle_through_three_points(anchor, b, q, r1, m1)) {
      anchor = b;
      ++i;
      continue;
    }
    const double chord = fm_position::distance(anchor, q);
    int matched = -1;
    int k = i + 1;
    search_end why = search_end::segment_end;
    for (; k < n; ++k) {
      double r2 = 0.0;
      fm_position m2;
      if (!circle_through_three_points(b, q, base(k), r2, m2)) {
        why = search_end::no_circle;
        break;
      }
      // A radius change of 1e-4 or more is not enough alone: the centre must also move or the
      // chord be at least 3. With radii 5.0 and 5.2 about one centre, a chord of 2 keeps the run
      // going and a chord of 3 ends it.
      if (std::fabs(r1 - r2) >= 1e-4 && (centres_differ(m1, m2) || chord >= 3.0)) {
        why = search_end::radius_change;
        break;
      }
      matched = k;
    }
    // k equals n when the search reached the end, so the index is held to the last location.
    const fm_position stop = base(std::min(k, n - 1));
    if (matched < 0) {
      anchor = b;
      if (why == search_end::no_circle) i = k;
      ++i;
      continue;
    }
    if (why == search_end::radius_change) {
      const double height = std::max(anchor.z, base(matched).z);
      // Location k broke the circle and keeps its height. With i 2 and k 6, locations 0 to 5 are
      // raised, and the next round has location 6 as anchor and i at 8.
      for (int j = i - 2; j <= k - 1; ++j) at(seg, j)->position.z = height;
      i = matched + 2;
    } else if (why == search_end::no_circle) {
      i = k;
    }
    anchor = stop;
    ++i;
  }
}
