#pragma once
// What the machining engine asks of the frame while it computes: the debug and status line, the
// drawing of engine points as a temporary host polyline, the escape poll, the engine message
// table and the two boundary hooks.
#include <cstdint>

#include "engine/core/engine_messages.hpp"
#include "platform/host/list.hpp"
#include "platform/host/host_records.hpp"

// Makes the frame's services the engine's (in place of its quiet default).
void install_engine_services();

// The engine message table the frame fills from its message file.
engine_message_table& frame_engine_messages();

// While on (the start), every debug line is also shown on status line 1.
void set_status_echo(int16_t on);
// Empties the pending debug points without drawing them.
void reset_debug_points();
// The points (metres) waiting to be drawn as one polyline.
const List<K_POINT>& pending_debug_points();

// Boundary hooks: the count hook writes the number of boundary points, the point hook point i
// (from 0) in millimetres; both return non-zero on success.
using BoundaryCountHook = int16_t (*)(int* count);
using BoundaryPointHook = int16_t (*)(int index, double point[3]);
void set_boundary_hooks(BoundaryCountHook count, BoundaryPointHook point);
// The installed hooks' answers, or 0 while none is installed.
int16_t get_boundary_point_count(int* count);
int16_t get_boundary_point(int index, double point[3]);
