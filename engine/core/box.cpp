/*
 * Compares the XY corners of axis-aligned boxes for overlap and containment, ignoring z, and
 * scales a box about the origin.
 */
#include "engine/core/box.hpp"

namespace {
constexpr double overlap_slack = 1e-5;
}

int kez_box::overlaps_xy(const kez_box& other) const {
  return overlaps_rect_xy(other.max_x, other.max_y, other.min_x, other.min_y);
}

int kez_box::overlaps_rect_xy(double rect_max_x, double rect_max_y, double rect_min_x,
                              double rect_min_y) const {
  // Touching boxes overlap: with min_x = 10, a rectangle ending at x = 9.999995 still passes.
  return rect_max_x + overlap_slack >= min_x && rect_max_y + overlap_slack >= min_y &&
         rect_min_x - overlap_slack <= max_x && rect_min_y - overlap_slack <= max_y;
}

int kez_box::inside_xy(const kez_box& other) const {
  return min_x >= other.min_x && min_y >= other.min_y && max_x <= other.max_x && max_y <= other.max_y;
}

// The factor must not be negative, because the corners are not swapped.
void kez_box::scale(double factor) {
  max_x *= factor, max_y *= factor, max_z *= factor;
  min_x *= factor, min_y *= factor, min_z *= factor;
}
