#pragma once
// How the cut segments of rest machining join into one toolpath, element by element: the first
// kept path of an element enters with a lead-in (after the lead-out of the toolpath's last
// segment, when there is one), every further path of the element is linked to the one before
// (rest_link_move), and the toolpath ends with one lead-out. Leads take the rest cutter and the
// grid for their clearance tests; lead and link segments without points are not kept.
class tool;
struct fm_grid;
struct fm_toolpath;
struct kez_lead;
struct toolpath_seg;

struct rest_joiner {
  fm_toolpath* toolpath;
  kez_lead* lead;  // may be null: no lead moves
  tool* cutter;
  fm_grid* grid;
  bool element_started = false;

  // Appends the joining moves and then the segment (which the toolpath takes).
  void append(toolpath_seg* segment);
  // The closing lead-out, after a last segment that has points.
  void finish();
};
