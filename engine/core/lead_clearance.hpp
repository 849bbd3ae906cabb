#pragma once
// What the lead moves ask of a cutter: the height of its reference point above its lowest point,
// and whether it is clear of the model with its reference point at a given place. The cutters
// live above the engine core; kez_cutter_clearance adapts any cutter with the usual members
// (x, y, z, tip_offset, check_clear) and its grid.

class kez_clearance {
 public:
  virtual double tip_offset() = 0;
  // Puts the cutter's reference point at (x, y, z) and answers 1 when it is clear of the model.
  virtual int clear_at(double x, double y, double z) = 0;

 protected:
  ~kez_clearance() = default;
};

template <class Cutter, class Grid>
class kez_cutter_clearance final : public kez_clearance {
 public:
  kez_cutter_clearance(Cutter* cutter, Grid* grid) : cutter_(cutter), grid_(grid) {}
  double tip_offset() override { return cutter_->tip_offset(); }
  int clear_at(double x, double y, double z) override {
    cutter_->x = x;
    cutter_->y = y;
    cutter_->z = z;
    return cutter_->check_clear(grid_);
  }

 private:
  Cutter* cutter_;
  Grid* grid_;
};
