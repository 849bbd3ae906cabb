/*
 * The member operation and the free function lead to the same push routine, which gets the
 * sphere's own radius; the flag goes unused.
 */
#include "engine/finish/wire_drive_contact.hpp"

#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/bull_push_wire.hpp"

int ball_wire_contact(ball& cutter, w_drive* wire, fm_grid* grid, int /*flag*/,
                      toolpath_seg* segment) {
  return wire_push_contact(cutter, wire, grid, segment, cutter.radius, true);
}

int ball::wire_contact(w_drive* wire, fm_grid* grid, int flag, toolpath_seg* segment) {
  return ball_wire_contact(*this, wire, grid, flag, segment);
}
