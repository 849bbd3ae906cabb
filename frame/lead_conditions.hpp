#pragma once
// The lead of an operation: how the cutter enters and leaves the material. The frame writes the
// lead type, the entry point and the arc radii into the engine's named parameters and builds the
// lead from the parameters as they stand.
#include "frame/operation_context.hpp"

class MachiningMethod;

// lead_type from the operation's lead kind; with a picked start point the entry point (start
// point x, y and the clearance height, millimetres); both arc radii from the tool's diameter (or
// "BALL TOOL DIAMETER" without a tool) and "CIRCULAR APPROACH RATE (% tool radius)". The new
// lead, or null (after the debug line "Cannot set entry exit conditions").
kez_lead* set_lead_conditions(const MachiningMethod& op, const ToolShape* shape);

// The lead from the engine parameters as they stand: lead_type 1 point to point, 2 vector and
// distance, 3 circular; any other value the tool-axis lead. Null when the engine makes none.
kez_lead* set_lead_conditions_engine();
