#pragma once
// The spiral pattern: nested rings inside a closed boundary, the boundary itself first and then
// its inward offsets by the step over, until nothing is left. Each ring is one stroke. Where an
// offset splits into pieces the rings branch into chains of their own; the pattern yields them
// chain by chain, ring by ring, outside-in or inside-out, and links consecutive rings of a chain
// through its inner walker.
//
// Every ring is turned counter-clockwise and to start at its node nearest (start_x, start_y)
// before it is cut or its start is handed out as the start of the next chain. Segments shorter
// than 1e-6 in plan are skipped; a ring without a longer one is passed over.
#include <cstdint>

#include "engine/core/coords.hpp"
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/core/transform.hpp"
#include "engine/finish/driver.hpp"

class spiral_stroke : public driver {
 public:
  kez_unit_vector segment_direction;  // plan direction of the current segment
  xy_point segment_end;
  kez_coords* segment_start_node = nullptr;  // current segment; null when the ring is done
  kez_coords* segment_end_node = nullptr;
  kez_coords* first_start_node = nullptr;
  kez_coords* first_end_node = nullptr;
  fm_position link_start{-99999.0, -99999.0, -99999.0};  // start of the next link polyline
  std::int32_t chain_count = 0;
  std::int32_t ring_count = 0;   // rings of the current chain
  std::int32_t chain_index = 0;
  std::int32_t ring_index = 0;   // the next ring to take
  std::int32_t chain_end = 0;    // the current ring ends its chain and another chain follows
  fm_position next_chain_start;  // with chain_end: where the next chain's first ring starts
  std::int32_t chain_start = 0;  // the current ring opens a chain that is not the first taken
  MCX_Lin_List* chains = nullptr;         // of MCX_Lin_List* of kez_wire* rings; owned
  MCX_Lin_List* current_chain = nullptr;
  std::int32_t spiral_in = 1;    // 1 outside-in, 0 inside-out
  bool owns_rings = true;        // false in a stroke copy, which shares the pattern's rings

  // Takes the boundary (it is deleted with the pattern, so callers pass a copy) and builds every
  // ring with offset_profile. The transform and the double after the step over are not used. The
  // step over must be above 1e-6 (make_spiral_driver refuses others).
  spiral_stroke(kez_wire* boundary, kez_transf unused_transform, double step_over_value,
                double unused_value, double tolerance_value, double min_forward_step_value,
                std::int32_t transition_mode, std::int16_t spiral_in_flag,
                std::int32_t boundary_mode_value);
  ~spiral_stroke() override;

  // Along the ring: each vertex is proposed with the advance length then 0. 0 when the ring is
  // done.
  int advance(tool* cutter, toolpath_seg* segment) override;
  // Takes the next ring; 0 when there is none.
  int next_stroke() override;
  // The straight piece from link_start to the current point; none for the first request and for
  // a piece shorter than 1e-6.
  driver* link_walker() override;

  // Rings of chain i (null outside the list).
  MCX_Lin_List* chain_at(int i) const;

  driver* stroke_copy() const override;
  bool same_stroke(const driver& other) const override;
  void take_driven(const driver& driven) override;

  KEZ_POOLED(spiral_stroke)

 private:
  spiral_stroke(const spiral_stroke&) = default;
  void build_rings(kez_wire* boundary);
  // Moves to the next ring to take; null when there is none. Sets the chain flags.
  kez_wire* take_ring();
};

// Turns a ring counter-clockwise about +z and to start at its node nearest (start_x, start_y, 0).
void prepare_spiral_ring(kez_wire& ring);
