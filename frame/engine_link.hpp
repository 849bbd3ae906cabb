#pragma once
// What the entry points need of the machining engine: its message table, start and free.
#include <cstdint>

// Fills the engine message table from message table 0.
void build_engine_messages();
// Starts the engine; 1 when it may be used.
int16_t start_engine();
// Frees every engine pool at once.
void free_engine();
