// The links between strokes, the jump over an outside stretch, and the walker factory.
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/wire.hpp"
#include "engine/finish/chord_refinement.hpp"
#include "engine/finish/drive_path_loop.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/parallel_stroke.hpp"
#include "engine/finish/profile_walker.hpp"
#include "engine/finish/tool.hpp"

namespace {

cutter_location* new_point(double x, double y, double z, int point_class) {
  const fm_position p(x, y, z);
  auto* c = new cutter_location(p, p, -1);
  c->set_point_class(point_class);
  return c;
}

// Null stands for a missing segment as well as an empty one, so callers need to test only the
// pointer.
const kez_cutter_tip* last_point(const toolpath_seg* s) {
  return s != nullptr && s->count() > 0 ? s->at(s->count() - 1) : nullptr;
}
const kez_cutter_tip* first_point(const toolpath_seg* s) {
  return s != nullptr && s->count() > 0 ? s->at(0) : nullptr;
}

// Drives the cutter along the walker into a new segment, then deletes the walker's polyline.
toolpath_seg* drive_walker(tool* cutter, fm_grid* grid, driver* walker) {
  if (walker == nullptr) return nullptr;
  toolpath_seg* link = new toolpath_seg();
  drive_stroke(cutter, grid, walker, nullptr, link);
  refine_driven_chords(*cutter, grid, *walker, link);
  // The walker itself is not deleted: it belongs to the pattern and is used again for later links.
  walker->release_profile();
  return link;
}

// The direct link: two points at equal heights, else one corner point at the higher height.
toolpath_seg* direct_link(const kez_cutter_tip& b, const kez_cutter_tip& f) {
  toolpath_seg* link = new toolpath_seg();
  const fm_position& B = b.position;
  const fm_position& F = f.position;
  // Within the coordinate tolerance the ends count as level. The two points are then clearance
  // moves only if both ends already are; one cutting end makes both of them cutting points.
  if (std::fabs(F.z - B.z) <= kez_coordinate_tolerance) {
    const int c = b.point_class() == kez_class_clearance && f.point_class() == kez_class_clearance
                      ? kez_class_clearance
                      : kez_class_cut;
    link->append(new_point(B.x, B.y, B.z, c));
    link->append(new_point(F.x, F.y, F.z, c));
  } else if (F.z - B.z <= 0.0) {
    // The corner lies over the next start at the higher level, so the cutter crosses first and
    // then goes down: from z 5 to z 2 the point sits at z 5 over F.
    link->append(new_point(F.x, F.y, B.z, kez_class_cut));
  } else {
    // Here the next start is higher, so the cutter rises before it crosses: from z 2 to z 5 the
    // point sits at z 5 over B.
    link->append(new_point(B.x, B.y, F.z, kez_class_cut));
  }
  return link;
}

// The lift link: up by the feed distance, across and down.
toolpath_seg* lift_link(const kez_cutter_tip& b, const kez_cutter_tip& f, double h) {
  toolpath_seg* link = new toolpath_seg();
  const fm_position& B = b.position;
  const fm_position& F = f.position;
  if (std::fabs(F.z - B.z) <= kez_coordinate_tolerance) {
    link->append(new_point(B.x, B.y, B.z + h, kez_class_cut));
    link->append(new_point(F.x, F.y, F.z + h, kez_class_cut));
  } else if (F.z < B.z) {
    // Going down, the crossing stays at the height of the old end plus h. With B at z 5, F at z 2
    // and h 1 the points are B at 6, F at 6 and F at 3; the last stops h above the new start.
    link->append(new_point(B.x, B.y, B.z + h, kez_class_clearance));
    link->append(new_point(F.x, F.y, B.z + h, kez_class_over_start));
    link->append(new_point(F.x, F.y, F.z + h, kez_class_plunge));
  } else {
    // Going up, the whole climb is made over the old end before crossing. With B at z 2, F at z 5
    // and h 1 the points are B at 3, B at 6 and F at 6.
    link->append(new_point(B.x, B.y, B.z + h, kez_class_retract));
    link->append(new_point(B.x, B.y, F.z + h, kez_class_clearance));
    link->append(new_point(F.x, F.y, F.z + h, kez_class_plunge));
  }
  return link;
}

// Picks the link by transition mode. Without face marks the walker mode can make a link even when
// there is no previous stroke; the other modes need points on both sides and return null
// otherwise. A mode that is neither walker, direct nor lift ends in the link at clearance height.
toolpath_seg* mode_link(tool* cutter, driver* pattern, fm_grid* grid, toolpath_seg* previous,
                        toolpath_seg* next, int face_marks) {
  if (pattern->transition == transition_walker) {
    if (face_marks == 0) return drive_walker(cutter, grid, pattern->link_walker());
    // Returns before straight_link is reached, so the pattern's alternation is not toggled when
    // there is no stroke on either side.
    if (previous == nullptr && next == nullptr) return nullptr;
    return drive_walker(cutter, grid, straight_link(pattern, previous, next));
  }
  if (previous == nullptr) return nullptr;
  // The stroke-end data of the pattern are not needed for these links.
  if (pattern->type == driver_parallel) static_cast<parallel_stroke*>(pattern)->release_hits();
  const kez_cutter_tip* b = last_point(previous);
  const kez_cutter_tip* f = first_point(next);
  if (b == nullptr || f == nullptr) return nullptr;
  if (pattern->transition == transition_direct) return direct_link(*b, *f);
  if (pattern->transition == transition_lift) return lift_link(*b, *f, cutter->feed_distance);
  return link_at_clearance(*cutter, b, f);
}

}  // namespace

