/*
 * Writes a spiral region and its child regions to the toolpath as cutting passes and links. The
 * contours of a region are cut in order, except that with children the last one serves as a
 * bridge: it is cut piecewise from one bridge point to the next, with a child region cut at each
 * stop and a link back to the bridge. Children may have children, so the bridge walk and the child
 * output call each other. Segments are appended in machining order, and contours are reversed in
 * place for the milling style, so each must be turned just once.
 */
#include "engine/rough/spiral_region_output.hpp"

#include <cmath>

#include "engine/core/coords.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/rough/contour_ramp.hpp"
#include "engine/rough/link_corridor.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/rough_output_moves.hpp"
#include "engine/rough/rough_toolpath_points.hpp"

namespace {

// The number of points taken off the end of a link before a ramp approach replaces them.
constexpr int ramp_approach_points = 2;

bool milling_reversed(const spiral_output_context& out) { return out.rough->milling_style != 0; }

void mark_toolpath_end_before_retract(fm_toolpath* toolpath) {
  toolpath_seg* last = toolpath->last_segment();
  if (last != nullptr && last->count() > 0) last->at(last->count() - 1)->set_point_class(kez_class_before_retract);
}

void drop_last_points(toolpath_seg* segment, int n) {
  for (int i = 0; i < n && segment->count() > 0; ++i) delete static_cast<kez_cutter_tip*>(lin_pop(segment->points));
}

// A re-entry point among the drill points: one x and y is drilled once, as deep as the lowest
// plunge there needs (several levels re-enter at the same x and y when their walls are upright).
void merge_reentry_point(MCX_Lin_List* drill_points, const fm_position& p) {
  // A null list means that drill points are not collected. Otherwise a match needs both x and y
  // within tolerance: with a point stored at z -5, a re-entry at -12 lowers it to -12, while one
  // at -3 changes nothing.
  if (drill_points == nullptr) return;
  for (int i = 0; i < drill_points->count; ++i) {
    auto* d = static_cast<fm_position*>(lin_item_at(drill_points, i));
    if (std::fabs(d->x - p.x) >= kez_coordinate_tolerance || std::fabs(d->y - p.y) >= kez_coordinate_tolerance) continue;
    if (p.z < d->z) d->z = p.z;
    return;
  }
  lin_append(drill_points, new fm_position(p));
}

// The link from the end of one contour to the start of the next, when the corridor is crossed:
// the toolpath's last point takes class 5 first (classed), and the link is appended. The link, or
// null.
toolpath_seg* link_contours(const spiral_output_context& out, const kez_profile& from, const kez_profile& to,
                            bool classed) {
  toolpath_seg* link = nullptr;
  if (add_link_move(from.tail->point(), to.head->point(), out.rough, out.cutter, nullptr, out.level_profiles,
                    nullptr, &link) == 0)
    return nullptr;
  merge_reentry_point(out.drill_points, to.head->point());
  // The caller appends the link only after this returns, so the toolpath's last segment is still
  // the one cut before the link. Marking later would put the class on the link's own end.
  if (classed) mark_toolpath_end_before_retract(out.toolpath);
  link->pass_number = static_cast<std::int16_t>(out.r + 1);
  return link;
}

void append_nonempty(fm_toolpath* toolpath, toolpath_seg* segment) {
  if (segment->count() > 0) {
    toolpath->add_segment(segment);
    return;
  }
  // The segment was never added to the toolpath, so its points have no other owner and go with it.
  segment->free_points();
  delete segment;
}

// The bridge's nodes from the cursor up to and including the first one at p; the cursor moves to
// it. When no node from the cursor on is at p nothing is taken.
toolpath_seg* bridge_piece_to(const spiral_output_context& out, const kez_coords*& cursor, const fm_position& p) {
  toolpath_seg* piece = new_pass_segment(out.r);
  const kez_coords* end = cursor;
  while (end != nullptr && !same_point(end->point(), p)) end = end->next;
  if (end == nullptr) return piece;
  for (const kez_coords* n = cursor; n != end->next; n = n->next) append_toolpath_point(n->point(), kez_class_cut, piece);
  // The cursor stays on the bridge node and does not step past it, so the next piece begins where
  // the cutter comes back. With nodes A, B, C, D and a bridge at C, the pieces are A-B-C and,
  // after the child, C-D.
  cursor = end;
  return piece;
}

// The walk along the bridge contour through every child region, the key points in order.
void walk_bridge(const spiral_output_context& out, kez_spiral_toolpath_region* region, int contours_before,
                 bool turn_bridge) {
  kez_profile* bridge = region->last_contour();
  if (contours_before > 0) {
    if (toolpath_seg* link = link_contours(out, *region->contour_at(contours_before - 1), *bridge, true))
      out.toolpath->add_segment(link);
  }
  // The turn must come before the ordering, which measures each key point's length from the
  // contour's head. On a closed contour of length 100, points at 10 and 30 lie at 90 and 70 once
  // it is reversed, so children ordered earlier would be met in the wrong sequence.
  if (turn_bridge && milling_reversed(out)) bridge->reverse();
  region->order_children();
  const kez_coords* cursor = bridge->head;
  for (int k = 0; k < region->child_count(); ++k) {
    kez_spiral_toolpath_region* child = region->child_at(k);
    // When the cursor is already at the bridge point, as for a second child at the same place, the
    // piece is that one point. When the point is not found ahead, the empty piece is dropped, the
    // cursor stays and the child is still output.
    append_nonempty(out.toolpath, bridge_piece_to(out, cursor, child->bridge));
    output_child_region(out, child);
    link_back_to_key_point(out, child, child->bridge);
  }
  // The bridge from the last stop to its tail, or the whole contour when no child moved the
  // cursor.
  toolpath_seg* rest = new_pass_segment(out.r);
  for (const kez_coords* n = cursor; n != nullptr; n = n->next) append_toolpath_point(n->point(), kez_class_cut, rest);
  append_nonempty(out.toolpath, rest);
}

// The ramp onto a region's only contour, its bridge (reversed for the milling style first); true
// when the bridge was reversed here.
bool ramp_onto_bridge(const spiral_output_context& out, kez_profile* bridge, toolpath_seg* entry) {
  // The direction is settled here, before the descent, so that the ramp runs the way the bridge
  // will be cut. The result is true for either milling style and keeps the bridge walk from
  // turning the contour again, which would undo the reversal.
  if (milling_reversed(out)) bridge->reverse();
  if (entry != nullptr && !profile_entered(*bridge)) {
    toolpath_seg* descent = new_pass_segment(out.r);
    fm_position start;
    ramp_down_along_contour(bridge, out.ramp_angle, out.rough->current_z_step, descent, start);
    add_ramp_approach(start, out.rough, entry);
    out.toolpath->add_segment(descent);
  }
  return true;
}

}  // namespace

