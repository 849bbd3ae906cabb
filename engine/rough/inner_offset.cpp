/*
 * Steps a ring inward and tells whether the outcome got smaller.
 */
#include "engine/rough/inner_offset.hpp"

#include "engine/finish/offset_profile.hpp"

namespace {

constexpr short inner_side = 1;

}  // namespace

void inner_offset(inner_offset_fn offset, const kez_wire& ring, double step, MCX_Lin_List* out) {
  if (offset != nullptr)
    offset(ring, step, out);
  else
    offset_profile(ring, step, inner_side, out);
}

// Strictly less: a box of area 100 under a parent_area of 100 answers false.
bool ring_shrinks(kez_wire& ring, double parent_area) { return ring.box_xy().area_xy() < parent_area; }
