#pragma once
// The ball's push protocol for the wire drive, one call per wire-drive position: the sphere is
// pushed from the driver's position along the push direction until it touches the model. A push
// that lands farther than the step from the last location is retried at half the advance (and,
// during a corner roll, with the push turned back and half the roll increment) until the
// advance falls below the minimum forward step, max(minimum forward step, 1e-6). A position
// without contact is emitted where it stands, as a cut.
//
// The ball's wire_contact operation is this function; it is kept beside the wire drive, whose
// roll it steers.
class ball;
class w_drive;
struct fm_grid;
struct toolpath_seg;

// The push contacts' result: 1 when the sphere touched something, else 0.
int ball_wire_contact(ball& cutter, w_drive* wire, fm_grid* grid, int flag, toolpath_seg* segment);
