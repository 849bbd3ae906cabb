/*
 * Moves step, scallop and checkbox choices from a kind's kept values into an open dialog's copies
 * and, on confirmation, back again and into the operation.
 */
#include "frame/step_scallop_values.hpp"

#include "frame/operation.hpp"
#include "platform/host/host_api.hpp"

void StepScallopValues::restart() {
  step = scallop = 0;
  step_choice = 1;
  use_boundary = use_start_point = 0;
}

StepScallopShown::StepScallopShown(const StepScallopValues& kept)
    : step(shown_value(kept.step)),
      scallop(shown_value(kept.scallop)),
      step_choice(kept.step_choice),
      boundary_box(kept.use_boundary),
      start_box(kept.use_start_point) {}

void StepScallopShown::confirm(StepScallopValues& kept, MachiningMethod& op) const {
  kept.step = step;
  kept.scallop = scallop;
  kept.step_choice = step_choice;
  kept.use_boundary = boundary_box;
  kept.use_start_point = start_box;
  op.use_boundary = boundary_box;
  op.use_start_point = start_box;
  op.step_over = convert_to_meter(step);
  // With the step chosen, a scallop of 0.05 stays in the kept values for the next dialog, but the
  // operation gets 0.
  op.scallop = step_choice == 1 ? 0 : convert_to_meter(scallop);
}
