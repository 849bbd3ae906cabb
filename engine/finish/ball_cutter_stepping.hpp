#pragma once
// The stepping protocol that every cutter follows, one call per driver position: drop, test the
// step length against the driver's step (halving the advance on a step that rises too far, and
// deriving the next advance from the slope), keep or lift the height where there is no contact,
// locate a face boundary by walking back and bisecting, and emit the classed locations.
//
// The cutters differ in how far their reference point lies above the tool tip (the tip offset:
// R for the ball, 0 for the flat, rc for the bull-nose, L for the taper), in how they emit, and
// in the few rules of `stepping_hooks`.
#include <optional>

#include "engine/core/tolerances.hpp"
#include "engine/finish/tool.hpp"

// What a cutter's stepping does its own way. The defaults are the ball's rules, so that each
// cutter names only where it differs.
struct stepping_hooks {
  // The best and the candidate depth set on entry of both steps; left as they are when empty.
  std::optional<double> entry_best_depth = std::nullopt;
  std::optional<double> entry_candidate_depth = std::nullopt;
  // The step test accepts when squared step + slack > squared height change + squared advance.
  double step_slack = kez_squared_length_tolerance;
  // The flat's face change: the entry advance replaced by the minimum forward step only when not
  // above 0 (else when below 1e-6), and the boundary point emitted also while keeping the height.
  bool flat_face_change = false;
  // A link position whose step fails the step test is retried like a stroke position (else
  // every contact position of a link is accepted).
  bool link_rejects_long_steps = false;
  // A location at the cutter's position with the code (1 contact, 0 none, 4 gap after a cut).
  void (*emit)(tool& cutter, toolpath_seg* segment, int code) = nullptr;
  // A face boundary location at the point (its z a contact height) with its contact point.
  void (*emit_boundary)(tool& cutter, toolpath_seg* segment, const fm_position& point,
                        const fm_position& contact, int code) = nullptr;
};

// One position of a stroke. Result: 2 a regular location emitted (contact or gap point); 1 a
// rejected position (the driver retries from its last accepted point with half the advance) or
// a face change at a contact; 0 or 4 a position without contact that ended the stroke or was a
// face change, 0 also a lifted point. The driver's current and next points are set to the
// cutter's position unless the position was rejected; go-on becomes 0 when the stroke stops at a
// marked face or wall.
int stepping_cut_at(tool& cutter, const stepping_hooks& hooks, driver* pattern, fm_grid* grid,
                    toolpath_seg* segment, int no_stop, int& go_on, int& wall_stop);

// The same position step while the link builder drives the cutter: no face boundary location;
// a position without contact is emitted at the last point's height at once and counts as not
// accepted. Result: the drop's (1 contact, 0 none).
int stepping_cut_at_link(tool& cutter, const stepping_hooks& hooks, driver* pattern,
                         fm_grid* grid, toolpath_seg* segment, int no_stop, int& go_on,
                         int& wall_stop);
