#pragma once
// The z levels of a roughing run: the stock's top, then every z step below it, each flat land
// put in where the descent reaches it (and the descent going on from there), and a last level
// exactly at the stock's bottom. No level repeats, also when the z range is a whole number of
// steps; a stock whose top and bottom agree (within 1e-6) has one level. A flat land below the
// stock's bottom is never used.
#include "engine/core/engine_list.hpp"

class rough_level_sequence {
 public:
  // flat_lands: null, or items pointing to one double each, the flat lands' z in the caller's
  // unit from top to bottom (a null item ends them). They are scaled in place, the first now and
  // each later one when the one before it is reached. min_z, max_z and z_step are engine units.
  rough_level_sequence(MCX_Lin_List* flat_lands, double scale, double min_z, double max_z, double z_step);

  bool done() const { return done_; }
  // Starts the next level (a flat land reached takes its z) and answers its z.
  double start_level();
  int number() const { return number_; }
  double z() const { return z_; }
  // Goes on past the level started last.
  void end_level();

 private:
  double* flat_land(int i) const;
  void scale_flat_land(int i);

  MCX_Lin_List* flat_lands_;
  int flat_count_;
  int flat_index_ = 0;
  bool flats_remain_;
  double scale_, min_z_, max_z_, z_step_;
  double z_;
  int number_ = 1;
  bool last_ = false;
  bool done_ = false;
};
