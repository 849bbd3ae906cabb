/*
 * Walks z down from the top, with calls in the order done, start_level, the work on that level,
 * end_level. end_level computes the next z and start_level may still raise it to a flat land. The
 * bottom is announced by last_, which the next start_level turns into done_, so that level is
 * still worked once.
 */
#include "engine/rough/rough_level_sequence.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"

rough_level_sequence::rough_level_sequence(MCX_Lin_List* flat_lands, double scale, double min_z, double max_z,
                                           double z_step)
    : flat_lands_(flat_lands),
      flat_count_(flat_lands != nullptr ? flat_lands->count : 0),
      flats_remain_(flat_count_ > 0),
      scale_(scale),
      min_z_(min_z),
      max_z_(max_z),
      z_step_(z_step),
      z_(max_z) {
  scale_flat_land(0);
}

double* rough_level_sequence::flat_land(int i) const {
  return i < flat_count_ ? static_cast<double*>(lin_item_at(flat_lands_, i)) : nullptr;
}

// An index past the end does nothing, so start_level can advance beyond the last flat land.
void rough_level_sequence::scale_flat_land(int i) {
  if (double* f = flat_land(i)) *f *= scale_;
}

double rough_level_sequence::start_level() {
  if (last_) done_ = true;
  const double* f = flats_remain_ ? flat_land(flat_index_) : nullptr;
  // With top 10, bottom 0, step 4 and a flat land at 7, the levels are 10, 7, 3 and 0: the step to
  // 6 is raised to 7, and the descent goes on from there.
  if (f != nullptr && (*f > z_ || std::fabs(*f - z_) < kez_coordinate_tolerance)) {
    z_ = *f;
    scale_flat_land(++flat_index_);
  }
  return z_;
}

void rough_level_sequence::end_level() {
  z_ -= z_step_;
  ++number_;
  // A flat land between the level above and the bottom comes before the bottom level, also when
  // the step lands on the bottom exactly.
  const double* f = flats_remain_ ? flat_land(flat_index_) : nullptr;
  if (f != nullptr && z_ - min_z_ <= kez_coordinate_tolerance &&
      (*f >= min_z_ || std::fabs(*f - min_z_) < kez_coordinate_tolerance))
    z_ = *f;
  if (flat_index_ >= flat_count_ || flat_land(flat_index_) == nullptr) flats_remain_ = false;
  if (z_ - min_z_ > kez_coordinate_tolerance) return;
  // A stock without height ends here, or its single level would come again as the bottom.
  if (std::fabs(max_z_ - min_z_) < kez_coordinate_tolerance) {
    done_ = true;
    return;
  }
  last_ = true;
  z_ = min_z_;
}