toolpath_seg* build_driver_toolpath(tool* cutter, driver* pattern, fm_grid* grid,
                                    toolpath_seg* previous, toolpath_seg* next, int face_marks) {
  // While the flag is up, drive_stroke cuts with cut_at_link and leaves out the trimming at marked
  // faces. mode_link has many returns, so the flag is lowered here in one place; left up, it would
  // make the next stroke cut as a link.
  cutter->link_flag = 1;
  toolpath_seg* link = mode_link(cutter, pattern, grid, previous, next, face_marks);
  cutter->link_flag = 0;
  return link;
}

toolpath_seg* link_at_clearance(const tool& cutter, const kez_cutter_tip* last,
                                const kez_cutter_tip* first) {
  if (last == nullptr || first == nullptr) return nullptr;
  toolpath_seg* link = new toolpath_seg();
  link->append(new_point(last->position.x, last->position.y, cutter.clearance_height,
                         kez_class_clearance));
  link->append(new_point(first->position.x, first->position.y, cutter.clearance_height,
                         kez_class_clearance));
  return link;
}

void tool_jump_points(tool& cutter, double x, double y, toolpath_seg* segment) {
  // Must use the cutter's position before it is moved below, as this point lifts it straight up
  // from where it stands.
  segment->append(new_point(cutter.x, cutter.y, cutter.clearance_height, kez_class_clearance));
  segment->append(new_point(x, y, cutter.clearance_height, kez_class_clearance));
  cutter.x = x;
  cutter.y = y;
  kez_pending_draw_count += 2;
  const int count = segment->count();
  // Draws from one point before the two new ones so that the line connects: with 10 points it
  // starts at index 7. Segments of fewer than four points are drawn whole.
  draw_debug_points(segment, count < 4 ? 0 : count - 3, count, cutter.scale);
}

// Besides making the walker it keeps the pattern's alternation in step. With a stroke missing on
// one side the alternation toggles whatever the zig-zag setting; with both present it toggles only
// for zig-zag. Both toggles come before the other null returns, so they happen even if no link
// results.
driver* straight_link(driver* pattern, const toolpath_seg* previous, const toolpath_seg* next) {
  const kez_cutter_tip* b = last_point(previous);
  const kez_cutter_tip* f = first_point(next);
  if (previous == nullptr || next == nullptr) {
    pattern->alternation = pattern->alternation == 0 ? 1 : 0;
    return nullptr;
  }
  if (pattern->zig_zag != 0) pattern->alternation = pattern->alternation == 0 ? 1 : 0;
  if (b == nullptr || f == nullptr || pattern->walker == nullptr) return nullptr;
  kez_wire* w = new kez_wire();
  w->add_segment(b->position, f->position);
  // Fewer than two entries leave nothing to walk along, and the wire is still owned here, so it is
  // deleted.
  if (w->count < 2) {
    delete w;
    return nullptr;
  }
  // The cast is unchecked: the pattern's walker has to be an arb_stroke.
  auto* inner = static_cast<arb_stroke*>(pattern->walker);
  // From here the wire is the walker's; drive_walker lets it go through release_profile after the
  // link is driven.
  inner->reset(w);
  inner->next_stroke();
  return inner;
}

// The constructor takes the tolerance before the minimum forward step, the reverse of the
// parameters here. Both are doubles, so the compiler would not notice a swap.
driver* make_arb_driver(kez_wire* curve, double step_over, double min_stepfwd, double ftol,
                        std::int32_t transition, std::int32_t zig_zag, std::int32_t boundary_c,
                        std::int32_t limit_stroke) {
  kez_transf identity;
  kez_transf::set_identity(&identity);
  return new arb_stroke(curve, identity, step_over, 0.0, ftol, min_stepfwd, transition,
                        limit_stroke, zig_zag, boundary_c);
}
