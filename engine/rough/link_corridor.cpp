/*
 * Decides whether a straight move between two cutting positions would run into a profile, and if
 * so builds a move over the clearance plane instead. check_link_corridor first rules out short
 * links, then casts a ray along each side line of the corridor, and last looks for profiles lying
 * between the side lines. All the geometry is done in XY with z set to 0; only the first length
 * test uses z. add_link_move acts on that answer and makes nothing when it is 0.
 */
#include "engine/rough/link_corridor.hpp"

#include <cmath>

#include "engine/core/coords.hpp"
#include "engine/core/facet_queries.hpp"
#include "engine/core/line_hits.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rays.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/rough_toolpath_points.hpp"

namespace {

// For a link from (0, 0) to (10, 0), along is (1, 0) and side is (0, -1), so side points to the
// right of travel.
struct corridor {
  fm_position start;
  kez_vector along;  // unit, in XY, from the start towards the end
  kez_vector side;   // unit, in XY: (0, 0, 1) x (start - end)
  double length;     // in XY
  double half_width;
};

// A length within the tolerance above the limit still counts as short, so rounding does not decide
// a link that equals the limit.
bool is_short(double d, double limit) { return d < limit || std::fabs(d - limit) < kez_zero_length; }

kez_box box_of(const fm_position& a, const fm_position& b) {
  return kez_box(fm_position(std::fmax(a.x, b.x), std::fmax(a.y, b.y), 0.0),
                 fm_position(std::fmin(a.x, b.x), std::fmin(a.y, b.y), 0.0));
}

fm_position shifted(const fm_position& p, const kez_vector& v, double by) { return {p.x + by * v.x, p.y + by * v.y, 0.0}; }

// A crossing of the side line a-b: a hit of the ray along it that lies on the line, off its ends.
bool side_line_crossed(const fm_position& a, const fm_position& b, const kez_vector& along, MCX_Lin_List* profiles) {
  PEDGE2* line = make_edge_xy(a.x, a.y, b.x, b.y);
  const kez_box box = box_of(a, b);
  // The ray does not stop at b, so hits past the line's end turn up too and are sorted out below
  // by point_on_edge.
  const fm_ray ray(a, along);
  bool crossed = false;
  for (int i = 0; i < profiles->count && !crossed; ++i) {
    auto* profile = static_cast<kez_profile*>(lin_item_at(profiles, i));
    if (profile == nullptr || !box.overlaps_xy(profile->box_xy())) continue;
    const kez_hit hits(ray, *profile);
    for (const Hit* h = hits.first; h != nullptr && !crossed; h = h->next) {
      const fm_position p = ray.point_at(h->t);
      // With a side line from x = 0 to x = 10, a hit at x = 4 counts, one at x = 12 is off the
      // line, and one at x = 0 or x = 10 only touches an end and is ignored.
      crossed = point_on_edge(p, *line) && !same_point(p, a) && !same_point(p, b);
    }
  }
  delete line;
  return crossed;
}

// Projects the point onto the two unit vectors, which gives its distance along the link and its
// offset from it. Points exactly on the border are outside.
bool inside_band(const corridor& c, const fm_position& p) {
  const kez_vector v(p.x - c.start.x, p.y - c.start.y, 0.0);
  const double s = dot_product(v, c.along), lateral = dot_product(v, c.side);
  return s > 0.0 && s < c.length && std::fabs(lateral) < c.half_width;
}

// A profile that lies wholly inside the band crosses neither side line.
bool profile_within_band(const corridor& c, MCX_Lin_List* profiles) {
  const fm_position end = shifted(c.start, c.along, c.length);
  const fm_position corners[4] = {shifted(c.start, c.side, c.half_width), shifted(c.start, c.side, -c.half_width),
                                  shifted(end, c.side, c.half_width), shifted(end, c.side, -c.half_width)};
  // Starts from two corners and grows over all four. For a slanted link this box is larger than
  // the band, so it only filters; inside_band makes the exact test.
  kez_box band = box_of(corners[0], corners[1]);
  for (const fm_position& q : corners) {
    band.max_x = std::fmax(band.max_x, q.x), band.max_y = std::fmax(band.max_y, q.y);
    band.min_x = std::fmin(band.min_x, q.x), band.min_y = std::fmin(band.min_y, q.y);
  }
  for (int i = 0; i < profiles->count; ++i) {
    auto* profile = static_cast<kez_profile*>(lin_item_at(profiles, i));
    if (profile == nullptr || profile->head == nullptr || !band.overlaps_xy(profile->box_xy())) continue;
    // One node is enough, since a profile wholly inside the band has all its nodes there.
    if (inside_band(c, profile->head->point())) return true;
  }
  return false;
}

}  // namespace

int check_link_corridor(const fm_position& start, const fm_position& end, const kez_rough_mthd_var* rough,
                        const tool* cutter, MCX_Lin_List* profiles) {
  // This length is in 3D while the one below is in XY: a link that only drops 8 in z can pass the
  // short test and still have no direction in XY.
  const double d = fm_position::distance(start, end);
  const double radius = cutter->diameter / 2;
  if (is_short(d, rough->step_over) || radius > d || std::fabs(radius - d) < kez_zero_length) return 0;
  if (profiles == nullptr || profiles->count == 0) return 0;
  const double length = std::hypot(end.x - start.x, end.y - start.y);
  // Must stay ahead of the corridor, whose unit vectors divide by this length.
  if (length < kez_zero_length) return 0;  // no XY extent: no side lines to cast along
  // A cutter of diameter 10 with an allowance of 0.5 gives a half-width of 5.5, so the side lines
  // lie 11 apart.
  corridor c{fm_position(start.x, start.y, 0.0),
             kez_vector((end.x - start.x) / length, (end.y - start.y) / length, 0.0),
             kez_vector((end.y - start.y) / length, (start.x - end.x) / length, 0.0), length,
             radius + rough->min_rough_all};
  const fm_position far_end(end.x, end.y, 0.0);
  for (double sense : {1.0, -1.0}) {
    if (side_line_crossed(shifted(c.start, c.side, sense * c.half_width), shifted(far_end, c.side, sense * c.half_width),
                          c.along, profiles))
      return 1;
  }
  return profile_within_band(c, profiles) ? 1 : 0;
}

int add_link_move(const fm_position& start, const fm_position& end, const kez_rough_mthd_var* rough,
                  const tool* cutter, const void* /*unused*/, MCX_Lin_List* profiles, MCX_Lin_List* end_points,
                  toolpath_seg** out) {
  // On this return *out is left as it was, so the caller must go by the result and not by the
  // pointer.
  if (check_link_corridor(start, end, rough, cutter, profiles) == 0) return 0;
  auto* link = new toolpath_seg();
  *out = link;
  // The order is the order of motion: lift, climb, cross, descend. With start z -5, end z -8, feed
  // distance 2 and clearance plane 20, the points have z -3, 20, 20 and -6. The end position
  // itself is not in the segment.
  append_toolpath_point({start.x, start.y, start.z + rough->feed_distance}, kez_class_retract, link);
  append_toolpath_point({start.x, start.y, rough->clearance_pln}, kez_class_clearance, link);
  append_toolpath_point({end.x, end.y, rough->clearance_pln}, kez_class_over_start, link);
  append_toolpath_point({end.x, end.y, end.z + rough->feed_distance}, kez_class_plunge, link);
  // Without a list the copy would go where nothing keeps it: none is made.
  if (end_points != nullptr) lin_append(end_points, new fm_position(end));
  return 1;
}
