// The way into a zig-zag stroke or pass.
#include "engine/rough/zigzag_links.hpp"

#include <cmath>

#include "engine/core/point_in_profile.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/contour_leads.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/rough_list_items.hpp"
#include "engine/rough/rough_toolpath_points.hpp"
#include "engine/rough/toolpath_region.hpp"

namespace {

// Ten intervals give nine test points, at 0.1 to 0.9 of the way; their spacing grows with the
// move, so on a move of length 5 they lie 0.5 apart.
constexpr int corridor_samples = 10;

// A missing or empty contour contains nothing, so the result of sub_profile_at can be passed in
// unchecked.
bool inside_or_on(const kez_profile* contour, const fm_position& p) {
  return contour != nullptr && contour->head != nullptr &&
         (point_on_wire(*contour, p) != 0 || point_in_profile(*contour, kez_vector(1, 0, 0), p) != 0);
}

// Differs from inside_or_on only for a point on the contour itself: that point is not inside,
// which lets a move run along an island's cutter-centre contour.
bool strictly_inside(const kez_profile* contour, const fm_position& p) {
  return contour != nullptr && contour->head != nullptr && point_on_wire(*contour, p) == 0 &&
         point_in_profile(*contour, kez_vector(1, 0, 0), p) != 0;
}

// One sub-profile that holds the point is enough, but one island contour strictly around it rules
// it out again. A pocket without children is judged by its own contours alone.
bool in_pocket_region(const kez_profile& pocket, const fm_position& p) {
  bool in_own = false;
  for (int i = 0; i < pocket.sub_profile_count() && !in_own; ++i) in_own = inside_or_on(pocket.sub_profile_at(i), p);
  if (!in_own) return false;
  const int islands = pocket.children != nullptr ? pocket.children->count : 0;
  for (int i = 0; i < islands; ++i) {
    const kez_profile* island = profile_at(pocket.children, i);
    for (int j = 0; j < island->sub_profile_count(); ++j)
      if (strictly_inside(island->sub_profile_at(j), p)) return false;
  }
  return true;
}

// Above the point: at the clearance plane class 3, then down to `above` over its z class 4.
void add_approach(const kez_rough_mthd_var* rough, const fm_position& p, double above, toolpath_seg* segment) {
  // Both points share x and y, so the way down is vertical.
  append_toolpath_point({p.x, p.y, rough->clearance_pln}, kez_class_over_start, segment);
  append_toolpath_point({p.x, p.y, p.z + above}, kez_class_plunge, segment);
}

int contour_index(const zigzag_output_context& c) { return c.k; }

}  // namespace

