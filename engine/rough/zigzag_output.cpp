// The cutting segments of zig-zag strokes and closed profile passes.
#include "engine/rough/zigzag_output.hpp"

#include <numbers>

#include "engine/core/wire_functions.hpp"
#include "engine/rough/contour_leads.hpp"
#include "engine/rough/contour_ramp.hpp"
#include "engine/rough/profile_marks.hpp"
#include "engine/rough/rough_list_items.hpp"
#include "engine/rough/rough_toolpath_points.hpp"
#include "engine/rough/zigzag_links.hpp"

namespace {

void append_nodes(const kez_profile& p, toolpath_seg* segment) {
  for (const kez_coords* n = p.head; n != nullptr; n = n->next)
    append_toolpath_point(n->point(), kez_class_cut, segment);
}

// An empty segment has no last point and is left as it is.
void mark_last_point(toolpath_seg* segment) {
  if (segment->count() > 0) segment->at(segment->count() - 1)->set_point_class(kez_class_before_retract);
}

// A cutting segment into out, its last point class 5.
void finish_segment(toolpath_seg* segment, fm_toolpath* out) {
  mark_last_point(segment);
  out->add_segment(segment);
}

// The retract from the end of the piece before and the way down above the next piece's entry,
// to the feed distance above it (plus `extra`).
void add_piece_link(const zigzag_output_context& c, const fm_position& from, const fm_position& to, double extra,
                    fm_toolpath* out) {
  // The link is a segment of its own, so the pieces on both sides keep their own end classes.
  toolpath_seg* link = new_pass_segment(c.r);
  add_lift_moves(from, c.rough, link);
  append_toolpath_point({to.x, to.y, c.rough->clearance_pln}, kez_class_over_start, link);
  append_toolpath_point({to.x, to.y, to.z + c.rough->feed_distance + extra}, kez_class_plunge, link);
  out->add_segment(link);
}

int split_by_stock(const zigzag_output_context& c, kez_profile* contour, MCX_Lin_List* pieces) {
  // Without a stock contour the code stays 1 and no pieces are made, which the callers read as a
  // pass to be cut whole.
  std::int16_t code = 1;
  if (c.stock != nullptr) kez_profile::split_profile_by_profile(*contour, *c.stock, pieces, &code);
  return code;
}

void reverse_for_milling_style(const zigzag_output_context& c, kez_profile* contour) {
  // Whole passes turn for a nonzero style, while output_closed_pieces turns split pieces for style
  // 0; the two tests are not interchangeable.
  if (c.rough->milling_style != 0) contour->reverse();
}

}  // namespace

void number_stroke_segment(int r, int g, int k, toolpath_seg* segment) {
  // The way into the first contour of a level keeps the number of the level above: for r = 2 it
  // gets 2, while links to later contours get 3. The very first would get 0 and is raised to 1.
  int number = r;
  if (r == 0 && g == 0 && k == 0) number = 1;
  else if (g != 0 || k != 0) number = r + 1;
  segment->pass_number = static_cast<std::int16_t>(number);
}

void output_open_stroke(const zigzag_output_context& c, kez_profile* stroke, fm_toolpath* out, fm_position& entry) {
  toolpath_seg* segment = new_pass_segment(c.r);
  // Set before the branch, because append_nodes does not touch entry; the ramp may then move it.
  entry = stroke->head->point();
  if (c.ramp != 0 && !profile_entered(*stroke))
    build_ramp_entry(stroke, c.ramp_angle, c.rough->current_z_step, segment, entry);
  else
    append_nodes(*stroke, segment);
  finish_segment(segment, out);
}

