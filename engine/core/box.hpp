#pragma once
// Axis-aligned box: the max corner first, then the min corner. XY overlap tests widen the tested
// box by 1e-5 on every side; the inside test has no slack.
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

struct kez_box {
  double max_x = 0.0, max_y = 0.0, max_z = 0.0;
  double min_x = 0.0, min_y = 0.0, min_z = 0.0;

  kez_box() = default;
  // The caller passes the larger corner first; both are copied unchanged.
  kez_box(const fm_position& max_corner, const fm_position& min_corner)
      : max_x(max_corner.x), max_y(max_corner.y), max_z(max_corner.z),
        min_x(min_corner.x), min_y(min_corner.y), min_z(min_corner.z) {}

  int overlaps_xy(const kez_box& other) const;
  int overlaps_rect_xy(double rect_max_x, double rect_max_y, double rect_min_x, double rect_min_y) const;
  // 1 when this box lies within other in XY.
  int inside_xy(const kez_box& other) const;
  double area_xy() const { return (max_x - min_x) * (max_y - min_y); }
  void scale(double factor);
  KEZ_POOLED(kez_box)
};
