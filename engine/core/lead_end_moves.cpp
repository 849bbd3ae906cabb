/*
 * Cuts a finished toolpath back to its machining part and encloses it between a lead-in and a
 * lead-out segment. Two searches, one from each end, locate the outermost cutting points by point
 * class, and the trims remove what lies outside them. The leads are made only after trimming,
 * since they attach to the first and last segments that remain.
 */
#include "engine/core/lead_end_moves.hpp"

#include "engine/core/end_moves.hpp"

namespace {

struct point_place {
  int segment = -1;
  int point = -1;
};

point_place find_first_machining_point(const fm_toolpath* toolpath) {
  // Declared outside both loops so that it carries over from one segment to the next. For classes
  // 2, 3, 0, 0 the first 0 is passed over because it follows a 3, and the point at index 3 is
  // returned.
  int previous_class = -1;  // none before the toolpath's first point
  for (int s = 0; s < toolpath->segment_count(); ++s) {
    const toolpath_seg* segment = toolpath->segment_at(s);
    for (int i = 0; i < segment->count(); ++i) {
      const int point_class = segment->at(i)->point_class();
      if (point_class == kez_class_cut && previous_class != kez_class_over_start) return {s, i};
      previous_class = point_class;
    }
  }
  return {};
}

point_place find_last_machining_point(const fm_toolpath* toolpath) {
  for (int s = toolpath->segment_count() - 1; s >= 0; --s) {
    const toolpath_seg* segment = toolpath->segment_at(s);
    for (int i = segment->count() - 1; i >= 0; --i) {
      if (segment->at(i)->point_class() == kez_class_cut) return {s, i};
    }
  }
  return {};
}

// Keeps the segment's points 0..last.
void keep_points_up_to(toolpath_seg* segment, int last) {
  while (segment->count() > last + 1) lin_remove_at(segment->points, segment->count() - 1);
}

}  // namespace

void trim_toolpath_head(fm_toolpath* toolpath) {
  const point_place first = find_first_machining_point(toolpath);
  if (first.segment < 0) return;
  // Removing index 0 shifts the rest down, so the wanted segment ends up first; the points below
  // go the same way.
  for (int s = 0; s < first.segment; ++s) toolpath->remove_segment(0);
  toolpath_seg* segment = toolpath->first_segment();
  for (int i = 0; i < first.point; ++i) lin_remove_at(segment->points, 0);
  if (segment->count() == 0) toolpath->remove_segment(0);
}

void trim_toolpath_tail(fm_toolpath* toolpath) {
  if (toolpath->segment_count() == 0) return;
  point_place last = find_last_machining_point(toolpath);
  // Point -1 makes the last + 1 below come to 0, which keeps exactly one point.
  if (last.segment < 0) last = {0, -1};  // only the first segment's first point stays
  while (toolpath->segment_count() > last.segment + 1)
    toolpath->remove_segment(toolpath->segment_count() - 1);
  // One point after the last cut stays if the segment has one: with the last cut at index 4 of 7
  // points, 0 to 5 are kept.
  keep_points_up_to(toolpath->segment_at(last.segment), last.point + 1);
}

void add_end_moves(fm_toolpath* toolpath, kez_lead* lead, kez_clearance& cutter) {
  if (toolpath == nullptr || lead == nullptr) return;
  if (toolpath->segment_count() > 0) {
    trim_toolpath_head(toolpath);
    trim_toolpath_tail(toolpath);
  }
  // Both leads are built before either is inserted; otherwise first_segment() and last_segment()
  // could return a lead segment instead of the machining.
  auto* lead_in = new toolpath_seg;
  append_lead_point(lead_in, lead->start_point, kez_class_clearance);
  lead->add_lead_in(toolpath->first_segment(), lead_in, cutter, 1, 0);
  auto* lead_out = new toolpath_seg;
  lead->add_lead_out(toolpath->last_segment(), lead_out, cutter, 1);
  lin_insert_at(toolpath->segments, lead_in, 0);
  toolpath->add_segment(lead_out);
}
