#pragma once
// A ball end that speaks the wire drive's push protocol, for the wire drive's tests.
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/wire_drive_contact.hpp"

class wire_ball : public ball {
 public:
  explicit wire_ball(double diameter) : ball(diameter, 50, diameter / 2, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1) {}
  int wire_contact(w_drive* wire, fm_grid* grid, int flag, toolpath_seg* segment) override {
    return ball_wire_contact(*this, wire, grid, flag, segment);
  }
};
