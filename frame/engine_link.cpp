#include "frame/engine_link.hpp"

// The engine's start and free entries and its message table come with the engine interface;
// until then there is no engine state to start or free.
void build_engine_messages() {}

int16_t start_engine() { return 1; }

void free_engine() {}