int stays_in_pocket(const fm_position& a, const fm_position& b, const kez_profile* pocket) {
  if (pocket == nullptr) return 0;
  // The two ends are not tested, only the way between them. For a move from x 0 to x 10, i = 3
  // gives t = 0.3 and tests x = 3.
  for (int i = 1; i < corridor_samples; ++i) {
    const double t = static_cast<double>(i) / corridor_samples;
    const fm_position p(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
    if (!in_pocket_region(*pocket, p)) return 0;
  }
  return 1;
}

// Without a contour the answer is a default position, not a failure code, so the caller can't tell
// it from a real point.
fm_position find_stroke_drill_point(MCX_Lin_List* drill_points, int k, const kez_zigzag_toolpath_region* region) {
  const kez_profile* contour = region != nullptr ? region->contour_at(k) : nullptr;
  if (contour == nullptr || contour->head == nullptr) return {};
  const fm_position reference = contour->head->point();
  const double z = reference.z;
  fm_position best = reference;
  bool found = false;
  double best_distance = 0.0;
  const int count = drill_points != nullptr ? drill_points->count : 0;
  for (int i = 0; i < count; ++i) {
    const auto* d = static_cast<const fm_position*>(lin_item_at(drill_points, i));
    // A hole that ends above the stroke's depth does not reach it: for a stroke at z -5 a drill
    // point at -3 is skipped, one at -5 or -8 is used.
    if (d == nullptr || d->z > z + kez_zero_length) continue;
    // Taking the point at the stroke's z leaves the depth of the hole out of the comparison, so a
    // deep hole is not counted as farther away.
    const fm_position at_z(d->x, d->y, z);
    const double distance = fm_position::distance(at_z, reference);
    // The cut from the drill point to the stroke runs at depth: only through the pocket.
    if (distance >= kez_zero_length && !stays_in_pocket(at_z, reference, contour->container)) continue;
    // The strict comparison keeps the earlier of two equally near drill points.
    if (!found || distance < best_distance) best = at_z, best_distance = distance, found = true;
    if (distance < kez_zero_length) break;
  }
  return best;
}

void add_stroke_approach(const zigzag_output_context& c, kez_profile* contour, bool closed, toolpath_seg* segment) {
  fm_position p = contour->head->point();
  if (c.drill_points != nullptr && !closed)
    p = find_stroke_drill_point(c.drill_points, contour_index(c), c.region);
  add_approach(c.rough, p, c.rough->feed_distance, segment);
}

void add_first_stroke_entry(const zigzag_output_context& c, kez_profile* contour, bool closed, fm_position& entry,
                            toolpath_seg* segment) {
  const fm_position start(c.rough->start_x, c.rough->start_y, c.rough->start_z);
  // Here entry is left as the caller set it, since the leads and not a plunge bring the cutter in.
  if (profile_entered(*contour)) {
    build_contour_leads(contour, c.level, c.rough, c.cutter, start, segment);
    return;
  }
  // With ramp entry or a closed contour, entry already holds the start that the cutting segments
  // were built from, and replacing it would part the approach from the cut.
  if (c.ramp == 0 && !closed)
    entry = c.drill_points != nullptr ? find_stroke_drill_point(c.drill_points, contour_index(c), c.region)
                                      : contour->head->point();
  append_toolpath_point(start, kez_class_clearance, segment);
  add_approach(c.rough, entry, c.ramp != 0 ? c.rough->z_step_over : c.rough->feed_distance, segment);
}

void link_to_stroke(const zigzag_output_context& c, const rough_output_state& state, fm_toolpath* toolpath,
                    kez_profile* contour, bool closed, fm_position& entry, toolpath_seg* segment) {
  const double d = fm_position::distance(state.current, entry);
  // The first contour of a level is kept out because the current point was still left by the level
  // before.
  const bool in_level = c.g != 0 || c.k != 0;
  const kez_profile* own = c.region->contour_at(c.k);
  const kez_profile* pocket = own != nullptr ? own->container : nullptr;
  // With a cutter of diameter 10, an entry 4 away may be reached at depth and one 6 away gets a
  // lift. The corridor test comes last, so its sampling runs only for moves short enough.
  if (in_level && d <= c.cutter->diameter / 2 && stays_in_pocket(state.current, entry, pocket)) {
    toolpath_seg* last = toolpath->last_segment();
    // The contour before ended in the class for a point before a retract. No retract follows now,
    // so the point must become an ordinary cutting point.
    if (last != nullptr && last->count() > 0) last->at(last->count() - 1)->set_point_class(kez_class_cut);
    return;
  }
  // The lift comes before all three ways in, since each of them starts from above.
  add_lift_moves(state.current, c.rough, segment);
  if (profile_entered(*contour)) {
    build_contour_leads(contour, c.level, c.rough, c.cutter, state.current, segment);
  } else if (c.ramp != 0 || closed) {
    // ramp_along_piece starts its descent the working z step above the level, so the plunge has to
    // stop higher still. With entry z -4, step 2 and feed distance 1 it stops at -1, and the ramp
    // begins at -2.
    add_approach(c.rough, entry, c.rough->current_z_step + c.rough->feed_distance, segment);
  } else {
    add_stroke_approach(c, contour, closed, segment);
  }
}

void add_stroke_link(const zigzag_output_context& c, const rough_output_state& state, fm_toolpath* toolpath,
                     kez_profile* contour, bool closed, fm_position& entry, toolpath_seg* segment) {
  // region_output is set by output_zigzag_tree after the first contour it puts out, so contours
  // skipped before that don't use up the first entry.
  if (!state.region_output)
    add_first_stroke_entry(c, contour, closed, entry, segment);
  else
    link_to_stroke(c, state, toolpath, contour, closed, entry, segment);
}
