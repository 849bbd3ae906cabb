#pragma once
// Computation drivers: one defined operation and the current tool through the engine into a host
// machining with its toolpath, drawn. Failures of the engine's inputs and of the generation are
// shown (title message 24).
#include <cstdint>

#include "frame/operation.hpp"
#include "frame/toolpath_conversion.hpp"

// Parallel planes, spiral, radial and drive curve: method record (message 46), cutter (47),
// boundary and pattern generator (49), the drive-path generation (50), conversion and the host
// records. 1 when a machining was created and drawn.
int16_t compute_operation(const ToolShape* shape, MachiningMethod& op, const Polyline* polyline);

class ConstantZMethod;
// Constant Z: method record (message 46), its boundary and the cutter (47), the engine's
// waterline generation over the operation's z range (50), conversion and the host records. 1
// when a machining was created and drawn.
int16_t compute_waterline(const ToolShape* shape, ConstantZMethod& op);

class RoughMethod;
// 3D roughing: roughing record (message 46), the roughing cutter and the stock contour (47), the
// engine's spiral or zig-zag roughing over the operation's z range (50), the plunge points as one
// group in the drawing, conversion and the host records. 1 when a machining was created and drawn.
int16_t compute_rough(const ToolShape* shape, RoughMethod& op);

class RemachiningMethod;
// Remachining: the engine box (message 46), the rest-machining parameters and the engine's
// left-over entry (50), conversion and the host records. 1 when a machining was created and drawn.
int16_t compute_remachining(const ToolShape* shape, RemachiningMethod& op);

// The conversion settings of an operation (or none) and its tool.
ConversionSettings conversion_settings(const MachiningMethod* op, const ToolShape* shape);