void add_ramp_approach(const fm_position& ramp_start, const kez_rough_mthd_var* rough, toolpath_seg* segment) {
  // Three points above the ramp's start, each lower than the one before in an ordinary setup. With
  // the start at z -10, a step of 2 and a feed distance of 3, the cutter goes from the clearance
  // plane to -5 and then to -8, one step above the start.
  const double step = rough->current_z_step;
  append_toolpath_point({ramp_start.x, ramp_start.y, rough->clearance_pln}, kez_class_over_start, segment);
  append_toolpath_point({ramp_start.x, ramp_start.y, ramp_start.z + rough->feed_distance + step}, kez_class_plunge,
                        segment);
  append_toolpath_point({ramp_start.x, ramp_start.y, ramp_start.z + step}, kez_class_plunge, segment);
}

void output_region_contour(const spiral_output_context& out, int i, kez_profile* contour, toolpath_seg* entry,
                           toolpath_seg* link) {
  if (milling_reversed(out)) contour->reverse();
  toolpath_seg* segment = new_pass_segment(out.r);
  toolpath_seg* approach = nullptr;
  // Only the first contour can use the entry, and not when it is marked as entered; later ones
  // ramp from their link. Without a link, or with ramping off, approach stays null and the contour
  // is cut straight from its head.
  if (out.ramp && i == 0 && !profile_entered(*contour) && entry != nullptr)
    approach = entry;
  else if (out.ramp && link != nullptr)
    approach = link;
  if (approach != nullptr) {
    fm_position start;
    ramp_along_contour(contour, out.ramp_angle, out.rough->current_z_step, segment, start);
    add_ramp_approach(start, out.rough, approach);
  } else {
    for (const kez_coords* n = contour->head; n != nullptr; n = n->next)
      append_toolpath_point(n->point(), kez_class_cut, segment);
  }
  out.toolpath->add_segment(segment);
}

