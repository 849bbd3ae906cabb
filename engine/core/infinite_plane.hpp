#pragma once
// An unbounded plane through a point: what a ray is crossed with. Kept this small here so that
// rays need none of the cutter code.
#include "engine/core/position.hpp"

struct infinite_plane {
  kez_unit_vector normal;
  fm_position point;

  infinite_plane() = default;
  infinite_plane(const kez_unit_vector& unit_normal, const fm_position& through)
      : normal(unit_normal), point(through) {}
};