int output_closed_pieces(const zigzag_output_context& c, kez_profile* contour, fm_toolpath* out, MCX_Lin_List* pieces,
                         fm_position& entry) {
  const int code = split_by_stock(c, contour, pieces);
  if (code == 0) return code;
  if (pieces->count == 0) {
    // The reversal has to come before the nodes and the entry are read, or the approach would lead
    // to the wrong start.
    reverse_for_milling_style(c, contour);
    toolpath_seg* segment = new_pass_segment(c.r);
    append_nodes(*contour, segment);
    entry = contour->head->point();
    finish_segment(segment, out);
    return code;
  }
  for (int i = 0; i < pieces->count; ++i) {
    kez_profile* piece = profile_at(pieces, i);
    // Each piece is turned before its head is used, and the one before was turned in the round
    // before, so the link runs from where that cut really ended.
    if (c.rough->milling_style == 0) piece->reverse();
    // The way to the first piece is left to output_zigzag_tree, which knows where the cutter comes
    // from.
    if (i == 0)
      entry = piece->head->point();
    else
      add_piece_link(c, profile_at(pieces, i - 1)->tail->point(), piece->head->point(), 0.0, out);
    toolpath_seg* segment = new_pass_segment(c.r);
    append_nodes(*piece, segment);
    finish_segment(segment, out);
  }
  return code;
}

int output_closed_pieces_ramped(const zigzag_output_context& c, kez_profile* contour, fm_toolpath* out,
                                MCX_Lin_List* pieces, fm_position& entry) {
  const int code = split_by_stock(c, contour, pieces);
  if (code == 0) return code;
  const double depth = c.rough->current_z_step;
  if (pieces->count == 0) {
    reverse_for_milling_style(c, contour);
    toolpath_seg* segment = new_pass_segment(c.r);
    entry = contour->head->point();
    ramp_along_contour(contour, c.ramp_angle, depth, segment, entry);
    finish_segment(segment, out);
    return code;
  }
  for (int i = 0; i < pieces->count; ++i) {
    kez_profile* piece = profile_at(pieces, i);
    // ramp_along_piece leaves the piece before in the direction of its last cut, so its tail is
    // where the cutter stands.
    const fm_position previous_end = i > 0 ? profile_at(pieces, i - 1)->tail->point() : fm_position();
    toolpath_seg* segment = new_pass_segment(c.r);
    fm_position start = piece->head->point();
    // The ramp is built before the link because only then is its start known; the link still goes
    // into out first.
    ramp_along_piece(piece, c.ramp_angle, depth, segment, start);
    if (i == 0)
      entry = start;
    else
      add_piece_link(c, previous_end, start, depth, out);
    finish_segment(segment, out);
  }
  return code;
}

void ramp_along_piece(kez_profile* piece, double angle_degrees, double depth, toolpath_seg* segment,
                      fm_position& ramp_start) {
  // ramp_start keeps the caller's value here.
  if (piece == nullptr || piece->count < 2) return;
  const double angle = angle_degrees * std::numbers::pi / 180;
  const double run = ramp_run_for_depth(depth, angle);
  const double length = piece->length();
  ramp_start = piece->head->point();
  if (!ramp_fits(run, length)) {
    append_nodes(*piece, segment);
    return;
  }
  // With length 10 and run 25, n is 2 and 5 remains: the ramp starts 5 before the end, covers
  // those 5, then makes two passes of 10.
  const int n = static_cast<int>(run / length);
  const double level = piece->head->z;
  point_back_from_end(piece, run - n * length, ramp_start);
  piece->insert_point(ramp_start);
  // z is the height reached so far and is carried through the first stretch and all the laps.
  double z = level + depth;
  const kez_coords* from = piece->find_node(ramp_start);
  if (from == nullptr) from = piece->head;
  append_toolpath_point({from->x, from->y, z}, kez_class_plunge, segment);
  for (const kez_coords* node = from->next; node != nullptr; node = node->next) {
    const double lower = z - ramp_drop_for_run(angle, fm_position::distance(node->prev->point(), node->point()));
    // A drop that would pass below the level is not taken: the node is put at the height already
    // reached and this stretch ends.
    if (lower < level) {
      append_toolpath_point({node->x, node->y, z}, kez_class_plunge, segment);
      break;
    }
    z = lower;
    append_toolpath_point({node->x, node->y, z}, kez_class_plunge, segment);
  }
  for (int i = 0; i < n; ++i) {
    // The cutter stands at the tail after each stretch, so the piece is turned to make that its
    // head before the next lap.
    piece->reverse();
    ramp_lap(piece, angle, &z, segment);
  }
  // One more turn lets the full cut at depth begin where the descent ended, without a move in
  // between.
  piece->reverse();
  append_nodes(*piece, segment);
}