void output_profile_tree(const spiral_output_context& out, kez_spiral_toolpath_region* region, toolpath_seg* entry,
                         toolpath_seg** last) {
  // With children, the last contour is held back as the bridge: of 4 contours, 0 to 2 are cut here
  // and 3 is walked afterwards. Without children all are cut here.
  const int n = region->contour_count() - (region->child_count() > 0 ? 1 : 0);
  for (int i = 0; i < n; ++i) {
    toolpath_seg* link = nullptr;
    if (i > 0) {
      link = link_contours(out, *region->contour_at(i - 1), *region->contour_at(i), !out.ramp);
      // The ramp brings its own way down, so the link's last two points make room for it: a link
      // of 5 points keeps 3 and then gains the three approach points. A link of two points or
      // fewer is kept whole.
      if (link != nullptr && out.ramp && link->count() > ramp_approach_points)
        drop_last_points(link, ramp_approach_points);
      if (link != nullptr) out.toolpath->add_segment(link);
    }
    output_region_contour(out, i, region->contour_at(i), entry, link);
  }
  bool bridge_turned = false;
  // No contours before the bridge means that the bridge itself is where the cutter enters the
  // material, so the ramp has to be made on it.
  if (n == 0 && out.ramp && region->contour_count() > 0)
    bridge_turned = ramp_onto_bridge(out, region->last_contour(), entry);
  if (region->child_count() > 0) walk_bridge(out, region, n, !bridge_turned);
  *last = out.toolpath->last_segment();
}

void output_child_region(const spiral_output_context& out, kez_spiral_toolpath_region* child) {
  // A child is reached along its parent's bridge, so its contours get neither entry nor ramp. If
  // its only contour is itself a bridge, the loop is skipped and the walk starts without a link.
  const int n = child->contour_count() - (child->child_count() > 0 ? 1 : 0);
  for (int i = 0; i < n; ++i) {
    kez_profile* contour = child->contour_at(i);
    if (i > 0) {
      if (toolpath_seg* link = link_contours(out, *child->contour_at(i - 1), *contour, true))
        out.toolpath->add_segment(link);
    }
    if (milling_reversed(out)) contour->reverse();
    toolpath_seg* segment = new_pass_segment(out.r);
    for (const kez_coords* p = contour->head; p != nullptr; p = p->next)
      append_toolpath_point(p->point(), kez_class_cut, segment);
    out.toolpath->add_segment(segment);
  }
  if (child->child_count() > 0) walk_bridge(out, child, n, true);
}

void link_back_to_key_point(const spiral_output_context& out, kez_spiral_toolpath_region* child,
                            const fm_position& key) {
  fm_position end;
  if (child->last_point(end) == 0) return;
  toolpath_seg* link = nullptr;
  if (add_link_move(end, key, out.rough, out.cutter, nullptr, out.level_profiles, nullptr, &link) == 0) return;
  // Marked before the link is added, so that the class falls on the child's last point. When no
  // link is made the method has already returned, and the next bridge piece starts at the key
  // point by itself.
  mark_toolpath_end_before_retract(out.toolpath);
  link->pass_number = static_cast<std::int16_t>(out.r + 1);
  out.toolpath->add_segment(link);
}
