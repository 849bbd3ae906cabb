#pragma once
// What the kinds with a step and a scallop (parallel planes, spiral, constant Z) keep of their
// main dialogs, and the copies an open dialog works on.
#include <cstdint>

class MachiningMethod;

// The kind's values, kept for the process (user units, 1-based choice).
struct StepScallopValues {
  double step = 0, scallop = 0;  // the step over (the z step of constant Z) and the scallop height
  int16_t step_choice = 1;       // 1 the step, 2 the scallop
  int16_t use_boundary = 0, use_start_point = 0;

  // As "USE DEFAULTS" starts them: no step or scallop, the step chosen, neither box checked.
  void restart();
};

// The copies the open dialog shows and edits (step and scallop rounded as shown); the kind's
// values change only on OK.
struct StepScallopShown {
  double step, scallop;
  int16_t step_choice, boundary_box, start_box;

  explicit StepScallopShown(const StepScallopValues& kept);
  // On OK: the copies become the kind's values, and the operation takes the boxes, the step and
  // (where it was chosen) the scallop in metres.
  void confirm(StepScallopValues& kept, MachiningMethod& op) const;
};
