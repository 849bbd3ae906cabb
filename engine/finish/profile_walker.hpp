#pragma once
// The profile walker: a pattern of one stroke along a polyline or profile, from its first node to
// its last, segment by segment in the XY plane, proposing a new position every advance length.
// It cuts a drive curve, probes for cusp control, and is the inner walker through which every
// other pattern leads the cutter along a link. z of the nodes is ignored.
//
// Segments shorter than 1e-6 in plan are skipped wherever the walk meets them; a polyline without
// a segment longer than that gives no stroke. At each vertex the advance length becomes 0, so
// the cutter always accepts the vertex before the walk goes on along the next segment.
#include <cstdint>

#include "engine/core/coords.hpp"
#include "engine/core/position.hpp"
#include "engine/core/transform.hpp"
#include "engine/finish/driver.hpp"

class arb_stroke : public driver {
 public:
  kez_unit_vector segment_direction;  // plan direction of the current segment (z 0)
  xy_point segment_end;               // end node of the current segment
  kez_coords* segment_start_node = nullptr;  // the current segment; both null when the walk is over
  kez_coords* segment_end_node = nullptr;
  kez_coords* first_start_node = nullptr;    // as the wire's first_segment gave them
  kez_coords* first_end_node = nullptr;
  std::int32_t limited_stroke = 0;

  // The walker never owns the profile. The transform and the double after the step over are not
  // used.
  arb_stroke(kez_wire* walked, kez_transf unused_transform, double step_over_value,
             double unused_value, double tolerance_value, double min_forward_step_value,
             std::int32_t transition_mode, std::int32_t limited_stroke_flag,
             std::int32_t zig_zag_flag, std::int32_t boundary_mode_value);

  // Proposes the next position into the cutter's x and y: inside the segment (in-segment flag
  // 1), or its end node (flag 0) after which the walk moves to the next segment. 0 when the walk
  // is over (the in-segment flag then 1).
  int advance(tool* cutter, toolpath_seg* segment) override;
  void set_stroke_end(double x, double y) override;
  void take_stroke_end(double& x, double& y) override;
  void reverse_start(double& x, double& y) override;
  // Once per walker life (and per reset): the walk starts on the first segment that is not
  // degenerate; 0 without a profile or without such a segment.
  int next_stroke() override;
  int limit_stroke() override { return limited_stroke; }
  kez_vector& direction(kez_vector& out) override;
  // Negates the segment direction only; the base's direction flag is returned unchanged.
  std::int16_t toggle_direction() override;

  // Walks `walked` next: stroke count 1.
  void reset(kez_wire* walked);
  // Next point := the current segment's end node; 0 when there is no current segment.
  int snap_to_segment_end();

  driver* stroke_copy() const override;
  bool same_stroke(const driver& other) const override;
  void take_driven(const driver& driven) override;

  KEZ_POOLED(arb_stroke)

 private:
  arb_stroke(const arb_stroke&) = default;
  // Moves on to the next segment that is not degenerate; 0 (nodes null) when there is none.
  int next_segment();
};