void output_zigzag_tree(const zigzag_output_context& c, rough_output_state& state, fm_toolpath* toolpath,
                        kez_profile* contour) {
  // Such a contour leaves the state untouched, so the next one links from the same current point.
  if (contour == nullptr || contour->count < 2) return;
  // The cutting segments are built apart, because the entry is known only afterwards while the
  // link must stand before them in the toolpath.
  auto* cutting = new fm_toolpath();
  auto* pieces = new MCX_Lin_List();
  fm_position entry;
  // The contour the cutter enters: the stroke, the pass, or the first piece of a split pass (held
  // here, so that the region keeps its own contour).
  kez_profile* entered = contour;
  const bool closed = contour->is_closed() != 0;
  bool made = true;
  if (closed) {
    // If the cutter already stands on the pass, a vertex there lets the pass start at that very
    // point instead of at the nearest old node.
    if (point_on_wire(*contour, state.current)) contour->insert_point(state.current);
    contour->start_at_nearest(state.current);
    const int code = c.ramp != 0 ? output_closed_pieces_ramped(c, contour, cutting, pieces, entry)
                                 : output_closed_pieces(c, contour, cutting, pieces, entry);
    made = code != 0 || pieces->count > 0;
    if (pieces->count > 0) entered = profile_at(pieces, 0);
  } else {
    output_open_stroke(c, contour, cutting, entry);
  }
  if (made) {
    auto* link = new toolpath_seg();
    number_stroke_segment(c.r, c.g, c.k, link);
    // This must run before take_segments: staying down changes the last point of the toolpath,
    // which still has to be that of the contour before.
    add_stroke_link(c, state, toolpath, entered, closed, entry, link);
    // A cutter that stays down leaves the link empty, and no empty segment enters the toolpath.
    if (link->count() > 0) {
      toolpath->add_segment(link);
    } else {
      link->free_points();
      delete link;
    }
    // Read after the link was made, since a lead from outside may have reversed the stroke and
    // with it the end.
    const kez_profile* last = pieces->count > 0 ? profile_at(pieces, pieces->count - 1) : contour;
    state.current = last->tail->point();
    if (!closed && profile_entered(*contour)) orient_stroke_segment(cutting, *contour);
    toolpath->take_segments(cutting);
    state.region_output = true;
  }
  cutting->free_segments();
  delete cutting;
  delete_profile_list(pieces);
}

void orient_stroke_segment(fm_toolpath* cutting, const kez_profile& stroke) {
  toolpath_seg* first = cutting->first_segment();
  if (first == nullptr || first->count() == 0 || stroke.tail == nullptr) return;
  kez_cutter_tip* head = first->at(0);
  // If the stroke was not reversed, the first point is still its head and nothing is changed.
  if (!same_point(head->position, *stroke.tail)) return;
  lin_reverse(first->points);
  kez_cutter_tip* new_first = first->at(0);
  // Reversing carries the classes along: 0, 0, 5 becomes 5, 0, 0, and the exchange restores 0, 0,
  // 5, so the mark before the retract is at the end again.
  kez_cutter_tip* new_last = first->at(first->count() - 1);
  const int first_class = new_first->point_class();
  new_first->set_point_class(new_last->point_class());
  new_last->set_point_class(first_class);
}
