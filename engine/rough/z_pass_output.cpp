/*
 * Splits a pass by the boundary and, by the split's code and piece count, gives nothing, one
 * segment or a toolpath of several pieces joined by leads. The state shared by these functions
 * carries the last piece's end into the next call, so passes must be output in machining order and
 * two runs cannot interleave. The caller adds leads around a result and then gives it to
 * append_pass, which takes over its segments.
 */
#include "engine/rough/z_pass_output.hpp"

#include "engine/core/kez_lead.hpp"
#include "engine/core/profile_conversions.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/toolpath_wrapper.hpp"

namespace {

z_pass_output_state state;

kez_profile* piece_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

// 1 when the wire's last node lies nearer to p than its first.
bool ends_nearer(kez_profile& piece, const fm_position& p) {
  return fm_position::distance(piece.tail->point(), p) < fm_position::distance(piece.head->point(), p);
}

void reverse_single_piece(kez_profile& piece, int style) {
  // The output functions leave the flag at 1 only under style 2, so a style 2 piece following a
  // whole contour or an empty pass keeps its direction.
  if (state.continue_flag != 0) {
    if (ends_nearer(piece, state.last_piece_end)) piece.reverse();
  } else if (style == 0) {
    piece.reverse();
  }
}

void reverse_piece_of_many(kez_profile& piece, int style) {
  if (style == 2) {
    // If the last piece ended at x 10 and this one runs from x 30 to x 12, its tail is 2 away and
    // its head 20, so it is reversed to start at 12.
    if (ends_nearer(piece, state.last_piece_end)) piece.reverse();
  } else if (style == 0) {
    piece.reverse();
  }
}

void delete_all(MCX_Lin_List* list) {
  while (list->count) delete static_cast<kez_profile*>(lin_pop(list));
}

// One segment from the whole contour or its one piece inside the boundary.
int output_single(kez_toolpath_wrapper& w, kez_profile* piece, const z_output& c, pass_output& out) {
  const int style = c.record->milling_style;
  if (piece != nullptr)
    reverse_single_piece(*piece, style);
  else if (style == 1)
    w.contour->reverse();
  toolpath_seg* segment = profile_to_toolpath_seg(piece != nullptr ? piece : w.contour);
  if (piece != nullptr) {
    state.continue_flag = 1;
    // Read after any reversal, so this is where the cutter really leaves the piece.
    state.last_piece_end = piece->tail->point();
  } else {
    state.continue_flag = 0;
  }
  // Styles 0 and 1 have fixed directions, so nearness must not carry over to their next piece.
  if (style != 2) state.continue_flag = 0;
  if (segment == nullptr) return 0;
  segment->pass_number = w.level_number;
  out.count = 1;
  out.first = segment;
  return 1;
}

}  // namespace

z_pass_output_state& z_pass_output() { return state; }

void reset_z_pass_output() { state = z_pass_output_state(); }

int output_wrapper(kez_toolpath_wrapper& w, const z_output& c, pass_output& out) {
  out = pass_output();
  auto* parts = new MCX_Lin_List();
  std::int16_t code = 0;
  kez_profile::split_profile_by_profile(*w.contour, *c.boundary, parts, &code);
  int result = 0;
  if (code == 0 || (code == 2 && parts->count == 0)) {
    // Nothing inside the boundary (a contour wholly outside it gives pieces of none).
    state.continue_flag = 0;
  } else if (code == 2 && parts->count > 1) {
    // The count is taken first because output_pieces empties the list.
    out.count = parts->count;
    out.pieces = output_pieces(parts, w.level_number, c);
    out.first = out.pieces->first_segment();
    state.continue_flag = c.record->milling_style == 2 ? 1 : 0;
    result = 1;
  } else {
    // Any code left other than 2 means the contour was not cut, and the null piece makes
    // output_single use the wrapper's own contour.
    result = output_single(w, code == 2 ? piece_at(parts, 0) : nullptr, c, out);
  }
  // After several pieces the list is already empty; this frees the single piece, whose segment has
  // been made by now.
  delete_all(parts);
  lin_destroy(parts);
  return result;
}

fm_toolpath* output_pieces(MCX_Lin_List* pieces, int level, const z_output& c) {
  auto* toolpath = new fm_toolpath();
  const int style = c.record->milling_style;
  for (int i = 0; i < pieces->count; ++i) {
    kez_profile& piece = *piece_at(pieces, i);
    reverse_piece_of_many(piece, style);
    // Each piece's end is recorded before the next is oriented, so under style 2 the pieces chain
    // by nearness.
    state.last_piece_end = piece.tail->point();
    toolpath_seg* segment = profile_to_toolpath_seg(&piece);
    if (segment == nullptr) continue;
    segment->pass_number = static_cast<std::int16_t>(level);
    // The leads go in before the segment is added: the lead-out is built from the toolpath's last
    // segment, which must still be the previous piece.
    if (toolpath->segment_count() > 0) append_lead_pair(toolpath, segment, c);
    toolpath->add_segment(segment);
  }
  delete_all(pieces);
  return toolpath;
}

void append_lead_out(fm_toolpath* toolpath, const z_output& c) {
  toolpath_seg* last = toolpath->last_segment();
  if (last == nullptr || c.record->lead == nullptr) return;
  auto* lead_out = new toolpath_seg();
  c.record->lead->add_lead_out(last, lead_out, c.cutter, c.grid, 0);
  // The number is copied before the segment is added, and a lead without points is freed, so no
  // empty segment enters the toolpath.
  lead_out->pass_number = last->pass_number;
  if (lead_out->count() > 0)
    toolpath->add_segment(lead_out);
  else
    free_z_segment(lead_out);
}

void append_lead_in(fm_toolpath* toolpath, const toolpath_seg* next, const z_output& c) {
  if (next == nullptr || c.record->lead == nullptr) return;
  auto* lead_in = new toolpath_seg();
  c.record->lead->add_lead_in(next, lead_in, c.cutter, c.grid, 0, 0);
  lead_in->pass_number = next->pass_number;
  if (lead_in->count() > 0)
    toolpath->add_segment(lead_in);
  else
    free_z_segment(lead_in);
}

void append_lead_pair(fm_toolpath* toolpath, const toolpath_seg* next, const z_output& c) {
  // The order matters: with the lead-in appended first, it would be the last segment and the
  // lead-out would start from it.
  append_lead_out(toolpath, c);
  append_lead_in(toolpath, next, c);
}

void append_pass(fm_toolpath* toolpath, pass_output& out) {
  if (out.count == 1) {
    toolpath->add_segment(out.first);
  } else if (out.pieces != nullptr) {
    // The segments must be moved out first, since freeing the pieces' toolpath also frees whatever
    // segments it still holds.
    toolpath->take_segments(out.pieces);
    free_z_toolpath(out.pieces);
  }
  // Clearing the result leaves the toolpath as the only holder of the segments.
  out = pass_output();
}

void free_z_toolpath(fm_toolpath* toolpath) {
  if (toolpath == nullptr) return;
  toolpath->free_segments();
  delete toolpath;
}

void free_z_segment(toolpath_seg* segment) {
  if (segment == nullptr) return;
  segment->free_points();
  delete segment;
}
