#pragma once
// The steps every computation driver shares.
#include <cstdint>

#include "frame/operation.hpp"

struct fm_toolpath;

// The failure box of a computation (title message 24, text `message`); 0.
int16_t computation_error(int message);
// No debug points pending; without a picked start point the engine starts over the box's
// upper corner at the clearance height.
void begin_computation(MachiningMethod& op);
// The engine result into a host toolpath, the operation's host records over it, drawn. 0 when
// the conversion or the records fail (nothing more is shown).
int16_t store_result(MachiningMethod& op, const ToolShape* shape, const fm_toolpath* result);
// A host toolpath made from engine results, with the temporary drawing cleared: the operation's
// host records over it, drawn. 0 when the records fail.
int16_t store_toolpath(MachiningMethod& op, const ToolShape* shape, K_TOOLPATH& path);
